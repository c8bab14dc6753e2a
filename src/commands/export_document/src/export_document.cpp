// export_document.cpp - export_document: the section open in the editor written as one
// file in the chosen format, with the book's layout settings.
//
// Files go through the shared writer, so a failed export leaves an existing file as it
// was; every failure is also logged in "export_errors.log".

#include "folvane/commands/export_document/export_document.hpp"

#include "folvane/commands/export_document/document_files.hpp"
#include "folvane/commands/export_document/rtf_writer.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/lib/os_error.hpp"
#include "folvane/records/layout_settings.hpp"
#include "folvane/records/record_args.hpp"
#include "folvane/utils/docx_export/docx_export.hpp"
#include "folvane/utils/epub_export/epub_export.hpp"
#include "folvane/utils/export_errors.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/html/html_to_markdown.hpp"
#include "folvane/utils/tessary_converter/pdf_export.hpp"
#include "folvane/utils/text_forms.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "platform/docx/writer.hpp"
#include "platform/sql/pool.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

namespace folvane::commands::export_document {

namespace fs = std::filesystem;

namespace {

using Failure = std::unexpected<std::string>;

constexpr std::array<std::string_view, 6> formats = {"md", "pdf", "rtf", "html", "docx", "epub"};

// The book's layout settings; no book, no row and a NULL column give the defaults, a
// failed read is an error (an export with the wrong page settings would pass unseen).
[[nodiscard]] std::expected<records::LayoutSettings, std::string> book_layout(const platform::sql::Pool& pool,
                                                                 const std::optional<std::string>& book_id)
{
    if (!book_id)
        return records::default_layout_settings();
    auto row = pool.fetch_optional("SELECT settings_json FROM books WHERE id = ? LIMIT 1", {*book_id});
    if (!row)
        return Failure("DB error reading book: " + row.error().text());
    if (!*row)
        return records::default_layout_settings();
    auto settings = (*row)->get<std::optional<std::string>>("settings_json");
    if (!settings)
        return Failure("DB error reading book: " + settings.error().text());
    if (!*settings)
        return records::default_layout_settings();
    return records::read_layout_settings(**settings);
}

struct Target {
    fs::path path;
    std::string text; // the path as the answer gives it
};

[[nodiscard]] std::expected<Target, std::string> output_target(const platform::shell::AppHandle& app,
                                                 const platform::sql::Pool& pool,
                                                 const records::ExportDocumentPayload& payload)
{
    if (payload.output_path) {
        const fs::path path(*payload.output_path);
        // The export replaces the file it names: never one of the program's own.
        if (auto refused = utils::export_target_refusal(app, &pool, path))
            return Failure(std::move(*refused));
        if (path.has_parent_path()) {
            std::error_code ec;
            fs::create_directories(path.parent_path(), ec);
            if (ec)
                return Failure("Cannot create output directory: " + lib::os_error_text(ec));
        }
        return Target{path, *payload.output_path};
    }
    auto folder = utils::exports_dir(app);
    if (!folder)
        return Failure(std::move(folder.error()));
    auto path = *folder
        / (utils::export_file_name(payload.section_title, utils::local_date_today()) + "." + payload.format);
    auto text = utils::valid_utf8(path.string());
    return Target{std::move(path), std::move(text)};
}

std::string missing_content(std::string_view format, std::string_view tail)
{
    return "Export format \"" + std::string(format) + "\"" + std::string(tail);
}

bool has_text(const std::optional<std::string>& text) { return text && !text->empty(); }

std::expected<void, std::string> write(const fs::path& path, std::string_view bytes, std::string_view failure)
{
    if (auto written = utils::replace_file(path, bytes); !written)
        return Failure(std::string(failure) + written.error());
    return {};
}

// The EPUB's title and author: the book row's, where they are not blank; a failed read
// keeps the payload's title and "Unknown Author".
struct EpubNames {
    std::string title;
    std::string author = "Unknown Author";
};

EpubNames epub_names(const platform::sql::Pool& pool, const records::ExportDocumentPayload& payload)
{
    EpubNames names{payload.book_title};
    if (!payload.book_id)
        return names;
    auto row = pool.fetch_optional("SELECT title, author FROM books WHERE id = ? LIMIT 1", {*payload.book_id});
    if (!row || !*row)
        return names;
    const auto take = [&](const char* column, std::string& into) {
        auto value = (*row)->get<std::optional<std::string>>(column);
        if (value && *value && !utils::trim_unicode_space(**value).empty())
            into = std::move(**value);
    };
    take("author", names.author);
    take("title", names.title);
    return names;
}

[[nodiscard]] std::expected<void, std::string> write_docx(const fs::path& path, const utils::docx_export::Json& document,
                                            const records::ExportDocumentPayload& payload)
{
    using utils::ExportStep;
    auto model = utils::map_export_error(ExportStep::DocumentDocxParse,
                                         utils::docx_export::export_docx(document, payload.section_title,
                                                                         payload.book_title));
    if (!model)
        return Failure(std::move(model.error()));
    // The package is made in memory first, so a failure leaves no half-written file.
    auto package = utils::map_export_error(ExportStep::DocumentDocxZip, platform::docx::write_package(*model));
    if (!package)
        return Failure(std::move(package.error()));
    return utils::map_export_error(ExportStep::DocumentDocxCreate, utils::replace_file(path, *package));
}

[[nodiscard]] std::expected<void, std::string> write_rtf(const fs::path& path, const utils::docx_export::Json& document)
{
    using utils::ExportStep;
    auto rtf = utils::map_export_error(ExportStep::DocumentRtf, export_rtf(document));
    if (!rtf)
        return Failure(std::move(rtf.error()));
    return utils::map_export_error(ExportStep::DocumentRtfWrite, utils::replace_file(path, *rtf));
}

} // namespace

std::expected<records::ExportResult, std::string> export_document_body(const platform::shell::AppHandle& app,
                                                                       const lib::AppState& state,
                                                                       const records::ExportDocumentPayload& payload)
{
    auto pool = state.pool();
    if (!pool)
        return Failure(std::move(pool.error()));
    // Read for every format; the PDF lays the section out by it.
    auto layout = book_layout(**pool, payload.book_id);
    if (!layout)
        return Failure(std::move(layout.error()));

    const auto& format = payload.format;
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return Failure("Unsupported export format: \"" + format + "\". Expected one of: html, md, docx, pdf, epub, rtf");

    // The target comes before the content is looked at, so a folder may be made for an
    // export that then fails.
    auto target = output_target(app, **pool, payload);
    if (!target)
        return Failure(std::move(target.error()));

    const auto& content = payload.content;
    if (format == "md") {
        std::string markdown;
        if (has_text(content.md))
            markdown = *content.md;
        else if (has_text(content.html))
            markdown = utils::html::html_to_markdown(*content.html);
        else
            return Failure(missing_content(format, " requires either content.md or content.html to be set"));
        const auto file = document_markdown_file(payload.section_title, payload.book_title,
                                                 utils::local_date_today(), markdown);
        if (auto written = write(target->path, file, "Failed to write Markdown file: "); !written)
            return Failure(std::move(written.error()));
    } else if (format == "html") {
        if (!has_text(content.html))
            return Failure(missing_content(format, " requires content.html to be set"));
        const auto page = document_html_page(payload.section_title, payload.book_title, *content.html);
        if (auto written = write(target->path, page, "Failed to write HTML file: "); !written)
            return Failure(std::move(written.error()));
    } else {
        if (!content.json)
            return Failure(missing_content(format, " requires content.json (TipTap JSON AST) to be set"));
        const auto& document = *content.json;
        std::expected<void, std::string> written;
        if (format == "epub") {
            const auto names = epub_names(**pool, payload);
            written = utils::epub_export::export_epub(document, names.title, payload.section_title, names.author,
                                                      target->path.string(), layout->scene_break_style,
                                                      layout->scene_break_custom);
            if (!written)
                return Failure("EPUB export failed: " + written.error());
        } else if (format == "docx") {
            written = write_docx(target->path, document, payload);
        } else if (format == "rtf") {
            written = write_rtf(target->path, document);
        } else {
            written = utils::map_export_error(
                utils::ExportStep::DocumentPdf,
                utils::tessary_converter::export_pdf_document(document, payload.section_title, payload.book_title,
                                                              target->path, app.paths().resource_dir, *layout));
        }
        if (!written)
            return Failure(std::move(written.error()));
    }
    return records::ExportResult{std::move(target->text), format};
}

namespace {

[[nodiscard]] lib::CommandResult export_document(lib::CommandCall& call)
{
    TRY_ARG(payload, call.arg<records::ExportDocumentPayload>("payload"));
    auto result = export_document_body(call.app(), call.state(), payload);
    if (!result) {
        lib::write_export_log(call.app(), "export_document/" + payload.format, result.error());
        return std::unexpected(std::move(result.error()));
    }
    return records::export_result_to_json(*result);
}

constexpr lib::CommandSpec export_document_specs[] = {
    {"export_document", lib::RunsOn::Task, export_document},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return export_document_specs; }

} // namespace folvane::commands::export_document

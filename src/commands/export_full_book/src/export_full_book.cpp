// export_full_book.cpp - export_full_book: a whole book as one PDF, EPUB or DOCX file,
// laid out by the book's own settings; a PDF is typeset by Tessary in the command's task.

#include "folvane/commands/export_full_book/export_full_book.hpp"

#include "folvane/commands/export/export_book.hpp"
#include "folvane/commands/export_full_book/book_source.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/lib/os_error.hpp"
#include "folvane/records/layout_settings.hpp"
#include "folvane/utils/docx_export/docx_export.hpp"
#include "folvane/utils/epub_export/epub_export.hpp"
#include "folvane/utils/export_errors.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/tessary_converter/pdf_export.hpp"
#include "folvane/utils/text_forms.hpp"
#include "platform/sql/pool.hpp"

#include <nlohmann/json.hpp>

namespace folvane::commands::export_full_book {

namespace fs = std::filesystem;

namespace {

using Failure = std::unexpected<std::string>;
using utils::ExportStep;

// Settings read straight from the JSON, beside the layout record. The initial values stand when a
// key is missing or is not a string. The EPUB branch uses all of them, DOCX only the two fonts,
// and PDF none.
struct BookStyle {
    std::optional<std::string> isbn;
    std::string body_font = "serif";
    std::string heading_font = "serif";
    std::string scene_break_style = "asterisks";
    std::string scene_break_custom;
};

BookStyle style_of(const std::optional<std::string>& settings_json)
{
    BookStyle style;
    if (!settings_json)
        return style;
    // With exceptions off, malformed text gives a discarded value, which is not an object. Broken
    // JSON, an array and a bare number therefore all end in the defaults instead of failing the
    // export.
    const auto settings = nlohmann::json::parse(*settings_json, nullptr, /*allow_exceptions=*/false);
    if (!settings.is_object())
        return style;
    // Writes only when the key holds a string, so {"bodyFont": 12, "headingFont": "Lora"} leaves
    // the body at "serif" and sets the heading to "Lora". An empty string is still a string and
    // replaces the default.
    const auto text = [&](const char* key, std::string& into) {
        if (const auto it = settings.find(key); it != settings.end() && it->is_string())
            into = it->get<std::string>();
    };
    // Kept apart from the helper because the field is optional: a book without an ISBN must stay
    // distinct from one whose ISBN is an empty text.
    if (const auto it = settings.find("isbn"); it != settings.end() && it->is_string())
        style.isbn = it->get<std::string>();
    text("bodyFont", style.body_font);
    text("headingFont", style.heading_font);
    text("scene_break_style", style.scene_break_style);
    text("scene_break_custom", style.scene_break_custom);
    return style;
}

// The same file in two forms: `path` for file system calls, and `text` as valid UTF-8 for the
// answer, since the JSON library throws when it dumps a string that is not UTF-8.
struct Target {
    fs::path path;
    std::string text;
};

[[nodiscard]] std::expected<Target, std::string> output_target(const platform::shell::AppHandle& app,
                                                 const platform::sql::Pool& pool, const FullBookRequest& request,
                                                 std::string_view title)
{
    // A given path is used as it stands. The extension is not derived from the format, so "pdf"
    // with "draft.out" names draft.out.
    if (request.output_path) {
        const fs::path path(*request.output_path);
        if (auto made = prepare_output_path(app, pool, path); !made)
            return Failure(std::move(made.error()));
        return Target{path, utils::valid_utf8(path.string())};
    }
    auto folder = utils::exports_path(app);
    if (!folder)
        return Failure("Cannot resolve app_data_dir: " + folder.error());
    std::error_code ec;
    fs::create_directories(*folder, ec);
    if (ec)
        return Failure(std::string(utils::export_error_prefix(ExportStep::ExportsDir)) + lib::os_error_text(ec));
    // "My Book" as EPUB becomes "my-book-", the date and ".epub". The format is appended
    // unchanged, which relies on the caller having checked it already.
    auto path = *folder / (utils::export_file_name(title, utils::local_date_today()) + "." + request.format);
    return Target{path, utils::valid_utf8(path.string())};
}

} // namespace

std::expected<records::ExportResult, std::string>
export_full_book_body(const platform::shell::AppHandle& app, const lib::AppState& state, const FullBookRequest& request)
{
    const auto& format = request.format;
    // Must come first: the default file name takes its extension from this text, and the last
    // branch below treats whatever is not "epub" or "docx" as a PDF.
    if (format != "pdf" && format != "epub" && format != "docx")
        return Failure("export_full_book: unsupported format \"" + format + "\"");
    auto pool_slot = state.pool();
    if (!pool_slot)
        return Failure(std::move(pool_slot.error()));
    // This reference reaches through pool_slot, which has to stay in scope as long as the pool is
    // used.
    const auto& pool = **pool_slot;

    auto source = read_book_source(pool, request.book_id, "DB error reading book: ");
    if (!source)
        return Failure(std::move(source.error()));
    if (!*source)
        return Failure("Book not found: " + request.book_id);
    const BookSource& book = **source;
    // Only a NULL title turns into "Untitled"; an empty one stays empty. The result also names the
    // default file.
    const std::string title = book.title.value_or("Untitled");
    const std::string author = book.author.value_or("");
    auto layout = book.settings_json ? records::read_layout_settings(*book.settings_json)
                                     : records::default_layout_settings();
    // The row's language replaces whatever the settings gave. NULL becomes an empty text here,
    // while the EPUB info below falls back to "en".
    layout.language = book.language.value_or("");
    const BookStyle style = style_of(book.settings_json);
    auto nodes = exports::book_export_nodes(pool, request.book_id, "DB error reading nodes: ");
    if (!nodes)
        return Failure(std::move(nodes.error()));

    // Settled after the reads, so an unknown book or a failed query leaves no new folder behind.
    auto target = output_target(app, pool, request, title);
    if (!target)
        return Failure(std::move(target.error()));

    if (format == "epub") {
        // Of the three formats only EPUB receives the covers, the blurb, the book type and the
        // ISBN. The book id is the identifier, so it stays the same from one export to the next.
        const utils::epub_export::EpubBookInfo info{.language = book.language.value_or("en"),
                                                    .identifier = request.book_id,
                                                    .structure = layout.structure,
                                                    .isbn = style.isbn,
                                                    .description = book.blurb,
                                                    .subject = book.book_type,
                                                    .cover_front_path = book.cover_front_path,
                                                    .cover_back_path = book.cover_back_path};
        auto written = utils::map_export_error(
            ExportStep::BookEpub,
            utils::epub_export::export_book_epub(*nodes, title, author, target->path.string(), info,
                                                 {style.body_font, style.heading_font, style.scene_break_style,
                                                  style.scene_break_custom,
                                                  utils::epub_export::epub_typography(layout, false)},
                                                 cover_folders(app)));
        if (!written)
            return Failure(std::move(written.error()));
    } else if (format == "docx") {
        // This step only builds the model; the file is written below. Margins of 0.6 and 0.6 on a
        // trim width of 1 need 1.2, so the export fails here and an earlier file is kept.
        auto document = utils::map_export_error(
            ExportStep::BookDocx,
            utils::docx_export::export_book_docx(*nodes, title, author, style.body_font, style.heading_font, layout,
                                                 false,
                                                 app.paths().resource_dir
                                                     ? std::optional(*app.paths().resource_dir / "fonts")
                                                     : std::nullopt));
        if (!document)
            return Failure(std::move(document.error()));
        auto written = write_docx_file(target->path, *document, utils::export_error_prefix(ExportStep::BookDocxCreate),
                                       utils::export_error_prefix(ExportStep::BookDocxPack));
        if (!written)
            return Failure(std::move(written.error()));
    } else {
        // "pdf", inside this task: its thread is busy until the file is written.
        auto written = utils::map_export_error(
            ExportStep::BookPdf, utils::tessary_converter::render_book_pdf(std::move(*nodes), title, author, target->text,
                                                                           app.paths().resource_dir, layout, false));
        if (!written)
            return Failure(std::move(written.error()));
    }
    return records::ExportResult{std::move(target->text), format};
}

namespace {

[[nodiscard]] lib::CommandResult export_full_book(lib::CommandCall& call)
{
    TRY_ARG(book_id, call.arg<std::string>("bookId"));
    TRY_ARG(format, call.arg<std::string>("format"));
    TRY_ARG(output_path, call.optional_arg<std::string>("outputPath"));
    const FullBookRequest request{std::move(book_id), std::move(format), std::move(output_path)};
    auto result = export_full_book_body(call.app(), call.state(), request);
    if (!result) {
        // Log before the move below, which would leave the error text unspecified. The format is
        // logged as the caller sent it, so a refused "PDF" appears as "export_full_book/PDF".
        lib::write_export_log(call.app(), "export_full_book/" + request.format, result.error());
        return std::unexpected(std::move(result.error()));
    }
    return records::export_result_to_json(*result);
}

// The array has static storage, so the span that commands() returns over it stays valid for the
// whole run.
constexpr lib::CommandSpec export_full_book_specs[] = {
    {"export_full_book", lib::RunsOn::Task, export_full_book},
};

} // namespace

std::span<const lib::CommandSpec> commands() { return export_full_book_specs; }

} // namespace folvane::commands::export_full_book

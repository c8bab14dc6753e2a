// export_book.cpp - the export_book road: read the book, check the format, settle the
// target, then write HTML or Markdown directly or hand PDF, EPUB, DOCX or RTF to pandoc.
//
// pandoc works in a folder of its own and writes a pending file that replaces the target
// only when it succeeded, so a failed export leaves an existing file as it was.

#include "folvane/commands/export/export_book.hpp"

#include "folvane/store/store_checks.hpp"
#include "folvane/commands/export/book_html.hpp"
#include "folvane/commands/export/book_markdown.hpp"
#include "folvane/commands/export/pandoc.hpp"
#include "folvane/lib/os_error.hpp"
#include "folvane/utils/book_order.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/picked_file.hpp"
#include "folvane/utils/text_forms.hpp"
#include "platform/sql/pool.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <unordered_map>

namespace folvane::commands::exports {

namespace fs = std::filesystem;

namespace {

using Failure = std::unexpected<std::string>;

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> pandoc_formats = {{
    {"pdf", "pdf"}, {"epub", "epub3"}, {"docx", "docx"}, {"rtf", "rtf"},
}};

std::string structure_of(const std::optional<std::string>& settings_json)
{
    if (settings_json) {
        const auto parsed = nlohmann::json::parse(*settings_json, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_object())
            if (const auto it = parsed.find("structure"); it != parsed.end() && it->is_string())
                return it->get<std::string>();
    }
    return "part_chapter_section";
}

struct Outline {
    std::vector<records::ExportNodeShort> nodes;
    ContentMap contents;
};

// The outline of the pandoc route and the texts of its chapters and sections.
[[nodiscard]] std::expected<Outline, std::string> read_outline(const platform::sql::Pool& pool, const std::string& book_id)
{
    Outline outline;
    auto rows = pool.fetch_all("SELECT id, type, title, parent_id, position, subtype FROM nodes "
                               "WHERE book_id = ? AND deleted_at IS NULL ORDER BY position",
                               {book_id});
    if (!rows)
        return Failure(rows.error().text());
    for (const auto& row : *rows) {
        auto node = records::export_node_short_from_row(row);
        if (!node)
            return Failure(node.error().text());
        outline.nodes.push_back(std::move(*node));
    }
    for (const auto& node : outline.nodes) {
        // A part's or a chapter's own text is part of the book as much as a section's.
        if (node.type != "section" && node.type != "chapter" && node.type != "part")
            continue;
        auto row = pool.fetch_optional("SELECT content FROM contents WHERE node_id = ? AND deleted_at IS NULL LIMIT 1",
                                       {node.id});
        if (!row)
            return Failure(row.error().text());
        if (!*row)
            continue;
        auto content = (*row)->get<std::optional<std::string>>("content");
        if (!content)
            return Failure(content.error().text());
        if (*content && !(*content)->empty())
            outline.contents.emplace(node.id, std::move(**content));
    }
    return outline;
}

struct Target {
    fs::path path;
    std::string text;    // the path as the answer gives it
    fs::path scratch_folder; // where pandoc's input is written
};

[[nodiscard]] std::expected<Target, std::string> output_target(const platform::shell::AppHandle& app,
                                                 const platform::sql::Pool& pool, const BookExportRequest& request,
                                                 std::string_view title)
{
    std::error_code ec;
    if (request.output_path) {
        const fs::path path(*request.output_path);
        // The export replaces the file it names: never one of the program's own.
        if (auto refused = utils::export_target_refusal(app, &pool, path))
            return Failure(std::move(*refused));
        if (path.has_parent_path()) {
            fs::create_directories(path.parent_path(), ec);
            if (ec)
                return Failure(lib::os_error_text(ec));
        }
        auto scratch = fs::temp_directory_path(ec);
        if (ec)
            return Failure(lib::os_error_text(ec));
        return Target{path, *request.output_path, std::move(scratch)};
    }
    auto folder = utils::exports_path(app);
    if (!folder)
        return Failure(std::move(folder.error()));
    fs::create_directories(*folder, ec);
    if (ec)
        return Failure(lib::os_error_text(ec));
    auto path = *folder / (utils::export_file_name(title, utils::local_date_today()) + "." + request.format);
    auto text = utils::valid_utf8(path.string());
    return Target{std::move(path), std::move(text), *folder};
}

[[nodiscard]] std::expected<void, std::string> write_text(const fs::path& path, std::string_view text)
{
    return utils::replace_file(path, text);
}

// A folder of one export's own, made under `parent` and removed with everything in it
// when the export is done.
class ExportFolder {
public:
    [[nodiscard]] static std::expected<ExportFolder, std::string> create(const fs::path& parent)
    {
        std::string pattern = (parent / "folvane_export_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return Failure(lib::os_error_text(errno));
        return ExportFolder(fs::path(pattern));
    }
    ExportFolder(ExportFolder&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}
    ExportFolder(const ExportFolder&) = delete;
    ExportFolder& operator=(const ExportFolder&) = delete;
    ExportFolder& operator=(ExportFolder&&) = delete;
    ~ExportFolder()
    {
        std::error_code ignored; // a folder left in the temporary files harms nothing
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    [[nodiscard]] const fs::path& path() const { return m_path; }

private:
    explicit ExportFolder(fs::path path) : m_path(std::move(path)) {}
    fs::path m_path;
};

// pandoc runs in a folder of its own that holds its input and the book's pictures, and
// writes into a pending file beside the target, which replaces the target only when
// pandoc succeeded.
[[nodiscard]] std::expected<void, std::string> convert_with_pandoc(const Target& target, std::string_view to,
                                                     const std::string& html, const records::BookExportMeta& book,
                                                     const std::string& language)
{
    auto folder = ExportFolder::create(target.scratch_folder);
    if (!folder)
        return Failure(std::move(folder.error()));
    auto input_html = pictures_into(html, folder->path());
    if (!input_html)
        return Failure(std::move(input_html.error()));
    const fs::path input = folder->path() / "book.html";
    if (auto written = utils::replace_file(input, *input_html); !written)
        return Failure(std::move(written.error()));
    auto output = utils::PendingFile::create(target.path);
    if (!output)
        return Failure(std::move(output.error()));
    std::error_code ec;
    const fs::path output_path = fs::absolute(output->path(), ec); // pandoc runs in the export's folder
    if (ec)
        return Failure(lib::os_error_text(ec));
    auto converted = run_pandoc({.input = input.string(),
                                 .output = output_path.string(),
                                 .from = "html",
                                 .to = std::string(to),
                                 .title = book.title,
                                 .language = language,
                                 .resources = folder->path().string()});
    if (!converted)
        return converted;
    return output->commit();
}

} // namespace

std::expected<std::vector<records::ExportNode>, std::string>
book_export_nodes(const platform::sql::Pool& pool, const std::string& book_id, std::string_view error_prefix)
{
    // The nodes are read in their order, then their texts in any order, both in one read
    // of the store: sorted with the nodes, a book's whole text would go through the sort's
    // temporary file. Each section's text is copied once, into its node.
    const auto failed = [&](const platform::sql::Error& error) {
        return Failure(std::string(error_prefix) + error.text());
    };
    auto reading = pool.begin();
    if (!reading)
        return failed(reading.error());
    std::vector<records::ExportNode> nodes;
    auto listed = (*reading)->each_row(
        "SELECT id, type, title, COALESCE(zone, 'body') AS zone, subtype, position, parent_id FROM nodes "
        "WHERE book_id = ? AND deleted_at IS NULL "
        "ORDER BY CASE COALESCE(zone, 'body') WHEN 'front_matter' THEN 0 WHEN 'back_matter' THEN 2 ELSE 1 END, "
        "position",
        {book_id}, [&](const platform::sql::RowView& row) {
            nodes.push_back(records::export_node_from_row(row));
            return true;
        });
    if (!listed)
        return failed(listed.error());
    std::unordered_map<std::string_view, std::size_t> by_id;
    by_id.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        by_id.emplace(nodes[i].id, i);
    auto texts = (*reading)->each_row(
        "SELECT c.node_id, c.content FROM contents c JOIN nodes n ON n.id = c.node_id "
        "WHERE n.book_id = ? AND n.deleted_at IS NULL AND c.deleted_at IS NULL",
        {book_id}, [&](const platform::sql::RowView& row) {
            const auto node = by_id.find(row.cell(0).bytes);
            if (node != by_id.end())
                if (auto text = row.get_at<std::optional<std::string>>(1))
                    nodes[node->second].content = std::move(*text);
            return true;
        });
    if (!texts)
        return failed(texts.error());
    if (auto ended = reading->commit(); !ended)
        return failed(ended.error());
    utils::order_book_nodes(nodes);
    return nodes;
}

std::expected<records::ExportResult, std::string>
export_book_body(const platform::shell::AppHandle& app, const lib::AppState& state, const BookExportRequest& request)
{
    auto pool_slot = state.pool();
    if (!pool_slot)
        return Failure(std::move(pool_slot.error()));
    const auto& pool = **pool_slot;

    auto book_row = pool.fetch_optional("SELECT title, author, language, settings_json FROM books WHERE id = ?",
                                        {request.book_id});
    if (!book_row)
        return Failure(book_row.error().text());
    if (!*book_row)
        return Failure(db::book_not_found(request.book_id));
    auto book = records::book_meta_from_row(**book_row);
    if (!book)
        return Failure(book.error().text());
    const auto structure = structure_of(book->settings_json);
    const auto language = book->language.value_or("en");
    auto outline = read_outline(pool, request.book_id);
    if (!outline)
        return Failure(std::move(outline.error()));

    const auto& format = request.format;
    const auto pandoc = std::find_if(pandoc_formats.begin(), pandoc_formats.end(),
                                     [&](const auto& entry) { return entry.first == format; });
    if (format != "html" && format != "md" && pandoc == pandoc_formats.end())
        return Failure("Unknown format: " + format);

    auto target = output_target(app, pool, request, book->title);
    if (!target)
        return Failure(std::move(target.error()));

    const BookText text{.title = book->title, .author = book->author, .language = language, .structure = structure};
    if (pandoc != pandoc_formats.end()) {
        const auto html = book_html_for_pandoc(outline->nodes, outline->contents, text);
        if (auto converted = convert_with_pandoc(*target, pandoc->second, html, *book, language); !converted)
            return Failure(std::move(converted.error()));
    } else {
        auto nodes = book_export_nodes(pool, request.book_id);
        if (!nodes)
            return Failure(std::move(nodes.error()));
        const auto written = format == "html" ? write_text(target->path, export_html_book(*nodes, text))
                                              : write_text(target->path,
                                                           export_markdown(*nodes, text, utils::local_date_today()));
        if (!written)
            return Failure(written.error());
    }
    return records::ExportResult{std::move(target->text), format};
}

} // namespace folvane::commands::exports

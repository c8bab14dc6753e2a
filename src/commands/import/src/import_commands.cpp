// import_commands.cpp - preview_import, confirm_import and import_section_content: a
// Markdown, text or DOCX file read as a book tree, made into a book, or read as the
// open section's text.
//
// The previews and the section import only read the file; a format we do not read is
// refused with the reason.

#include "folvane/commands/import/import_commands.hpp"

#include "folvane/commands/db/books.hpp"
#include "folvane/store/command_support.hpp"
#include "folvane/store/store_checks.hpp"
#include "folvane/store/write_transaction.hpp"
#include "folvane/commands/import/docx_import.hpp"
#include "folvane/commands/import/import_file.hpp"
#include "folvane/commands/import/markdown_outline.hpp"
#include "folvane/records/record_args.hpp"
#include "folvane/utils/picked_file.hpp"
#include "folvane/utils/time_text.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/uuid.hpp"

namespace folvane::commands::import {

namespace {

using records::ImportNode;

constexpr std::string_view pdf_for_a_book
    = "This is a PDF file. Folvane supports importing .md, .txt, and .docx files. PDF is an export-only format.";
constexpr std::string_view pdf_for_a_section = "This is a PDF file. PDF is an export-only format in Folvane.";
constexpr std::string_view binary_text
    = "This file appears to be binary, not text. Please select a valid .md or .txt file.";
constexpr std::string_view pdf_by_name
    = "PDF is a distribution format. Export your document as Markdown or DOCX and import that.";
constexpr std::string_view unsupported = "Unsupported file format: .";
constexpr std::string_view cover_color = "#c8a96e";

bool is_text_extension(std::string_view extension)
{
    return extension == "md" || extension == "markdown" || extension == "txt";
}

// Why a file of no format we read is refused. A name without an extension says so
// rather than naming an empty one; a name that is only an extension (".md") asks for a
// name before it. `listed` adds the formats that are read.
std::string unsupported_format(const std::filesystem::path& path, std::string_view extension, bool listed)
{
    constexpr std::string_view formats = ". Supported formats: .md, .txt, .docx";
    if (!extension.empty())
        return std::string(unsupported) + std::string(extension) + (listed ? std::string(formats) : std::string());
    const std::string name = path.filename().string();
    std::string lower;
    for (const char c : name)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower.size() > 1 && lower.front() == '.' && (is_text_extension(lower.substr(1)) || lower == ".docx"))
        return "The file name \"" + name + "\" is only an extension: give the file a name before it, such as \"book"
            + name + "\"";
    return "The file name \"" + name + "\" has no extension" + std::string(formats);
}

// The whole text of a Markdown or text file. A NUL byte is never text: stored, it would
// cut the section short for search and every export.
[[nodiscard]] std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path, std::string_view head)
{
    if (looks_binary(head))
        return std::unexpected(std::string(binary_text));
    auto text = read_import_text(path);
    if (text && text->find('\0') != std::string::npos)
        return std::unexpected(std::string(binary_text));
    return text;
}

// The text of a file cut into sections: Markdown and plain text by their heading lines,
// DOCX files by their heading styles.
[[nodiscard]] std::expected<SectionedText, std::string> import_sections(const std::filesystem::path& path,
                                                           const ImportFileHead& file)
{
    if (is_text_extension(file.extension)) {
        auto text = read_text_file(path, file.head);
        if (!text)
            return std::unexpected(std::move(text.error()));
        return split_text_sections(*text);
    }
    if (file.extension == "docx") {
        auto document = read_docx(path);
        if (!document)
            return std::unexpected(std::move(document.error()));
        return docx_sections(*document);
    }
    if (file.extension == "pdf")
        return std::unexpected(std::string(pdf_by_name));
    return std::unexpected(unsupported_format(path, file.extension, false));
}

// The master context of an imported book; its title line separates the title with two
// hyphens where a book made in the program has a dash.
std::string import_master_context(std::string_view title)
{
    std::string text = db::starting_master_context(title);
    const std::size_t after_title = std::string_view("---\n# ").size() + title.size();
    text.replace(after_title, std::string_view(" \u2014 ").size(), " -- ");
    return text;
}

// Whether the outline reader hangs a node of `kind` under one of `parent` (none: the top
// level). It puts parts, chapters and sections at the top, chapters and sections in a
// part, sections in a chapter, and nothing in a section: three levels at most.
bool import_may_hang(std::string_view kind, std::optional<std::string_view> parent)
{
    if (!parent)
        return true;
    if (*parent == "part")
        return kind == "chapter" || kind == "section";
    return *parent == "chapter" && kind == "section";
}

// The preview's outline as the reader could have made it, depth first: the kinds of node
// and where they hang, as add_node checks a node, and word counts a section can hold.
[[nodiscard]] db::Check check_import_nodes(const std::vector<ImportNode>& nodes, std::optional<std::string_view> parent)
{
    for (const auto& node : nodes) {
        if (!db::is_node_type(node.level))
            return std::unexpected("Invalid import node level: " + node.level);
        if (!import_may_hang(node.level, parent))
            return std::unexpected("Invalid hierarchy: a " + node.level + " cannot be placed here");
        if (node.word_count > static_cast<std::uint64_t>(db::max_word_count))
            return std::unexpected("Invalid word count: " + std::to_string(node.word_count));
        if (auto below = check_import_nodes(node.children, node.level); !below)
            return below;
    }
    return {};
}

// A preview that preview_import made: its outline, and the counts it gives of it.
[[nodiscard]] db::Check check_import_preview(const records::ImportPreview& preview)
{
    TRY_CHECK(check_import_nodes(preview.structure, std::nullopt));
    const auto counts = count_import_nodes(preview.structure);
    if (counts.parts != preview.part_count || counts.chapters != preview.chapter_count
        || counts.sections != preview.section_count || counts.words != preview.word_count)
        return std::unexpected(std::string("Invalid import preview: its counts do not match its outline"));
    return {};
}

struct BookRows {
    platform::sql::Connection& db;
    const std::string& book_id;
    const std::string& now;
};

// Each node's row, then its content row when it has text, then its children: depth
// first, positions counted from 0 among siblings.
[[nodiscard]] platform::sql::Result<void> insert_import_nodes(const BookRows& rows, const std::vector<ImportNode>& nodes,
                                                const std::optional<std::string>& parent)
{
    std::int64_t position = 0;
    for (const auto& node : nodes) {
        const auto id = utils::new_uuid_v4();
        if (auto r = rows.db.execute("INSERT INTO nodes (id, type, title, parent_id, position, collapsed, word_goal, "
                                     "created_at, updated_at, book_id) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, ?)",
                                     {id, node.level, node.title, parent, position++, rows.now, rows.now,
                                      rows.book_id});
            !r)
            return std::unexpected(r.error());
        if (!node.content.empty()) {
            if (auto r = rows.db.execute(
                    "INSERT INTO contents (node_id, content, word_count, updated_at) VALUES (?, ?, ?, ?)",
                    {id, node.content, node.word_count, rows.now});
                !r)
                return std::unexpected(r.error());
        }
        if (auto r = insert_import_nodes(rows, node.children, id); !r)
            return r;
    }
    return {};
}

// The program's own files are never read in as a book: a link named "notes.md" may
// point at a log.
[[nodiscard]] std::expected<void, std::string> readable_import(lib::CommandCall& call, const std::string& file_path)
{
    if (auto refused = utils::own_file_refusal(file_path, call.app().paths().data_dir))
        return std::unexpected("Cannot read file: " + *refused);
    return {};
}

[[nodiscard]] lib::CommandResult preview_import(lib::CommandCall& call)
{
    TRY_ARG(file_path, call.arg<std::string>("filePath"));
    TRY_CHECK(readable_import(call, file_path));
    auto preview = build_import_preview(file_path);
    if (!preview)
        return std::unexpected(std::move(preview.error()));
    return records::import_preview_to_json(*preview);
}

[[nodiscard]] lib::CommandResult import_section_content(lib::CommandCall& call)
{
    TRY_ARG(file_path, call.arg<std::string>("filePath"));
    TRY_CHECK(readable_import(call, file_path));
    auto text = import_section_text(file_path);
    if (!text)
        return std::unexpected(std::move(text.error()));
    return lib::Json(std::move(*text));
}

[[nodiscard]] lib::CommandResult confirm_import(lib::CommandCall& call)
{
    TRY_ARG(preview, call.arg<records::ImportPreview>("preview"));
    TRY_ARG(title, call.arg<std::string>("title"));
    TRY_ARG(author, call.arg<std::string>("author"));
    // Checked before anything is written: the nodes table would refuse such a row
    // only once the book and the nodes before it were in.
    TRY_CHECK(check_import_preview(preview));
    TRY_POOL(pool, call);
    auto result = write_imported_book(pool, preview, title, author);
    if (!result)
        return std::unexpected(std::move(result.error()));
    return records::import_result_to_json(*result);
}

constexpr lib::CommandSpec import_commands_specs[] = {
    {"preview_import", lib::RunsOn::Task, preview_import, "read the file to import"},
    {"confirm_import", lib::RunsOn::Task, confirm_import, "import the book"},
    {"import_section_content", lib::RunsOn::Task, import_section_content, "import the section"},
};

} // namespace

std::expected<records::ImportPreview, std::string> build_import_preview(const std::string& file_path)
{
    const std::filesystem::path path(file_path);
    auto file = read_import_file_head(path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    // The content decides before the name does: a PDF named ".md" is still a PDF.
    if (starts_as_pdf(file->head))
        return std::unexpected(std::string(pdf_for_a_book));
    auto sections = import_sections(path, *file);
    if (!sections)
        return std::unexpected(std::move(sections.error()));
    auto outline = parse_markdown_outline(std::move(*sections));
    const auto counts = count_import_nodes(outline.nodes);
    records::ImportPreview preview;
    preview.file_path = file_path;
    preview.title = outline.title.empty() ? default_import_title(path) : std::move(outline.title);
    preview.part_count = counts.parts;
    preview.chapter_count = counts.chapters;
    preview.section_count = counts.sections;
    preview.word_count = counts.words;
    preview.structure = std::move(outline.nodes);
    if (outline.author && !outline.author->empty())
        preview.author = std::move(outline.author);
    return preview;
}

std::expected<std::string, std::string> import_section_text(const std::filesystem::path& path)
{
    auto file = read_import_file_head(path);
    if (!file)
        return std::unexpected(std::move(file.error()));
    if (starts_as_pdf(file->head))
        return std::unexpected(std::string(pdf_for_a_section));
    if (is_text_extension(file->extension))
        return read_text_file(path, file->head);
    if (file->extension == "docx")
        return docx_to_html(path);
    return std::unexpected(unsupported_format(path, file->extension, true));
}

std::expected<records::ImportResult, std::string> write_imported_book(const platform::sql::Pool& pool,
                                                                      const records::ImportPreview& preview,
                                                                      const std::string& title,
                                                                      const std::string& author)
{
    const auto book_id = utils::new_uuid_v4();
    const auto now = utils::utc_now_text();
    const std::string& stored_title = utils::trim_unicode_space(title).empty() ? preview.title : title;
    // As with the title, the author the file names stands in for an author left blank.
    const std::string& stored_author
        = utils::trim_unicode_space(author).empty() && preview.author ? *preview.author : author;
    TRY_SQL(tx, db::WriteTransaction::begin(pool));
    TRY_EXEC(tx->execute("INSERT INTO books (id, title, author, created_at, updated_at, word_goal, daily_word_goal, "
                         "cover_color, master_context) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?)",
                         {book_id, stored_title, stored_author, now, now, std::string(cover_color),
                          import_master_context(stored_title)}));
    TRY_EXEC(insert_import_nodes(BookRows{*tx, book_id, now}, preview.structure, std::nullopt));
    TRY_EXEC(tx.commit());
    return records::ImportResult{book_id, stored_title};
}

std::span<const lib::CommandSpec> commands() { return import_commands_specs; }

} // namespace folvane::commands::import

// preset_exports.cpp - the bodies of export_with_preset and export_chapter: the book or
// the chapter read, laid out by a preset and the book's settings, and handed to a writer.

#include "folvane/commands/preset_exports.hpp"

#include "folvane/commands/export/book_html.hpp"
#include "folvane/commands/export/book_markdown.hpp"
#include "folvane/commands/export/export_book.hpp"
#include "folvane/commands/export_document/rtf_writer.hpp"
#include "folvane/commands/export_full_book/book_source.hpp"
#include "folvane/commands/export_presets.hpp"
#include "folvane/commands/pdf_job.hpp"
#include "folvane/commands/preset_layout.hpp"
#include "folvane/lib/app_state.hpp"
#include "folvane/lib/command.hpp"
#include "folvane/lib/error_log.hpp"
#include "folvane/utils/docx_export/docx_export.hpp"
#include "folvane/utils/epub_export/epub_export.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/tessary_converter/pdf_export.hpp"
#include "platform/shell/shell.hpp"
#include "platform/sql/pool.hpp"

namespace folvane::commands::export_presets {

namespace {

using Failure = std::unexpected<std::string>;
using export_full_book::BookSource;

// What both commands hand to the writers.
struct BookExport {
    // In reading order. In a chapter export the chapter itself is always first, followed by its
    // sections, and export_chapter_body relies on that when it takes front().
    std::vector<records::ExportNode> nodes;
    // Must stay declared before `book`: export_with_preset_body reads the title from the source
    // and then moves the source into `book` within one braced initializer, which runs in
    // declaration order.
    std::string title;
    BookSource book;
    BookLayout layout;
    // Read by the DOCX and PDF paths; the RTF and EPUB writers are not told of it.
    bool single_chapter = false;
    // Set for a whole book only. A chapter's EPUB gets no back cover, though the front cover still
    // comes from the book row.
    std::optional<std::string> back_cover;
    // The book's id in both commands, so EPUBs of two chapters from one book carry the same
    // identifier.
    std::string identifier;
    bool ebook_preset = false; // its font size is in pixels
};

// Handles "rtf" and "epub" by name and takes anything else as "docx", so callers must refuse
// unsupported formats first and send "pdf" to write_book_pdf. A new format needs a branch here as
// well as a place in both callers' checks.
[[nodiscard]] std::expected<void, std::string> write_book(const platform::shell::AppHandle& app, const BookExport& e,
                                            const std::string& output_path, const std::string& format)
{
    const std::string author = e.book.author.value_or("");
    if (format == "rtf") {
        // The RTF text is built in memory in full before the file is replaced. It draws its look
        // from the layout alone; the separate style texts are not passed.
        if (auto written = utils::replace_file(output_path, export_document::export_book_rtf(e.nodes, e.title, author, e.layout.layout));
            !written)
            return Failure("Cannot write RTF file: " + written.error());
        return {};
    }
    const auto& style = e.layout.style;
    if (format == "epub") {
        // A missing language becomes "en" here, although the layout's own language field holds an
        // empty string in that case.
        const utils::epub_export::EpubBookInfo info{.language = e.book.language.value_or("en"),
                                                    .identifier = e.identifier,
                                                    .structure = e.layout.structure,
                                                    .description = e.book.blurb,
                                                    .subject = e.book.book_type,
                                                    .cover_front_path = e.book.cover_front_path,
                                                    .cover_back_path = e.back_cover};
        // The e-book is set as the preset and the book's own choices lay it out: its fonts,
        // size, line height and indent, as a print preset sets them on paper.
        const auto& layout = e.layout.layout;
        const std::string_view body_font = layout.font_family;
        // Headings fall back to the body font when neither preset nor book names one. With a
        // preset font "X" and no book settings, both are "X". Both views point into `e`, which
        // outlives the call below.
        const std::string_view heading_font = layout.heading_font ? std::string_view(*layout.heading_font) : body_font;
        // Fonts come from the layout, so the preset's font counts when the book chose none, while
        // the scene break texts come from the style. The flag passed to epub_typography tells it
        // which unit the preset's font size is in.
        auto written = utils::epub_export::export_book_epub(
            e.nodes, e.title, author, output_path, info,
            {body_font, heading_font, style.scene_break_style, style.scene_break_custom,
             utils::epub_export::epub_typography(layout, e.ebook_preset)},
            export_full_book::cover_folders(app));
        if (!written)
            return Failure("EPUB export failed: " + written.error());
        return {};
    }
    // "docx"
    // The book's fonts travel with it, from the program's own.
    const auto& resources = app.paths().resource_dir;
    // The font names come from the style, which holds "serif" until the book's settings name a
    // font; the page itself comes from the layout. Without a resource folder the writer gets no
    // font folder rather than a made-up path.
    auto document = utils::docx_export::export_book_docx(
        e.nodes, e.title, author, style.body_font, style.heading_font, e.layout.layout, e.single_chapter,
        resources ? std::optional(*resources / "fonts") : std::nullopt);
    if (!document)
        return Failure("DOCX export failed: " + document.error());
    // The two prefixes keep apart a file that could not be created and a document that could not
    // be packed.
    return export_full_book::write_docx_file(output_path, *document, "Cannot create DOCX file: ", "DOCX pack failed: ");
}

// The book's PDF, typeset on the blocking pool while the command waits; the job owns
// copies of everything it reads.
[[nodiscard]] std::expected<void, std::string> write_book_pdf(const platform::shell::AppHandle& app, const BookExport& e,
                                                const std::string& output_path)
{
    // The init-captures copy out of `e`, so the job holds no reference to the command's locals and
    // `e` stays usable afterwards. An error from the renderer gains its "PDF export failed: "
    // prefix in run_pdf_job, so none is added here.
    return run_pdf_job(app.runtime(), [nodes = e.nodes, title = e.title, author = e.book.author.value_or(""),
                                       output_path, resources = app.paths().resource_dir, layout = e.layout.layout,
                                       single = e.single_chapter] {
        return utils::tessary_converter::render_book_pdf(nodes, title, author, output_path, resources, layout, single);
    });
}

// Turns the state's pool handle into a plain pointer, or passes on its error text.
[[nodiscard]] std::expected<const platform::sql::Pool*, std::string> pool_of(const lib::AppState& state)
{
    auto pool = state.pool();
    if (!pool)
        return Failure(std::move(pool.error()));
    // The first star opens the expected, the second the handle inside it. The pointer owns nothing
    // and the local handle ends here, so the pool must be kept alive elsewhere while the caller
    // uses it.
    return &**pool;
}

// Shared by the chapter query and the section query so that export_node_from_row finds the same
// columns in both. It needs the aliases n for nodes and c for contents, and it ends without a
// space or comma, which each query supplies. A NULL zone is read as 'body'.
constexpr std::string_view node_columns = "n.id, n.type, n.title, COALESCE(n.zone, 'body') AS zone, n.subtype, "
                                          "n.position, n.parent_id, c.content";

} // namespace

std::expected<std::string, std::string> export_with_preset_body(const platform::shell::AppHandle& app,
                                                                const lib::AppState& state,
                                                                const PresetExportRequest& request)
{
    // Looked up before the database is touched, so an unknown preset id fails first, whatever the
    // book id is.
    auto preset = find_builtin_preset(request.preset_id);
    if (!preset)
        return Failure(std::move(preset.error()));
    auto layout = layout_from_preset(*preset, request.typography);
    auto pool = pool_of(state);
    if (!pool)
        return Failure(std::move(pool.error()));
    auto source = export_full_book::read_book_source(**pool, request.book_id, "");
    if (!source)
        return Failure(std::move(source.error()));
    // Two layers: the outer one held a read error, checked above, and the inner one is empty when
    // no book has this id.
    if (!*source)
        return Failure("Book not found: " + request.book_id);
    // The title is copied before the book is moved away. "Untitled" stands in only for a missing
    // title; an empty one stays empty.
    BookExport e{.title = (*source)->title.value_or("Untitled"), .book = std::move(**source)};
    e.ebook_preset = preset->format == "epub";
    // Needs `e.book` already filled, since the settings text lives there. The language is set on
    // the next line because this call replaces the whole layout, and doing it earlier would lose
    // it.
    e.layout = apply_book_settings(std::move(layout), e.book.settings_json);
    e.layout.layout.language = e.book.language.value_or("");
    e.back_cover = e.book.cover_back_path;
    e.identifier = request.book_id;
    auto nodes = exports::book_export_nodes(**pool, request.book_id, "DB error reading nodes: ");
    if (!nodes)
        return Failure(std::move(nodes.error()));
    e.nodes = std::move(*nodes);
    if (auto made = export_full_book::prepare_output_path(app, **pool, request.output_path); !made)
        return Failure(std::move(made.error()));

    const auto& format = request.format;
    if (format == "pdf") {
        if (auto written = write_book_pdf(app, e, request.output_path); !written)
            return Failure(std::move(written.error()));
        return request.output_path;
    }
    // With "pdf" already returned, this guard is what keeps an unknown format from being written
    // as DOCX by write_book.
    if (format != "epub" && format != "docx" && format != "rtf")
        return Failure("export_with_preset: unsupported format \"" + format + "\"");
    if (auto written = write_book(app, e, request.output_path, format); !written)
        return Failure(std::move(written.error()));
    return request.output_path;
}

std::expected<void, std::string> export_chapter_body(const platform::shell::AppHandle& app, const lib::AppState& state,
                                                     const ChapterExportRequest& request)
{
    auto pool = pool_of(state);
    if (!pool)
        return Failure(std::move(pool.error()));
    const auto& db = **pool;
    // The deleted_at test on contents belongs in the join, not in WHERE: a chapter whose only text
    // is deleted still comes back, with NULL content, instead of vanishing as not found.
    auto chapter_row = db.fetch_optional(
        "SELECT " + std::string(node_columns)
            + ", n.book_id FROM nodes n LEFT JOIN contents c ON c.node_id = n.id AND c.deleted_at IS NULL "
              "WHERE n.id = ? AND n.deleted_at IS NULL LIMIT 1",
        {request.chapter_id});
    if (!chapter_row)
        return Failure(chapter_row.error().text());
    if (!*chapter_row)
        return Failure("Chapter node not found: " + request.chapter_id);
    BookExport e;
    e.nodes.push_back(records::export_node_from_row(**chapter_row));
    // A node without a book id gives an empty string, which then goes through the ordinary book
    // lookup below.
    const auto book_id = (*chapter_row)->get<std::string>("book_id").value_or("");
    // Takes direct children of type 'section' only, by position; nodes nested deeper are not
    // fetched. A chapter without sections gives no rows, which is not an error.
    auto sections = db.fetch_all("SELECT " + std::string(node_columns)
                                     + " FROM nodes n LEFT JOIN contents c ON c.node_id = n.id AND c.deleted_at IS NULL "
                                       "WHERE n.parent_id = ? AND n.type = 'section' AND n.deleted_at IS NULL "
                                       "ORDER BY n.position",
                                 {request.chapter_id});
    if (!sections)
        return Failure(sections.error().text());
    for (const auto& row : *sections)
        e.nodes.push_back(records::export_node_from_row(row));

    auto source = export_full_book::read_book_source(db, book_id, "");
    if (!source)
        return Failure(std::move(source.error()));
    if (!*source)
        return Failure("Book not found: " + book_id);
    e.book = std::move(**source);
    // The node list cannot be empty here, because the chapter was pushed before its sections.
    e.title = e.nodes.front().title;
    e.single_chapter = true;
    e.identifier = book_id;

    // Unlike in export_with_preset_body, the preset is resolved after the reads, so a missing
    // chapter is reported before an unknown preset. With neither option given, the layout is
    // "kdp-5.5x8.5" with its own paragraph spacing.
    auto preset = find_builtin_preset(request.preset_id.value_or("kdp-5.5x8.5"));
    if (!preset)
        return Failure(std::move(preset.error()));
    e.layout = apply_book_settings(layout_from_preset(*preset, request.typography.value_or("fiction")),
                                   e.book.settings_json);
    e.ebook_preset = preset->format == "epub";
    e.layout.layout.language = e.book.language.value_or("");
    if (auto made = export_full_book::prepare_output_path(app, db, request.output_path); !made)
        return Failure(std::move(made.error()));

    const auto& format = request.format;
    // These formats take only the structure from the layout, yet the preset has already been
    // looked up, so an unknown preset id fails them too.
    if (format == "md" || format == "html") {
        // The chapter's title heads the page; its own text comes first under it, with no
        // second heading, then its sections.
        std::vector<records::ExportNode> body = e.nodes;
        auto& own = body.front();
        // The replacement node is built in full before it is assigned, so reading `own` on the
        // right is sound. A chapter with text and two sections gives three nodes, the first
        // untitled; without text it gives just the two sections. Erasing ends the life of the
        // reference `own`, so it must not be used after this.
        if (own.content)
            own = {.id = own.id, .type = "section", .zone = own.zone, .content = own.content};
        else
            body.erase(body.begin());
        // Kept in a named local that lasts until the text is rendered, because the description
        // below takes views, as it does for the author, and does not own what they point to.
        const std::string language = e.book.language.value_or("en");
        const exports::BookText text{.title = e.title,
                                     .author = e.book.author ? std::string_view(*e.book.author) : std::string_view(),
                                     .language = language,
                                     .structure = e.layout.structure};
        // Only the Markdown writer is given today's date; the HTML depends on the nodes and the
        // book text alone.
        const std::string file = format == "md"
            ? exports::export_markdown(body, text, utils::local_date_today())
            : exports::export_html_book(body, text);
        if (auto written = utils::replace_file(request.output_path, file); !written)
            return Failure(std::move(written.error()));
        return {};
    }
    // Typeset from all of `e.nodes`, with the chapter node still carrying its title, since the
    // reshaping above worked on a copy.
    if (format == "pdf")
        return write_book_pdf(app, e, request.output_path);
    if (format != "epub" && format != "docx" && format != "rtf")
        return Failure("export_chapter: unsupported format \"" + format + "\"");
    return write_book(app, e, request.output_path, format);
}

} // namespace folvane::commands::export_presets

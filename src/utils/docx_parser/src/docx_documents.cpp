/*
 * Builds word-processor documents in memory, either from one parsed JSON tree or from the ordered
 * nodes of a whole book with its layout settings. Both ways set up list numbering and styles
 * first, then write through a DocxBody bound to the document, and hand back the finished
 * wml::Document or an error string. For a book the page is checked before anything is built; front
 * matter goes into the section that is open at the start, and later parts and chapters open
 * sections of their own. A section's properties are held back until the next one opens, so the
 * closing call after the last node is what gives the final section its settings.
 */
#include "folvane/utils/docx_parser/docx_export.hpp"

#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/json_events.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace folvane::utils::docx_parser {

namespace {

using Kind = wml::RunItem::Kind;
using Failure = std::unexpected<std::string>;

// Pairs of style id and style name. Paragraphs refer to the id (Heading1), while the STYLEREF
// field in the running heads looks a style up by its name (Heading 1), so a change to either side
// has to be carried through to its users.
constexpr std::pair<const char*, const char*> paragraph_styles[] = {
    {"Heading1", "Heading 1"}, {"Heading2", "Heading 2"}, {"Heading3", "Heading 3"}, {"Heading4", "Heading 4"},
    {"Heading5", "Heading 5"}, {"Heading6", "Heading 6"}, {"Title", "Title"},         {"Subtitle", "Subtitle"},
};

void add_styles(wml::Document& document, std::optional<std::string> fonts)
{
    // Without a font the styles are still added, with their font left unset; the single-document
    // export uses them that way.
    for (const auto& [id, name] : paragraph_styles)
        document.styles.push_back({id, name, fonts});
}

// A title made up of Unicode spaces counts as blank too, which decides whether a node is treated
// as a titled chapter.
bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// A field as its five runs: begin, instruction, separate, the shown result, end.
void field(wml::Paragraph& paragraph, std::string instruction, wml::Run result)
{
    // The order of the runs is the field's syntax: what stands between begin and separate is the
    // instruction, and what stands between separate and end is the text shown until the field is
    // updated.
    paragraph.runs.push_back(wml::Run::item(Kind::FieldBegin));
    paragraph.runs.push_back(wml::Run::item(Kind::Instruction, std::move(instruction)));
    paragraph.runs.push_back(wml::Run::item(Kind::FieldSeparate));
    paragraph.runs.push_back(std::move(result));
    paragraph.runs.push_back(wml::Run::item(Kind::FieldEnd));
}

wml::Paragraph running_head()
{
    wml::Paragraph p{{.justification = "center"}, {}};
    // STYLEREF repeats the text of a Heading 1 paragraph, so the head follows the chapter titles
    // without being told them. Its stored result is empty, so no stale title shows before the
    // field is worked out.
    field(p, " STYLEREF \"Heading 1\" ", wml::Run::text("", {.size = 20}));
    return p;
}

struct Page {
    wml::PageSize size;
    wml::PageMargins margins;
};

std::expected<Page, std::string> page_of(const records::LayoutSettings& layout)
{
    // Held as 64-bit values so that one type covers both the unsigned range for the page size and
    // the signed range for the margins, which may be negative.
    constexpr std::int64_t u32 = std::numeric_limits<std::uint32_t>::max();
    constexpr std::int64_t i32_low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t i32_high = std::numeric_limits<std::int32_t>::max();
    Page page;
    // With 1440 twips to the inch, a trim of 6 by 9 inches becomes 8640 by 12960.
    page.size = {inches_to_twips(layout.trim_width, 0, u32), inches_to_twips(layout.trim_height, 0, u32)};
    page.margins = {inches_to_twips(layout.margin_top, i32_low, i32_high),
                    inches_to_twips(layout.margin_bottom, i32_low, i32_high),
                    inches_to_twips(layout.margin_inside, i32_low, i32_high),
                    inches_to_twips(layout.margin_outside, i32_low, i32_high),
                    720,
                    720,
                    inches_to_twips(layout.gutter, i32_low, i32_high)};
    // A page whose margins meet leaves a word processor nothing to lay the text in; it
    // would either refuse the file or put every line on a page of its own.
    const auto& m = page.margins;
    // Side margins and gutter below zero count as zero, so they can't make up for a margin that is
    // too wide. On a page 8640 wide with 1080 inside, 720 outside and no gutter, 6840 twips are
    // left for text.
    const std::int64_t width = page.size.width - std::max<std::int64_t>(m.left, 0) - std::max<std::int64_t>(m.right, 0)
        - std::max<std::int64_t>(m.gutter, 0);
    const std::int64_t height = page.size.height - m.top - m.bottom;
    if (width <= 0 || height <= 0)
        return Failure("the page of " + std::to_string(page.size.width) + " x " + std::to_string(page.size.height)
                       + " twips leaves no room for text inside its margins");
    return page;
}

wml::Paragraph running_text(std::string text, bool italic)
{
    return {{.justification = "center"}, {wml::Run::text(std::move(text), {.italic = italic, .size = 20})}};
}

// The book's sections. A section's properties stand at its end (in the paragraph that
// closes it, the last one in the document's own), so each is written when the next
// one opens. The front matter has roman folios and no running heads; every part and
// chapter opens on a recto with a first page of its own (no head, its folio), the first
// counting from 1, and gives its title to the heads of its odd pages.
class BookSections {
public:
    // The document is held by reference and must outlive this object; the page is copied.
    BookSections(wml::Document& out, const Page& page, bool single_chapter)
        : m_out(out), m_page(page), m_single_chapter(single_chapter)
    {
        // The section for the front matter is open from the start. Its heads are one empty
        // paragraph, not an unset value, so the section states blank heads of its own.
        m_open = {.size = page.size, .margins = page.margins, .title_page = true, .page_number_start = 1,
                  .page_number_format = "lowerRoman", .default_header = std::vector<wml::Paragraph>{{}},
                  .even_header = std::vector<wml::Paragraph>{{}}};
    }

    // Inside this class the name Kind means this enum and hides the alias for run items declared
    // above.
    enum class Kind : std::uint8_t { Part, Chapter, Other };

    // A new section: a part's page has no heads; a chapter with a title gives it to
    // its heads; any other (an illustration, a page break, a chapter without a title)
    // keeps the heads of the chapter before it.
    void open(DocxBody& body, Kind kind, std::string_view title)
    {
        // The open section must be written out before it is overwritten below. With front matter
        // and chapters One and Two, opening One writes the roman section, opening Two writes
        // One's, and close() leaves Two's to the document. If nothing has been written yet, the
        // roman section is dropped, so a book without front matter gets no empty page for it.
        if (!m_out.body.empty())
            body.append({{.section = std::move(m_open)}, {}});
        m_open = {.size = m_page.size, .margins = m_page.margins, .title_page = true, .type = "oddPage"};
        // Page numbering restarts only at the first section opened here; later ones leave the
        // start unset, so their numbers run on.
        if (!m_numbered)
            m_open.page_number_start = 1;
        m_numbered = true;
        if (kind == Kind::Part) {
            // Forgetting the title here keeps an untitled section after the part from showing the
            // head of a chapter before it.
            m_chapter_head.reset();
            m_open.default_header = m_open.even_header = std::vector<wml::Paragraph>{{}};
            return;
        }
        if (kind == Kind::Chapter)
            m_chapter_head = std::vector<wml::Paragraph>{running_text(std::string(title), false)};
        m_open.default_header = m_chapter_head;
        // A lone chapter has its title on left and right pages alike. Otherwise the even head
        // stays unset here, and the document's own even header holds the book title.
        if (m_single_chapter)
            m_open.even_header = m_chapter_head;
    }

    // The last section's properties, the document's own.
    void close() { m_out.section = std::move(m_open); }

private:
    wml::Document& m_out;
    Page m_page;
    bool m_single_chapter;
    bool m_numbered = false;
    wml::SectionProperties m_open;
    // Empty until the first titled chapter, and again after a part.
    std::optional<std::vector<wml::Paragraph>> m_chapter_head;
};

// The stored content of a book node. Text that is not JSON is stored HTML, taken as
// plain paragraphs where `html` says so and dropped otherwise.
void stored_content(DocxBody& body, const records::ExportNode& node, bool html, bool drop_first_heading = false,
                    bool centre = false)
{
    if (!node.content)
        return;
    const std::string_view trimmed = trim_unicode_space(*node.content);
    if (trimmed.empty() || trimmed == "null")
        return;
    auto read = parse_json(trimmed); // bounded as it is read
    if (!read) {
        if (html)
            html_to_docx(body, trimmed);
        return;
    }
    // The tree is a private copy, so blocks can be altered below without touching the node.
    Json parsed = std::move(*read);
    if (!parsed.is_object())
        return;
    auto content = parsed.find("content");
    if (content == parsed.end() || !content->is_array())
        return;
    bool first = true;
    for (Json& block : *content) {
        // The flag is cleared whatever the first block is, so a heading further down is never
        // taken for the leading one.
        const bool leading = first;
        first = false;
        // Reading the type as Json lets a type that isn't a string compare unequal instead of
        // throwing; value() also throws on anything but an object, hence the check before it.
        if (leading && drop_first_heading && block.is_object() && block.value("type", Json()) == "heading") {
            const auto attrs = block.find("attrs");
            if (attrs != block.end() && attrs->is_object()) {
                // Only an integer level of 1 is dropped, since the caller has already written the
                // title as Heading1. A leading level 2 heading stays, and the heading's text is
                // not compared with the title.
                const auto level = attrs->find("level");
                if (level != attrs->end() && level->is_number_integer() && level->get<std::int64_t>() == 1)
                    continue;
            }
        }
        // Centring replaces an alignment the paragraph already had, and reaches top-level
        // paragraphs only.
        if (centre && block.is_object() && block.value("type", Json()) == "paragraph") {
            if (!block.contains("attrs") || !block["attrs"].is_object())
                block["attrs"] = Json::object();
            block["attrs"]["textAlign"] = "center";
        }
        node_to_docx(body, block);
    }
}

bool has_content(const records::ExportNode& node)
{
    if (!node.content)
        return false;
    const std::string_view trimmed = trim_unicode_space(*node.content);
    return !trimmed.empty() && trimmed != "null";
}

void front_matter(DocxBody& body, const records::ExportNode& node, std::string_view book_title,
                  std::string_view author, const records::LayoutSettings& layout)
{
    // A node without a subtype takes the last branch: its title as a heading, then its content.
    const std::string subtype = node.subtype.value_or("section");
    const auto heading = [&](std::string text) {
        body.append({{.style = "Heading1", .page_break_before = true}, {wml::Run::text(std::move(text))}});
    };
    if (subtype == "toc") {
        heading(node.title);
        // The depth becomes the range of heading levels in the instruction: "1-2" with sections,
        // "1-1" for chapters alone.
        const std::string depth = layout.toc_depth == "chapters_sections" ? "2" : "1";
        wml::Paragraph toc{{}, {}};
        field(toc, "TOC \\o \"1-" + depth + "\" \\h \\u \\z",
              wml::Run::text("[Right-click and select Update Field to generate table of contents]",
                             {.italic = true, .color = "888888"}));
        body.append(std::move(toc));
    } else if (subtype == "copyright") {
        // The writer's own notice; the program's only for a page left empty.
        body.append({{.page_break_before = true}, {}});
        if (has_content(node)) {
            stored_content(body, node, true);
        } else {
            body.append({{}, {wml::Run::text("Copyright \xC2\xA9 " + std::string(author), {.size = 20})}});
            body.append({{}, {wml::Run::text("All rights reserved.", {.size = 20})}});
        }
    } else if (subtype == "half_title") {
        body.append({{.style = "Heading1", .page_break_before = true, .justification = "center"},
                     {wml::Run::text(std::string(book_title))}});
    } else if (subtype == "title_page") {
        body.append({{.style = "Title", .page_break_before = true, .justification = "center"},
                     {wml::Run::text(std::string(book_title), {.size = 72})}});
        if (!author.empty())
            body.append({{.style = "Subtitle", .justification = "center"},
                         {wml::Run::text(std::string(author), {.size = 36})}});
    } else if (subtype == "dedication") {
        // Missing content and blank content differ here: without content the title itself is the
        // dedication, while blank or null content writes no page at all.
        if (!node.content) {
            body.append({{.page_break_before = true, .justification = "center"},
                         {wml::Run::text(node.title, {.italic = true})}});
            return;
        }
        const std::string_view trimmed = trim_unicode_space(*node.content);
        if (trimmed.empty() || trimmed == "null")
            return;
        // This empty paragraph carries the page break, because the stored blocks that follow bring
        // none for the new page.
        body.append({{.page_break_before = true, .justification = "center"}, {wml::Run::text("", {.size = 24})}});
        stored_content(body, node, true, false, true);
    } else {
        heading(node.title);
        stored_content(body, node, true);
    }
}

} // namespace

std::expected<wml::Document, std::string> export_docx(const Json& document, std::string_view section_title,
                                                      std::string_view book_title)
{
    const Json* content = nullptr;
    if (document.is_object())
        if (const auto found = document.find("content"); found != document.end() && found->is_array())
            content = &*found;
    // An empty array is accepted and gives a document with just the titles passed in.
    if (!content)
        return Failure("AST root must have a 'content' array");
    wml::Document out;
    add_list_numbering(out);
    add_styles(out, std::nullopt);
    DocxBody body(out);
    if (!section_title.empty())
        body.append({{.style = "Heading1"}, {wml::Run::text(std::string(section_title))}});
    if (!book_title.empty())
        body.append({{.style = "Subtitle"}, {wml::Run::text(std::string(book_title), {.italic = true, .color = "888888"})}});
    for (const Json& block : *content)
        node_to_docx(body, block);
    return out;
}

std::expected<wml::Document, std::string>
export_book_docx(std::span<const records::ExportNode> nodes, std::string_view book_title, std::string_view author,
                 std::string_view body_font, std::string_view heading_font, const records::LayoutSettings& layout,
                 bool single_chapter)
{
    auto page = page_of(layout);
    if (!page)
        return Failure(std::move(page.error()));
    wml::Document out;
    add_list_numbering(out);
    // Word processors look fonts up by name: a generic family ("serif") finds none.
    const std::string font = records::book_font_family(layout, body_font);
    // The layout is const, so a copy carries the body font already chosen into the search for the
    // heading font. A heading font of "serif" or nothing gives way to the layout's own.
    records::LayoutSettings heading_layout = layout;
    heading_layout.font_family = font;
    const std::string headings = records::book_font_family(
        heading_layout, heading_font == "serif" || heading_font.empty() ? layout.heading_font.value_or("") : heading_font);
    out.default_fonts = font;
    add_styles(out, headings);
    // The size, line spacing and paragraph spacing of the PDF; 20 twips to the point.
    out.default_size = static_cast<std::int64_t>(layout.font_size) * 2;
    // A line height that is not finite or not above zero leaves the default unset, and keeps
    // lround away from values it can't convert. Single spacing is 240, so 1.5 gives 360, and the
    // cap of 10 gives at most 2400.
    if (std::isfinite(layout.line_height) && layout.line_height > 0)
        out.default_line = static_cast<std::int64_t>(std::lround(std::min(layout.line_height, 10.0) * 240));
    out.default_after = static_cast<std::int64_t>(layout.paragraph_spacing) * 20;
    out.section.size = page->size;
    out.section.margins = page->margins;
    out.default_header = std::vector<wml::Paragraph>{running_head()};
    if (single_chapter)
        out.even_header = std::vector<wml::Paragraph>{running_head()};
    else
        out.even_header = std::vector<wml::Paragraph>{running_text(std::string(book_title), true)};
    out.first_header = std::vector<wml::Paragraph>{{}};
    wml::Paragraph page_number{{.justification = "center"}, {}};
    field(page_number, " PAGE ", wml::Run::text("1"));
    // A chapter's first page has no running head, but its folio.
    out.first_footer = std::vector<wml::Paragraph>{page_number};
    out.even_footer = std::vector<wml::Paragraph>{page_number};
    // The move must come last, after the two copies above.
    out.default_footer = std::vector<wml::Paragraph>{std::move(page_number)};

    DocxBody body(out);
    body.set_scene_break({{.justification = "center"}, {wml::Run::text(records::scene_break_mark(layout))}});
    BookSections sections(out, *page, single_chapter);
    for (const auto& node : nodes) {
        if (node.zone == "front_matter") {
            front_matter(body, node, book_title, author, layout);
            continue;
        }
        if (node.zone != "body" && node.zone != "back_matter")
            continue;
        // Running text is indented from the body on; the front matter's pages are set flush.
        body.set_text_indent(inches_to_twips(layout.first_line_indent, 0, 1440 * 4));
        if (node.type == "part") {
            // Under the chapter_section structure a part writes nothing and opens no section, so
            // the heads of the chapter before it carry on.
            if (layout.structure != "chapter_section") {
                sections.open(body, BookSections::Kind::Part, node.title);
                if (!is_blank(node.title)) {
                    body.append({{.justification = "center"}, {wml::Run::text(std::string(10, '\n'))}});
                    body.append({{.justification = "center"}, {wml::Run::text(node.title, {.bold = true, .size = 48})}});
                    body.append({{}, {wml::Run::item(Kind::PageBreak)}});
                }
            }
            continue;
        }
        const bool page_break = node.subtype == "page_break";
        const bool illustration = node.subtype == "illustration";
        // Page breaks and illustrations never print their title, even when they have one; they
        // still open a section of their own.
        const bool heading = !is_blank(node.title) && !page_break && !illustration;
        sections.open(body, heading ? BookSections::Kind::Chapter : BookSections::Kind::Other, node.title);
        if (heading)
            body.append({{.style = "Heading1"}, {wml::Run::text(node.title)}});
        stored_content(body, node, true, heading, illustration);
    }
    sections.close();
    return out;
}

} // namespace folvane::utils::docx_parser

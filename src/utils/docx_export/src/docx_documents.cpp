// docx_documents.cpp - the DOCX of one document and of a whole book: styles, page size,
// sections with running heads and folios, front matter, contents and embedded fonts.
// The book is set as the PDF sets it: chapters open on a recto, the front matter has
// roman folios and no heads, and a page whose margins leave no room is refused.
#include "folvane/utils/docx_export/docx_export.hpp"

#include "folvane/utils/tessary_converter/json_access.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/json_events.hpp"
#include "folvane/utils/utf8.hpp"
#include "platform/docx/fonts.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <limits>

namespace folvane::utils::docx_export {

namespace {

using Kind = wml::RunItem::Kind;
using Failure = std::unexpected<std::string>;

constexpr std::pair<const char*, const char*> paragraph_styles[] = {
    {"Heading1", "Heading 1"}, {"Heading2", "Heading 2"}, {"Heading3", "Heading 3"}, {"Heading4", "Heading 4"},
    {"Heading5", "Heading 5"}, {"Heading6", "Heading 6"}, {"Title", "Title"},         {"Subtitle", "Subtitle"},
};

void add_styles(wml::Document& document, std::optional<std::string> fonts)
{
    for (const auto& [id, name] : paragraph_styles)
        document.styles.push_back({id, name, fonts});
}

bool is_blank(std::string_view text) { return trim_unicode_space(text).empty(); }

// A field as its five runs: begin, instruction, separate, the shown result, end.
void field(wml::Paragraph& paragraph, std::string instruction, wml::Run result)
{
    paragraph.runs.push_back(wml::Run::item(Kind::FieldBegin));
    paragraph.runs.push_back(wml::Run::item(Kind::Instruction, std::move(instruction)));
    paragraph.runs.push_back(wml::Run::item(Kind::FieldSeparate));
    paragraph.runs.push_back(std::move(result));
    paragraph.runs.push_back(wml::Run::item(Kind::FieldEnd));
}

wml::Paragraph running_head(std::string_view chapter_style)
{
    wml::Paragraph p{{.justification = "center"}, {}};
    field(p, " STYLEREF \"" + std::string(chapter_style) + "\" ", wml::Run::text("", {.size = 20}));
    return p;
}

// The book's paragraph styles, set as the PDF sets its pages: a part's title in 24pt and
// a chapter's in 22pt, bold and centred in the heading font, the chapter's after its drop
// and half an inch above its text; a section's heading at the body's size; the title
// page's title in 36pt and the author in 18pt; the contents' entries, a level further
// in each, with dots to their page numbers at the text's right edge. Headings keep with
// the text after them.
void book_styles(wml::Document& document, const records::LayoutSettings& layout, const std::string& fonts, bool parts,
                 std::int64_t text_width)
{
    const auto twips = [](double inches) { return inches_to_twips(inches, 0, 1440 * 20); };
    const std::int64_t body_size = static_cast<std::int64_t>(std::clamp<std::uint32_t>(layout.font_size, 1, 400)) * 2;
    const std::int64_t line = std::isfinite(layout.line_height) && layout.line_height > 0
        ? static_cast<std::int64_t>(std::lround(std::min(layout.line_height, 10.0) * body_size * 10))
        : body_size * 12;
    const wml::ParagraphProperties part{.keep_next = true, .before = twips(2.5), .after = 0, .no_hyphens = true,
                                        .justification = "center", .outline_level = 0};
    const wml::ParagraphProperties chapter{.keep_next = true, .before = twips(std::max(0.0, layout.chapter_drop)),
                                           .after = 720, .no_hyphens = true, .justification = "center",
                                           .outline_level = parts ? 1u : 0u};
    const auto section = [&](std::uint32_t outline) {
        return wml::ParagraphProperties{.keep_next = true, .before = line, .after = line / 4, .no_hyphens = true,
                                        .justification = "left", .outline_level = outline};
    };
    const wml::RunProperties display{.bold = true, .size = 44};
    const wml::RunProperties sub{.bold = true, .size = body_size};
    std::vector<std::pair<wml::ParagraphProperties, wml::RunProperties>> levels;
    if (parts)
        levels.push_back({part, {.bold = true, .size = 48}});
    levels.push_back({chapter, display});
    while (levels.size() < 6)
        levels.push_back({section(static_cast<std::uint32_t>(levels.size())), sub});
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        document.styles.push_back({"Heading" + n, "Heading " + n, fonts, levels[i].first, levels[i].second});
    }
    document.styles.push_back({"Title", "Title", fonts,
                               wml::ParagraphProperties{.before = twips(2.5), .after = 576, .no_hyphens = true,
                                                        .justification = "center"},
                               wml::RunProperties{.bold = true, .size = 72}});
    document.styles.push_back({"Subtitle", "Subtitle", fonts,
                               wml::ParagraphProperties{.no_hyphens = true, .justification = "center"},
                               wml::RunProperties{.size = 36}});
    for (std::int64_t level = 0; level < 3; ++level) {
        const std::string n = std::to_string(level + 1);
        document.styles.push_back({"TOC" + n, "toc " + n, std::nullopt,
                                   wml::ParagraphProperties{.after = 60, .tab = wml::TabStop{text_width, true},
                                                            .no_hyphens = true, .left = 360 * level,
                                                            .justification = "left"},
                                   std::nullopt});
    }
}

// The language of the document's text as a word processor names it: "en-US" for a book
// that names none, the book's own tag otherwise.
std::string word_language(std::string_view tag)
{
    if (tag.empty() || tag == "en")
        return "en-US";
    std::string out(tag);
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

void letters_of(const std::vector<wml::Paragraph>& paragraphs, std::set<char32_t>& letters)
{
    for (const auto& p : paragraphs)
        for (const auto& run : p.runs)
            for (const auto& item : run.items) {
                if (item.kind != Kind::Text)
                    continue;
                const std::string_view text = item.text;
                for (std::size_t i = 0; i < text.size();) {
                    const auto point = decode_utf8_at(text, i);
                    i += point.length ? point.length : 1;
                    if (point.length)
                        letters.insert(point.c);
                }
            }
}

// The document carries the faces of its fonts that the folder holds, cut down to the
// letters it uses, so it reads in its own type where the reader lacks the fonts.
void embed_fonts(wml::Document& document, const std::filesystem::path& folder, std::vector<std::string> families)
{
    std::set<char32_t> letters;
    letters_of(document.body, letters);
    for (const auto* part : {&document.default_header, &document.even_header, &document.first_header,
                             &document.default_footer, &document.even_footer, &document.first_footer})
        if (*part)
            letters_of(**part, letters);
    for (const auto& p : document.body)
        if (p.properties.section)
            for (const auto* part : {&p.properties.section->default_header, &p.properties.section->even_header})
                if (*part)
                    letters_of(**part, letters);
    if (document.section.default_header)
        letters_of(*document.section.default_header, letters);
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    for (const auto& family : families)
        if (auto faces = platform::docx::embeddable_family(folder, family, letters))
            document.fonts.push_back(std::move(*faces));
}

struct Page {
    wml::PageSize size;
    wml::PageMargins margins;
};

[[nodiscard]] std::expected<Page, std::string> page_of(const records::LayoutSettings& layout)
{
    constexpr std::int64_t u32 = std::numeric_limits<std::uint32_t>::max();
    constexpr std::int64_t i32_low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t i32_high = std::numeric_limits<std::int32_t>::max();
    Page page;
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
    const std::int64_t width = page.size.width - std::max<std::int64_t>(m.left, 0) - std::max<std::int64_t>(m.right, 0)
        - std::max<std::int64_t>(m.gutter, 0);
    const std::int64_t height = page.size.height - m.top - m.bottom;
    if (width <= 0 || height <= 0)
        return Failure("the page of " + std::to_string(page.size.width) + " x " + std::to_string(page.size.height)
                       + " twips leaves no room for text inside its margins");
    return page;
}

// The heads and feet of the book's pages, as the layout asks and the PDF sets them: a
// centred head in italics or capitals, over a rule when asked, and a centred folio; the
// folio at the head's outer edge, beside the title, with only an opening's at its foot;
// or neither heads nor folios.
class RunningHeads {
public:
    RunningHeads(const records::LayoutSettings& layout, std::int64_t text_width)
        : m_layout(layout), m_width(text_width)
    {
    }

    // A page's head over `title` (a text, or a field), on a verso or a recto.
    [[nodiscard]] wml::Paragraph head(std::vector<wml::Run> title, bool verso) const
    {
        const std::string& position = m_layout.numbering_position;
        const std::string& style = m_layout.header_style;
        const bool outside = position == "header-outside";
        if (position == "none" || (!outside && style == "none"))
            return {};
        for (auto& run : title) {
            run.properties.size = 20;
            run.properties.caps = !outside && style == "upcase";
            run.properties.italic = !run.properties.caps;
        }
        if (!outside)
            return {{.rule_below = m_layout.header_rule, .justification = "center"}, std::move(title)};
        wml::Paragraph p{{.tab = wml::TabStop{m_width, false}}, {}};
        std::vector<wml::Run> folio = folio_runs();
        std::vector<wml::Run>& first = verso ? folio : title;
        std::vector<wml::Run>& second = verso ? title : folio;
        p.runs = std::move(first);
        p.runs.push_back(wml::Run::item(Kind::Tab));
        p.runs.insert(p.runs.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
        return p;
    }
    [[nodiscard]] wml::Paragraph head(std::string title, bool verso) const
    {
        return head({wml::Run::text(std::move(title))}, verso);
    }

    // A page's foot: the folio, but on a chapter's opening alone when the heads carry it.
    [[nodiscard]] wml::Paragraph foot(bool opening) const
    {
        const std::string& position = m_layout.numbering_position;
        if (position == "none" || (position == "header-outside" && !opening))
            return {};
        return {{.justification = "center"}, folio_runs()};
    }

private:
    [[nodiscard]] static std::vector<wml::Run> folio_runs()
    {
        wml::Paragraph p;
        field(p, " PAGE ", wml::Run::text("1"));
        return std::move(p.runs);
    }

    const records::LayoutSettings& m_layout;
    std::int64_t m_width;
};

// The book's sections. A section's properties stand at its end (in the paragraph that
// closes it, the last one in the document's own), so each is written when the next
// one opens. The front matter has roman folios and no running heads; every part and
// chapter opens on a recto with a first page of its own (no head, its folio), the first
// counting from 1, and gives its title to the heads of its odd pages.
class BookSections {
public:
    BookSections(wml::Document& out, const Page& page, const RunningHeads& heads, bool single_chapter)
        : m_out(out), m_page(page), m_heads(heads), m_single_chapter(single_chapter)
    {
        // The front matter carries no heads and no folios, its title page none either.
        const std::vector<wml::Paragraph> nothing{{}};
        m_open = {.size = page.size, .margins = page.margins, .title_page = true, .page_number_start = 1,
                  .page_number_format = "lowerRoman", .default_header = nothing, .even_header = nothing,
                  .first_header = nothing, .default_footer = nothing, .even_footer = nothing,
                  .first_footer = nothing};
    }

    enum class Kind : std::uint8_t { Part, Chapter, Other };

    // A new section: a part's page has no heads; a chapter with a title gives it to
    // its heads; any other (an illustration, a page break, a chapter without a title)
    // keeps the heads of the chapter before it.
    void open(DocxBody& body, Kind kind, std::string_view title)
    {
        if (!m_out.body.empty())
            body.append({{.section = std::move(m_open)}, {}});
        m_open = {.size = m_page.size, .margins = m_page.margins, .title_page = true, .type = "oddPage"};
        if (!m_numbered)
            m_open.page_number_start = 1;
        m_numbered = true;
        if (kind == Kind::Part) {
            // A part's page has neither head nor folio.
            m_chapter_head.reset();
            m_chapter_even.reset();
            m_open.default_header = m_open.even_header = std::vector<wml::Paragraph>{{}};
            m_open.first_footer = std::vector<wml::Paragraph>{{}};
            return;
        }
        if (kind == Kind::Chapter) {
            m_chapter_head = std::vector<wml::Paragraph>{m_heads.head(std::string(title), false)};
            m_chapter_even = std::vector<wml::Paragraph>{m_heads.head(std::string(title), true)};
        }
        m_open.default_header = m_chapter_head;
        if (m_single_chapter)
            m_open.even_header = m_chapter_even;
    }

    // The last section's properties, the document's own.
    void close() { m_out.section = std::move(m_open); }

private:
    wml::Document& m_out;
    Page m_page;
    const RunningHeads& m_heads;
    bool m_single_chapter;
    bool m_numbered = false;
    wml::SectionProperties m_open;
    std::optional<std::vector<wml::Paragraph>> m_chapter_head, m_chapter_even;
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
    Json parsed = std::move(*read);
    if (!parsed.is_object())
        return;
    auto content = parsed.find("content");
    if (content == parsed.end() || !content->is_array())
        return;
    bool first = true;
    for (Json& block : *content) {
        const bool leading = first;
        first = false;
        if (leading && drop_first_heading && block.is_object() && block.value("type", Json()) == "heading") {
            const auto attrs = block.find("attrs");
            if (attrs != block.end() && attrs->is_object()) {
                const auto level = attrs->find("level");
                if (level != attrs->end() && level->is_number_integer() && level->get<std::int64_t>() == 1)
                    continue;
            }
        }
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

// Where each heading of the book's matter is found: a bookmark on it, and the level of
// its entry in the contents (0 for a part, or for a chapter of a book without parts).
struct ContentsEntry {
    std::string title;
    std::string bookmark;
    std::uint32_t level = 0;
};

// The contents: one entry per heading down to the contents' depth, each leading to its
// heading, its page number a field the word processor fills in as it lays the pages out.
void contents_entries(DocxBody& body, const std::vector<ContentsEntry>& entries, std::uint32_t deepest)
{
    for (const auto& entry : entries) {
        if (entry.level > deepest)
            continue;
        wml::Paragraph p{{.style = "TOC" + std::to_string(entry.level + 1)}, {wml::Run::text(entry.title)}};
        p.runs.push_back(wml::Run::item(Kind::Tab));
        field(p, " PAGEREF " + entry.bookmark + " \\h ", wml::Run::text(""));
        p.link = entry.bookmark;
        body.append(std::move(p));
    }
}

// The paragraphs appended from `from` on set apart: aligned so, in italics.
void set_apart(DocxBody& body, std::size_t from, const char* justification)
{
    for (std::size_t i = from; i < body.size(); ++i) {
        auto& p = body.at(i);
        p.properties.justification = justification;
        p.properties.first_line.reset();
        for (auto& run : p.runs)
            run.properties.italic = true;
    }
}

void front_matter(DocxBody& body, const records::ExportNode& node, std::string_view book_title,
                  std::string_view author, const std::vector<ContentsEntry>& contents, std::uint32_t deepest)
{
    const std::string subtype = node.subtype.value_or("section");
    const auto heading = [&](std::string text) {
        body.append({{.style = "Heading1", .page_break_before = true}, {wml::Run::text(std::move(text))}});
    };
    // A page that starts this far down, as the PDF sets the page.
    const auto page_down = [&](double inches) {
        body.append({{.page_break_before = true, .before = static_cast<std::int64_t>(inches * 1440)}, {}});
    };
    if (subtype == "toc") {
        heading(node.title);
        contents_entries(body, contents, deepest);
    } else if (subtype == "copyright") {
        // The writer's own notice; the program's only for a page left empty.
        page_down(5);
        const std::size_t from = body.size();
        if (has_content(node)) {
            stored_content(body, node, true);
        } else {
            body.append({{}, {wml::Run::text("Copyright \xC2\xA9 " + std::string(author), {.size = 20})}});
            body.append({{}, {wml::Run::text("All rights reserved.", {.size = 20})}});
        }
        for (std::size_t i = from; i < body.size(); ++i)
            body.at(i).properties.justification = "left";
    } else if (subtype == "half_title") {
        body.append({{.style = "Title", .page_break_before = true}, {wml::Run::text(std::string(book_title), {.size = 48})}});
    } else if (subtype == "title_page") {
        body.append({{.style = "Title", .page_break_before = true}, {wml::Run::text(std::string(book_title))}});
        if (!author.empty())
            body.append({{.style = "Subtitle"}, {wml::Run::text(std::string(author))}});
    } else if (subtype == "dedication" || subtype == "epigraph") {
        // Centred (an epigraph set right) and in italics, a good way down its page, as
        // the PDF sets them; no heading.
        const bool dedication = subtype == "dedication";
        if (dedication && !node.content) {
            page_down(3);
            body.append({{.justification = "center"}, {wml::Run::text(node.title, {.italic = true})}});
            return;
        }
        if (!has_content(node))
            return;
        page_down(dedication ? 3 : 4);
        const std::size_t from = body.size();
        stored_content(body, node, true);
        set_apart(body, from, dedication ? "center" : "right");
    } else {
        heading(node.title);
        stored_content(body, node, true);
    }
}

} // namespace

std::expected<wml::Document, std::string> export_docx(const Json& document, std::string_view section_title,
                                                      std::string_view book_title)
{
    const Json* content = tessary_converter::detail::root_content(document);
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
                 bool single_chapter, const std::optional<std::filesystem::path>& fonts_folder)
{
    auto page = page_of(layout);
    if (!page)
        return Failure(std::move(page.error()));
    wml::Document out;
    add_list_numbering(out);
    // Word processors look fonts up by name: a generic family ("serif") finds none.
    const std::string font = records::book_font_family(layout, body_font);
    records::LayoutSettings heading_layout = layout;
    heading_layout.font_family = font;
    const std::string headings = records::book_font_family(
        heading_layout, heading_font == "serif" || heading_font.empty() ? layout.heading_font.value_or("") : heading_font);
    out.default_fonts = font;
    // In a book of parts the parts are the first level of headings, their chapters the
    // second, as in the contents.
    const bool parts = layout.structure != "chapter_section"
                    && std::ranges::any_of(nodes, [](const records::ExportNode& node) {
                           return node.type == "part" && (node.zone == "body" || node.zone == "back_matter")
                               && !is_blank(node.title);
                       });
    book_styles(out, layout, headings, parts, page->size.width - page->margins.left - page->margins.right
                                                  - page->margins.gutter);
    // The size, line spacing and paragraph spacing of the PDF; 20 twips to the point.
    out.default_size = static_cast<std::int64_t>(layout.font_size) * 2;
    if (std::isfinite(layout.line_height) && layout.line_height > 0)
        out.default_line = static_cast<std::int64_t>(std::lround(std::min(layout.line_height, 10.0) * 240));
    out.default_after = static_cast<std::int64_t>(layout.paragraph_spacing) * 20;
    out.language = word_language(layout.language);
    out.auto_hyphenation = true;
    out.mirror_margins = true;
    out.section.size = page->size;
    out.section.margins = page->margins;
    const RunningHeads heads(layout, page->size.width - page->margins.left - page->margins.right - page->margins.gutter);
    const auto chapter_title = [&] { return running_head(parts ? "Heading 2" : "Heading 1").runs; };
    out.default_header = std::vector<wml::Paragraph>{heads.head(chapter_title(), false)};
    if (single_chapter)
        out.even_header = std::vector<wml::Paragraph>{heads.head(chapter_title(), true)};
    else
        out.even_header = std::vector<wml::Paragraph>{heads.head(std::string(book_title), true)};
    out.first_header = std::vector<wml::Paragraph>{{}};
    // A chapter's first page has no running head, but its folio.
    out.first_footer = std::vector<wml::Paragraph>{heads.foot(true)};
    out.even_footer = std::vector<wml::Paragraph>{heads.foot(false)};
    out.default_footer = std::vector<wml::Paragraph>{heads.foot(false)};

    // The headings of the book's matter, each with its bookmark, for the contents.
    std::vector<ContentsEntry> contents;
    std::unordered_map<const records::ExportNode*, std::string> bookmarks;
    {
        std::unordered_map<std::string_view, std::uint32_t> levels;
        for (const auto& node : nodes) {
            if ((node.zone != "body" && node.zone != "back_matter") || (node.type == "part" && !parts))
                continue;
            const auto parent = node.parent_id ? levels.find(*node.parent_id) : levels.end();
            const std::uint32_t level = parent == levels.end() ? 0 : parent->second + 1;
            levels.emplace(node.id, level);
            if (is_blank(node.title) || node.subtype == "page_break" || node.subtype == "illustration")
                continue;
            std::string bookmark = "_Toc" + std::to_string(contents.size() + 1);
            bookmarks.emplace(&node, bookmark);
            contents.push_back({node.title, std::move(bookmark), level});
        }
    }
    const std::uint32_t deepest = (parts ? 1 : 0) + (layout.toc_depth == "chapters_sections" ? 1 : 0);
    const std::uint32_t chapter_level = parts ? 2 : 1;

    DocxBody body(out);
    wml::Paragraph scene_break{{.keep_next = true, .justification = "center"},
                               {wml::Run::text(records::scene_break_mark(layout))}};
    body.set_scene_break(std::move(scene_break));
    BookSections sections(out, *page, heads, single_chapter);
    for (const auto& node : nodes) {
        if (node.zone == "front_matter") {
            front_matter(body, node, book_title, author, contents, deepest);
            out.update_fields = out.update_fields || node.subtype == "toc";
            continue;
        }
        if (node.zone != "body" && node.zone != "back_matter")
            continue;
        // Running text is indented from the body on; the front matter's pages are set flush.
        body.set_text_indent(inches_to_twips(layout.first_line_indent, 0, 1440 * 4));
        body.set_heading_offset(parts ? 1 : 0);
        const auto bookmark = [&]() -> std::optional<std::string> {
            const auto found = bookmarks.find(&node);
            return found == bookmarks.end() ? std::nullopt : std::optional(found->second);
        };
        if (node.type == "part") {
            if (layout.structure != "chapter_section") {
                sections.open(body, BookSections::Kind::Part, node.title);
                if (!is_blank(node.title)) {
                    wml::Paragraph title{{.style = "Heading1"}, {wml::Run::text(node.title)}};
                    title.bookmark = bookmark();
                    body.append(std::move(title));
                }
                stored_content(body, node, true); // the part's own text, under its title
            }
            continue;
        }
        const bool page_break = node.subtype == "page_break";
        const bool illustration = node.subtype == "illustration";
        if (page_break || illustration) {
            body.append({{}, {wml::Run::item(Kind::PageBreak)}});
            stored_content(body, node, true, false, illustration);
            continue;
        }
        const bool titled = !is_blank(node.title);
        // A section of a chapter runs on under a heading of its own; anything else opens
        // like a chapter, on a recto in a section of its own.
        if (node.type == "section" && node.parent_id) {
            if (titled) {
                wml::Paragraph title{{.style = "Heading" + std::to_string(chapter_level + 1)}, {wml::Run::text(node.title)}};
                title.bookmark = bookmark();
                body.append(std::move(title));
            }
            stored_content(body, node, true, titled);
            continue;
        }
        sections.open(body, titled ? BookSections::Kind::Chapter : BookSections::Kind::Other, node.title);
        if (titled) {
            wml::Paragraph title{{.style = "Heading" + std::to_string(chapter_level)}, {wml::Run::text(node.title)}};
            title.bookmark = bookmark();
            body.append(std::move(title));
        }
        stored_content(body, node, true, titled);
    }
    sections.close();
    if (fonts_folder)
        embed_fonts(out, *fonts_folder, {font, headings});
    return out;
}

} // namespace folvane::utils::docx_export

// rtf_writer.cpp - the editor's document tree, a section or a whole book, as plain ASCII
// RTF: the font table, paragraphs, headings, lists, pictures and scene breaks.

#include "folvane/commands/export_document/rtf_writer.hpp"

#include "folvane/utils/document_attrs.hpp"
#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/held_picture.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/utf8.hpp"

#include "folvane/utils/tessary_converter/json_access.hpp"
#include "folvane/utils/json_events.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_map>
#include <cmath>

namespace folvane::commands::export_document {

namespace {

// A font's name as the font table takes it: nothing that would end its entry.
std::string font_table_name(std::string_view font)
{
    std::string name;
    for (const char c : font)
        if (c != ';' && c != '{' && c != '}' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            name += c;
    return name;
}

// Font 1 is declared so that the code runs that name it find a monospaced face; font 2,
// when given, is the headings' face.
std::string header(std::string_view text_font = "Calibri", std::string_view heading_font = {},
                   std::uint32_t language = 1033)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang" + std::to_string(language)
        + "{\\fonttbl{\\f0\\fnil\\fcharset0 " + font_table_name(text_font)
        + ";}{\\f1\\fmodern\\fcharset0 Courier New;}";
    if (!heading_font.empty())
        out += "{\\f2\\fnil\\fcharset0 " + font_table_name(heading_font) + ";}";
    return out + "}\n";
}

// How running text is set: its size (half-points), the first-line indent of a paragraph
// that follows another (twips), the line spacing (240ths of a line, 0 for single) and
// the space after a paragraph (twips); the scene break's ornament.
struct RtfText {
    int size = 22;
    int first_line = 0;
    int line = 0;
    int after = 0;
    std::string scene_break;      // empty: a rule
    bool after_text = false;      // the last block was a paragraph of text
    std::string_view align;       // every paragraph's ("\\qc"); empty: each its own
    bool italic = false;
    bool justify = false;         // a paragraph that names no alignment is justified
    // The text's width and height in twips, which pictures are held to: by default those
    // of the page a reader gives a file that sets none (US Letter, its margins 1.25 inches
    // at the sides and 1 inch above and below).
    int picture_width = 8640;
    int picture_height = 12960;

    [[nodiscard]] std::string paragraph_format(bool indent) const
    {
        std::string out = "\\fs" + std::to_string(size);
        if (indent && first_line > 0)
            out += "\\fi" + std::to_string(first_line);
        if (line > 0)
            out += "\\sl" + std::to_string(line) + "\\slmult1";
        if (after > 0)
            out += "\\sa" + std::to_string(after);
        if (italic)
            out += "\\i";
        return out + " ";
    }
};
constexpr std::string_view paragraph_end = "\\par}\r\n";
constexpr int list_indent = 720; // twips per list level

using utils::tessary_converter::detail::array_member;
using utils::tessary_converter::detail::attribute;
using utils::tessary_converter::detail::member;
using utils::tessary_converter::detail::string_or_null;

const std::string* string_member(const Json& node, const char* key) { return string_or_null(member(node, key)); }

std::string_view type_of(const Json& node)
{
    const std::string* type = string_member(node, "type");
    return type ? std::string_view(*type) : std::string_view();
}

void unicode(std::uint32_t unit, std::string& out)
{
    // RTF reads \u with a signed 16-bit number; "?" stands for readers without Unicode.
    out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(unit))) + "?";
}

int heading_size(const Json& node)
{
    const Json* attrs = member(node, "attrs");
    const Json* level = attrs ? member(*attrs, "level") : nullptr;
    if (!level || !level->is_number_integer() || (!level->is_number_unsigned() && level->get<std::int64_t>() < 0))
        return 32;
    const auto n = level->get<std::uint64_t>();
    switch (n) {
    case 0:
    case 1:
        return 32;
    case 2:
        return 28;
    case 3:
        return 24;
    case 4:
        return 22;
    default:
        return 20;
    }
}

void text_paragraph(const Json& node, std::string& out)
{
    out += "{\\pard\\ql\\fs22 " + escape_rtf(rtf_plain_text(node));
    out += paragraph_end;
}

bool names_alignment(const Json& node)
{
    const Json* attrs = member(node, "attrs");
    return attrs && string_member(*attrs, "textAlign");
}

void paragraph(const Json& node, std::string& out, RtfText& text)
{
    const std::string_view align = !text.align.empty()                    ? text.align
                                   : text.justify && !names_alignment(node) ? std::string_view("\\qj")
                                                                            : rtf_alignment(node);
    // A blank paragraph is a blank line: the paragraph after it is set as if it followed
    // what came before it.
    const bool blank = utils::is_blank_paragraph(node);
    out += "{\\pard" + std::string(align) + text.paragraph_format(text.after_text && !blank);
    inline_to_rtf(node, out);
    out += paragraph_end;
    if (!blank)
        text.after_text = true;
}

void block(const Json& node, std::string& out, int depth, RtfText& text);

// A picture the document holds, centred in a paragraph of its own: PNG and JPEG bytes as
// hexadecimal, the size they are shown at and their description. Any other picture (GIF,
// WebP, SVG, a picture by address), which RTF readers cannot show, gives its description
// there instead, in italics, when it has one.
void picture(const Json& node, std::string& out, const RtfText& text)
{
    const auto held = utils::tessary_converter::held_picture(node, text.picture_width, text.picture_height);
    if (!held || held->kind == "gif") {
        if (const auto alt = utils::image_alt(node)) {
            out += "{\\pard\\qc" + text.paragraph_format(false) + "{\\i " + escape_rtf(*alt) + "}";
            out += paragraph_end;
        }
        return;
    }
    out += "{\\pard\\qc" + text.paragraph_format(false) + "{\\pict";
    if (!held->description.empty())
        out += "{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv " + escape_rtf(held->description) + "}}}";
    out += held->kind == "png" ? "\\pngblip" : "\\jpegblip";
    out += "\\picw" + std::to_string(held->pixels.width) + "\\pich" + std::to_string(held->pixels.height)
        + "\\picwgoal" + std::to_string(held->width) + "\\pichgoal" + std::to_string(held->height);
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < held->bytes.size(); ++i) {
        if (i % 64 == 0)
            out += "\r\n";
        const auto byte = static_cast<unsigned char>(held->bytes[i]);
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    out += "}";
    out += paragraph_end;
}

void list(const Json& list_node, bool ordered, int level, std::string& out, int depth, RtfText& text)
{
    const Json* items = array_member(list_node, "content");
    if (!items)
        return;
    const std::string indent = "\\li" + std::to_string(list_indent * (level + 1));
    auto number = ordered ? utils::ordered_list_start(list_node) - 1 : 0;
    const auto numbers = utils::ordered_list_numbers(list_node);
    for (const Json& item : *items) {
        ++number;
        const std::string marker = ordered ? utils::list_number_text(number, numbers) + ". " : std::string("\\'95 ");
        bool marked = false;
        const auto open = [&] {
            out += "{\\pard" + indent + (marked ? std::string("\\fs22 ") : "\\fi-360\\fs22 " + marker);
            marked = true;
        };
        const Json* children = array_member(item, "content");
        if (children)
            for (const Json& child : *children) {
                const std::string_view type = type_of(child);
                if (depth > max_rtf_depth) {
                    text_paragraph(child, out);
                } else if (type == "bulletList" || type == "orderedList") {
                    if (!marked) {
                        open();
                        out += paragraph_end;
                    }
                    list(child, type == "orderedList", level + 1, out, depth + 2, text);
                } else if (type == "paragraph" || !child.contains("content") || child.contains("text")) {
                    open();
                    inline_to_rtf(child, out);
                    out += paragraph_end;
                } else {
                    block(child, out, depth + 2, text);
                }
            }
        if (!marked) {
            open();
            out += paragraph_end;
        }
    }
}

void block(const Json& node, std::string& out, int depth, RtfText& text)
{
    if (depth > max_rtf_depth) {
        text_paragraph(node, out);
        return;
    }
    const std::string_view type = type_of(node);
    if (type == "paragraph") {
        paragraph(node, out, text);
        return;
    }
    text.after_text = false;
    if (type == "heading") {
        out += "{\\pard" + std::string(rtf_alignment(node)) + "\\b\\fs" + std::to_string(heading_size(node)) + " ";
        inline_to_rtf(node, out);
        out += paragraph_end;
    } else if (type == "codeBlock") {
        std::string text = rtf_plain_text(node);
        std::vector<std::string_view> lines;
        std::string_view rest = text;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view line = rest.substr(0, end);
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            lines.push_back(line);
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        out += "{\\pard\\li360\\fs20\\f1 ";
        for (std::size_t i = 0; i < lines.size(); ++i)
            out += (i ? "\\line " : "") + escape_rtf(lines[i]);
        out += paragraph_end;
    } else if (type == "blockquote") {
        out += "{\\pard\\li720\\i\\fs22 ";
        if (const Json* content = array_member(node, "content"))
            for (const Json& child : *content) {
                inline_to_rtf(child, out);
                out += "\\par ";
            }
        out += "}\r\n";
    } else if (type == "bulletList") {
        list(node, false, 0, out, depth, text);
    } else if (type == "orderedList") {
        list(node, true, 0, out, depth, text);
    } else if (type == "image") {
        picture(node, out, text);
    } else if (type == "horizontalRule") {
        if (text.scene_break.empty())
            out += "{\\pard\\brdrb\\brdrs\\brdrw10 \\par}\r\n";
        else {
            // Kept with the paragraph after it: a break never ends a page.
            out += "{\\pard\\qc\\sb240\\sa240\\keepn\\fs" + std::to_string(text.size) + " " + escape_rtf(text.scene_break);
            out += paragraph_end;
        }
    } else {
        paragraph(node, out, text);
    }
}

void plain_text(const Json& node, std::string& out, int depth)
{
    if (const std::string* text = string_member(node, "text")) {
        out += *text;
        return;
    }
    if (depth > max_rtf_depth * 4)
        return;
    if (const Json* content = array_member(node, "content"))
        for (const Json& child : *content)
            plain_text(child, out, depth + 1);
}

void content_to_rtf(const std::optional<std::string>& content, std::string& out, RtfText& text)
{
    if (!content)
        return;
    const std::string_view trimmed = utils::trim_unicode_space(*content);
    if (trimmed.empty() || trimmed == "null")
        return;
    // Stored HTML is read into a document tree: its marks, lists and scene breaks stay.
    // The JSON is bounded as it is read.
    auto read = utils::parse_json(trimmed);
    Json parsed = read ? std::move(*read) : utils::tessary_converter::html_to_document(trimmed);
    if (const Json* blocks = array_member(parsed, "content"))
        for (const Json& child : *blocks)
            block(child, out, 0, text);
}

// A page of its own, its text `space` twips down: the space stands before an empty
// paragraph that starts the page (word processors drop the space of a paragraph that
// follows a page break, but not of one that breaks the page itself).
void page_group(int space, const std::optional<std::string>& content, std::string& out, RtfText text)
{
    out += "{\\pard\\pagebb\\sb" + std::to_string(space) + "\\fs" + std::to_string(text.size) + " ";
    out += paragraph_end;
    content_to_rtf(content, out, text);
}

// A front-matter page under its title: the title as a level-1 outline entry.
void heading_page(const std::string& title, const std::optional<std::string>& content, std::string& out,
                  RtfText& text)
{
    out += "\\page {\\pard\\outlinelevel0\\b\\fs32 " + escape_rtf(title);
    out += paragraph_end;
    text.after_text = false;
    content_to_rtf(content, out, text);
}

// A length in inches as twips, within what a document can hold.
int twips(double inches)
{
    const double value = std::isfinite(inches) ? inches * 1440 : 0;
    return static_cast<int>(std::clamp(value, 0.0, 31680.0)); // 22 inches, the largest page RTF readers take
}

// The language code a word processor hyphenates by, for the book's language tag ("cs",
// "pt-BR"); English when the tag names none of these.
std::uint32_t language_code(std::string_view tag)
{
    static constexpr std::pair<std::string_view, std::uint32_t> codes[] = {
        {"en-gb", 2057}, {"pt-br", 1046}, {"en", 1033}, {"de", 1031}, {"fr", 1036}, {"es", 3082}, {"it", 1040},
        {"pt", 2070},    {"nl", 1043},    {"sv", 1053}, {"da", 1030}, {"nb", 1044}, {"no", 1044}, {"nn", 2068},
        {"fi", 1035},    {"pl", 1045},    {"cs", 1029}, {"sk", 1051}, {"hu", 1038}, {"ro", 1048}, {"ru", 1049},
        {"uk", 1058},    {"el", 1032},    {"tr", 1055}, {"hr", 1050}, {"sl", 1060}, {"bg", 1026}, {"et", 1061},
        {"lv", 1062},    {"lt", 1063},    {"is", 1039}, {"ca", 1027}};
    std::string lower;
    for (const char c : tag)
        lower += c == '_' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& [prefix, code] : codes)
        if (lower == prefix || lower.starts_with(std::string(prefix) + "-"))
            return code;
    return 1033;
}

// The page number as a field, its shown result "1" until the reader lays the pages out.
constexpr std::string_view page_field = "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";

// How a book's pages are laid out in RTF: the page, its margins mirrored on facing pages,
// and what heads and feet its chapters carry, as the layout settings ask.
class RtfPages {
public:
    explicit RtfPages(const records::LayoutSettings& layout, std::string book_title)
        : m_layout(layout), m_book_title(escape_rtf(book_title))
    {
    }

    // The document's page: its size, margins (the inside one on the left of a recto,
    // the gutter added to it), facing pages, widow control and hyphenation.
    [[nodiscard]] std::string document_format() const
    {
        return "\\paperw" + std::to_string(twips(m_layout.trim_width)) + "\\paperh"
            + std::to_string(twips(m_layout.trim_height)) + "\\margl" + std::to_string(twips(m_layout.margin_inside))
            + "\\margr" + std::to_string(twips(m_layout.margin_outside)) + "\\margt"
            + std::to_string(twips(m_layout.margin_top)) + "\\margb" + std::to_string(twips(m_layout.margin_bottom))
            + "\\gutter" + std::to_string(twips(m_layout.gutter))
            + "\\margmirror\\facingp\\widowctrl\\hyphauto1\\hyphcaps0\n";
    }

    // The front matter: numbered in small roman numerals, without heads or feet.
    [[nodiscard]] static std::string front_matter() { return "\\sectd\\pgnlcrm\n"; }

    // A part's page: a section of its own that starts on a recto, without heads or feet.
    [[nodiscard]] std::string part(bool first)
    {
        return section_start(first) + "{\\headerl\\pard\\par}{\\headerr\\pard\\par}{\\headerf\\pard\\par}"
            + "{\\footerl\\pard\\par}{\\footerr\\pard\\par}{\\footerf\\pard\\par}\n";
    }

    // A chapter's section: its opening page without a running head but with its folio,
    // the book's title over its versos and the chapter's over its rectos.
    [[nodiscard]] std::string chapter(bool first, std::string_view chapter_title)
    {
        const std::string title = escape_rtf(chapter_title);
        std::string out = section_start(first);
        const std::string& position = m_layout.numbering_position;
        const std::string folio = "\\pard\\qc\\fs20 " + std::string(page_field) + "\\par";
        if (position == "none") {
            out += "{\\headerl\\pard\\par}{\\headerr\\pard\\par}{\\headerf\\pard\\par}"
                   "{\\footerl\\pard\\par}{\\footerr\\pard\\par}{\\footerf\\pard\\par}";
        } else if (position == "header-outside") {
            // The folio at the outer edge of each head, the title at the other.
            const std::string tab = "\\tqr\\tx" + std::to_string(text_width());
            out += "{\\headerl\\pard" + tab + "\\fs18 " + std::string(page_field) + "\\tab {\\i " + m_book_title
                + "}\\par}";
            out += "{\\headerr\\pard" + tab + "\\fs18 {\\i " + title + "}\\tab " + std::string(page_field) + "\\par}";
            out += "{\\headerf\\pard\\par}{\\footerl\\pard\\par}{\\footerr\\pard\\par}{\\footerf" + folio + "}";
        } else {
            out += "{\\headerl" + head(m_book_title) + "}{\\headerr" + head(title) + "}{\\headerf\\pard\\par}";
            out += "{\\footerl" + folio + "}{\\footerr" + folio + "}{\\footerf" + folio + "}";
        }
        return out + "\n";
    }

    // The width of the text block in twips, where a right tab of the heads stands.
    [[nodiscard]] int text_width() const
    {
        return std::max(0, twips(m_layout.trim_width) - twips(m_layout.margin_inside) - twips(m_layout.gutter)
                               - twips(m_layout.margin_outside));
    }

private:
    // A new section on a recto page (or the next page), the first of the body numbered
    // from 1 in arabic figures; the first page of each is its own (no running head).
    [[nodiscard]] std::string section_start(bool first) const
    {
        return std::string("\\sect\\sectd") + (m_layout.recto_chapter_start ? "\\sbkodd" : "\\sbkpage")
            + "\\pgndec\\titlepg" + (first ? "\\pgnrestart\\pgnstarts1" : "") + "\n";
    }

    // A running head: 9pt, centred, in italics or capitals, over a rule when asked.
    [[nodiscard]] std::string head(const std::string& text) const
    {
        const std::string& style = m_layout.header_style;
        if (style == "none")
            return "\\pard\\par";
        const std::string rule = m_layout.header_rule ? "\\brdrb\\brdrs\\brdrw5\\brsp40" : "";
        return "\\pard\\qc" + rule + (style == "upcase" ? "\\caps" : "\\i") + "\\fs18 " + text + "\\par";
    }

    const records::LayoutSettings& m_layout;
    std::string m_book_title;
};

// The contents: a TOC field over the outline entries of the parts and chapters (and of
// the sections when the contents go that deep), its shown result their titles, the
// chapters of a part under it, so the page reads right before a word processor updates
// the field.
void contents(std::span<const records::ExportNode> nodes, const records::LayoutSettings& layout, bool parts,
              std::string& out)
{
    const int deepest = (parts ? 1 : 0) + (layout.toc_depth == "chapters_sections" ? 1 : 0);
    out += "{\\field{\\*\\fldinst TOC \\\\o \"1-" + std::to_string(deepest + 1) + "\" \\\\h}{\\fldrslt ";
    // An entry's level is one below its parent's entry, when the parent has one.
    std::unordered_map<std::string_view, int> levels;
    for (const auto& node : nodes) {
        if (node.zone != "body" && node.zone != "back_matter")
            continue;
        const bool part = node.type == "part";
        if (part && !parts)
            continue;
        const auto parent = node.parent_id ? levels.find(*node.parent_id) : levels.end();
        const int level = parent == levels.end() ? 0 : parent->second + 1;
        levels.emplace(node.id, level);
        if (level > deepest || utils::trim_unicode_space(node.title).empty())
            continue;
        out += "{\\pard\\li" + std::to_string(360 * level) + "\\fs22 " + escape_rtf(node.title);
        out += paragraph_end;
    }
    out += "}}\r\n";
}

} // namespace

std::string escape_rtf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto point = utils::decode_utf8_at(text, i);
        i += point.length ? point.length : 1;
        const char32_t c = point.length ? point.c : U'\uFFFD';
        if (c == '\n')
            out += "\\line ";
        else if (c == '\r')
            continue;
        else if (c == '\t')
            out += "\\tab ";
        else if (c < 0x20 || c == 0x7F)
            continue; // other control characters have no meaning in text
        else if (c == '\\')
            out += "\\\\";
        else if (c == '{')
            out += "\\{";
        else if (c == '}')
            out += "\\}";
        else if (c < 0x80)
            out += static_cast<char>(c);
        else if (c <= 0xFFFF)
            unicode(c, out);
        else {
            // Above the 16-bit range RTF takes the UTF-16 surrogate pair, one \u each.
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            unicode(0xD800 + (v >> 10), out);
            unicode(0xDC00 + (v & 0x3FF), out);
        }
    }
    return out;
}

std::string_view rtf_alignment(const Json& node)
{
    const Json* attrs = member(node, "attrs");
    const std::string* align = attrs ? string_member(*attrs, "textAlign") : nullptr;
    if (align && *align == "center")
        return "\\qc";
    if (align && *align == "right")
        return "\\qr";
    if (align && *align == "justify")
        return "\\qj";
    return "\\ql";
}

std::string rtf_plain_text(const Json& node)
{
    std::string out;
    plain_text(node, out, 0);
    return out;
}

void inline_to_rtf(const Json& node, std::string& out)
{
    const Json* content = array_member(node, "content");
    if (!content) {
        out += escape_rtf(rtf_plain_text(node));
        return;
    }
    for (const Json& child : *content) {
        if (type_of(child) == "hardBreak") {
            out += "\\line ";
            continue;
        }
        const std::string* text = string_member(child, "text");
        if (!text || text->empty())
            continue;
        int groups = 0;
        if (const Json* marks = array_member(child, "marks"))
            for (const Json& mark : *marks) {
                const std::string_view type = type_of(mark);
                const char* group = type == "bold"        ? "{\\b "
                                    : type == "italic"    ? "{\\i "
                                    : type == "underline" ? "{\\ul "
                                    : type == "strike"    ? "{\\strike "
                                    : type == "code"      ? "{\\f1\\fs20 "
                                                          : nullptr;
                if (group) {
                    out += group;
                    ++groups;
                }
            }
        out += escape_rtf(*text);
        out.append(static_cast<std::size_t>(groups), '}');
    }
}

void paragraph_to_rtf(const Json& node, std::string& out)
{
    RtfText text;
    paragraph(node, out, text);
}

void block_to_rtf(const Json& node, std::string& out)
{
    RtfText text;
    block(node, out, 0, text);
}

void list_to_rtf(const Json& list_node, bool ordered, std::string& out)
{
    RtfText text;
    list(list_node, ordered, 0, out, 0, text);
}

void section_content_to_rtf(const std::optional<std::string>& content, std::string& out)
{
    RtfText text;
    content_to_rtf(content, out, text);
}

std::expected<std::string, std::string> export_rtf(const Json& document)
{
    const Json* content = array_member(document, "content");
    if (!content)
        return std::unexpected("AST root must have a 'content' array");
    std::string out = header();
    for (const Json& child : *content)
        block_to_rtf(child, out);
    out += "}";
    return out;
}

std::string export_book_rtf(std::span<const records::ExportNode> nodes, std::string_view book_title,
                            std::string_view author, const records::LayoutSettings& layout)
{
    RtfText text;
    text.size = static_cast<int>(std::clamp<std::uint32_t>(layout.font_size, 1, 1000)) * 2;
    text.first_line = static_cast<int>(std::clamp(layout.first_line_indent, 0.0, 4.0) * 1440);
    if (std::isfinite(layout.line_height) && layout.line_height > 0)
        text.line = static_cast<int>(std::lround(std::min(layout.line_height, 10.0) * 240));
    text.after = static_cast<int>(std::min<std::uint32_t>(layout.paragraph_spacing, 1000)) * 20;
    text.scene_break = records::scene_break_mark(layout);
    text.justify = true;
    text.picture_width = std::max(1, twips(layout.trim_width) - twips(layout.margin_inside) - twips(layout.gutter)
                                         - twips(layout.margin_outside));
    text.picture_height
        = std::max(1, twips(layout.trim_height) - twips(layout.margin_top) - twips(layout.margin_bottom));
    RtfText flush = text; // the front matter's pages: no indents
    flush.first_line = 0;

    const bool parts = layout.structure != "chapter_section"
                    && std::ranges::any_of(nodes, [](const records::ExportNode& node) {
                           return node.type == "part" && (node.zone == "body" || node.zone == "back_matter")
                               && !utils::trim_unicode_space(node.title).empty();
                       });
    const std::string heading_font
        = layout.heading_font && !layout.heading_font->empty() ? records::book_font_family(layout, *layout.heading_font)
                                                               : std::string();
    const std::string heading_face = heading_font.empty() ? "" : "\\f2";
    RtfPages pages(layout, std::string(book_title));
    std::string out = header(records::book_font_family(layout), heading_font, language_code(layout.language));
    out += pages.document_format();
    out += RtfPages::front_matter();
    // The title page: the book's title and author set as the PDF sets them.
    out += "{\\pard\\qc\\sb3600" + heading_face + "\\b\\fs72 " + escape_rtf(book_title);
    out += paragraph_end;
    if (!author.empty()) {
        out += "{\\pard\\qc\\sb576\\fs36 " + escape_rtf(author);
        out += paragraph_end;
    }
    bool first_section = true;
    const int chapter_level = parts ? 1 : 0;
    const int drop = twips(std::max(0.0, layout.chapter_drop));
    for (const auto& node : nodes) {
        if (node.zone == "body" || node.zone == "back_matter") {
            const std::string subtype = node.subtype.value_or("");
            const bool blank = utils::trim_unicode_space(node.title).empty();
            if (node.type == "part") {
                if (layout.structure == "chapter_section")
                    continue;
                out += pages.part(first_section);
                first_section = false;
                if (!blank) {
                    out += "{\\pard\\qc\\sb3600\\keepn\\outlinelevel0" + heading_face + "\\b\\fs48 " + escape_rtf(node.title);
                    out += paragraph_end;
                }
                text.after_text = false;
                content_to_rtf(node.content, out, text); // the part's own text, under its title
                continue;
            }
            if (subtype == "page_break" || subtype == "illustration") {
                out += "\\page ";
                RtfText inner = text;
                if (subtype == "illustration")
                    inner.align = "\\qc";
                inner.after_text = false;
                content_to_rtf(node.content, out, inner);
                continue;
            }
            // A section inside a chapter runs on under a heading of its own; anything else
            // opens as a chapter, on a page and in a section of its own.
            if (node.type == "section" && node.parent_id) {
                if (!blank) {
                    out += "{\\pard\\sb" + std::to_string(text.line > 0 ? text.line : 240) + "\\sa120\\keepn\\outlinelevel"
                        + std::to_string(chapter_level + 1) + heading_face + "\\b\\fs" + std::to_string(text.size) + " "
                        + escape_rtf(node.title);
                    out += paragraph_end;
                }
            } else {
                out += pages.chapter(first_section, node.title);
                first_section = false;
                if (!blank) {
                    out += "{\\pard\\qc\\sb" + std::to_string(drop) + "\\sa720\\keepn\\outlinelevel"
                        + std::to_string(chapter_level) + heading_face + "\\b\\fs44 " + escape_rtf(node.title);
                    out += paragraph_end;
                }
            }
            text.after_text = false;
            content_to_rtf(node.content, out, text);
            continue;
        }
        if (node.zone != "front_matter")
            continue;
        const std::string subtype = node.subtype.value_or("");
        if (subtype == "toc") {
            out += "\\page {\\pard\\b\\fs36 " + escape_rtf(node.title);
            out += paragraph_end;
            contents(nodes, layout, parts, out);
        } else if (subtype == "copyright") {
            RtfText small = flush; // 10pt at the 12pt book size
            small.size = std::max(2, flush.size * 5 / 6);
            small.justify = false;
            page_group(8000, node.content, out, small);
        } else if (subtype == "dedication" || subtype == "epigraph") {
            RtfText set_apart = flush;
            set_apart.align = subtype == "dedication" ? "\\qc" : "\\qr";
            set_apart.italic = true;
            page_group(4000, node.content, out, set_apart);
        } else if (subtype != "half_title" && subtype != "title_page") {
            heading_page(node.title, node.content, out, flush);
        }
    }
    out += "}";
    return out;
}

} // namespace folvane::commands::export_document

#include "folvane/commands/export_document/rtf_writer.hpp"

#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/utf8.hpp"

#include "folvane/utils/tessary_converter/json_access.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace folvane::commands::export_document {

namespace {

// Font 1 is declared so that the code runs that name it find a monospaced face.
std::string header(std::string_view text_font = "Calibri")
{
    std::string name;
    for (const char c : text_font)
        if (c != ';' && c != '{' && c != '}' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            name += c;
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 " + name
        + ";}{\\f1\\fmodern\\fcharset0 Courier New;}}\n";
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

void paragraph(const Json& node, std::string& out, RtfText& text)
{
    out += "{\\pard" + std::string(text.align.empty() ? rtf_alignment(node) : text.align)
        + text.paragraph_format(text.after_text);
    inline_to_rtf(node, out);
    out += paragraph_end;
    text.after_text = true;
}

void block(const Json& node, std::string& out, int depth, RtfText& text);

void list(const Json& list_node, bool ordered, int level, std::string& out, int depth, RtfText& text)
{
    const Json* items = array_member(list_node, "content");
    if (!items)
        return;
    const std::string indent = "\\li" + std::to_string(list_indent * (level + 1));
    std::size_t number = 0;
    for (const Json& item : *items) {
        ++number;
        const std::string marker = ordered ? std::to_string(number) + ". " : std::string("\\'95 ");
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
    } else if (type == "horizontalRule") {
        if (text.scene_break.empty())
            out += "{\\pard\\brdrb\\brdrs\\brdrw10 \\par}\r\n";
        else {
            out += "{\\pard\\qc\\sb240\\sa240\\fs" + std::to_string(text.size) + " " + escape_rtf(text.scene_break);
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
    auto parsed = Json::parse(trimmed, nullptr, /*allow_exceptions=*/false);
    // Stored HTML is read into a document tree: its marks, lists and scene breaks stay.
    if (parsed.is_discarded())
        parsed = utils::tessary_converter::html_to_document(trimmed);
    if (const Json* blocks = array_member(parsed, "content"))
        for (const Json& child : *blocks)
            block(child, out, 0, text);
}

// A page group around content that writes its own paragraph groups inside it.
// A page of its own, its text `space` twips down.
void page_group(int space, const std::optional<std::string>& content, std::string& out, RtfText text)
{
    out += "\\page {\\pard\\sb" + std::to_string(space) + "\\fs" + std::to_string(text.size) + " ";
    out += paragraph_end;
    content_to_rtf(content, out, text);
}

// A chapter's page: its title as a level-1 outline entry, so a contents field finds it.
void heading_page(const std::string& title, const std::optional<std::string>& content, std::string& out,
                  RtfText& text)
{
    out += "\\page {\\pard\\outlinelevel0\\b\\fs32 " + escape_rtf(title);
    out += paragraph_end;
    text.after_text = false;
    content_to_rtf(content, out, text);
}

// The contents: a TOC field over the chapters' outline entries, its shown result the
// list of their titles, so the page reads right before a word processor updates it.
void contents(std::span<const records::ExportNode> nodes, std::string& out)
{
    out += "{\\field{\\*\\fldinst TOC \\\\o \"1-1\" \\\\h}{\\fldrslt ";
    for (const auto& node : nodes)
        if ((node.zone == "body" || node.zone == "back_matter") && !utils::trim_unicode_space(node.title).empty()) {
            out += "{\\pard\\fs22 " + escape_rtf(node.title);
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
    RtfText flush = text; // the front matter's pages: no indents
    flush.first_line = 0;

    std::string out = header(records::book_font_family(layout));
    out += "{\\pard\\qc\\sb4000\\b\\fs48 " + escape_rtf(book_title);
    out += paragraph_end;
    if (!author.empty()) {
        out += "{\\pard\\qc\\fs36 " + escape_rtf(author);
        out += paragraph_end;
    }
    for (const auto& node : nodes) {
        if (node.zone == "body" || node.zone == "back_matter") {
            heading_page(node.title, node.content, out, text);
            continue;
        }
        if (node.zone != "front_matter")
            continue;
        const std::string subtype = node.subtype.value_or("");
        if (subtype == "toc") {
            out += "\\page {\\pard\\b\\fs36 " + escape_rtf(node.title);
            out += paragraph_end;
            contents(nodes, out);
        } else if (subtype == "copyright") {
            RtfText small = flush; // 10pt at the 12pt book size
            small.size = std::max(2, flush.size * 5 / 6);
            page_group(8000, node.content, out, small);
        } else if (subtype == "dedication" || subtype == "epigraph") {
            RtfText centred = flush;
            centred.align = "\\qc";
            centred.italic = true;
            page_group(4000, node.content, out, centred);
        } else if (subtype != "half_title" && subtype != "title_page") {
            heading_page(node.title, node.content, out, flush);
        }
    }
    out += "}";
    return out;
}

} // namespace folvane::commands::export_document

// xhtml.cpp - the editor's document tree written as EPUB XHTML: blocks, lists, marks,
// pictures held as data URLs, and the page around them.
// Style values are checked whole before they reach an attribute, and links are kept only
// when a reader may safely follow them.
#include "folvane/utils/epub_export/xhtml.hpp"

#include "folvane/utils/epub_export/book_pages.hpp"

#include "folvane/utils/base64.hpp"
#include "folvane/utils/document_attrs.hpp"
#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/tessary_converter/css_values.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "platform/url/link_target.hpp"
#include "platform/xml/text.hpp"

#include "folvane/utils/tessary_converter/json_access.hpp"
#include "folvane/utils/json_events.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace folvane::utils::epub_export {

namespace {

using tessary_converter::detail::array_member;
using tessary_converter::detail::attribute;
using tessary_converter::detail::member;
using tessary_converter::detail::node_type;
using tessary_converter::detail::string_attribute;
using tessary_converter::detail::string_member_or_null;


// A font name fit to stand between single quotes in a style: no quote, backslash,
// semicolon, brace or angle bracket could end the value or the attribute.
bool safe_font_name(std::string_view name)
{
    // The cast matters where char is signed: bytes of a non-ASCII name would otherwise be
    // negative, count as below 0x20 and have the name refused.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\'' || c == '"' || c == '\\' || c == ';' || c == '{' || c == '}' || c == '<' || c == '>'
            || c == '&' || static_cast<unsigned char>(c) < 0x20;
    });
}

// A plain CSS number ("12", "1.5") with one of `units` ("" for none) after it.
bool css_number(std::string_view text, std::initializer_list<std::string_view> units)
{
    // The scan stops at the first character that cannot continue the number, and the whole rest
    // must equal a unit. "1.5em" leaves "em"; "1.2.3" leaves ".3", which matches none.
    std::size_t digits = 0;
    bool dot = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.' && !dot)
            dot = true;
        else
            break;
    }
    // A sign, a lone dot or a bare unit has no digits and is refused here, as is a number of more
    // than eight digits.
    if (digits == 0 || digits > 8)
        return false;
    const std::string_view unit = text.substr(i);
    return std::find(units.begin(), units.end(), unit) != units.end();
}

// A colour of the document as "#rrggbb", or nothing.
std::optional<std::string> css_colour(std::string_view text)
{
    // Offset 6 is the first hex digit, after the five characters rgb(" and the hash. An alpha pair
    // is dropped: rgb("#ff000080") gives "#ff0000". The size check keeps the six digits within the
    // string.
    const auto markup = tessary_converter::css_color_to_markup(text); // rgb("#rrggbb") or rgb("#rrggbbaa")
    if (!markup || markup->size() < 13)
        return std::nullopt;
    return "#" + markup->substr(6, 6);
}

// Puts one mark around `text`, which must already be escaped XHTML because it is inserted as it
// stands. A mark of an unknown type leaves the text unchanged, so its words survive.
std::string wrap_mark(const Json& mark, std::string text)
{
    const std::string_view type = node_type(mark);
    if (type == "bold")
        return "<strong>" + text + "</strong>";
    if (type == "italic")
        return "<em>" + text + "</em>";
    if (type == "underline")
        return "<span style=\"text-decoration: underline;\">" + text + "</span>";
    if (type == "strike")
        return "<s>" + text + "</s>";
    if (type == "code")
        return "<code>" + text + "</code>";
    if (type == "link") {
        // Only a link a reader may safely follow; any other stays its text.
        const std::string* href = string_attribute(mark, "href");
        // A missing address and a refused one differ: without an href the link is kept and points
        // to "#", while an href that fails the check loses the link element altogether.
        if (href && !platform::url::is_safe_link(*href))
            return text;
        return "<a href=\"" + (href ? escape_xml(*href) : std::string("#")) + "\">" + text + "</a>";
    }
    if (type == "highlight") {
        const std::string* colour = string_attribute(mark, "color");
        // A highlight with no colour, or one that cannot be read, still shows, in yellow.
        const auto valid = colour ? css_colour(*colour) : std::nullopt;
        return "<span style=\"background-color: " + valid.value_or("yellow") + ";\">" + text + "</span>";
    }
    if (type == "textStyle") {
        std::string style;
        // Each property is checked by itself, so a bad one is left out without costing the others.
        if (const std::string* family = string_attribute(mark, "fontFamily"); family && safe_font_name(*family))
            style += "font-family: '" + escape_xml(*family) + "', sans-serif;";
        // Only a bare number is accepted, because the unit is added here: "12" becomes "12pt",
        // while "12px" is left out.
        if (const std::string* size = string_attribute(mark, "fontSize"); size && css_number(*size, {""}))
            style += "font-size: " + *size + "pt;";
        if (const std::string* colour = string_attribute(mark, "color"))
            if (const auto valid = css_colour(*colour))
                style += "color: " + *valid + ";";
        if (style.empty())
            return text;
        return "<span style=\"" + style + "\">" + text + "</span>";
    }
    return text;
}

// Decodes what follows the first comma and names the file by `number` and the detected type, for
// instance "images/img_3.png". Gives nothing when there is no comma, the base64 is bad or the
// bytes are no known image.
std::optional<EpubImage> data_url_image(std::string_view src, std::size_t number)
{
    const std::size_t comma = src.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto data = base64_decode(src.substr(comma + 1));
    if (!data)
        return std::nullopt;
    // The bytes say what the image is, whatever the address claims.
    const auto kind = image_kind(*data);
    if (!kind)
        return std::nullopt;
    return EpubImage{"images/img_" + std::to_string(number) + "." + kind->extension, std::move(*data),
                     kind->media_type};
}

// Writes the picture's figure and hands its bytes over through context.images. A source that is
// not a data URL, or does not decode, yields an empty string and adds nothing to the context.
std::string image_to_xhtml(const Json& node, XhtmlContext& context)
{
    const std::string* src = string_attribute(node, "src");
    if (!src || src->size() < 10 || !src->starts_with("data:image"))
        return {};
    // Numbering follows the count of images already kept, so paths stay unique as long as the same
    // context serves the whole book and its list only grows. A failed picture uses up no number.
    auto image = data_url_image(*src, context.images.size() + 1);
    if (!image)
        return {};
    const std::string* alt = string_attribute(node, "alt");
    std::string out = "<figure><img src=\"" + escape_xml(image->path) + "\" alt=\""
        + (alt ? escape_xml(*alt) : std::string("image"))
        + "\" style=\"max-width:100%;display:block;margin:1em auto;\"/></figure>";
    // Must come after the markup is built, since the move empties the path that the markup reads.
    context.images.push_back(std::move(*image));
    return out;
}

// The "custom" style with an empty text falls through to the asterisks, as does any unknown style,
// so a break is always visible or at least takes up space.
std::string scene_break(const XhtmlContext& context)
{
    const auto style = context.scene_break_style;
    if (style == "line")
        return "<hr class=\"scene-break scene-break--line\"/>";
    if (style == "blank")
        return "<div class=\"scene-break scene-break--blank\">&#x00A0;</div>";
    if (style == "fleuron")
        return "<div class=\"scene-break scene-break--fleuron\">&#x2767;</div>";
    if (style == "custom") {
        const std::string text = escape_xml(context.scene_break_custom);
        if (!text.empty())
            return "<div class=\"scene-break scene-break--custom\">" + text + "</div>";
    }
    return "<div class=\"scene-break scene-break--asterisks\">* * *</div>";
}

// The fallback for nodes without markup of their own: their words in one paragraph, or nothing at
// all when there are none.
std::string text_paragraph(const Json& node)
{
    const std::string text = escape_xml(node_plain_text(node));
    return text.empty() ? std::string() : "<p>" + text + "</p>";
}

// Gives a level from 1 to 6: 9 becomes 6, 0 and -3 become 1, and a missing or non-integer level is
// 1.
int heading_level(const Json& node)
{
    const Json* attrs = member(node, "attrs");
    const Json* level = attrs ? member(*attrs, "level") : nullptr;
    if (!level || !level->is_number_integer())
        return 1;
    // Unsigned values are clamped in their own type before narrowing, since a huge one read as a
    // signed number could turn negative and come out as 1 instead of 6.
    if (level->is_number_unsigned())
        return static_cast<int>(std::clamp<std::uint64_t>(level->get<std::uint64_t>(), 1, 6));
    const auto value = level->get<std::int64_t>();
    return value < 0 ? 1 : static_cast<int>(std::clamp<std::int64_t>(value, 1, 6));
}

// Declared ahead because block, blocks and list call one another; `depth` is what bounds that
// recursion.
std::string block(const Json& node, XhtmlContext& context, int depth);

// Writes the children one level deeper than `depth`, in document order, which is also the order in
// which pictures get their numbers.
std::string blocks(const Json& node, XhtmlContext& context, int depth)
{
    std::string out;
    if (const Json* content = array_member(node, "content"))
        for (const Json& child : *content)
            out += block(child, context, depth + 1);
    return out;
}

// The start attribute is written only when it differs from 1, and type only when the numbering
// style has an HTML equivalent. Bulleted lists get neither.
std::string list(const Json& list_node, bool ordered, XhtmlContext& context, int depth)
{
    const char* tag = ordered ? "ol" : "ul";
    const auto start = ordered ? ordered_list_start(list_node) : 1;
    const auto numbers = ordered ? list_numbers_html_type(ordered_list_numbers(list_node)) : std::string_view();
    std::string out = std::string("<") + tag + (start == 1 ? "" : " start=\"" + std::to_string(start) + "\"")
        + (numbers.empty() ? "" : " type=\"" + std::string(numbers) + "\"") + ">\n";
    if (const Json* items = array_member(list_node, "content")) {
        for (const Json& item : *items) {
            std::string inner;
            if (const Json* children = array_member(item, "content")) {
                // One paragraph is the item's own text; several keep their own
                // paragraphs, so their words do not run together.
                const auto paragraphs = std::count_if(children->begin(), children->end(),
                                                      [](const Json& c) { return node_type(c) == "paragraph"; });
                for (const Json& child : *children) {
                    // Item paragraphs bypass block, so a single one gets no p element and an empty
                    // one gets no placeholder space. Other children, such as nested lists, go
                    // through block two levels deeper: one for the item, one for the child.
                    if (node_type(child) == "paragraph")
                        inner += paragraphs > 1 ? "<p>" + inline_to_xhtml(child) + "</p>" : inline_to_xhtml(child);
                    else
                        inner += block(child, context, depth + 2);
                }
            }
            out += "<li>" + inner + "</li>\n";
        }
    }
    out += std::string("</") + tag + ">";
    return out;
}

// Chooses the markup by node type and is the one place where the depth limit is applied. Beyond
// the limit a subtree is reduced to its plain text, so the recursion ends but the words are kept.
std::string block(const Json& node, XhtmlContext& context, int depth)
{
    if (depth > max_xhtml_depth)
        return text_paragraph(node);
    const std::string_view type = node_type(node);
    if (type == "paragraph") {
        const std::string inline_xhtml = inline_to_xhtml(node);
        // The no-break space gives an empty paragraph a line of height, so blank lines set by the
        // writer do not collapse.
        if (inline_xhtml.empty())
            return "<p>&#160;</p>";
        return "<p" + paragraph_style_css(node) + ">" + inline_xhtml + "</p>";
    }
    if (type == "heading") {
        const std::string n = std::to_string(heading_level(node));
        return "<h" + n + paragraph_style_css(node) + ">" + inline_to_xhtml(node) + "</h" + n + ">";
    }
    if (type == "blockquote")
        return "<blockquote>" + blocks(node, context, depth) + "</blockquote>";
    if (type == "bulletList")
        return list(node, false, context, depth);
    if (type == "orderedList")
        return list(node, true, context, depth);
    // Code is taken as plain text, so marks inside it are not written.
    if (type == "codeBlock")
        return "<pre><code>" + escape_xml(node_plain_text(node)) + "</code></pre>";
    if (type == "horizontalRule")
        return scene_break(context);
    if (type == "pageBreak")
        return "<div style=\"page-break-after: always\"></div>";
    if (type == "image")
        return image_to_xhtml(node, context);
    // Unknown node types keep their words this way instead of vanishing.
    return text_paragraph(node);
}

// Appends to one shared string in document order. A node with a "text" string is a leaf, and its
// content is not looked at.
void plain_text(const Json& node, std::string& out, int depth)
{
    if (const std::string* text = string_member_or_null(node, "text")) {
        out += *text;
        return;
    }
    if (depth > max_xhtml_depth * 4)
        return; // far below any real document; the walk must end somewhere
    if (const Json* content = array_member(node, "content"))
        for (const Json& child : *content)
            plain_text(child, out, depth + 1);
}

// Explicit ASCII ranges keep the answer independent of the locale.
bool is_tag_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

} // namespace

std::string escape_xml(std::string_view text) { return platform::xml::escape(text); }

std::string node_plain_text(const Json& node)
{
    std::string out;
    plain_text(node, out, 0);
    return out;
}

// Writes a node's direct text children and hard breaks; other children without a "text" string are
// skipped. No surrounding element is added, so callers supply the p, heading or li.
std::string inline_to_xhtml(const Json& node)
{
    std::string out;
    const Json* content = array_member(node, "content");
    if (!content)
        return out;
    for (const Json& child : *content) {
        if (node_type(child) == "hardBreak") {
            out += "<br/>";
            continue;
        }
        const std::string* text = string_member_or_null(child, "text");
        if (!text || text->empty())
            continue;
        // Escaping comes before the marks are applied; done afterwards it would also escape their
        // tags.
        std::string piece = escape_xml(*text);
        // Marks are applied from last to first, so the first one listed ends up outermost: bold
        // then italic around "x" gives <strong><em>x</em></strong>.
        if (const Json* marks = array_member(child, "marks"))
            for (auto mark = marks->rbegin(); mark != marks->rend(); ++mark)
                piece = wrap_mark(*mark, std::move(piece));
        out += piece;
    }
    return out;
}

// Returns a complete style attribute with a leading space, ready to follow a tag name, or an empty
// string. Centred text with a line height of "1.5" gives style="text-align: center; line-height:
// 1.5;". The values need no escaping because only fixed words and checked numbers get in.
std::string paragraph_style_css(const Json& node)
{
    std::vector<std::string> declarations;
    if (const std::string* align = string_attribute(node, "textAlign"))
        if (*align == "left" || *align == "center" || *align == "right" || *align == "justify")
            declarations.push_back("text-align: " + *align + ";");
    const Json* attrs = member(node, "attrs");
    // Only a boolean true counts; a number or string under "indent" is ignored.
    if (const Json* indent = attrs ? member(*attrs, "indent") : nullptr; indent && indent->is_boolean() && indent->get<bool>())
        declarations.push_back("text-indent: 2rem;");
    if (const std::string* height = string_attribute(node, "lineHeight"))
        if (css_number(*height, {"", "%", "em", "rem", "px", "pt"}))
            declarations.push_back("line-height: " + *height + ";");
    if (declarations.empty())
        return {};
    std::string out = " style=\"";
    for (std::size_t i = 0; i < declarations.size(); ++i)
        out += (i ? " " : "") + declarations[i];
    return out + "\"";
}

std::string node_to_xhtml(const Json& node, XhtmlContext& context) { return block(node, context, 0); }

std::string list_to_xhtml(const Json& list_node, bool ordered, XhtmlContext& context)
{
    return list(list_node, ordered, context, 0);
}

// Starting at -1 puts the children at depth 0, the same depth node_to_xhtml gives a single node.
std::string children_to_xhtml(const Json& node, XhtmlContext& context) { return blocks(node, context, -1); }

std::string stored_html_to_xhtml(std::string_view html, XhtmlContext& context)
{
    return children_to_xhtml(tessary_converter::html_to_document(html), context);
}

// Accepts both stored forms, a JSON document tree or HTML, and turns either into XHTML through
// children_to_xhtml. Absent, blank or "null" content gives an empty string.
std::string section_content_to_xhtml(const records::ExportNode& node, XhtmlContext& context)
{
    if (!node.content)
        return {};
    const std::string_view trimmed = trim_unicode_space(*node.content);
    if (trimmed.empty() || trimmed == "null")
        return {};
    // Text that begins with a brace but does not parse is not an error: it falls through and is
    // read as HTML.
    if (trimmed.starts_with('{')) {
        if (const auto parsed = parse_json(trimmed)) // bounded as it is read
            return children_to_xhtml(*parsed, context);
    }
    return stored_html_to_xhtml(trimmed, context);
}

// Title, type and language are escaped here, but `body` is inserted as it stands and must already
// be well-formed XHTML. The stylesheet link is relative, so the page has to lie in the same folder
// as stylesheet.css.
std::string xhtml_page(std::string_view title, std::string_view body, std::string_view epub_type,
                       std::string_view language)
{
    // A title of nothing but spaces counts as missing, so the title element is never left empty.
    const bool blank = trim_unicode_space(title).empty();
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\"\n"
                       "      xmlns:epub=\"http://www.idpf.org/2007/ops\"\n"
                       "      xml:lang=\""
        + escape_xml(language) + "\">\n<head>\n  <meta charset=\"utf-8\"/>\n  <title>"
        + (blank ? std::string("Untitled") : escape_xml(title))
        + "</title>\n  <link rel=\"stylesheet\" type=\"text/css\" href=\"stylesheet.css\"/>\n</head>\n<body";
    if (!epub_type.empty())
        page += " epub:type=\"" + escape_xml(epub_type) + "\"";
    page += ">\n";
    page += body;
    page += "\n</body>\n</html>";
    return page;
}

// The level must be stated as the integer 1. A heading without a level is not counted here,
// although heading_level writes it as h1.
bool is_heading_level1(const Json& node)
{
    if (node_type(node) != "heading")
        return false;
    const Json* attrs = member(node, "attrs");
    const Json* level = attrs ? member(*attrs, "level") : nullptr;
    return level && level->is_number_integer() && level->get<std::int64_t>() == 1;
}

// Returns the tag unchanged, letter case included, when its shape is right, and "en" otherwise.
// "pt-BR" passes; "en_GB" is a single part with a character that is no letter, so it becomes "en".
std::string epub_language(std::string_view language)
{
    // BCP 47 in its common shape: a primary subtag of 2 to 8 letters, then subtags of
    // 1 to 8 letters or digits, joined by hyphens.
    std::size_t start = 0;
    bool first = true;
    // The comparison includes the end position so that an empty last part is examined too: "en-"
    // leaves an empty part at 3 and is refused, as is an empty string. After a complete last part,
    // `start` lies one past the size and the loop ends.
    while (start <= language.size()) {
        const std::size_t end = std::min(language.find('-', start), language.size());
        const std::string_view part = language.substr(start, end - start);
        const bool letters = std::all_of(part.begin(), part.end(),
                                         [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
        const bool ok = first ? (part.size() >= 2 && part.size() <= 8 && letters)
                              : (!part.empty() && part.size() <= 8 && std::all_of(part.begin(), part.end(), is_tag_char));
        if (!ok)
            return "en";
        first = false;
        start = end + 1;
    }
    return std::string(language);
}

} // namespace folvane::utils::epub_export

// document_markup.cpp - the block writer of the document tree: headings, chapter openings,
// paragraphs, images, code, lists, quotations, page and scene breaks as markup.
// Blocks nested past the limit are written flat, as paragraphs of their text, without
// recursion.
#include "folvane/utils/tessary_converter/document_markup.hpp"

#include "page_setup.hpp"

#include "folvane/utils/tessary_converter/image_type.hpp"
#include "folvane/utils/tessary_converter/json_access.hpp"
#include "markup_numbers.hpp"
#include "markup_writer.hpp"

#include "folvane/utils/base64.hpp"
#include "folvane/utils/document_attrs.hpp"
#include "folvane/utils/tessary_converter/css_values.hpp"
#include "folvane/utils/tessary_converter/markup_escape.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace folvane::utils::tessary_converter {

namespace detail {

namespace {

// Levels of "=" beyond this are written as this many; the editor writes 1 to 4.
constexpr std::int64_t max_heading_level = 6;

// The level of a heading when it is a non-negative JSON integer.
std::optional<std::int64_t> heading_level(const Json& node)
{
    // A missing level and one of the wrong type both give an empty optional, and heading() decides
    // what that means.
    const Json* level = attribute(node, "level");
    if (!level)
        return std::nullopt;
    // The limit is applied while the value is still unsigned, so one too large for a signed
    // integer becomes 6 and does not turn negative in the cast.
    if (level->is_number_unsigned())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(level->get<std::uint64_t>(), max_heading_level));
    // is_number_integer() holds for signed values as well, so a negative level must be turned away
    // here.
    if (level->is_number_integer() && level->get<std::int64_t>() >= 0)
        return std::min(level->get<std::int64_t>(), max_heading_level);
    return std::nullopt;
}

// Blocks end in line feeds of their own; list_item() cuts them because it sets the distance
// between an item's parts itself.
void trim_trailing_line_feeds(std::string& text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
}

// Every line after the first gets the indent; empty lines stay empty.
void indent_following_lines(std::string_view text, std::string_view indent, std::string& out)
{
    std::size_t start = 0;
    bool first = true;
    // The "<=" lets a text that ends in a line feed yield a last empty line, so that line feed is
    // kept. With an indent of two spaces, "a", an empty line and "b" come out as "a", an empty
    // line and "  b".
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!first) {
            out += '\n';
            if (!line.empty())
                out += indent;
        }
        out += line;
        first = false;
        start = end + 1;
    }
}

} // namespace

// Picks the writer by the node's type. Containers come back here through children() or
// list_item(), which is where nesting grows.
void MarkupWriter::block(const Json& node, std::string& out)
{
    const std::string_view type = node_type(node);
    if (type == "heading")
        return heading(node, out);
    if (type == "chapter") {
        const Json* title = attribute(node, "title");
        // A title attribute that is a string wins over the node's inline content, even when it is
        // empty.
        if (title && title->is_string())
            return chapter_opening(escape_markup(title->get_ref<const std::string&>()), out);
        std::string inline_title;
        // A heading is a single line of markup, so hard breaks must stay within the line.
        inline_markup(node, inline_title, HardBreaks::InLine);
        return chapter_opening(inline_title, out);
    }
    if (type == "paragraph")
        return paragraph(node, out);
    if (type == "image")
        return image(node, out);
    if (type == "codeBlock")
        return code_block(node, out);
    if (type == "bulletList")
        return list(node, "- ", out);
    if (type == "orderedList") {
        // The first item carries the list's own start, the items after it count on; so a
        // list that follows another one (which the markup would join) starts anew.
        const std::string first = std::to_string(ordered_list_start(node)) + ". ";
        const auto numbers = ordered_list_numbers(node);
        // A list numbered like its surroundings needs no block of its own.
        if (numbers == m_numbers)
            return list(node, "+ ", out, first);
        // Letters and roman numerals are the numbering of the lists inside a block of
        // their own, and a list inside it of other numbers sets its own again.
        static constexpr std::pair<ListNumbers, std::string_view> patterns[] = {
            {ListNumbers::Decimal, "1."},    {ListNumbers::LowerAlpha, "a."}, {ListNumbers::UpperAlpha, "A."},
            {ListNumbers::LowerRoman, "i."}, {ListNumbers::UpperRoman, "I."}};
        // The entry found is used directly, so each value ordered_list_numbers() can return needs
        // a row in the table.
        const auto pattern = std::find_if(std::begin(patterns), std::end(patterns),
                                          [&](const auto& p) { return p.first == numbers; });
        out += "#[\n#set enum(numbering: \"" + std::string(pattern->second) + "\")\n";
        // Lists inside compare their numbering with this one while the items are written. A
        // decimal list within a lower-alpha list thus differs and gets its own block; restoring
        // the value afterwards lets the next sibling compare with the outer numbering again.
        const auto outer = std::exchange(m_numbers, numbers);
        list(node, "+ ", out, first);
        m_numbers = outer;
        out += "]\n\n";
        return;
    }
    if (type == "blockquote")
        return quote(node, out);
    if (type == "pageBreak")
        return page_break(out);
    if (type == "horizontalRule")
        return scene_break(out);
    // A type not named above writes no markup of its own, but its children are still written, so
    // their text is not lost.
    children(node, out);
}

void MarkupWriter::children(const Json& node, std::string& out)
{
    const Json* content = array_member(node, "content");
    if (!content)
        return;
    // Tested before the level is raised, so the recursion stops at the limit and flat() takes over
    // the whole subtree.
    if (m_levels >= max_block_nesting)
        return flat(node, out);
    // The level is shared with list(), so lists and other containers count towards one limit. It
    // must be lowered again for the siblings that follow.
    ++m_levels;
    for (const Json& child : *content)
        block(child, out);
    --m_levels;
}

// The subtree written as paragraphs of its text, without recursion.
void MarkupWriter::flat(const Json& node, std::string& out)
{
    // An explicit stack in place of recursion, so depth costs heap and not call stack. It holds
    // pointers into the tree, which must not change meanwhile.
    std::vector<const Json*> pending{&node};
    while (!pending.empty()) {
        // The reference is to the node in the tree, so popping the pointer leaves it valid.
        const Json& current = *pending.back();
        pending.pop_back();
        const std::string_view type = node_type(current);
        if (type == "paragraph" || type == "heading" || type == "chapter") {
            std::string text;
            const Json* title = type == "chapter" ? attribute(current, "title") : nullptr;
            if (title && title->is_string())
                text = escape_markup(title->get_ref<const std::string&>());
            else
                inline_markup(current, text, HardBreaks::NewLine);
            // Text of nothing but space would only add blank lines.
            if (!trim_unicode_space(text).empty())
                out += text + "\n\n";
            continue;
        }
        // These can go back to block() because their writers never descend into child blocks, so
        // no recursion starts here.
        if (type == "codeBlock" || type == "image" || type == "horizontalRule") {
            block(current, out);
            continue;
        }
        // Pushed last to first, because the stack hands back the newest entry first: children A,
        // B, C are pushed as C, B, A and written as A, B, C.
        if (const Json* content = array_member(current, "content"))
            for (auto child = content->rbegin(); child != content->rend(); ++child)
                pending.push_back(&*child);
    }
}

void MarkupWriter::heading(const Json& node, std::string& out)
{
    std::string title;
    inline_markup(node, title, HardBreaks::InLine);
    // In the HTML form a heading never opens a chapter, and one without a usable level counts as
    // level 1.
    if (html()) {
        const auto level = heading_level(node).value_or(1);
        out += std::string(static_cast<std::size_t>(level), '=') + " " + title + "\n\n";
        return;
    }
    const auto level = heading_level(node);
    // In the document tree, level 1 or no usable level starts a chapter. Level 2 and deeper stay
    // plain headings, so level 2 gives "== " and the title.
    if (!level || *level == 1)
        return chapter_opening(title, out);
    out += std::string(static_cast<std::size_t>(*level), '=') + " " + title + "\n";
}

void MarkupWriter::chapter_opening(const std::string& title, std::string& out)
{
    // Typst allows no page break inside a container, so within a list or quotation the title
    // becomes a plain first-level heading.
    if (m_containers > 0) {
        out += "= " + title + "\n";
        return;
    }
    out += m_context.recto_chapter_start ? recto_page_break : std::string_view("#pagebreak(weak: true)\n");
    // The state must be true before the heading and false again after it, so that it marks this
    // heading alone; keep the heading between the two updates.
    out += "#is-chapter-start.update(true)\n";
    out += chapter_opening_marker;
    // In a book the heading's show rule sets the drop and the room under the title.
    if (!m_context.book_flow)
        out += "#v(2in)\n";
    out += "= " + title + "\n";
    if (!m_context.book_flow)
        out += "#v(0.5in)\n";
    out += "#is-chapter-start.update(false)\n\n";
}

void MarkupWriter::paragraph(const Json& node, std::string& out)
{
    std::string body;
    inline_markup(node, body, html() ? HardBreaks::InLine : HardBreaks::NewLine);
    if (html()) {
        // Blank paragraphs are dropped in the HTML form only; the document tree's are still
        // written, as empty lines.
        if (!trim_unicode_space(body).empty())
            out += body + "\n\n";
        return;
    }
    std::vector<std::string> arguments;
    // Only the JSON value true counts; the string "true" does not. The length comes out as "2em".
    if (const Json* indent = attribute(node, "indent"); indent && indent->is_boolean() && indent->get<bool>())
        arguments.push_back("first-line-indent: " + css_length_to_markup("2rem").value_or("2em"));
    // Leading is half the line-height factor, so a height of 1.5 or "150%" written as a string
    // gives 0.75em. A height in pixels has no factor and adds no argument.
    if (const Json* height = attribute(node, "lineHeight"); height && height->is_string()) {
        if (const auto factor = parse_css_line_height(height->get_ref<const std::string&>()))
            arguments.push_back("leading: " + fixed_decimal(*factor / 2, 4) + "em");
    }
    // Without arguments the body stands as plain text; the call is written only when there is
    // something to set.
    if (arguments.empty()) {
        out += body + "\n\n";
        return;
    }
    out += "#par(";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        out += (i ? ", " : "") + arguments[i];
    out += ")[" + body + "]\n\n";
}

// Writes only images embedded as data URIs. Each check returns before anything is written, so a
// refused image leaves neither a call in the markup nor an entry in the list.
void MarkupWriter::image(const Json& node, std::string& out)
{
    const Json* src = attribute(node, "src");
    if (!src || !src->is_string())
        return;
    const std::string_view source = src->get_ref<const std::string&>();
    if (source.size() < 10 || !source.starts_with("data:image"))
        return;
    const std::size_t comma = source.find(',');
    if (comma == std::string_view::npos)
        return;
    auto bytes = base64_decode(source.substr(comma + 1));
    if (!bytes)
        return;
    // The bytes decide the type; a header can be wrong, and bytes of no image type would
    // only fail the compile.
    const auto extension = image_file_extension(*bytes);
    if (!extension)
        return;
    // Numbering goes on from the images counted before this context: with images_before 3 and two
    // images in the list, the next is img_6. The name must be formed before the image is added,
    // since the list's size is part of it.
    std::string name = fmt::format("img_{}.{}", m_context.images_before + m_context.images.size() + 1, *extension);
    out += "#image(\"" + name + "\", width: 80%";
    if (const auto alt = image_alt(node))
        out += ", alt: \"" + escape_markup_string(*alt) + "\"";
    out += ")\n\n";
    // Name and bytes are moved, so this comes last, after the name has been copied into the
    // markup.
    m_context.images.emplace_back(std::move(name), std::move(*bytes));
}

// Joins the text of the direct text children with nothing in between; marks and other kinds of
// child are passed over. A block without text still gives an empty raw block.
void MarkupWriter::code_block(const Json& node, std::string& out)
{
    std::string text;
    if (const Json* content = array_member(node, "content")) {
        for (const Json& child : *content) {
            const Json* value = member(child, "text");
            if (node_type(child) == "text" && value && value->is_string())
                text += value->get_ref<const std::string&>();
        }
    }
    // The code goes into a string literal, so it must be escaped as a string and not as markup.
    out += "#raw(\"" + escape_markup_string(text) + "\", block: true)\n\n";
}

void MarkupWriter::list(const Json& node, std::string_view marker, std::string& out, std::string_view first_marker)
{
    const Json* content = array_member(node, "content");
    // Checked before either counter is raised, so this early return leaves both balanced.
    if (content && m_levels >= max_block_nesting)
        return flat(node, out);
    ++m_levels;
    // While this is above zero, chapter openings become plain headings and page breaks are
    // dropped.
    ++m_containers;
    if (content) {
        for (const Json& item : *content) {
            // The first item is known by its address. With "5. " as first marker and "+ " after
            // it, Typst numbers the items 5, 6, 7; without a first marker all items get the common
            // one.
            out += &item == &content->front() && !first_marker.empty() ? first_marker : marker;
            list_item(item, out);
            out += '\n';
        }
    }
    --m_containers;
    --m_levels;
    // The blank line ends the list, so that what follows is not taken as part of it.
    if (!html())
        out += '\n';
}

void MarkupWriter::list_item(const Json& item, std::string& out)
{
    // A list's child that is no list item stands for an item holding it.
    const bool is_item = node_type(item) == "listItem";
    const Json* content = is_item ? array_member(item, "content") : nullptr;
    // An item without content adds nothing here, but list() has already written its marker, so it
    // still takes a number.
    if (is_item && !content)
        return;
    std::string body;
    bool first = true;
    // Paragraphs are set apart by a blank line, other blocks by one line feed. Paragraphs go
    // straight to inline_markup() and not through paragraph(), so their indent and line height
    // have no effect inside an item.
    auto add = [&](const Json& child) {
        if (node_type(child) == "paragraph") {
            if (!first)
                body += "\n\n";
            inline_markup(child, body, html() ? HardBreaks::InLine : HardBreaks::NewLine);
        } else {
            // Written to a buffer of its own, so that trailing line feeds can be cut and an empty
            // result noticed.
            std::string markup;
            block(child, markup);
            trim_trailing_line_feeds(markup);
            // A page break, for example, writes nothing inside a list; "first" stays as it was, so
            // no stray separator follows.
            if (markup.empty())
                return;
            if (!first)
                body += '\n';
            body += markup;
        }
        first = false;
    };
    if (is_item)
        for (const Json& child : *content)
            add(child);
    else
        add(item);
    // The item's further lines stand right of its marker, which keeps them in the item.
    indent_following_lines(body, "  ", out);
}

void MarkupWriter::quote(const Json& node, std::string& out)
{
    // Tested here as well as in children(), so that past the limit the text stands without a
    // quotation around it.
    if (array_member(node, "content") && m_levels >= max_block_nesting)
        return flat(node, out);
    out += "#quote(block: true)[\n";
    // Only the container count is raised here; children() counts the level.
    ++m_containers;
    children(node, out);
    --m_containers;
    out += "]\n\n";
}

void MarkupWriter::page_break(std::string& out)
{
    if (m_containers > 0)
        return;
    // The blank lines in front, in the HTML form, part the break from any text already written.
    out += html() ? "\n\n#pagebreak(weak: true)\n\n" : "#pagebreak(weak: true)\n\n";
}

// A scene break is a block, so the paragraph after it starts without an indent as after
// a heading. In a book it is the source's `scene-break` block, which keeps the lines
// after it on the page's line grid.
void MarkupWriter::scene_break(std::string& out)
{
    // A custom style with empty text, like an unknown style, falls through to the three asterisks.
    // They are escaped because a bare one switches strong text on and off in Typst.
    const std::string& style = m_context.scene_break_style;
    std::string mark;
    if (style == "line")
        mark = "#line(length: 30%, stroke: 0.5pt)";
    else if (style == "fleuron")
        mark = "#text(16pt)[\u00A7]";
    else if (style == "custom" && !m_context.scene_break_custom.empty())
        mark = escape_markup(m_context.scene_break_custom);
    else if (style != "blank")
        mark = "\\* \\* \\*";
    // Comes before the test for "blank", so in a book that style becomes a scene-break block with
    // empty content.
    if (m_context.book_flow) {
        out += "#scene-break[" + mark + "]\n\n";
        return;
    }
    if (style == "blank") {
        out += "#block(width: 100%, height: 1em, above: 1em, below: 1em)[]\n\n";
        return;
    }
    out += "#block(width: 100%, above: 1em, below: 1em)[#align(center)[" + mark + "]]\n\n";
}

} // namespace detail

std::string document_to_markup(const nlohmann::ordered_json& document, MarkupImages& images, bool recto_chapter_start,
                               std::string_view scene_break_style, std::string_view scene_break_custom)
{
    MarkupContext context{std::string(scene_break_style), std::string(scene_break_custom), images, recto_chapter_start};
    return document_to_markup(document, context);
}

std::string document_to_markup(const nlohmann::ordered_json& document, MarkupContext& context)
{
    std::string out;
    const auto content = document.is_object() ? document.find("content") : document.end();
    // A document that is no object, or has no content array, gives empty markup and no error.
    if (!document.is_object() || content == document.end() || !content->is_array())
        return out;
    // One writer serves all top-level blocks, so its counters and list numbering run through the
    // whole document.
    detail::MarkupWriter writer(context, detail::MarkupForms::DocumentTree);
    for (const auto& block : *content)
        writer.block(block, out);
    return out;
}

void blocks_to_markup(const nlohmann::ordered_json& node, std::string& out, MarkupContext& context)
{
    // Each call makes a new writer, so nesting and numbering do not carry over between calls; what
    // is shared lies in the context.
    detail::MarkupWriter(context, detail::MarkupForms::DocumentTree).block(node, out);
}

void marks_to_markup(const nlohmann::ordered_json& node, std::string& out)
{
    detail::inline_markup(node, out, detail::HardBreaks::NewLine);
}

// Writes the item's body alone; the marker and the line feed that list() puts around it are left
// to the caller.
void list_item_markup(const nlohmann::ordered_json& item, std::string& out, MarkupContext& context)
{
    detail::MarkupWriter(context, detail::MarkupForms::DocumentTree).list_item(item, out);
}

} // namespace folvane::utils::tessary_converter

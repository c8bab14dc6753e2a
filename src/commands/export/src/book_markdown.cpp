// book_markdown.cpp - a whole book as one Markdown text, with each section's document
// tree written as Markdown paragraphs, marks, headings, quotations and lists.

#include "folvane/commands/export/book_markdown.hpp"

#include "folvane/utils/document_attrs.hpp"
#include "folvane/utils/html/html_to_text.hpp"
#include "folvane/utils/html/markdown_text.hpp"
#include "folvane/utils/html/section_content.hpp"
#include "folvane/utils/tessary_converter/content_markup.hpp"
#include "folvane/utils/text_forms.hpp"
#include "folvane/utils/unicode_space.hpp"
#include "platform/url/link_target.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace folvane::commands::exports {

namespace {

using Json = nlohmann::ordered_json;

// Blank lines on both sides keep the command a paragraph of its own, whatever was written before
// it.
constexpr std::string_view page_break = "\n\n\\pagebreak\n\n";

// The pointer leads into `node` and lasts only as long as it. Anything but an object with a
// "content" array gives null, so callers treat a malformed node as one without children.
const Json* children(const Json& node)
{
    if (!node.is_object())
        return nullptr;
    const auto it = node.find("content");
    return it != node.end() && it->is_array() ? &*it : nullptr;
}

// The view refers to the tree's own string. A missing or non-text type gives the empty text, which
// equals no block or mark name.
std::string_view type_of(const Json& node)
{
    if (!node.is_object())
        return {};
    const auto it = node.find("type");
    return it != node.end() && it->is_string() ? std::string_view(it->get_ref<const std::string&>())
                                               : std::string_view();
}


bool has_mark(const Json& node, std::string_view mark)
{
    const auto marks = node.is_object() ? node.find("marks") : node.end();
    if (!node.is_object() || marks == node.end() || !marks->is_array())
        return false;
    // Marks are objects with a "type" just as nodes are, so type_of reads both.
    return std::any_of(marks->begin(), marks->end(), [&](const Json& m) { return type_of(m) == mark; });
}

// A run with its marks: "*" for italics, "**" for bold, backticks for code. Spaces at
// the run's ends stand outside its marks, where Markdown reads the marks as marks.
void run_markdown(const Json& node, std::string& out)
{
    const auto text = node.find("text");
    if (text == node.end() || !text->is_string())
        return;
    std::string_view t = text->get_ref<const std::string&>();
    const auto first = t.find_first_not_of(' ');
    // Covers the empty text as well as one of spaces only. Marks around nothing but spaces would
    // show as literal asterisks, and the substr calls below would throw on npos.
    if (first == std::string_view::npos) {
        out += t;
        return;
    }
    const auto last = t.find_last_not_of(' ');
    out += t.substr(0, first);
    // With bold text " new ", first is 1 and last is 3, so the core is "new" and the result is "
    // **new** ".
    const std::string_view core = t.substr(first, last - first + 1);
    // Code takes precedence: a run that is also bold or italic is written as a code span only.
    if (has_mark(node, "code")) {
        out += utils::html::markdown_code_span(core);
    } else {
        const std::string mark = std::string(has_mark(node, "bold") ? "**" : "") + (has_mark(node, "italic") ? "*" : "");
        out += mark;
        // The line start matters only without a mark; otherwise the run's first character on the
        // line is already an asterisk.
        utils::html::append_markdown_text(core, mark.empty() && utils::html::at_line_start(out), out);
        out.append(mark.rbegin(), mark.rend());
    }
    out += t.substr(last + 1);
}

// The inline content of a node; a line break ends a line inside the paragraph.
void inline_markdown(const Json& node, std::string& out)
{
    // A child that is neither a break nor text is entered for its own children, so text inside an
    // unknown wrapper is kept while the wrapper itself leaves no trace.
    if (const Json* content = children(node))
        for (const auto& child : *content) {
            if (type_of(child) == "hardBreak")
                out += "\\\n";
            else if (child.is_object() && child.contains("text"))
                run_markdown(child, out);
            else
                inline_markdown(child, out);
        }
}

// The lines of `text`, the first after `first` ("> ", "- "), the others after `rest`.
std::string prefixed(std::string_view text, std::string_view first, std::string_view rest)
{
    // "a", a blank line and "b" become "> a", ">" and "> b" in a quotation, but "- a", an empty
    // line and "  b" in a list item. Empty input gives nothing; any other result ends in a line
    // feed.
    std::string out;
    bool start = true;
    std::size_t i = 0;
    while (i < text.size()) {
        // The minimum turns npos into the text's end, so a last line without a line feed is taken
        // too.
        const auto end = std::min(text.find('\n', i), text.size());
        const std::string_view line = text.substr(i, end - i);
        if (!line.empty())
            out.append(start ? first : rest).append(line);
        else if (rest.starts_with('>'))
            out += '>'; // a blank line inside a quotation stays in it
        out += '\n';
        start = false;
        i = end + 1;
    }
    return out;
}

// Declared ahead because the two functions call each other: a quotation or list item holds blocks
// again, one level deeper.
void blocks_markdown(const Json& node, std::string& out, int depth);

// One block and a blank line after it. `after_ordered`: the block before it was a
// numbered list, which Markdown would join to this one unless its delimiter differs.
void block_markdown(const Json& block, std::string& out, int depth, bool after_ordered = false)
{
    const auto type = type_of(block);
    if (depth > 32) { // deeper than any book: the text, flat
        inline_markdown(block, out);
        out += "\n\n";
        return;
    }
    if (type == "horizontalRule") {
        out += "* * *\n\n";
    } else if (type == "image") {
        // A type was matched, so `block` is an object. The const operator[] must not be used on a
        // missing key, hence each contains before it.
        const Json* attrs = block.contains("attrs") ? &block["attrs"] : nullptr;
        if (attrs && attrs->is_object() && attrs->contains("src") && (*attrs)["src"].is_string()) {
            const auto& src = (*attrs)["src"].get_ref<const std::string&>();
            // An image whose source is missing, not text or refused here adds nothing, not even
            // its alternative text.
            if (platform::url::is_safe_image_source(src))
                out += "![" + utils::html::markdown_image_label(utils::image_alt(block)) + "]("
                    + utils::html::markdown_destination(utils::html::image_link_source(src)) + ")\n\n";
        }
    } else if (type == "heading") {
        // Holds the attributes object, not the level itself.
        const Json* level = block.contains("attrs") ? &block["attrs"] : nullptr;
        int n = level && level->is_object() && level->contains("level") && (*level)["level"].is_number_integer()
                    ? (*level)["level"].get<int>()
                    : 2;
        // One level down, because "# " belongs to the chapter titles: level 1 gives "##", level 6
        // stays at six signs, and a missing level counts as 2 and gives "###".
        out += std::string(static_cast<std::size_t>(std::clamp(n + 1, 2, 6)), '#') + " ";
        inline_markdown(block, out);
        out += "\n\n";
    } else if (type == "blockquote") {
        std::string inner;
        blocks_markdown(block, inner, depth + 1);
        // Trimming first drops the blank line after the last inner block, which would otherwise
        // end the quotation with a stray ">". Nested quotations gain one "> " per level.
        out += prefixed(utils::trim_unicode_space(inner), "> ", "> ") + "\n";
    } else if (type == "bulletList" || type == "orderedList") {
        // Counts for both kinds of list, but a bullet list never prints it.
        auto number = utils::ordered_list_start(block);
        // Letters and roman numerals as the extended Markdown of lists writes them: an
        // upper-case one with a full stop takes two spaces, or it would read as an initial.
        const auto numbers = utils::ordered_list_numbers(block);
        const bool upper = numbers == utils::ListNumbers::UpperAlpha || numbers == utils::ListNumbers::UpperRoman;
        // The parenthesis wins over the two-space form, since only a full stop could be taken for
        // an initial. Typical markers are "3. ", "B.  " and "3) ".
        const std::string_view delimiter = after_ordered ? ") " : upper ? ".  " : ". ";
        if (const Json* items = children(block))
            for (const auto& item : *items) {
                std::string inner;
                blocks_markdown(item, inner, depth + 1);
                const std::string marker = type == "bulletList"
                    ? "- "
                    : utils::list_number_text(number++, numbers) + std::string(delimiter);
                // Later lines are indented by the marker's full width, four spaces under "10. ",
                // which is what keeps an item's second paragraph or inner list inside the item.
                out += prefixed(utils::trim_unicode_space(inner), marker, std::string(marker.size(), ' '));
            }
        out += "\n";
    } else if (type == "codeBlock") {
        // The text is joined as it stands, without escapes or marks, because Markdown reads
        // nothing inside a fence.
        std::string text;
        if (const Json* content = children(block))
            for (const auto& child : *content)
                if (child.is_object() && child.contains("text") && child["text"].is_string())
                    text += child["text"].get_ref<const std::string&>();
        const auto fence = utils::html::code_fence(text, '`', 3);
        out += fence + "\n" + text + "\n" + fence + "\n\n";
    } else if (type == "paragraph" || type == "heading" || block.contains("content")) {
        std::string text;
        inline_markdown(block, text);
        // A paragraph of white space writes nothing, not even its blank line. The early return
        // also guarantees that the search for a first non-space below finds one.
        if (utils::trim_unicode_space(text).empty())
            return;
        // Spaces at a paragraph's ends would start a code block or end in a line break.
        const auto first = text.find_first_not_of(' ');
        out.append(text, first, text.find_last_not_of(' ') - first + 1).append("\n\n");
    }
}

void blocks_markdown(const Json& node, std::string& out, int depth)
{
    bool after_ordered = false; // and with ". ", so this one takes ") "
    if (const Json* blocks = children(node))
        for (const auto& block : *blocks) {
            const auto type = type_of(block);
            // A child of another type is skipped with everything in it. A new block type must be
            // added both here and in block_markdown.
            if (type == "paragraph" || type == "heading" || type == "blockquote" || type == "bulletList"
                || type == "orderedList" || type == "horizontalRule" || type == "codeBlock" || type == "image") {
                block_markdown(block, out, depth, after_ordered);
                // Neighbouring numbered lists alternate: the first takes ". ", the second ") ",
                // the third ". " again.
                after_ordered = type == "orderedList" && !after_ordered;
            }
        }
}

} // namespace

// Only the children of `doc` are read; its own type is not checked. The trim removes the last
// block's blank line, so callers add their own spacing.
std::string node_to_markdown(const Json& doc)
{
    std::string out;
    blocks_markdown(doc, out, 0);
    return std::string(utils::trim_unicode_space(out));
}

std::string section_content_to_markdown(std::optional<std::string_view> stored)
{
    const auto content = utils::html::read_section_content(stored);
    switch (content.form) {
    case utils::html::SectionContent::Form::Tree:
        return node_to_markdown(content.tree);
    case utils::html::SectionContent::Form::Html:
        // Stored HTML becomes the same kind of tree, so both forms go through one Markdown writer.
        return node_to_markdown(utils::tessary_converter::html_to_document(content.html));
    case utils::html::SectionContent::Form::Empty:
        break;
    }
    return {};
}

std::string export_markdown(std::span<const records::ExportNode> nodes, const BookText& book, std::string_view date)
{
    std::string out = "---\n";
    // The title is needed twice with different escaping: for a quoted YAML string here, for a
    // Markdown line in the heading below.
    out += "title: \"" + utils::yaml_quoted_body(book.title) + "\"\n";
    out += "author: \"" + utils::yaml_quoted_body(book.author) + "\"\n";
    out += "date: " + std::string(date) + "\n";
    out += "---\n\n";
    out += "# " + utils::html::escape_markdown_line(book.title) + "\n\n";
    // The YAML block keeps its author line even when empty, but an empty pair of asterisks would
    // show in the text.
    if (!book.author.empty())
        out += "*" + utils::html::escape_markdown_line(book.author) + "*\n\n";
    // Opens the front matter with a rule; each front-matter node written then closes with its own.
    // The blank line before a rule is essential, as "---" directly under text would turn that text
    // into a heading.
    if (std::any_of(nodes.begin(), nodes.end(), [](const auto& n) { return n.zone == "front_matter"; }))
        out += "---\n\n";

    for (const auto& node : nodes) {
        if (node.zone == "front_matter") {
            // A fixed note replaces the contents; the node's title and text are not used.
            if (node.subtype == "toc") {
                out += "## Table of Contents\n\n*[Auto-generated at export \u2014 see headings below]*\n\n---\n\n";
                continue;
            }
            if (node.subtype == "half_title" || node.subtype == "title_page")
                continue;
            if (!is_blank(node.title))
                out += "## " + utils::html::escape_markdown_line(node.title) + "\n\n";
            if (const auto text = section_content_to_markdown(node.content); !text.empty())
                out += text + "\n\n";
            out += "---\n\n";
            continue;
        }
        if (node.zone != "body" && node.zone != "back_matter")
            continue;
        if (node.type == "part") {
            // Skips the part's own text along with its title, as the HTML writer does.
            if (book.structure == "chapter_section")
                continue;
            if (is_blank(node.title))
                out += page_break;
            else
                out += "\n\n# " + utils::html::escape_markdown_line(node.title) + "\n\n";
            if (const auto text = section_content_to_markdown(node.content); !text.empty())
                out += text + "\n\n"; // the part's own text, under its title
            continue;
        }
        // These two start a new page and never show their title; their content still follows.
        if (node.subtype == "page_break" || node.subtype == "illustration")
            out += page_break;
        else if (!is_blank(node.title))
            out += "# " + utils::html::escape_markdown_line(node.title) + "\n\n";
        // The text arrives trimmed, so exactly one blank line follows it, and empty content adds
        // none.
        if (const auto text = section_content_to_markdown(node.content); !text.empty())
            out += text + "\n\n";
    }
    return out;
}

} // namespace folvane::commands::exports

// book_html.cpp - a whole book as one standalone HTML page: title page, contents,
// front matter by its roles, chapters and sections, and part dividers.

#include "folvane/commands/export/book_html.hpp"

#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/html/section_content.hpp"
#include "folvane/utils/slugify.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <array>
#include <utility>

namespace folvane::commands::exports {

namespace {

using utils::html::escape_html;
using utils::html::escape_html_attr;

// The string begins inside the head and runs past the opening body tag, so it must be appended
// after the last head element and before the first section. It is the only place where the head is
// closed.
constexpr std::string_view style_sheet = R"(  <style>
    body { font-family: 'Georgia', 'Times New Roman', serif; max-width: 680px; margin: 60px auto; padding: 0 24px 80px; font-size: 18px; line-height: 1.8; color: #1a1814; }
    h1 { font-size: 2em; font-weight: 600; margin: 0 0 0.3em; }
    h2 { font-size: 1.5em; font-weight: 600; margin: 2.5em 0 0.5em; border-bottom: 1px solid #ddd; padding-bottom: 0.3em; }
    h3 { font-size: 1.25em; font-weight: 600; margin: 2em 0 0.5em; }
    p { margin: 0 0 0.9em; }
    .author { font-style: italic; color: #666; margin: 0 0 3em; }
    .front-matter { page-break-after: always; margin-bottom: 4em; padding-bottom: 2em; border-bottom: 1px solid #eee; }
    .title-page { text-align: center; margin-top: 10vh; }
    .copyright { font-size: 0.85em; color: #555; }
    .dedication, .epigraph { text-align: center; font-style: italic; margin-top: 8vh; }
    nav.toc ol { list-style: none; padding: 0; }
    nav.toc a { text-decoration: none; color: inherit; }
    blockquote { border-left: 3px solid #c8a96e; margin: 1.2em 0; padding: 0.2em 0 0.2em 1em; color: #555; font-style: italic; }
    strong { font-weight: 700; } em { font-style: italic; }
    code { font-family: monospace; font-size: 0.85em; background: #f4f0e8; padding: 1px 5px; border-radius: 2px; }
  </style>
</head>
<body>
)";

// A body node with a heading and an id of its own: a page break or an illustration has
// neither.
bool headed(const records::ExportNode& node)
{
    // An absent subtype compares unequal to both names, so an ordinary chapter passes. The title
    // test matches body_matter, which writes no id for a blank title; an entry for such a node
    // would link to nothing.
    return (node.zone == "body" || node.zone == "back_matter") && node.type != "part" && node.subtype != "page_break"
        && node.subtype != "illustration" && !is_blank(node.title);
}

// The contents: a link to each chapter and section of the body and the back matter.
std::string toc_block(std::span<const records::ExportNode> nodes)
{
    std::string out = "<nav class=\"front-matter toc\" role=\"doc-toc\">\n  <h2>Table of Contents</h2>\n  <ol>\n";
    // This walks the whole book rather than the nodes after the contents, so the links don't
    // depend on where the contents stand. The target comes from the same slugify call on the title
    // that body_matter uses for the id: change one and the other must follow, or the links break.
    for (const auto& node : nodes)
        if (headed(node))
            out += "    <li><a href=\"#" + escape_html_attr(utils::slugify(node.title)) + "\">" + escape_html(node.title)
                + "</a></li>\n";
    out += "  </ol>\n</nav>\n";
    return out;
}

// The roles of the front-matter subtypes that get the general section; any other
// subtype, or none, is a chapter.
std::string_view front_matter_role(std::string_view subtype)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> roles = {{
        {"foreword", "doc-foreword"},
        {"prologue", "doc-prologue"},
        {"preface", "doc-preface"},
        {"introduction", "doc-introduction"},
        {"acknowledgements", "doc-acknowledgments"}, // the role is spelt without the "e"
    }};
    for (const auto& [name, role] : roles)
        if (name == subtype)
            return role;
    return "doc-chapter";
}

// A blank title gives no h2 at all, so the style sheet's line under headings is not drawn beneath
// nothing.
std::string heading(std::string_view title)
{
    return is_blank(title) ? std::string() : "  <h2>" + escape_html(title) + "</h2>\n";
}

// `nodes` is the whole book and serves the contents alone. The subtypes with a form of their own
// return early; whatever is left gets the general section at the end.
void front_matter(const records::ExportNode& node, std::span<const records::ExportNode> nodes, std::string& out)
{
    // A view into the node, not a copy. A missing subtype becomes the empty text, matches none of
    // the cases below and ends as a general section with the role "doc-chapter".
    const std::string_view subtype = node.subtype ? std::string_view(*node.subtype) : std::string_view();
    if (subtype == "half_title" || subtype == "title_page")
        return; // the title page stands for them
    // The contents are built afresh from the other nodes; this node's own title and stored text
    // are not used.
    if (subtype == "toc") {
        out += toc_block(nodes);
        return;
    }
    const auto content = utils::html::section_content_to_html(node.content);
    if (subtype == "copyright") {
        out += "<section class=\"front-matter copyright\" role=\"doc-copyright\">\n";
        out += content.empty() ? "<p>Copyright &copy; " + escape_html(node.title) + "</p>" : content;
        out += "\n</section>\n";
        return;
    }
    if (subtype == "dedication" || subtype == "epigraph") {
        // The subtype goes in unescaped because it can only be one of the two words just compared.
        // It serves as the class and, after "doc-", as the role, so "epigraph" gives
        // "doc-epigraph".
        out += "<section class=\"front-matter " + std::string(subtype) + "\" role=\"doc-" + std::string(subtype)
            + "\">\n";
        out += content.empty() ? "<p>" + escape_html(node.title) + "</p>" : content;
        out += "\n</section>\n";
        return;
    }
    // The subtype is the editor's text: escaped, it cannot end the attribute.
    out += "<section class=\"front-matter " + escape_html_attr(subtype) + "\" role=\""
        + std::string(front_matter_role(subtype)) + "\">\n";
    out += heading(node.title);
    out += content;
    out += "\n</section>\n";
}

void body_matter(const records::ExportNode& node, std::string_view structure, std::string& out)
{
    if (node.type == "part") {
        // Returning here, before the divider, also leaves out the part's own text, which
        // part_divider alone could not prevent.
        if (structure == "chapter_section")
            return;
        out += part_divider(node.title, structure);
        // The text follows the divider in a section without an id, as the contents list no parts.
        // Empty content writes no section.
        if (const auto content = utils::html::section_content_to_html(node.content); !content.empty())
            out += "<section class=\"body-matter part-text\">\n" + content + "\n</section>\n";
        return;
    }
    // Only ever a view of a literal. Each literal starts with a space because it is appended
    // directly after the closing quote of the role.
    std::string_view attributes;
    // This local flag hides the function of the same name. It governs the heading alone: a page
    // break with a title still gets its id, but shows no heading.
    bool headed = true;
    if (node.subtype == "page_break") {
        attributes = " style=\"page-break-before: always;\"";
        headed = false;
    } else if (node.subtype == "illustration") {
        attributes = " style=\"page-break-before: always; text-align: center;\"";
        headed = false;
    }
    // A node without a title has no heading to link to, and so no id.
    const std::string id = is_blank(node.title) ? std::string() : utils::slugify(node.title);
    out += "<section class=\"body-matter\"";
    // Without a slug the attribute is left off, instead of being written with an empty value.
    if (!id.empty())
        out += " id=\"" + escape_html_attr(id) + "\"";
    out += " role=\"doc-chapter\"";
    out += attributes;
    out += ">\n";
    if (headed)
        out += heading(node.title);
    out += utils::html::section_content_to_html(node.content);
    out += "\n</section>\n";
}

} // namespace

bool is_blank(std::string_view title) { return utils::trim_unicode_space(title).empty(); }

std::string part_divider(std::string_view title, std::string_view structure)
{
    if (structure == "chapter_section")
        return {};
    // The empty div exists for its page break alone.
    if (is_blank(title))
        return "<div style=\"page-break-before: always;\"></div>\n";
    // The styles stand on the element itself, so the divider looks the same in a document that
    // does not carry this page's style sheet.
    return "<div style=\"page-break-before: always; text-align: center; padding-top: 3in; padding-bottom: 3in;\">"
           "<h2>"
        + escape_html(title) + "</h2></div>\n";
}

std::string export_html_book(std::span<const records::ExportNode> nodes, const BookText& book)
{
    std::string out = "<!DOCTYPE html>\n";
    out += "<html lang=\"" + escape_html_attr(book.language) + "\">\n";
    out += "<head>\n";
    out += "  <meta charset=\"utf-8\">\n";
    out += "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "  <title>" + escape_html(book.title) + "</title>\n";
    out += style_sheet;
    out += "<section class=\"front-matter title-page\" role=\"doc-cover\">\n";
    out += "  <h1>" + escape_html(book.title) + "</h1>\n";
    // An empty author still leaves an empty paragraph, which keeps its margin below the title.
    out += "  <p class=\"author\">" + escape_html(book.author) + "</p>\n";
    out += "</section>\n";
    // One pass without sorting: the caller's order is the page's order, and the zone only selects
    // the writer.
    for (const auto& node : nodes) {
        if (node.zone == "front_matter")
            front_matter(node, nodes, out);
        else if (node.zone == "body" || node.zone == "back_matter")
            body_matter(node, book.structure, out);
    }
    out += "</body>\n</html>";
    return out;
}

} // namespace folvane::commands::exports

// pandoc.cpp - a book's PDF, EPUB, DOCX and RTF through pandoc: the book as one HTML
// document, its pictures put in pandoc's working folder, and the run itself.
//
// pandoc is found on the PATH, started with an argument vector and given a time limit;
// its failures come back as texts for the writer.

#include "folvane/commands/export/pandoc.hpp"

#include "folvane/commands/export/book_html.hpp"
#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/html/section_content.hpp"
#include "folvane/utils/run_program.hpp"
#include "folvane/utils/tessary_converter/held_picture.hpp"
#include "folvane/utils/tessary_converter/image_type.hpp"
#include "folvane/utils/text_forms.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace folvane::commands::exports {

namespace {

using utils::html::escape_html;
using utils::ProgramRun;

constexpr std::string_view not_found = "Pandoc not found. Install from pandoc.org";

constexpr std::string_view style_and_body = R"(  <style>
    body {
      font-family: 'Georgia', 'Times New Roman', serif;
      max-width: 680px;
      margin: 60px auto;
      padding: 0 24px 80px;
      font-size: 18px;
      line-height: 1.8;
      color: #1a1814;
    }
    h1 { font-size: 2em; font-weight: 600; margin: 0 0 0.3em; }
    .author { font-style: italic; color: #666; margin: 0 0 3em; font-size: 1em; }
    h2 { font-size: 1.5em; font-weight: 600; margin: 2.5em 0 0.5em; border-bottom: 1px solid #ddd; padding-bottom: 0.3em; }
    h3 { font-size: 1.25em; font-weight: 600; margin: 2em 0 0.5em; }
    h4 { font-size: 1.05em; font-weight: 600; margin: 1.8em 0 0.4em; }
    p { margin: 0 0 0.9em; }
    blockquote { border-left: 3px solid #c8a96e; margin: 1.2em 0; padding: 0.2em 0 0.2em 1em; color: #555; font-style: italic; }
    strong { font-weight: 700; }
    em { font-style: italic; }
    code { font-family: 'Courier New', monospace; font-size: 0.85em; background: #f4f0e8; padding: 1px 5px; border-radius: 2px; }
    ul, ol { padding-left: 1.6em; margin: 0.6em 0; }
  </style>
</head>
<body>
)";

// The children of each parent (the roots under the empty key), each group by position,
// equal positions in list order.
class TreeIndex {
public:
    explicit TreeIndex(std::span<const records::ExportNodeShort> nodes)
    {
        for (const auto& node : nodes)
            m_children[node.parent_id].push_back(&node);
        for (auto& [parent, group] : m_children)
            std::stable_sort(group.begin(), group.end(),
                             [](const auto* a, const auto* b) { return a->position < b->position; });
    }
    [[nodiscard]] std::span<const records::ExportNodeShort* const> children(const std::optional<std::string>& id) const
    {
        const auto it = m_children.find(id);
        return it == m_children.end() ? std::span<const records::ExportNodeShort* const>() : it->second;
    }

private:
    struct Hash {
        std::size_t operator()(const std::optional<std::string>& id) const
        {
            return id ? std::hash<std::string>{}(*id) : 0;
        }
    };
    std::unordered_map<std::optional<std::string>, std::vector<const records::ExportNodeShort*>, Hash> m_children;
};

void append_content(const ContentMap& contents, const std::string& id, std::string& out)
{
    const auto it = contents.find(id);
    if (it != contents.end())
        out += utils::html::section_content_to_html(it->second) + "\n";
}

void node_html(const records::ExportNodeShort& node, const ContentMap& contents, std::string_view structure,
               std::string& out)
{
    if (node.type == "part") {
        if (structure == "chapter_section")
            return;
        out += part_divider(node.title, structure);
        append_content(contents, node.id, out); // the part's own text, under its title
        return;
    }
    if (node.type == "chapter") {
        if (!is_blank(node.title))
            out += "<h3>" + escape_html(node.title) + "</h3>\n";
        append_content(contents, node.id, out);
        return;
    }
    if (node.type != "section")
        return;
    if (node.subtype == "illustration") {
        out += "<div style=\"page-break-before: always; text-align: center;\"></div>\n";
        if (const auto it = contents.find(node.id); it != contents.end())
            out += "<div style=\"text-align: center;\">" + utils::html::section_content_to_html(it->second)
                + "</div>\n";
        return;
    }
    if (node.subtype == "page_break")
        out += "<div style=\"page-break-before: always;\"></div>\n";
    else if (!is_blank(node.title))
        out += "<h4>" + escape_html(node.title) + "</h4>\n";
    append_content(contents, node.id, out);
}

// Depth first from the roots, with a stack of its own: an outline of any depth is walked
// without deep recursion, and a node whose parent is not in the list is never reached.
std::string node_tree_html(const TreeIndex& index, const ContentMap& contents, std::string_view structure)
{
    std::string out;
    std::vector<const records::ExportNodeShort*> stack;
    const auto push_children = [&](const std::optional<std::string>& id) {
        const auto group = index.children(id);
        for (auto it = group.rbegin(); it != group.rend(); ++it)
            stack.push_back(*it);
    };
    push_children(std::nullopt);
    while (!stack.empty()) {
        const auto* node = stack.back();
        stack.pop_back();
        node_html(*node, contents, structure, out);
        push_children(node->id);
    }
    return out;
}

std::vector<std::string> pandoc_arguments(const PandocJob& job, bool metadata)
{
    std::vector<std::string> args = {"pandoc", job.input, "--from", job.from, "--to", job.to,
                                     "--output", job.output, "--standalone"};
    if (metadata) {
        args.insert(args.end(), {"--metadata", "title=" + job.title, "--metadata", "lang=" + job.language});
    }
    if (!job.resources.empty())
        args.push_back("--resource-path=" + job.resources);
    return args;
}

// One attribute of a tag as the sanitizer writes it: name="value", the value escaped.
struct TagAttribute {
    std::string_view name;
    std::string_view value; // still escaped
};

// The attributes of the tag that starts at `at` ("<img ..."), and the position after its
// ">"; none when the tag does not end.
std::optional<std::pair<std::vector<TagAttribute>, std::size_t>> read_tag(std::string_view html, std::size_t at)
{
    std::vector<TagAttribute> attributes;
    std::size_t i = html.find_first_of(" \t\n\r/>", at + 1);
    while (i < html.size()) {
        while (i < html.size() && (html[i] == ' ' || html[i] == '\t' || html[i] == '\n' || html[i] == '\r' ||
                                   html[i] == '/'))
            ++i;
        if (i >= html.size())
            break;
        if (html[i] == '>')
            return std::pair{std::move(attributes), i + 1};
        const std::size_t name_start = i;
        while (i < html.size() && html[i] != '=' && html[i] != ' ' && html[i] != '>' && html[i] != '/')
            ++i;
        TagAttribute attribute{html.substr(name_start, i - name_start), {}};
        if (i < html.size() && html[i] == '=') {
            ++i;
            const char quote = i < html.size() && (html[i] == '"' || html[i] == '\'') ? html[i] : '\0';
            const std::size_t value_start = quote ? i + 1 : i;
            const std::size_t value_end = quote ? html.find(quote, value_start) : html.find_first_of(" >", value_start);
            if (value_end == std::string_view::npos)
                return std::nullopt;
            attribute.value = html.substr(value_start, value_end - value_start);
            i = quote ? value_end + 1 : value_end;
        }
        attributes.push_back(attribute);
    }
    return std::nullopt;
}

// The bytes of a picture the book holds itself, with the extension of its kind; none
// for any other source.
std::optional<std::pair<std::string, std::string_view>> held_picture(std::string_view source)
{
    auto bytes = utils::tessary_converter::held_picture_bytes(source);
    if (!bytes)
        return std::nullopt;
    // The bytes tell the kind; an SVG drawing may name files and addresses of its own.
    const auto extension = utils::tessary_converter::image_file_extension(*bytes);
    if (!extension || *extension == "svg")
        return std::nullopt;
    return std::pair{std::move(*bytes), *extension};
}

std::string failure_text(const ProgramRun& run, std::chrono::milliseconds limit)
{
    if (run.end == ProgramRun::End::TimedOut)
        return "Pandoc error: pandoc did not finish within " + utils::duration_text(limit) + " and was stopped";
    return "Pandoc error: " + std::string(utils::trim_unicode_space(utils::valid_utf8(run.errors)));
}

} // namespace

std::string book_html_for_pandoc(std::span<const records::ExportNodeShort> nodes, const ContentMap& contents,
                                 const BookText& book)
{
    std::string out = "<!DOCTYPE html>\n";
    out += "<html lang=\"" + utils::html::escape_html_attr(book.language) + "\">\n";
    out += "<head>\n";
    out += "  <meta charset=\"utf-8\">\n";
    out += "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    out += "  <title>" + escape_html(book.title) + "</title>\n";
    out += style_and_body;
    out += "  <h1>" + escape_html(book.title) + "</h1>\n";
    out += "  <p class=\"author\">" + escape_html(book.author) + "</p>\n";
    out += node_tree_html(TreeIndex(nodes), contents, book.structure);
    out += "</body>\n</html>";
    return out;
}

std::expected<std::string, std::string> pictures_into(std::string_view html, const std::filesystem::path& folder)
{
    std::string out;
    out.reserve(html.size());
    std::size_t written = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tag = html.find("<img", at);
        if (tag == std::string_view::npos || tag + 4 >= html.size()) {
            out += html.substr(at);
            return out;
        }
        const char after = html[tag + 4];
        auto read = after == ' ' || after == '/' || after == '>' || after == '\t' || after == '\n'
                        ? read_tag(html, tag)
                        : std::nullopt;
        if (!read) {
            out += html.substr(at, tag + 4 - at);
            at = tag + 4;
            continue;
        }
        out += html.substr(at, tag - at);
        at = read->second;
        std::string_view source, alt;
        for (const auto& attribute : read->first) {
            if (attribute.name == "src")
                source = attribute.value;
            else if (attribute.name == "alt")
                alt = attribute.value;
        }
        auto picture = held_picture(source);
        if (!picture) {
            // Left out; what it shows is said in words, as a reader's browser would. The
            // alt text is escaped already, as an attribute is.
            out += alt;
            continue;
        }
        const std::string name = fmt::format("picture-{}.{}", ++written, picture->second);
        if (auto saved = utils::replace_file(folder / name, picture->first); !saved)
            return std::unexpected(std::move(saved.error()));
        out += "<img src=\"" + name + "\"";
        for (const auto& attribute : read->first)
            if (attribute.name != "src")
                out += " " + std::string(attribute.name) + "=\"" + std::string(attribute.value) + "\"";
        out += ">";
    }
}

std::expected<void, std::string> run_pandoc(const PandocJob& job, std::chrono::milliseconds limit)
{
    // No network: a book's pictures are in the folder, and nothing else is to be fetched.
    const utils::ProgramOptions options{.folder = job.resources, .limit = limit, .no_network = true};
    const auto first = utils::run_program(pandoc_arguments(job, true), options);
    if (first.end == ProgramRun::End::NotStarted)
        return std::unexpected(std::string(not_found));
    if (first.succeeded())
        return {};
    // The default PDF engine asks for xelatex, or (in pandoc versions that do not name
    // it) reports a character it cannot set, as for a book in another script: once more
    // with that engine.
    const bool wants_xelatex = first.errors.find("xelatex") != std::string::npos ||
                               first.errors.find("not set up for use with LaTeX") != std::string::npos;
    if (first.end != ProgramRun::End::TimedOut && job.to == "pdf" && wants_xelatex) {
        auto args = pandoc_arguments(job, false);
        args.emplace_back("--pdf-engine=xelatex");
        const auto second = utils::run_program(args, options);
        if (second.end == ProgramRun::End::NotStarted)
            return std::unexpected(std::string("Pandoc not found"));
        if (second.succeeded())
            return {};
        if (second.end == ProgramRun::End::TimedOut)
            return std::unexpected(failure_text(second, limit));
    }
    return std::unexpected(failure_text(first, limit));
}

std::expected<std::string, std::string> pandoc_version(std::chrono::milliseconds limit)
{
    const auto run = utils::run_program({"pandoc", "--version"}, {.folder = {}, .limit = limit});
    if (run.end == ProgramRun::End::NotStarted)
        return std::unexpected(std::string(not_found));
    if (run.end == ProgramRun::End::TimedOut)
        return std::unexpected("pandoc did not answer within " + utils::duration_text(limit));
    const auto output = utils::valid_utf8(run.output);
    if (output.empty())
        return std::string("pandoc (version unknown)");
    std::string_view line(output);
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return std::string(line);
}

} // namespace folvane::commands::exports

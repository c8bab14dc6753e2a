// markdown_outline.cpp - the book tree of an imported text, with parts, chapters and
// sections decided by the heading levels in use.
//
// Text outside every heading is kept as a leading section, and what the program's own
// Markdown export adds around a book is left out when the text comes back.

#include "folvane/commands/import/markdown_outline.hpp"

#include "folvane/commands/import/section_html.hpp"
#include "folvane/utils/html/markdown_text.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <algorithm>
#include <optional>

namespace folvane::commands::import {

namespace {

using records::ImportNode;

// The title of the section that holds the text standing outside every heading.
constexpr std::string_view leading_title = "Section";

// The body made into HTML here when the file's reader left it Markdown text.
ImportNode node_of(std::string level, std::string title, const std::string& body,
                   const std::optional<std::string>& html)
{
    if (html)
        return ImportNode{std::move(level), std::move(title), *html, count_words(body), {}};
    return ImportNode{std::move(level), std::move(title), section_body_to_html(body), count_body_words(body), {}};
}

struct LevelRange {
    unsigned min;
    unsigned max;
};

// The lowest and highest heading level of a list that is not empty.
LevelRange level_range(const std::vector<TextSection>& sections)
{
    const auto [lo, hi] = std::minmax_element(sections.begin(), sections.end(),
                                              [](const auto& a, const auto& b) { return a.level < b.level; });
    return {lo->level, hi->level};
}

// Headings all of one level are the book's chapters when every one has text under it
// (a novel cut at its chapter headings); otherwise they stay sections.
std::string kind_of(unsigned level, unsigned min, unsigned max, bool all_have_text)
{
    if (min == max)
        return all_have_text ? "chapter" : "section";
    if (max - min == 1)
        return level == min ? "chapter" : "section";
    if (level == min)
        return "part";
    return level == min + 1 ? "chapter" : "section";
}

// Parts hold chapters and sections, chapters hold sections; a chapter before the
// first part, or in a text without parts, stands at the top level.
class TreeBuilder {
public:
    void add(ImportNode node)
    {
        if (node.level == "part") {
            close_chapter();
            close_part();
            m_part = std::move(node);
        } else if (node.level == "chapter") {
            close_chapter();
            m_chapter = std::move(node);
        } else if (m_chapter) {
            m_chapter->children.push_back(std::move(node));
        } else if (m_part) {
            m_part->children.push_back(std::move(node));
        } else {
            m_top.push_back(std::move(node));
        }
    }

    std::vector<ImportNode> finish()
    {
        close_chapter();
        close_part();
        return std::move(m_top);
    }

private:
    void close_chapter()
    {
        if (!m_chapter)
            return;
        (m_part ? m_part->children : m_top).push_back(std::move(*m_chapter));
        m_chapter.reset();
    }
    void close_part()
    {
        if (!m_part)
            return;
        m_top.push_back(std::move(*m_part));
        m_part.reset();
    }

    std::vector<ImportNode> m_top;
    std::optional<ImportNode> m_part;
    std::optional<ImportNode> m_chapter;
};

// What the program's own Markdown export of a book adds around it: the title again as a
// heading over the author in italics, the "---" that close the front matter's pages,
// and the contents' placeholder. A text with a
// front block that names its title is read without them.
constexpr std::string_view contents_placeholder = "*[Auto-generated at export \u2014 see headings below]*";

bool is_separator(std::string_view line) { return utils::trim_unicode_space(line) == "---"; }

std::string without_trailing_separators(std::string body)
{
    for (;;) {
        const std::string_view trimmed = utils::trim_unicode_space(body);
        if (!trimmed.ends_with("---"))
            return std::string(trimmed);
        const std::size_t line = trimmed.rfind('\n');
        const std::string_view last = line == std::string_view::npos ? trimmed : trimmed.substr(line + 1);
        if (!is_separator(last))
            return std::string(trimmed);
        body = std::string(trimmed.substr(0, trimmed.size() - last.size()));
    }
}

void read_as_own_export(SectionedText& text, const FrontBlock& front)
{
    auto& sections = text.sections;
    for (auto& s : sections)
        if (!s.html)
            s.body = without_trailing_separators(std::move(s.body));
    // The export writes the title and the author on one line each, escaped; another
    // writer's file may have them as they are.
    const auto as_written = [](std::string_view raw, std::string_view line) {
        const std::string_view given = utils::trim_unicode_space(line);
        return given == utils::trim_unicode_space(raw)
            || given == utils::trim_unicode_space(utils::html::escape_markdown_line(raw));
    };
    const auto author_line = [&](std::string_view line) {
        return front.author && line.size() >= 2 && line.starts_with('*') && line.ends_with('*')
            && as_written(*front.author, line.substr(1, line.size() - 2));
    };
    if (!sections.empty() && sections.front().level == 1 && as_written(*front.title, sections.front().title)
        && !sections.front().html) {
        // The title heading goes; the author line and the separators under it go too,
        // and any other text under it stays as the text before the first heading does.
        std::string rest;
        for (const auto line : text_lines(sections.front().body)) {
            const std::string_view t = utils::trim_unicode_space(line);
            if (t.empty() || is_separator(t) || author_line(t))
                continue;
            rest += (rest.empty() ? "" : "\n") + std::string(line);
        }
        if (!rest.empty())
            text.leading += (text.leading.empty() ? "" : "\n\n") + rest;
        sections.erase(sections.begin());
    }
    std::erase_if(sections, [](const TextSection& s) {
        return !s.html && utils::trim_unicode_space(s.title) == "Table of Contents" && s.body == contents_placeholder;
    });
}

} // namespace

ImportOutline parse_markdown_outline(SectionedText text)
{
    ImportOutline outline;
    auto& sections = text.sections;
    if (text.front && text.front->title && !utils::trim_unicode_space(*text.front->title).empty()) {
        read_as_own_export(text, *text.front);
        outline.title = std::string(utils::trim_unicode_space(*text.front->title));
    }
    if (text.front && text.front->author)
        outline.author = std::string(utils::trim_unicode_space(*text.front->author));
    std::string leading = std::move(text.leading);

    if (outline.title.empty() && sections.size() >= 2) {
        const auto [min, max] = level_range(sections);
        const bool one_at_min
            = std::count_if(sections.begin(), sections.end(), [&](const auto& s) { return s.level == min; }) == 1;
        if (min != max && one_at_min) {
            outline.title = sections.front().title;
            if (!outline.title.empty()) {
                // The title heading leaves the tree; the text under it stays in the book.
                const TextSection& first = sections.front();
                if (!first.body.empty())
                    leading += (leading.empty() ? "" : "\n\n") + first.body;
                if (first.html)
                    text.leading_html = text.leading_html.value_or("") + *first.html;
                sections.erase(sections.begin());
            }
        }
    }

    const bool leading_html = text.leading_html && !text.leading_html->empty();
    if (!leading.empty() || leading_html)
        outline.nodes.push_back(node_of("section", std::string(leading_title), leading, text.leading_html));
    if (sections.empty())
        return outline;

    const auto [min, max] = level_range(sections);
    const bool all_have_text = std::all_of(sections.begin(), sections.end(), [](const TextSection& s) {
        return s.html ? !s.html->empty() : !s.body.empty();
    });
    TreeBuilder tree;
    for (auto& s : sections)
        tree.add(node_of(kind_of(s.level, min, max, all_have_text), std::move(s.title), s.body, s.html));
    for (auto& node : tree.finish())
        outline.nodes.push_back(std::move(node));
    return outline;
}

ImportCounts count_import_nodes(const std::vector<records::ImportNode>& nodes)
{
    ImportCounts counts;
    for (const auto& node : nodes) {
        if (node.level == "part")
            ++counts.parts;
        else if (node.level == "chapter")
            ++counts.chapters;
        else if (node.level == "section")
            ++counts.sections;
        counts.words += node.word_count;
        const auto below = count_import_nodes(node.children);
        counts.parts += below.parts;
        counts.chapters += below.chapters;
        counts.sections += below.sections;
        counts.words += below.words;
    }
    return counts;
}

} // namespace folvane::commands::import

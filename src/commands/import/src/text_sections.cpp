// text_sections.cpp - a text cut at its "#" heading lines into sections, with fenced
// code never read as headings and the text before the first heading kept.

#include "folvane/commands/import/text_sections.hpp"

#include "folvane/commands/import/section_html.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <charconv>
#include <optional>

namespace folvane::commands::import {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

std::string joined_and_trimmed(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return std::string(utils::trim_unicode_space(text));
}

struct Heading {
    unsigned level;
    std::string title;
};

// "#" to "######" alone or before a space; seven "#" or "#word" make an ordinary line.
std::optional<Heading> heading_line(std::string_view t)
{
    std::size_t run = 0;
    while (run < t.size() && t[run] == '#')
        ++run;
    if (run == 0 || run > 6 || (run < t.size() && t[run] != ' '))
        return std::nullopt;
    return Heading{static_cast<unsigned>(run), std::string(utils::trim_unicode_space(t.substr(run)))};
}

// An open fenced code block: its character and the length of its opening run.
struct Fence {
    char mark;
    std::size_t length;
};

std::size_t run_of(std::string_view t, char c)
{
    std::size_t n = 0;
    while (n < t.size() && t[n] == c)
        ++n;
    return n;
}

std::optional<Fence> opening_fence(std::string_view t)
{
    for (const char mark : {'`', '~'}) {
        const std::size_t n = run_of(t, mark);
        if (n < 3)
            continue;
        // An info string after backticks may not hold a backtick (it would be inline code).
        if (mark == '`' && t.substr(n).find('`') != std::string_view::npos)
            return std::nullopt;
        return Fence{mark, n};
    }
    return std::nullopt;
}

bool closes(const Fence& fence, std::string_view t)
{
    const std::size_t n = run_of(t, fence.mark);
    return n >= fence.length && n == t.size();
}

} // namespace

void SectionBuilder::heading(unsigned level, std::string title)
{
    close();
    m_open = true;
    m_heading = TextSection{std::move(title), {}, level};
}

void SectionBuilder::line(std::string_view line)
{
    const bool blank = utils::trim_unicode_space(line).empty();
    // Blank lines right below a heading are skipped, later ones stay; before the first
    // heading every blank line is dropped.
    if (blank && (!m_open || m_pending.empty()))
        return;
    m_pending.emplace_back(line);
}

void SectionBuilder::block(std::string html, std::string_view text)
{
    if (!text.empty())
        m_pending.emplace_back(text);
    m_html += html;
    m_has_html = true;
}

void SectionBuilder::close()
{
    std::optional<std::string> html;
    if (m_has_html)
        html = std::move(m_html);
    if (m_open) {
        m_heading.body = joined_and_trimmed(m_pending);
        m_heading.html = std::move(html);
        m_out.sections.push_back(std::move(m_heading));
    } else if (m_out.sections.empty()) {
        m_out.leading = joined_and_trimmed(m_pending);
        m_out.leading_html = std::move(html);
    }
    m_pending.clear();
    m_html.clear();
}

SectionedText SectionBuilder::finish()
{
    close();
    m_open = false;
    return std::move(m_out);
}

std::vector<std::string_view> text_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        auto line = text.substr(start, end - start);
        if (line.ends_with('\r') && end < text.size())
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

namespace {

// A YAML key at the start of a line: letters, digits, "_" and "-", then ":" and a blank
// or the line's end.
std::optional<std::size_t> key_length(std::string_view line)
{
    std::size_t n = 0;
    while (n < line.size()
           && ((line[n] >= 'a' && line[n] <= 'z') || (line[n] >= 'A' && line[n] <= 'Z') || (line[n] >= '0' && line[n] <= '9')
               || line[n] == '_' || line[n] == '-'))
        ++n;
    if (n == 0 || n >= line.size() || line[n] != ':' || (n + 1 < line.size() && line[n + 1] != ' ' && line[n + 1] != '\t'))
        return std::nullopt;
    return n;
}

std::string scalar(std::string_view value)
{
    value = utils::trim_unicode_space(value);
    std::string out;
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                const char next = value[++i];
                unsigned byte = 0;
                if (next == 'x' && i + 2 < value.size()
                    && std::from_chars(value.data() + i + 1, value.data() + i + 3, byte, 16).ptr == value.data() + i + 3) {
                    out += static_cast<char>(byte); // a control character, as the program's export writes it
                    i += 2;
                    continue;
                }
                out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
            } else {
                out += value[i];
            }
        }
        return out;
    }
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        value = value.substr(1, value.size() - 2);
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += value[i];
            if (value[i] == '\'' && i + 1 < value.size() && value[i + 1] == '\'')
                ++i;
        }
        return out;
    }
    return std::string(value);
}

} // namespace

std::optional<FrontBlock> take_front_block(std::string_view& text)
{
    std::string_view rest = text;
    if (rest.starts_with(byte_order_mark))
        rest.remove_prefix(byte_order_mark.size());
    const auto lines = text_lines(rest);
    if (lines.empty() || utils::trim_unicode_space(lines[0]) != "---")
        return std::nullopt;
    FrontBlock front;
    bool keyed = false; // a key stood above: lists and indented lines continue its value
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view t = utils::trim_unicode_space(line);
        if ((t == "---" || t == "...") && keyed) {
            // The text goes on after the closing line.
            const std::size_t end = static_cast<std::size_t>(line.data() + line.size() - rest.data());
            rest.remove_prefix(std::min(rest.size(), end));
            if (rest.starts_with("\r"))
                rest.remove_prefix(1);
            if (rest.starts_with("\n"))
                rest.remove_prefix(1);
            text = rest;
            return front;
        }
        if (t.empty() || (keyed && (line.starts_with(' ') || line.starts_with('\t') || t.starts_with("- "))))
            continue;
        const auto key = key_length(line);
        if (!key)
            return std::nullopt;
        keyed = true;
        const std::string_view name = line.substr(0, *key);
        if (name == "title")
            front.title = scalar(line.substr(*key + 1));
        else if (name == "author")
            front.author = scalar(line.substr(*key + 1));
    }
    return std::nullopt; // never closed: a thematic break, not a front block
}

SectionedText split_text_sections(std::string_view text)
{
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    std::optional<FrontBlock> front = take_front_block(text);
    SectionBuilder builder;
    std::optional<Fence> fence;
    for (const auto line : text_lines(text)) {
        const auto t = utils::trim_unicode_space(line);
        if (fence) {
            if (closes(*fence, t))
                fence.reset();
            builder.line(line);
            continue;
        }
        if ((fence = opening_fence(t))) {
            builder.line(line);
            continue;
        }
        // A lone "#" is the manuscript's scene break, not a heading without a title.
        if (auto h = is_scene_break_line(t) ? std::nullopt : heading_line(t))
            builder.heading(h->level, std::move(h->title));
        else
            builder.line(line);
    }
    SectionedText out = builder.finish();
    out.front = std::move(front);
    return out;
}

} // namespace folvane::commands::import

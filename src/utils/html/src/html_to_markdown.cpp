#include "folvane/utils/html/html_to_markdown.hpp"

#include "html_text.hpp"

#include "folvane/utils/html/markdown_text.hpp"
#include "folvane/utils/unicode_space.hpp"

#include <array>
#include <utility>

namespace folvane::utils::html {

namespace {

std::size_t code_points(std::string_view text)
{
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Whether a bold or an italic run is open, so that a closing tag without its opening
// one writes no marker.
struct Emphasis {
    bool bold = false;
    bool italic = false;
};

// What one tag writes. Names are matched exactly, except for headings, list items and
// images, which match by their beginnings ("h2 id=x", "li class=x", "img src=...").
void convert_tag(std::string_view tag, Emphasis& open, bool for_rendering, std::string& out)
{
    const std::string name = detail::tag_name(tag);
    if (const auto breaks = detail::block_break(name); !breaks.empty()) {
        out += breaks;
        return;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> headings = {{
        {"h1", "# "}, {"h2", "## "}, {"h3", "### "}, {"h4", "#### "}, {"h5", "##### "}, {"h6", "###### "},
    }};
    for (const auto& [prefix, mark] : headings) {
        if (name.starts_with(prefix)) {
            out += mark;
            return;
        }
    }
    if (name == "b" || name == "strong") {
        open.bold = true;
        out += "**";
    } else if (name == "/b" || name == "/strong") {
        if (std::exchange(open.bold, false))
            out += "**";
    } else if (name == "i" || name == "em") {
        open.italic = true;
        out += "_";
    } else if (name == "/i" || name == "/em") {
        if (std::exchange(open.italic, false))
            out += "_";
    } else if (name == "li") {
        out += "- ";
    } else if (name == "blockquote") {
        out += "> ";
    } else if (code_points(name) <= 2) {
        // any other short name ("hr", "ul", "/p" handled above) writes nothing
    } else if (name.starts_with("li")) {
        out += "- ";
    } else if (name.starts_with("img")) {
        out += detail::image_markdown(tag, for_rendering);
    }
}

} // namespace

std::string html_to_markdown(std::string_view html, MarkdownText form)
{
    if (trim_unicode_space(html).empty())
        return {};
    Emphasis open;
    const bool for_rendering = form == MarkdownText::Escaped;
    const auto on_tag = [&](std::string_view tag, std::string& out) { convert_tag(tag, open, for_rendering, out); };
    if (!for_rendering)
        return detail::clean_lines(detail::convert_tags(html, on_tag));
    const auto on_text = [](std::string_view text, std::string& out) {
        append_markdown_text(text, at_line_start(out), out);
    };
    return detail::clean_lines(detail::convert_tags(html, on_tag, on_text));
}

} // namespace folvane::utils::html

// html_to_text.cpp - stored HTML as plain text: block ends as line breaks, images as
// their Markdown lines, every other tag dropped.
#include "folvane/utils/html/html_to_text.hpp"

#include "html_text.hpp"

namespace folvane::utils::html {

std::string html_to_text(std::string_view html)
{
    if (html.empty())
        return {};
    const auto text = detail::convert_tags(html, [](std::string_view tag, std::string& out) {
        const std::string name = detail::tag_name(tag);
        if (const auto breaks = detail::block_break(name); !breaks.empty())
            out += breaks;
        else if (name.starts_with("img"))
            out += detail::image_markdown(tag);
    });
    return detail::clean_lines(text);
}

} // namespace folvane::utils::html

// content_markup.cpp - a section's stored content turned into markup: text starting with
// "<" as HTML, with "{" as a document tree, anything else as nothing.
// A tree that does not parse, or nests too deep, fails with the reader's message.
#include "folvane/utils/tessary_converter/content_markup.hpp"

#include "folvane/utils/unicode_space.hpp"
#include "folvane/utils/json_events.hpp"

#include <nlohmann/json.hpp>

namespace folvane::utils::tessary_converter {

std::expected<std::string, std::string> content_to_markup(std::string_view stored, MarkupImages& images,
                                                          bool recto_chapter_start, std::string_view scene_break_style,
                                                          std::string_view scene_break_custom)
{
    const std::string_view text = trim_unicode_space(stored);
    if (text.starts_with('<')) {
        MarkupContext html{"", "", images, recto_chapter_start}; // one section's HTML keeps the default scene breaks
        return html_to_markup(text, html);
    }
    MarkupContext context{std::string(scene_break_style), std::string(scene_break_custom), images, recto_chapter_start};
    return content_to_markup(text, context);
}

std::expected<std::string, std::string> content_to_markup(std::string_view stored, MarkupContext& context)
{
    const std::string_view text = trim_unicode_space(stored);
    if (text.starts_with('<'))
        return html_to_markup(text, context);
    if (!text.starts_with('{'))
        return std::string();
    // Bounded as it is read. Where the text is not JSON it failed before it nested too
    // deep, so the library's parser, which gives the message, builds nothing deeper.
    auto document = parse_json(text);
    if (!document && document.error() == JsonFault::TooDeep)
        return std::unexpected("Invalid TipTap JSON: nested more than " + std::to_string(max_json_nesting)
                               + " levels deep");
    if (!document) {
        try {
            [[maybe_unused]] const auto parsed = nlohmann::ordered_json::parse(text); // throws: the text is not JSON
        } catch (const nlohmann::ordered_json::parse_error& error) {
            return std::unexpected(std::string("Invalid TipTap JSON: ") + error.what());
        }
        return std::unexpected(std::string("Invalid TipTap JSON"));
    }
    return document_to_markup(*document, context);
}

} // namespace folvane::utils::tessary_converter

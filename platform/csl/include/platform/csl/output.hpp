// output.hpp - the processor's rich text: a small tree the caller maps to its own content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::csl {

enum class FontStyle : std::uint8_t { Normal, Italic, Oblique };
enum class FontVariant : std::uint8_t { Normal, SmallCaps };
enum class FontWeight : std::uint8_t { Normal, Bold, Light };
enum class VerticalAlign : std::uint8_t { Baseline, Superscript, Subscript };
// Inline is no display of its own; the others are the style's display modes.
enum class Display : std::uint8_t { Inline, Block, LeftMargin, RightInline, Indent };

struct Formatting {
    FontStyle font_style = FontStyle::Normal;
    FontVariant font_variant = FontVariant::Normal;
    FontWeight font_weight = FontWeight::Normal;
    bool underline = false;
    VerticalAlign vertical_align = VerticalAlign::Baseline;
    friend bool operator==(const Formatting&, const Formatting&) = default;
};

struct Node {
    enum class Kind : std::uint8_t {
        Text,    // `text` with `formatting`
        Element, // `children` under `display`; `entry` when it stands for one work
        Link,    // `text` with `formatting`, linking to `url`
        Locator, // the caller's own locator of request item `locator_item`, with `formatting`
    };
    Kind kind = Kind::Text;
    std::string text;
    std::string url;
    Formatting formatting;
    Display display = Display::Inline;
    std::optional<std::size_t> entry; // index into the run's items
    std::size_t locator_item = 0;
    std::vector<Node> children;
};

// The text of the nodes without formatting; a locator counts as nothing.
[[nodiscard]] std::string plain_text(std::span<const Node> nodes);

} // namespace platform::csl

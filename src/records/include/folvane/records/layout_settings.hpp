// layout_settings.hpp - the page and typography settings with which a book is laid out.
//
// The member initialisers are the defaults: a 5.5 x 8.5 inch page in 12-point Crimson
// Pro with italic running heads over a rule, page numbers centred in the footer, chapters
// on right-hand pages, asterisk scene breaks and a contents list down to chapters. A
// book's stored settings replace single values of these. Lengths in inches, sizes in
// points. Each field is named by its key in the stored settings; heading_font is given
// under "headingFont".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folvane::records {

struct LayoutSettings {
    double trim_width = 5.5;
    double trim_height = 8.5;
    double margin_top = 0.75;
    double margin_bottom = 0.75;
    double margin_inside = 0.75;
    double margin_outside = 0.6;
    double gutter = 0.13;
    bool header_rule = true;
    std::string font_family = "Crimson Pro";
    std::uint32_t font_size = 12;
    double first_line_indent = 0.2;
    std::uint32_t paragraph_spacing = 0; // 0: no extra space
    std::string header_style = "italic";
    std::string numbering_position = "footer-center";
    double chapter_drop = 2.0;
    double line_height = 1.3;
    std::optional<std::string> heading_font; // none: headings in the body font
    bool recto_chapter_start = true;
    std::string scene_break_style = "asterisks";
    std::string scene_break_custom;
    std::string structure = "part_chapter_section";
    std::string toc_depth = "chapters";
    // The book's language as its row stores it ("en", "cs-CZ"); not a stored layout
    // setting: the exports copy it from the book.
    std::string language;

    friend bool operator==(const LayoutSettings&, const LayoutSettings&) = default;
};

// A fresh record with the defaults; it shares nothing with any other.
[[nodiscard]] inline LayoutSettings default_layout_settings() { return LayoutSettings{}; }

// A book's stored settings text laid over the defaults. Snake-case keys carry inches;
// the camelCase keys of the book settings page carry millimetres ("marginTop") or
// texts ("bodySize": "12", "lineSpacing": "1.5", "trimSize": "trade"). A key that is
// absent or of another JSON kind is passed over for the next key of its field. Never
// fails: a text that is not a JSON object gives the defaults.
[[nodiscard]] LayoutSettings read_layout_settings(std::string_view settings_json);

// The font family that documents for word processors name for the book's text: the
// first of `preferred`, the layout's font family and the default one that is a family
// of its own (a generic CSS family such as "serif" names no font).
[[nodiscard]] std::string book_font_family(const LayoutSettings& layout, std::string_view preferred = {});

// The text of a scene break in the layout's style, for formats that set it as a line of
// text: three spaced asterisks, a dash rule, a fleuron, a blank, or the custom text.
[[nodiscard]] std::string scene_break_mark(const LayoutSettings& layout);

// A font size given as text: decimal digits with an optional leading "+", nothing
// else, and a value that fits 32 bits.
[[nodiscard]] std::optional<std::uint32_t> font_size_from_text(std::string_view text);

// A line spacing given as text: one complete, finite decimal number ("1.5", "-2e1").
[[nodiscard]] std::optional<double> decimal_from_text(std::string_view text);

} // namespace folvane::records

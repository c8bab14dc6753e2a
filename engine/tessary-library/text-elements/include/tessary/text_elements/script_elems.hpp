// script_elems.hpp - sub and super: text set lower or higher and smaller, and smallcaps:
// text in small capitals.
//
// The elements draw nothing themselves. Shown, each styles its body with one internal
// text property (the shift settings, or the small-capitals mode) that shaping reads for
// every run of the body: the font's own glyphs (`subs`, `sups`, `smcp`, `c2sc`) where it
// has them, else, for scripts, glyphs moved and scaled by the settings.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/text_elements/text_internal_props.hpp"

namespace tessary::text {

// The fields of sub and super, the same for both.
// The fields of sub and super, which differ in their docs.
template <ScriptKind Kind>
struct ScriptFields {
    [[no_unique_address]] foundations::ByName by_name{};
    using Fields = ScriptFields;
    static constexpr bool sub = Kind == ScriptKind::Sub;
    foundations::Settable<bool> typographic;
    foundations::Settable<foundations::Smart<layout::Length>> baseline;
    foundations::Settable<foundations::Smart<layout::Length>> size;
    foundations::Content body;
    static constexpr auto members = std::tuple{
        foundations::settable<&Fields::typographic, "typographic", []() -> bool { return true; }>(
            sub ? "Whether to use the font's subscript glyphs where it has them."
                : "Whether to use the font's superscript glyphs where it has them."),
        foundations::settable<&Fields::baseline, "baseline", [] { return foundations::Smart<layout::Length>{}; }>(
            sub ? "The downward baseline shift of synthesized subscripts."
                : "The downward baseline shift of synthesized superscripts; negative to raise."),
        foundations::settable<&Fields::size, "size", [] { return foundations::Smart<layout::Length>{}; }>(
            sub ? "The font size of synthesized subscripts." : "The font size of synthesized superscripts."),
        foundations::field<&Fields::body, "body">(sub ? "The text to display in subscript." : "The text to display in superscript.",
                                        foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
};

struct SubElem {
    using Fields = ScriptFields<ScriptKind::Sub>;
    static constexpr ScriptKind kind = ScriptKind::Sub;
    static constexpr std::string_view debug_name = "SubElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct SuperElem {
    using Fields = ScriptFields<ScriptKind::Super>;
    static constexpr ScriptKind kind = ScriptKind::Super;
    static constexpr std::string_view debug_name = "SuperElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct SmallcapsElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> all;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::all, "all", []() -> bool { return false; }>(
                "Whether upper-case letters become small capitals as well."),
            foundations::field<&Fields::body, "body">(
                "The content to display in small capitals.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "SmallcapsElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// What a shown sub- or superscript puts around its body: its fields, else the styles',
// with lengths turned into ems of the text size in force (a baseline shift negated, so
// that a positive shift raises).
[[nodiscard]] ShiftSettings script_shift_settings(const foundations::Content& script,
                                                  const foundations::StyleChain& styles);
// The body of a sub- or superscript styled with its shift settings.
[[nodiscard]] foundations::Content script_show(const foundations::Content& script,
                                               const foundations::StyleChain& styles);
// The body of a small-capitals element styled with its mode: all letters when `all`.
[[nodiscard]] foundations::Content smallcaps_show(const foundations::Content& smallcaps,
                                                  const foundations::StyleChain& styles);

// The fields of sub and super from a style chain alone.
[[nodiscard]] foundations::Smart<layout::Length> get_sub_baseline(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_sub_size(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_super_baseline(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Smart<layout::Length> get_super_size(const foundations::StyleChain& styles);

} // namespace tessary::text

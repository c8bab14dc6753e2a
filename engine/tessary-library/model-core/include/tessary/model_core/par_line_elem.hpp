// par_line_elem.hpp - par.line: how the lines of paragraphs are numbered.
//
// `set par.line(numbering: "1")` numbers every line; the element is never placed, its
// five fields live only in style lists. The paragraph layout leaves one
// `par-line-marker` on each line with the settings resolved there, and the page layout
// finds the markers to draw the numbers.
#pragma once

#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/introspection/numbering_setting.hpp"

namespace tessary::model {

// Whether the line counter runs through the document or starts again on every page.
enum class LineNumberScope : std::uint8_t { Document = 0, Page = 1 };

// Holds no setting itself: `Fields` has only `by_name`, and each entry of `members` is style-only,
// carrying its value type, its name and the function that makes its default. A setting is
// therefore read from a style chain, which is what `par_line_settings` and
// `par_line_marker_from_styles` take. Their result, `ParLineMarkerElem`, has members for the
// numbering, alignment, margin and clearance but none for the scope, so the scope has to come from
// the styles.
struct ParLineElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // The defaults are captureless lambdas passed as template arguments, which lets the whole
        // tuple be built at compile time. With no set rule the margin is `Start` and the scope
        // `Document`, so the count is not reset between pages.
        static constexpr auto members = std::tuple{
            foundations::style_only<NumberingSetting, "numbering", [] { return NumberingSetting{}; }>(
                "How to number each line."),
            foundations::style_only<foundations::Smart<layout::HAlignment>, "number-align", 
                [] { return foundations::Smart<layout::HAlignment>{}; }>(
                "How to align the line numbers in their margin."),
            foundations::style_only<foundations::OuterHAlignment, "number-margin", 
                [] { return foundations::OuterHAlignment{layout::HAlignment::Start}; }>(
                "The margin the line numbers are placed in."),
            foundations::style_only<foundations::Smart<layout::Length>, "number-clearance", 
                [] { return foundations::Smart<layout::Length>{}; }>(
                "The distance between the line numbers and the text."),
            foundations::style_only<LineNumberScope, "numbering-scope", 
                []() -> LineNumberScope { return LineNumberScope::Document; }>(
                "Whether line numbers run through the document or start again on every page.")};
    };
    static constexpr std::string_view debug_name = "ParLine";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The settings of one numbered line.
struct ParLineMarkerElem {
    // Plain values, not `Settable` ones: they are filled from the styles when the marker is made,
    // so a reader of the marker needs no style chain and later set rules cannot change it.
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        NumberingSetting numbering;
        foundations::Smart<layout::HAlignment> number_align;
        foundations::OuterHAlignment number_margin;
        foundations::Smart<layout::Length> number_clearance;
        // These names are written with underscores, while the matching style entries of
        // `ParLineElem` use hyphens ("number_align" against "number-align"), so a name from one
        // table does not find the entry in the other.
        static constexpr auto members = std::tuple{
            foundations::internal<&Fields::numbering, "numbering">(),
            foundations::internal<&Fields::number_align, "number_align">(),
            foundations::internal<&Fields::number_margin, "number_margin">(),
            foundations::internal<&Fields::number_clearance, "number_clearance">()};
    };
    static constexpr std::string_view debug_name = "ParLineMarker";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The settings of par.line in force, as a marker of a line.
[[nodiscard]] foundations::Content par_line_marker_from_styles(const foundations::StyleChain& styles);
// The same settings as the marker's fields.
[[nodiscard]] ParLineMarkerElem::Fields par_line_settings(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct ChoiceTable<model::LineNumberScope> {
    // The script's spelling of each scope. `to_value` returns these names through `choice_name`,
    // so `Page` reads back as the string "page", while `debug` writes "Page". A new enumerator
    // needs a row here, and the array size in the type must grow with it.
    static constexpr std::array<Choice<model::LineNumberScope>, 2> choices{{
        {"document", "Line numbers run through the whole document and are never reset.",
         model::LineNumberScope::Document},
        {"page", "Line numbers start again at the top of every page.", model::LineNumberScope::Page},
    }};
};

template <>
struct FieldTraits<model::LineNumberScope> {
    [[nodiscard]] static Value to_value(model::LineNumberScope s) { return Value(Str(choice_name(s))); }
    [[nodiscard]] static bool equal(model::LineNumberScope a, model::LineNumberScope b) { return a == b; }
    // Hashes the enumerator's number, 0 for `Document` and 1 for `Page`, so scopes that `equal`
    // tells apart feed different bytes.
    static void hash(platform::memo::SipHasher& h, model::LineNumberScope s) { h.write_u8(static_cast<std::uint8_t>(s)); }
    static void debug(std::string& out, model::LineNumberScope s)
    {
        // Tests for one scope and takes the other for granted, so a third enumerator would need a
        // branch of its own.
        out += s == model::LineNumberScope::Document ? "Document" : "Page";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<model::LineNumberScope>::describe(); }
};

// Makes a bare horizontal alignment usable as a field value, as `number_align` needs inside its
// `Smart`.
template <>
struct FieldTraits<layout::HAlignment> {
    // Scripts see a general alignment value with just its horizontal part given.
    [[nodiscard]] static Value to_value(layout::HAlignment a) { return alignment_value(layout::Alignment::horizontal(a)); }
    [[nodiscard]] static bool equal(layout::HAlignment a, layout::HAlignment b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, layout::HAlignment a) { h.write_u8(static_cast<std::uint8_t>(a)); }
    static void debug(std::string& out, layout::HAlignment a);
    [[nodiscard]] static CastSpec describe() { return Cast<layout::HAlignment>::describe(); }
};

// A wrapper around one `HAlignment`. Its value form and debug text are those of the wrapped
// alignment and its hash is the same byte, so only the type tells the two apart. The description
// comes from the wrapper's own cast instead, because that cast decides which alignments are
// accepted for a margin.
template <>
struct FieldTraits<OuterHAlignment> {
    [[nodiscard]] static Value to_value(OuterHAlignment a) { return FieldTraits<layout::HAlignment>::to_value(a.value); }
    [[nodiscard]] static bool equal(OuterHAlignment a, OuterHAlignment b) { return a.value == b.value; }
    static void hash(platform::memo::SipHasher& h, OuterHAlignment a) { h.write_u8(static_cast<std::uint8_t>(a.value)); }
    static void debug(std::string& out, OuterHAlignment a) { FieldTraits<layout::HAlignment>::debug(out, a.value); }
    [[nodiscard]] static CastSpec describe() { return Cast<OuterHAlignment>::describe(); }
};

} // namespace tessary::foundations

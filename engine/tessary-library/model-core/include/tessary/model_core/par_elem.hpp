// par_elem.hpp - par: one paragraph of inline content.
//
// Realization gathers text, spaces and other inline items into paragraphs; the
// paragraph's settable fields tell the inline layout how to set them: the leading
// between lines and the spacing between paragraphs, justification and its limits, the
// line-break mode, and the indents of the first and of the following lines.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/model_core/justification_limits.hpp"

namespace tessary::model {

// How lines are broken; auto lets the inline layout choose (optimized when justified).
enum class LineBreakMode : std::uint8_t { Simple = 0, Optimized = 1 };

// The indent of the first line: after paragraphs only, or of every paragraph (`all`).
struct FirstLineIndent {
    layout::Length amount;
    bool all = false;
    friend bool operator==(const FirstLineIndent&, const FirstLineIndent&) = default;
};

struct ParElem {
    // The defaults of its settable fields.
    static layout::Length leading_default();
    static layout::Length spacing_default();
    static bool justify_default();
    static foundations::Smart<LineBreakMode> linebreaks_default();
    static FirstLineIndent first_line_indent_default();
    static layout::Length hanging_indent_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<layout::Length> leading;
        foundations::Settable<layout::Length> spacing;
        foundations::Settable<bool> justify;
        foundations::Settable<JustificationLimits> justification_limits;
        foundations::Settable<foundations::Smart<LineBreakMode>> linebreaks;
        foundations::Settable<FirstLineIndent> first_line_indent;
        foundations::Settable<layout::Length> hanging_indent;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::leading, "leading", &leading_default>("The spacing between lines."),
            foundations::settable<&Fields::spacing, "spacing", &spacing_default>(
                "The spacing between paragraphs."),
            foundations::settable<&Fields::justify, "justify", &justify_default>(
                "Whether to justify the lines of the paragraph."),
            foundations::settable<&Fields::justification_limits, "justification-limits", &justification_limits_default>(
                "How far the spaces between words and the letters may shrink or stretch when justifying."),
            foundations::settable<&Fields::linebreaks, "linebreaks", &linebreaks_default>(
                "How to determine the line breaks."),
            foundations::settable<&Fields::first_line_indent, "first-line-indent", &first_line_indent_default>(
                "The indent of the first line of a paragraph."),
            foundations::settable<&Fields::hanging_indent, "hanging-indent", &hanging_indent_default>(
                "The indent of all but the first line of a paragraph."),
            foundations::field<&Fields::body, "body">(
                "The contents of the paragraph.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "ParElem";
    // The ids of the fields that code outside the element reads.
    static constexpr std::uint8_t justify_field = 2;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A paragraph around `body`, its settable fields unset.
[[nodiscard]] foundations::Content content_par(foundations::Content body);

// The leading in force: the innermost set rule's, else 0.65em.
[[nodiscard]] layout::Length get_par_leading(const foundations::StyleChain& styles);
// The spacing between paragraphs in force: the innermost set rule's, else 1.2em.
[[nodiscard]] layout::Length get_par_spacing(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct ChoiceTable<model::LineBreakMode> {
    static constexpr std::array<Choice<model::LineBreakMode>, 2> choices{{
        {"simple", "Determine the line breaks in a simple first-fit style.", model::LineBreakMode::Simple},
        {"optimized",
         "Optimize the line breaks for the whole paragraph. Lines are then more even, and break less often "
         "in awkward places.",
         model::LineBreakMode::Optimized},
    }};
};

template <>
struct FieldTraits<model::LineBreakMode> {
    [[nodiscard]] static Value to_value(model::LineBreakMode m) { return Value(Str(choice_name(m))); }
    [[nodiscard]] static bool equal(model::LineBreakMode a, model::LineBreakMode b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, model::LineBreakMode m) { h.write_u8(static_cast<std::uint8_t>(m)); }
    static void debug(std::string& out, model::LineBreakMode m)
    {
        out += m == model::LineBreakMode::Simple ? "Simple" : "Optimized";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<model::LineBreakMode>::describe(); }
};

template <>
struct FieldTraits<model::FirstLineIndent> {
    // The dictionary (amount: length, all: bool).
    [[nodiscard]] static Value to_value(const model::FirstLineIndent& f);
    [[nodiscard]] static bool equal(const model::FirstLineIndent& a, const model::FirstLineIndent& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const model::FirstLineIndent& f);
    static void debug(std::string& out, const model::FirstLineIndent& f);
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Length), CastSpec::of_kind(ValueKind::Dictionary));
    }
};

// A length indents after paragraphs only; a dictionary gives "amount" (required) and
// "all" (false when left out).
template <>
struct Cast<model::FirstLineIndent> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Length) || v.is(ValueKind::Dictionary);
    }
    [[nodiscard]] static diag::HintedResult<model::FirstLineIndent> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::FirstLineIndent>::describe(); }
};

} // namespace tessary::foundations

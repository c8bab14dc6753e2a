// equation_elem.hpp - equation: the element that every piece of math markup becomes.
//
// The body between dollar signs, inline within a paragraph or a block of its own. Beside
// its six fields the element carries hidden ones holding the math style in force (size,
// variant, cramped, bold, italic, the script percentages and a forced class): no argument sets them; the
// style and size functions and the equation's default styles write them as style
// properties, and math layout and text read them from the style chain.
//
// Realization completes an equation before it is shown (its supplement and locale), gives
// it its default styles (centred, unbreakable and unnumbered lines for a block; the math
// font at weight 450; Display or Text size), steps the equation counter for a numbered
// block, and references and outlines read the completed fields.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/alignment_value.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/introspection/ref_numbering.hpp"
#include "tessary/introspection/ref_settings.hpp"
#include "tessary/math/class_elem.hpp"
#include "tessary/math/math_style.hpp"
#include "tessary/text/text_locale.hpp"

#include <optional>
#include <tuple>

namespace tessary::math {

using introspection::NumberingSetting;
using introspection::SupplementSetting;

// Where the number of a numbered block stands: an outer horizontal part (start, left,
// right or end), a vertical part (top, horizon or bottom), or both.
struct NumberAlign {
    layout::Alignment alignment = layout::Alignment::both(layout::HAlignment::End, layout::VAlignment::Horizon);
    friend bool operator==(const NumberAlign&, const NumberAlign&) = default;
};

// The text language and region in force where the equation stands.
using EquationLocale = text::TextLocale;

struct EquationElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> block;
        foundations::Settable<NumberingSetting> numbering;
        foundations::Settable<NumberAlign> number_align;
        foundations::Settable<SupplementSetting> supplement;  // content once completed
        foundations::Settable<std::optional<foundations::Str>> alt;
        foundations::Content body;
        std::optional<EquationLocale> locale;  // written by the completion
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::block, "block", [] { return false; }>(
                "Whether the equation is displayed as a separate block."),
            foundations::settable<&Fields::numbering, "numbering", [] { return NumberingSetting{}; }>(
                "How to number block-level equations."),
            foundations::settable<&Fields::number_align, "number-align", [] { return NumberAlign{}; }>(
                "The alignment of the equation's number."),
            foundations::settable<&Fields::supplement, "supplement", [] { return SupplementSetting{}; }>(
                "A supplement for the equation."),
            foundations::settable<&Fields::alt, "alt", [] { return std::optional<foundations::Str>(); }>(
                "An alternative description of the mathematical equation."),
            foundations::field<&Fields::body, "body">(
                "The contents of the equation.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::internal<&Fields::locale, "locale">(),
            foundations::hidden<MathSize, "#size", [] { return MathSize::Text; }>("The math size in force."),
            foundations::hidden<std::optional<MathVariant>, "#variant", [] { return std::optional<MathVariant>(); }>(
                "The alphabet of the letters; none for the default one."),
            foundations::hidden<bool, "#cramped", [] { return false; }>(
                "Whether exponents are held lower, as in sub- and superscripts."),
            foundations::hidden<bool, "#bold", [] { return false; }>("Whether the letters are bold."),
            foundations::hidden<std::optional<bool>, "#italic", [] { return std::optional<bool>(); }>(
                "Whether the letters are italic; none for math layout's default rule."),
            foundations::hidden<ScriptScale, "#script-scale", [] { return ScriptScale{}; }>(
                "The percentages of the text size in Script and ScriptScript size."),
            foundations::hidden<std::optional<utils::MathClass>, "#class",
                                [] { return std::optional<utils::MathClass>(); }>(
                "The class that a class element forces on its body; none for the characters' own.")};
    };
    static constexpr std::string_view debug_name = "EquationElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// An equation of `body`, inline or a block, its other fields unset: what math markup makes.
[[nodiscard]] foundations::Content content_equation(bool block, foundations::Content body);

// --- references and outlines (read the completed element's own fields) ---

// The completed supplement's content; the shared empty content for auto, none and a
// function (an equation not completed yet).
[[nodiscard]] foundations::Content equation_ref_supplement(const foundations::Content& equation);
// Always the counter of all equations.
[[nodiscard]] introspection::CounterSubject equation_ref_counter(const foundations::Content& equation);
// The stored numbering; none when the field is none or unset (its default is none).
[[nodiscard]] const introspection::RefNumbering* equation_ref_numbering(const foundations::Content& equation);
// In outlines, and counted, when the equation is a block and numbered.
[[nodiscard]] bool equation_outlined(const foundations::Content& equation);

// --- the style getters of the fields (innermost set rule, else the default) ---
[[nodiscard]] bool get_equation_block(const foundations::StyleChain& styles);
[[nodiscard]] NumberingSetting get_equation_numbering(const foundations::StyleChain& styles);
[[nodiscard]] NumberAlign get_equation_number_align(const foundations::StyleChain& styles);
[[nodiscard]] SupplementSetting get_equation_supplement(const foundations::StyleChain& styles);
[[nodiscard]] const SupplementSetting& get_equation_supplement_ref(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<foundations::Str> get_equation_alt(const foundations::StyleChain& styles);
[[nodiscard]] MathSize get_equation_size(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<MathVariant> get_equation_variant(const foundations::StyleChain& styles);
[[nodiscard]] bool get_equation_cramped(const foundations::StyleChain& styles);
[[nodiscard]] bool get_equation_bold(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<bool> get_equation_italic(const foundations::StyleChain& styles);
[[nodiscard]] ScriptScale get_equation_script_scales(const foundations::StyleChain& styles);
[[nodiscard]] std::optional<utils::MathClass> get_equation_class(const foundations::StyleChain& styles);

// --- the style properties of the hidden fields, for the functions that set them ---
[[nodiscard]] foundations::StyleProperty equation_size_property(MathSize size);
[[nodiscard]] foundations::StyleProperty equation_variant_property(MathVariant variant);
[[nodiscard]] foundations::StyleProperty equation_cramped_property(bool cramped);
[[nodiscard]] foundations::StyleProperty equation_bold_property(bool bold);
[[nodiscard]] foundations::StyleProperty equation_italic_property(bool italic);
[[nodiscard]] foundations::StyleProperty equation_script_scale_property(ScriptScale scale);
[[nodiscard]] foundations::StyleProperty equation_class_property(utils::MathClass math_class);

// Lets the text library read the math size through the equation's fields (the factor of
// em lengths and the "ssty" feature); called once when the standard library is built.
void install_equation_script_sizing() noexcept;

} // namespace tessary::math

namespace tessary::foundations {

template <>
struct FieldTraits<math::NumberAlign> {
    [[nodiscard]] static Value to_value(const math::NumberAlign& a) { return alignment_value(a.alignment); }
    [[nodiscard]] static bool equal(const math::NumberAlign& a, const math::NumberAlign& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const math::NumberAlign& a)
    {
        DynTraits<layout::Alignment>::hash(a.alignment, h);
    }
    static void debug(std::string& out, const math::NumberAlign& a) { DynTraits<layout::Alignment>::debug(a.alignment, out); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(alignment_type()); }
};

// An alignment whose horizontal part, when it has one, is not `center` (every vertical
// part is taken).
template <>
struct Cast<math::NumberAlign> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_alignment(v).has_value(); }
    [[nodiscard]] static diag::HintedResult<math::NumberAlign> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(alignment_type()); }
};

} // namespace tessary::foundations

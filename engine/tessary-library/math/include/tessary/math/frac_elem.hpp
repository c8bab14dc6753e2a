// frac_elem.hpp - frac: a fraction of a numerator over a denominator.
//
// `a/b` in math makes one. Parentheses written around either side group it and are no
// part of it: `(a+b)/c` has the numerator a+b. The record remembers, beside its fields,
// which side was parenthesized, so that a horizontal layout can put them back.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/named_choice.hpp"

#include <array>
#include <vector>

namespace tessary::math {

enum class FracStyle : std::uint8_t { Vertical, Skewed, Horizontal };

struct FracElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content num;
        foundations::Content denom;
        foundations::Settable<FracStyle> style;
        bool num_deparenthesized = false;    // not a registered field
        bool denom_deparenthesized = false;  // not a registered field
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::num, "num">(
                "The fraction's numerator.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::denom, "denom">(
                "The fraction's denominator.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::style, "style", []() -> FracStyle { return FracStyle::Vertical; }>(
                "How the fraction should be laid out."),
            foundations::internal<&Fields::num_deparenthesized, "num_deparenthesized">(),
            foundations::internal<&Fields::denom_deparenthesized, "denom_deparenthesized">()};
    };
    static constexpr std::string_view debug_name = "FracElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A binomial: an upper part over one or more lower parts.
struct BinomElem {
    // Every remaining positional argument, whatever its type, shown as content; none
    // fails with "missing argument: lower" over the whole argument list.
    static diag::SourceResult<std::vector<foundations::Content>> read_lower(foundations::Arguments& args);
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content upper;
        std::vector<foundations::Content> lower;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::upper, "upper">(
                "The binomial's upper index.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::lower, "lower", &read_lower>(
                "The binomial's lower index.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "BinomElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] FracStyle get_frac_style(const foundations::Content& frac, const foundations::StyleChain& styles);

// A fraction as math markup writes it: its style unset, each side's parentheses noted.
[[nodiscard]] foundations::Content content_frac(foundations::Content num, foundations::Content denom,
                                                bool num_deparenthesized, bool denom_deparenthesized);

} // namespace tessary::math

namespace tessary::foundations {

template <>
struct ChoiceTable<math::FracStyle> {
    static constexpr std::array<Choice<math::FracStyle>, 3> choices{{
        {"vertical", "Stacked numerator and denominator with a bar.", math::FracStyle::Vertical},
        {"skewed", "Numerator and denominator separated by a slash.", math::FracStyle::Skewed},
        {"horizontal", "Numerator and denominator placed inline and separated by a slash.",
         math::FracStyle::Horizontal},
    }};
};

template <>
struct FieldTraits<math::FracStyle> {
    [[nodiscard]] static Value to_value(math::FracStyle s) { return Value(Str(choice_name(s))); }
    [[nodiscard]] static bool equal(math::FracStyle a, math::FracStyle b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, math::FracStyle s) { h.write_u8(static_cast<std::uint8_t>(s)); }
    static void debug(std::string& out, math::FracStyle s)
    {
        static constexpr std::array<std::string_view, 3> names{"Vertical", "Skewed", "Horizontal"};
        out += names[static_cast<std::size_t>(s)];
    }
    [[nodiscard]] static CastSpec describe() { return Cast<math::FracStyle>::describe(); }
};

} // namespace tessary::foundations

// accent_elem.hpp - accent: an accent mark over (or under) a base, and the accent
// functions that a called accent symbol runs.
//
// The accent is stored as one character, normalised to its combining mark (accent_cast),
// so that every text standing for one accent leads to the same layout.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/geometry/rel.hpp"
#include "tessary/math/accent_cast.hpp"

namespace tessary::foundations {

template <>
struct Cast<math::Accent> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<math::Accent> cast(Value v) { return math::cast_accent(std::move(v)); }
    [[nodiscard]] static CastSpec describe();
};

template <>
struct FieldTraits<math::Accent> {
    [[nodiscard]] static Value to_value(math::Accent a);
    [[nodiscard]] static bool equal(math::Accent a, math::Accent b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, math::Accent a) { h.write_u64(a.character); }
    static void debug(std::string& out, math::Accent a) { out += math::accent_debug(a); }
    [[nodiscard]] static CastSpec describe() { return Cast<math::Accent>::describe(); }
};

} // namespace tessary::foundations

namespace tessary::math {

struct AccentElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content base;
        Accent accent;
        foundations::Settable<layout::Rel> size;
        foundations::Settable<bool> dotless;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::base, "base">(
                "The base to which the accent is applied.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::accent, "accent">(
                "The accent to apply to the base.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::size, "size", [] { return layout::Rel{layout::Ratio{1.0}, {}}; }>(
                "The size of the accent, relative to the width of the base."),
            foundations::settable<&Fields::dotless, "dotless", [] { return true; }>(
                "Whether to remove the dot on top of lowercase i and j when adding a top accent.")};
    };
    static constexpr std::string_view debug_name = "AccentElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] layout::Rel get_accent_size(const foundations::Content& accent, const foundations::StyleChain& styles);
[[nodiscard]] bool get_accent_dotless(const foundations::Content& accent, const foundations::StyleChain& styles);

// The function a callable symbol names (an accent function, floor or ceil); none for a
// name no function has. Provided to symbol calls when the standard library is built.
[[nodiscard]] const foundations::FuncTable* math_symbol_function(std::string_view name) noexcept;
void install_math_symbol_functions() noexcept;

} // namespace tessary::math

// element_target.hpp - the target element: it exists only so that the compilation target
// ("paged" or "html") travels in the style chain like any other settable field.
//
// It is never shown and bound in no scope; code that needs the target reads the field
// through the style chain in effect.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/named_choice.hpp"

#include <array>
#include <cstdint>

namespace tessary::foundations {

enum class Target : std::uint8_t { Paged = 0, Html = 1 };

template <>
struct ChoiceTable<Target> {
    static constexpr std::array<Choice<Target>, 2> choices{{
        {"paged", "The target that is used for paged, fully laid-out content.", Target::Paged},
        {"html", "The target that is used for HTML export.", Target::Html},
    }};
};

template <>
struct FieldTraits<Target> {
    [[nodiscard]] static Value to_value(Target t) { return Value(t == Target::Html ? "html" : "paged"); }
    [[nodiscard]] static bool equal(Target a, Target b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, Target t) { h.write_u8(static_cast<std::uint8_t>(t)); }
    static void debug(std::string& out, Target t) { out += t == Target::Html ? "Html" : "Paged"; }
    [[nodiscard]] static CastSpec describe() { return Cast<Target>::describe(); }
};

struct TargetElem {
    struct Fields {
        Settable<Target> target;
        static constexpr auto members = std::tuple{FieldMember{"target", &Fields::target}};
    };
    static constexpr std::string_view debug_name = "TargetElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};

} // namespace tessary::foundations

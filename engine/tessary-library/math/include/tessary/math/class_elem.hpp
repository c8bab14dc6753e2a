// class_elem.hpp - class: a math class forced on content, so that a symbol is spaced and
// gets its scripts as if it were, say, a relation.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/casts/math_class_cast.hpp"
#include "tessary/foundations/casts/named_choice.hpp"

namespace tessary::foundations {

// Stands ahead of ClassElem because the registration of its `class_` field needs these traits; the
// hidden class field of the equation uses the same type.
template <>
struct FieldTraits<utils::MathClass> {
    [[nodiscard]] static Value to_value(utils::MathClass c) { return Value(Str(utils::math_class_name(c))); }
    [[nodiscard]] static bool equal(utils::MathClass a, utils::MathClass b) { return a == b; }
    // One byte is written, so enumerators have to stay within 0 to 255; a value of 256 would hash
    // like 0.
    static void hash(platform::memo::SipHasher& h, utils::MathClass c) { h.write_u8(static_cast<std::uint8_t>(c)); }
    static void debug(std::string& out, utils::MathClass c) { out += utils::math_class_name(c); }
    [[nodiscard]] static CastSpec describe() { return Cast<utils::MathClass>::describe(); }
};

} // namespace tessary::foundations

namespace tessary::math {

// Neither field is Settable, so there is no default to fall back on and both must be given. The
// equation's hidden `#class` style carries the forced class to the body.
struct ClassElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        // The underscore avoids the C++ keyword; scripts see the name registered below, `class`.
        utils::MathClass class_;
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::class_, "class">(
                "The class to apply to the content.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::field<&Fields::body, "body">(
                "The content to which the class is applied.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "ClassElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

} // namespace tessary::math

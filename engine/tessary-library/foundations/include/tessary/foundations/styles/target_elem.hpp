// target_elem.hpp - Target: where content is going, carried through the style chain.
//
// The compilation target travels as the one settable field of the internal `target`
// element, so code that behaves differently for HTML asks the styles in force like any
// other field reader. No scope binds the element; only engine code sets the field,
// through the element's set entry.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/casts/named_choice.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace tessary::foundations {

class StyleChain;

enum class Target : std::uint8_t { Paged = 0, Html = 1 };

template <>
struct ChoiceTable<Target> {
    static constexpr std::array<Choice<Target>, 2> choices = {{
        {"paged", "The target that is used for paged, fully laid-out content.", Target::Paged},
        {"html", "The target that is used for HTML export.", Target::Html},
    }};
};

// "paged" or "html".
[[nodiscard]] std::string_view target_name(Target target) noexcept;
// "Paged" or "Html", as debug texts and internal messages print the target.
[[nodiscard]] std::string_view target_debug_name(Target target) noexcept;

// The strings "paged" and "html"; anything else fails with the cast error that lists both.
[[nodiscard]] diag::HintedResult<Target> cast_target(Value value);

template <>
struct FieldTraits<Target> {
    [[nodiscard]] static Value to_value(Target t) { return Value(Str(target_name(t))); }
    [[nodiscard]] static bool equal(Target a, Target b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, Target t) { h.write_u8(static_cast<std::uint8_t>(t)); }
    static void debug(std::string& out, Target t) { out += target_debug_name(t); }
    [[nodiscard]] static CastSpec describe() { return Cast<Target>::describe(); }
};

struct TargetElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Settable<Target> target;  // unset until given or resolved from the styles

        static constexpr auto members = std::tuple{
            settable<&Fields::target, "target", [] { return Target::Paged; }>("The compilation target.")};
    };
    static constexpr std::string_view debug_name = "TargetElem";
    static const FieldTableOf<Fields> fields;
    // The id of `target`, from the table.
    static const std::uint8_t target_field;
    static const ElementTable table;
};

// The target in force: the innermost property of the `target` field, paged when none.
[[nodiscard]] Target target_from_styles(const StyleChain& styles);

// The contextual function "target". It is feature-gated, so no scope binds it by default.
extern const FuncTable target_func;

} // namespace tessary::foundations

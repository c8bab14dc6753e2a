// equation_ref.hpp - the equation element as references and outlines see it.
//
// The fields declared are those the reference and outline operations read (`block`,
// `numbering` and `supplement`, all settable) and the body that math markup gives. The
// rest of the equation element (number alignment, layout and show rule) belongs with the
// math elements.
#pragma once

#include "tessary/introspection/reference_target.hpp"
#include "tessary/introspection/ref_settings.hpp"

#include <tuple>

namespace tessary::introspection {

struct EquationRefElem {
    struct Fields {
        foundations::Settable<bool> block;
        foundations::Settable<NumberingSetting> numbering;
        foundations::Settable<SupplementSetting> supplement;
        foundations::Content body;

        static constexpr auto members = std::tuple{
            foundations::FieldMember<Fields, foundations::Settable<bool>>{"block", &Fields::block},
            foundations::FieldMember<Fields, foundations::Settable<NumberingSetting>>{"numbering", &Fields::numbering},
            foundations::FieldMember<Fields, foundations::Settable<SupplementSetting>>{"supplement",
                                                                                       &Fields::supplement},
            foundations::FieldMember<Fields, foundations::Content>{"body", &Fields::body}};
    };
    static constexpr std::string_view debug_name = "EquationElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// An equation of `body`, inline or a block; its numbering and supplement unset.
[[nodiscard]] foundations::Content content_equation(bool block, foundations::Content body);

// The supplement's content, or the shared empty content (auto, none, a function).
[[nodiscard]] foundations::Content equation_ref_supplement(const foundations::Content& equation);
// Always the counter of all equations.
[[nodiscard]] CounterSubject equation_ref_counter(const foundations::Content& equation);
// The stored numbering; none when the field is none or unset (its default is none).
[[nodiscard]] const RefNumbering* equation_ref_numbering(const foundations::Content& equation);
// In outlines when the equation is a block and numbered.
[[nodiscard]] bool equation_outlined(const foundations::Content& equation);

} // namespace tessary::introspection

// figure_ref.hpp - the figure element as references and outlines see it.
//
// Only the fields that the reference and outline operations read are declared here:
// `caption`, `supplement`, `numbering` and `outlined` (settable) and `counter`
// (synthesized when the figure is completed). The rest of the figure element (its body,
// placement, kind, gap and layout) belongs with the document model.
#pragma once

#include "tessary/introspection/reference_target.hpp"
#include "tessary/introspection/ref_settings.hpp"

#include <tuple>

namespace tessary::introspection {

struct FigureRefElem {
    struct Fields {
        foundations::Settable<CaptionSetting> caption;
        foundations::Settable<SupplementSetting> supplement;
        foundations::Settable<NumberingSetting> numbering;
        foundations::Settable<bool> outlined;
        foundations::Settable<CounterSetting> counter;

        static constexpr auto members = std::tuple{
            foundations::FieldMember<Fields, foundations::Settable<CaptionSetting>>{"caption", &Fields::caption},
            foundations::FieldMember<Fields, foundations::Settable<SupplementSetting>>{"supplement",
                                                                                       &Fields::supplement},
            foundations::FieldMember<Fields, foundations::Settable<NumberingSetting>>{"numbering", &Fields::numbering},
            foundations::FieldMember<Fields, foundations::Settable<bool>>{"outlined", &Fields::outlined},
            foundations::FieldMember<Fields, foundations::Settable<CounterSetting>>{"counter", &Fields::counter}};
    };
    static constexpr std::string_view debug_name = "FigureElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// The supplement's content, or the shared empty content (auto, none, a function).
[[nodiscard]] foundations::Content figure_ref_supplement(const foundations::Content& figure);
// The stored counter; the counter of all figures when the field is unset or none.
[[nodiscard]] CounterSubject figure_ref_counter(const foundations::Content& figure);
// The stored numbering, the shared pattern "1" when unset, none when set to none.
[[nodiscard]] const RefNumbering* figure_ref_numbering(const foundations::Content& figure);
// Not when `outlined` is false; else when it has a caption or is numbered.
[[nodiscard]] bool figure_outlined(const foundations::Content& figure);

} // namespace tessary::introspection

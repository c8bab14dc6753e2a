// ref_elem.hpp - ref: a reference to the element that carries a label.
//
// `@intro` becomes a reference to the label `intro`; `@intro[Chapter]` also gives the
// supplement, the word shown before the number. The supplement is settable.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/foundations/label.hpp"
#include "tessary/model/numbering_setting.hpp"

namespace tessary::model {

struct RefElem {
    struct Fields {
        foundations::Label target;
        foundations::Settable<SupplementSetting> supplement;
        static constexpr auto members = std::tuple{foundations::FieldMember{"target", &Fields::target},
                                                   foundations::FieldMember{"supplement", &Fields::supplement}};
    };
    static constexpr std::string_view debug_name = "RefElem";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A reference to `target`, with the supplement when one is given.
[[nodiscard]] foundations::Content content_ref(foundations::Label target,
                                               std::optional<foundations::Content> supplement = std::nullopt);

} // namespace tessary::model

namespace tessary::foundations {

// A label field: hashed by its name, so that hashes do not depend on the interning order.
template <>
struct FieldTraits<Label> {
    [[nodiscard]] static Value to_value(Label l) { return Value(l); }
    [[nodiscard]] static bool equal(Label a, Label b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, Label l) { h.write_str(label_name(l)); }
    static void debug(std::string& out, Label l) { out += label_repr(l); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Label); }
};

} // namespace tessary::foundations

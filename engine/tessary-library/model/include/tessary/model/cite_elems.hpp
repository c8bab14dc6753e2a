// cite_elems.hpp - cite: a citation of one bibliography entry; cite-group: the
// citations that stand next to each other, which realization gathers into one group so
// that they are formatted together.
#pragma once

#include "tessary/foundations/choice_or_none.hpp"
#include "tessary/foundations/content_or_none.hpp"
#include "tessary/foundations/element_record.hpp"
#include "tessary/model/cite_form.hpp"
#include "tessary/model/ref_elem.hpp"

#include <vector>

namespace tessary::model {

// A citation's form; none keeps the work in the bibliography but shows nothing.
using CiteFormSetting = foundations::ChoiceOrNone<CiteForm>;

struct CiteElem {
    struct Fields {
        foundations::Label key;
        foundations::Settable<foundations::ContentOrNone> supplement;
        foundations::Settable<CiteFormSetting> form;
        static constexpr auto members = std::tuple{foundations::FieldMember{"key", &Fields::key},
                                                   foundations::FieldMember{"supplement", &Fields::supplement},
                                                   foundations::FieldMember{"form", &Fields::form}};
    };
    static constexpr std::string_view debug_name = "CiteElem";
    static constexpr std::uint8_t supplement_field = 1;
    static constexpr std::uint8_t form_field = 2;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct CiteGroup {
    struct Fields {
        std::vector<foundations::Content> children;  // cite contents, in document order
        static constexpr auto members = std::tuple{foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "CiteGroup";
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A citation of `key`, its settable fields unset.
[[nodiscard]] foundations::Content content_cite(foundations::Label key);
// A group of these citations.
[[nodiscard]] foundations::Content content_cite_group(std::vector<foundations::Content> citations);

} // namespace tessary::model

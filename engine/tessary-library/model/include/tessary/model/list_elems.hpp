// list_elems.hpp - the bullet, numbered and term lists that hold the list items.
//
// Markup writes the items one line at a time; realization gathers the items of a run
// into one list, whose `tight` tells whether a paragraph break stood between them. A
// list can also be called with its children, each child becoming an item of its kind.
#pragma once

#include "tessary/foundations/element_record.hpp"

#include <vector>

namespace tessary::model {

struct ListElem {
    struct Fields {
        foundations::Settable<bool> tight;
        std::vector<foundations::Content> children;  // list.item contents
        static constexpr auto members = std::tuple{foundations::FieldMember{"tight", &Fields::tight},
                                                   foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "ListElem";
    static constexpr std::uint8_t tight_field = 0;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct EnumElem {
    struct Fields {
        foundations::Settable<bool> tight;
        std::vector<foundations::Content> children;  // enum.item contents
        static constexpr auto members = std::tuple{foundations::FieldMember{"tight", &Fields::tight},
                                                   foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "EnumElem";
    static constexpr std::uint8_t tight_field = 0;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct TermsElem {
    struct Fields {
        foundations::Settable<bool> tight;
        std::vector<foundations::Content> children;  // terms.item contents
        static constexpr auto members = std::tuple{foundations::FieldMember{"tight", &Fields::tight},
                                                   foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "TermsElem";
    static constexpr std::uint8_t tight_field = 0;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

// A list of these items (each already an item of the list's kind) with `tight` set.
[[nodiscard]] foundations::Content content_list(std::vector<foundations::Content> items, bool tight);
[[nodiscard]] foundations::Content content_enum(std::vector<foundations::Content> items, bool tight);
[[nodiscard]] foundations::Content content_terms(std::vector<foundations::Content> items, bool tight);

// Realization moves the styles that belong to one item of a run into the item: the
// numbered item's body, or the term item's term and description, are wrapped in them.
[[nodiscard]] foundations::Content style_enum_item(foundations::Content item, foundations::Styles styles);
[[nodiscard]] foundations::Content style_term_item(foundations::Content item, foundations::Styles styles);

} // namespace tessary::model

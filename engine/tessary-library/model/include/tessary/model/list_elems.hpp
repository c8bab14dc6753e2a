// list_elems.hpp - the bullet, numbered and term lists that hold the list items.
//
// Markup writes the items one line at a time; realization gathers the items of a run
// into one list, whose `tight` tells whether a paragraph break stood between them. A
// list can also be called with its children, each child becoming an item of its kind.
// The list layout shows each item's body under the styles of `list_item_body_styles` or
// `enum_item_body_styles`, so that a list nested in an item knows how deep it stands and
// which numbers enclose it.
#pragma once

#include "tessary/foundations/element_record.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/bullet_marker.hpp"
#include "tessary/model_core/enum_numbers.hpp"
#include "tessary/introspection/numbering_setting.hpp"

#include <vector>

namespace tessary::model {

struct ListElem {
    struct Fields {
        foundations::Settable<bool> tight;
        foundations::Settable<BulletMarker> marker;
        foundations::Settable<layout::Length> indent;
        foundations::Settable<layout::Length> body_indent;
        foundations::Settable<foundations::Smart<layout::Length>> spacing;
        std::vector<foundations::Content> children;  // list.item contents
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"tight", &Fields::tight}, foundations::FieldMember{"marker", &Fields::marker},
            foundations::FieldMember{"indent", &Fields::indent},
            foundations::FieldMember{"body_indent", &Fields::body_indent},
            foundations::FieldMember{"spacing", &Fields::spacing},
            foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "ListElem";
    static constexpr std::uint8_t tight_field = 0;
    // The style-only nesting depth, summed along the chain; no field of the table.
    static constexpr std::uint8_t depth_field = 6;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct EnumElem {
    struct Fields {
        foundations::Settable<bool> tight;
        foundations::Settable<Numbering> numbering;
        foundations::Settable<foundations::Smart<std::int64_t>> start;  // at least 0
        foundations::Settable<bool> full;
        foundations::Settable<bool> reversed;
        foundations::Settable<layout::Length> indent;
        foundations::Settable<layout::Length> body_indent;
        foundations::Settable<foundations::Smart<layout::Length>> spacing;
        foundations::Settable<layout::Alignment> number_align;
        std::vector<foundations::Content> children;  // enum.item contents
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"tight", &Fields::tight},
            foundations::FieldMember{"numbering", &Fields::numbering},
            foundations::FieldMember{"start", &Fields::start}, foundations::FieldMember{"full", &Fields::full},
            foundations::FieldMember{"reversed", &Fields::reversed},
            foundations::FieldMember{"indent", &Fields::indent},
            foundations::FieldMember{"body_indent", &Fields::body_indent},
            foundations::FieldMember{"spacing", &Fields::spacing},
            foundations::FieldMember{"number_align", &Fields::number_align},
            foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "EnumElem";
    static constexpr std::uint8_t tight_field = 0;
    // The style-only numbers of the enclosing items, joined along the chain.
    static constexpr std::uint8_t parent_numbers_field = 10;
    static const foundations::FieldTableEntry fields[];
    static const foundations::ElementTable table;
};

struct TermsElem {
    struct Fields {
        foundations::Settable<bool> tight;
        foundations::Settable<foundations::Content> separator;
        foundations::Settable<layout::Length> indent;
        foundations::Settable<layout::Length> hanging_indent;
        foundations::Settable<foundations::Smart<layout::Length>> spacing;
        std::vector<foundations::Content> children;  // terms.item contents
        static constexpr auto members = std::tuple{
            foundations::FieldMember{"tight", &Fields::tight},
            foundations::FieldMember{"separator", &Fields::separator},
            foundations::FieldMember{"indent", &Fields::indent},
            foundations::FieldMember{"hanging_indent", &Fields::hanging_indent},
            foundations::FieldMember{"spacing", &Fields::spacing},
            foundations::FieldMember{"children", &Fields::children}};
    };
    static constexpr std::string_view debug_name = "TermsElem";
    static constexpr std::uint8_t tight_field = 0;
    // The style-only flag that content stands inside a term list (a bool); no field of the table.
    static constexpr std::uint8_t in_term_list_field = 6;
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

// --- what the list layout reads ---

// How deeply bullet lists are nested where `styles` stand (0 outside any list item), and
// the styles an item's body is shown under: one level deeper.
[[nodiscard]] std::uint64_t list_depth(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Styles list_item_body_styles();

// The numbers of the enclosing numbered items, and the styles a numbered item's body is
// shown under: those numbers and `number`.
[[nodiscard]] EnumParentNumbers enum_parent_numbers(const foundations::StyleChain& styles);
[[nodiscard]] foundations::Styles enum_item_body_styles(std::uint64_t number);

// The numbers of the list's items where `styles` stand: the items' own numbers (on the
// item, else from the styles of `enum.item`) and the list's start and direction.
[[nodiscard]] std::vector<std::uint64_t> enum_numbers(const foundations::Content& list,
                                                      const foundations::StyleChain& styles);

// The spacing between the items: `spacing`, else the paragraph leading for a tight
// list and the paragraph spacing for another.
[[nodiscard]] layout::Length list_spacing(const foundations::Smart<layout::Length>& spacing, bool tight,
                                          const foundations::StyleChain& styles);

// The weak horizontal spacing of 0.6em between a term and its description, built once.
[[nodiscard]] const foundations::Content& default_term_separator();

} // namespace tessary::model

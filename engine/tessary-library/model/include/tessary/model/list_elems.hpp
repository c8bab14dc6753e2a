// list_elems.hpp - the bullet, numbered and term lists that hold the list items.
//
// Markup writes the items one line at a time; realization gathers the items of a run
// into one list, whose `tight` tells whether a paragraph break stood between them. A
// list can also be called with its children, each child becoming an item of its kind.
// The list layout shows each item's body under the styles of `list_item_body_styles` or
// `enum_item_body_styles`, so that a list nested in an item knows how deep it stands and
// which numbers enclose it.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/geometry/alignment.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/model_core/bullet_marker.hpp"
#include "tessary/model_core/enum_numbers.hpp"
#include "tessary/introspection/numbering_setting.hpp"

#include <vector>

namespace tessary::model {

struct ListElem {
    // The items, each given as content or as an item of this list.
    static diag::SourceResult<std::vector<foundations::Content>> read_children(foundations::Arguments& args);
    // The defaults of its settable fields.
    static bool tight_default();
    static BulletMarker marker_default();
    static layout::Length zero_default();
    static layout::Length half_em_default();
    static foundations::Smart<layout::Length> spacing_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> tight;
        foundations::Settable<BulletMarker> marker;
        foundations::Settable<layout::Length> indent;
        foundations::Settable<layout::Length> body_indent;
        foundations::Settable<foundations::Smart<layout::Length>> spacing;
        std::vector<foundations::Content> children;  // list.item contents
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::tight, "tight", &tight_default>(
                "Whether the items are close together, without paragraph spacing between them."),
            foundations::settable<&Fields::marker, "marker", &marker_default>(
                "The marker before each item: one content, an array cycled by nesting depth, or a function of the depth."),
            foundations::settable<&Fields::indent, "indent", &zero_default>("The indent of each item."),
            foundations::settable<&Fields::body_indent, "body-indent", &half_em_default>(
                "The space between the marker and the body of each item."),
            foundations::settable<&Fields::spacing, "spacing", &spacing_default>(
                "The spacing between the items; auto: the paragraph leading when tight, else the paragraph spacing."),
            foundations::field<&Fields::children, "children", &read_children>(
                "The bullet list's items.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic |
                    foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "ListElem";
    static constexpr std::uint8_t tight_field = 0;
    // The style-only nesting depth, summed along the chain; no field of the table.
    static constexpr std::uint8_t depth_field = 6;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct EnumElem {
    // The items, each given as content or as an item of this list.
    static diag::SourceResult<std::vector<foundations::Content>> read_children(foundations::Arguments& args);
    // The start is an unsigned count.
    static diag::SourceResult<std::optional<foundations::Smart<std::int64_t>>> read_start(foundations::Arguments& args);
    // The defaults of its settable fields.
    static Numbering list_elems_numbering_default();
    static foundations::Smart<std::int64_t> start_default();
    static bool false_default();
    static layout::Alignment number_align_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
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
            foundations::settable<&Fields::tight, "tight", &ListElem::tight_default>(
                "Whether the items are close together, without paragraph spacing between them."),
            foundations::settable<&Fields::numbering, "numbering", &list_elems_numbering_default>(
                "How to number the items: a pattern or a function of the numbers."),
            foundations::settable<&Fields::start, "start", &start_default, &read_start>(
                "The number of the first item; auto: 1, or the number of items when reversed."),
            foundations::settable<&Fields::full, "full", &false_default>(
                "Whether an item's label shows the numbers of the items it is nested in."),
            foundations::settable<&Fields::reversed, "reversed", &false_default>(
                "Whether the items count down."),
            foundations::settable<&Fields::indent, "indent", &ListElem::zero_default>(
                "The indent of each item."),
            foundations::settable<&Fields::body_indent, "body-indent", &ListElem::half_em_default>(
                "The space between the marker and the body of each item."),
            foundations::settable<&Fields::spacing, "spacing", &ListElem::spacing_default>(
                "The spacing between the items; auto: the paragraph leading when tight, else the paragraph spacing."),
            foundations::settable<&Fields::number_align, "number-align", &number_align_default>(
                "How the labels are aligned in their column."),
            foundations::field<&Fields::children, "children", &read_children>(
                "The numbered list's items.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic |
                    foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "EnumElem";
    static constexpr std::uint8_t tight_field = 0;
    // The style-only numbers of the enclosing items, joined along the chain.
    static constexpr std::uint8_t parent_numbers_field = 10;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct TermsElem {
    // The items, each given as content or as an item of this list.
    static diag::SourceResult<std::vector<foundations::Content>> read_children(foundations::Arguments& args);
    // The defaults of its settable fields.
    static foundations::Content separator_default();
    static layout::Length two_em_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Settable<bool> tight;
        foundations::Settable<foundations::Content> separator;
        foundations::Settable<layout::Length> indent;
        foundations::Settable<layout::Length> hanging_indent;
        foundations::Settable<foundations::Smart<layout::Length>> spacing;
        std::vector<foundations::Content> children;  // terms.item contents
        static constexpr auto members = std::tuple{
            foundations::settable<&Fields::tight, "tight", &ListElem::tight_default>(
                "Whether the items are close together, without paragraph spacing between them."),
            foundations::settable<&Fields::separator, "separator", &separator_default>(
                "What stands between a term and its description."),
            foundations::settable<&Fields::indent, "indent", &ListElem::zero_default>(
                "The indent of each item."),
            foundations::settable<&Fields::hanging_indent, "hanging-indent", &two_em_default>(
                "The indent of the lines of an item after its first."),
            foundations::settable<&Fields::spacing, "spacing", &ListElem::spacing_default>(
                "The spacing between the items; auto: the paragraph leading when tight, else the paragraph spacing."),
            foundations::field<&Fields::children, "children", &read_children>(
                "The term list's items.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Variadic |
                    foundations::FieldFlag::Required),
            foundations::hidden<bool, "#in-term-list", [] { return false; }>(
                "Whether content stands inside a term list's item: what the list gives its items' bodies.")};
    };
    static constexpr std::string_view debug_name = "TermsElem";
    static constexpr std::uint8_t tight_field = 0;
    // The style-only flag that content stands inside a term list.
    static constexpr std::uint8_t in_term_list_field = 6;
    static const foundations::FieldTableOf<Fields> fields;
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

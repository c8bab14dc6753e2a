// list_item_elems.cpp - the tables and constructors of the three list items.
#include "tessary/model_core/list_item_elems.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/fallback_field.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr auto positional_required = fnd::FieldFlag::Positional | fnd::FieldFlag::Required;

constexpr fnd::FieldTableOf<ListItemElem::Fields> ListItemElem::fields = fnd::field_table<ListItemElem>();

constexpr fnd::FieldTableOf<EnumItemElem::Fields> EnumItemElem::fields = fnd::field_table<EnumItemElem>();

constexpr fnd::FieldTableOf<TermItemElem::Fields> TermItemElem::fields = fnd::field_table<TermItemElem>();

static_assert(fnd::field_id<EnumItemElem, "number"> == EnumItemElem::number_field);

diag::SourceResult<std::optional<fnd::Smart<std::int64_t>>> EnumItemElem::read_number(fnd::Arguments& args)
{
    auto number = TESSARY_TRY(args.find<fnd::Smart<std::uint64_t>>());
    if (!number)
        return std::nullopt;
    return enum_item_number(*number);
}

namespace {

// Items take part in the tagged structure of the output; realization tags them once they
// are grouped into their list.
constexpr fnd::ElementTable make_list_item_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ListItemElem>(
        "item", "Bullet List Item", "A bullet list item.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

constexpr fnd::ElementTable make_enum_item_table()
{
    fnd::ElementTable t = fnd::declared_element_table<EnumItemElem>(
        "item", "Numbered List Item", "A numbered list item.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

constexpr fnd::ElementTable make_term_item_table()
{
    fnd::ElementTable t = fnd::declared_element_table<TermItemElem>(
        "item", "Term List Item", "A term list item.");
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable ListItemElem::table = make_list_item_table();
constinit const fnd::ElementTable EnumItemElem::table = make_enum_item_table();
constinit const fnd::ElementTable TermItemElem::table = make_term_item_table();

fnd::Content content_list_item(fnd::Content body) { return fnd::content_new<ListItemElem>({.body = std::move(body)}); }

fnd::Content content_enum_item(std::optional<std::int64_t> number, fnd::Content body)
{
    fnd::Settable<fnd::Smart<std::int64_t>> held;
    if (number)
        held = fnd::Smart<std::int64_t>(*number);
    return fnd::content_new<EnumItemElem>({.number = held, .body = std::move(body)});
}

fnd::Smart<std::int64_t> enum_item_number(fnd::Smart<std::uint64_t> number)
{
    // A script integer of zero or more: the count always fits back.
    if (number.is_auto())
        return {};
    return fnd::Smart<std::int64_t>(static_cast<std::int64_t>(number.custom()));
}

fnd::Content content_term_item(fnd::Content term, fnd::Content description)
{
    return fnd::content_new<TermItemElem>({.term = std::move(term), .description = std::move(description)});
}

} // namespace tessary::model

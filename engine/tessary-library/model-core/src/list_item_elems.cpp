// list_item_elems.cpp - the tables and constructors of the three list items.
#include "tessary/model_core/list_item_elems.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/fallback_field.hpp"
#include "tessary/foundations/int_casts.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr auto positional_required = fnd::FieldFlag::Positional | fnd::FieldFlag::Required;

constexpr fnd::FieldTableEntry ListItemElem::fields[] = {
    fnd::stored_field<ListItemElem, &Fields::body>("body", "The item's body.", positional_required),
};

constexpr fnd::FieldTableEntry EnumItemElem::fields[] = {
    // Auto by default: the item continues the numbering of the one before.
    fnd::fallback_field<EnumItemElem, &Fields::number, "number", &fnd::fallback_auto>(
        "The item's number.", static_cast<std::uint64_t>(fnd::FieldFlag::Positional)),
    fnd::stored_field<EnumItemElem, &Fields::body>("body", "The item's body.", positional_required),
};

constexpr fnd::FieldTableEntry TermItemElem::fields[] = {
    fnd::stored_field<TermItemElem, &Fields::term>("term", "The term described by the list item.",
                                                   positional_required),
    fnd::stored_field<TermItemElem, &Fields::description>("description", "The description of the term.",
                                                          positional_required),
};

static_assert(fnd::field_id<EnumItemElem, "number"> == EnumItemElem::number_field);

namespace {

diag::SourceResult<fnd::Content> construct_list_item(fnd::EngineContext&, fnd::Arguments& args)
{
    return content_list_item(TESSARY_TRY(args.expect<fnd::Content>("body")));
}

// The number: the first positional argument that is an integer (unsigned) or auto,
// wherever it stands; the body is the first positional argument left.
diag::SourceResult<fnd::Content> construct_enum_item(fnd::EngineContext&, fnd::Arguments& args)
{
    auto number = TESSARY_TRY(args.find<fnd::Smart<std::uint64_t>>());
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    fnd::Settable<fnd::Smart<std::int64_t>> held;
    if (number)
        held = enum_item_number(*number);
    return fnd::content_new<EnumItemElem>({held, std::move(body)});
}

diag::SourceResult<fnd::Styles> set_enum_item(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    if (auto number = TESSARY_TRY(args.find<fnd::Smart<std::uint64_t>>()))
        fnd::set_field<EnumItemElem, "number">(styles, enum_item_number(*number));
    return styles;
}

diag::SourceResult<fnd::Content> construct_term_item(fnd::EngineContext&, fnd::Arguments& args)
{
    auto term = TESSARY_TRY(args.expect<fnd::Content>("term"));
    auto description = TESSARY_TRY(args.expect<fnd::Content>("description"));
    return content_term_item(std::move(term), std::move(description));
}

// Items take part in the tagged structure of the output; realization tags them once they
// are grouped into their list.
constexpr fnd::ElementTable make_list_item_table()
{
    fnd::ElementTable t = fnd::element_table<ListItemElem>("item", "Bullet List Item", "A bullet list item.",
                                                           ListItemElem::fields);
    t.element_construct = &construct_list_item;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

constexpr fnd::ElementTable make_enum_item_table()
{
    fnd::ElementTable t = fnd::element_table<EnumItemElem>("item", "Numbered List Item", "A numbered list item.",
                                                           EnumItemElem::fields);
    t.element_construct = &construct_enum_item;
    t.element_set = &set_enum_item;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

constexpr fnd::ElementTable make_term_item_table()
{
    fnd::ElementTable t = fnd::element_table<TermItemElem>("item", "Term List Item", "A term list item.",
                                                           TermItemElem::fields);
    t.element_construct = &construct_term_item;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Taggable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable ListItemElem::table = make_list_item_table();
constinit const fnd::ElementTable EnumItemElem::table = make_enum_item_table();
constinit const fnd::ElementTable TermItemElem::table = make_term_item_table();

fnd::Content content_list_item(fnd::Content body) { return fnd::content_new<ListItemElem>({std::move(body)}); }

fnd::Content content_enum_item(std::optional<std::int64_t> number, fnd::Content body)
{
    fnd::Settable<fnd::Smart<std::int64_t>> held;
    if (number)
        held = fnd::Smart<std::int64_t>(*number);
    return fnd::content_new<EnumItemElem>({held, std::move(body)});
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
    return fnd::content_new<TermItemElem>({std::move(term), std::move(description)});
}

} // namespace tessary::model

// list_elems.cpp - the tables, constructors and set entries of the three lists, and the
// casts that turn each child argument into an item.
#include "tessary/model/list_elems.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/array.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/element_styled.hpp"
#include "tessary/foundations/int_casts.hpp"
#include "tessary/foundations/scope.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/model/list_item_elems.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

// One child argument of a list, already turned into an item of that list's kind.
template <typename Item>
struct ItemArg {
    fnd::Content item;
};

} // namespace tessary::model

namespace tessary::foundations {

// A bullet list child: content, an explicit `list.item` taken as it is.
template <>
struct Cast<model::ItemArg<model::ListItemElem>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::ItemArg<model::ListItemElem>> cast(Value v)
    {
        Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        if (content.is(model::ListItemElem::table))
            return model::ItemArg<model::ListItemElem>{std::move(content)};
        return model::ItemArg<model::ListItemElem>{model::content_list_item(std::move(content))};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

// A numbered list child: content (an explicit `enum.item` keeps its number), or an array
// of a number (or auto) and a body.
template <>
struct Cast<model::ItemArg<model::EnumItemElem>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array) || Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::ItemArg<model::EnumItemElem>> cast(Value v)
    {
        if (v.is(ValueKind::Array)) {
            const Array& pair = v.as_array();
            if (pair.size() != 2)
                return std::unexpected(diag::HintedString(Str("array must contain exactly two entries")));
            Smart<std::uint64_t> number = TESSARY_TRY(cast_value<Smart<std::uint64_t>>(*pair.at(0)));
            Content body = TESSARY_TRY(cast_value<Content>(*pair.at(1)));
            std::optional<std::int64_t> given;
            if (!number.is_auto())
                given = static_cast<std::int64_t>(number.custom());
            return model::ItemArg<model::EnumItemElem>{model::content_enum_item(given, std::move(body))};
        }
        Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        if (content.is(model::EnumItemElem::table))
            return model::ItemArg<model::EnumItemElem>{std::move(content)};
        return model::ItemArg<model::EnumItemElem>{model::content_enum_item(std::nullopt, std::move(content))};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Array), CastSpec::of_kind(ValueKind::Content));
    }
};

// A term list child: an explicit `terms.item`, or an array of a term and a description.
template <>
struct Cast<model::ItemArg<model::TermItemElem>> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array) || Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::ItemArg<model::TermItemElem>> cast(Value v)
    {
        if (v.is(ValueKind::Array)) {
            const Array& pair = v.as_array();
            if (pair.size() != 2)
                return std::unexpected(diag::HintedString(Str("array must contain exactly two entries")));
            Content term = TESSARY_TRY(cast_value<Content>(*pair.at(0)));
            Content description = TESSARY_TRY(cast_value<Content>(*pair.at(1)));
            return model::ItemArg<model::TermItemElem>{model::content_term_item(std::move(term), std::move(description))};
        }
        Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        if (!content.is(model::TermItemElem::table))
            return std::unexpected(diag::HintedString(Str("expected term item or array")));
        return model::ItemArg<model::TermItemElem>{std::move(content)};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Array), CastSpec::of_kind(ValueKind::Content));
    }
};

} // namespace tessary::foundations

namespace tessary::model {

namespace {

bool tight_default() { return true; }

constexpr auto children_flags = fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required;

} // namespace

constexpr fnd::FieldTableEntry ListElem::fields[] = {
    fnd::settable_field<ListElem, &Fields::tight, "tight", &tight_default>(
        "Whether the items are close together, without paragraph spacing between them."),
    fnd::stored_field<ListElem, &Fields::children>("children", "The bullet list's items.", children_flags),
};

constexpr fnd::FieldTableEntry EnumElem::fields[] = {
    fnd::settable_field<EnumElem, &Fields::tight, "tight", &tight_default>(
        "Whether the items are close together, without paragraph spacing between them."),
    fnd::stored_field<EnumElem, &Fields::children>("children", "The numbered list's items.", children_flags),
};

constexpr fnd::FieldTableEntry TermsElem::fields[] = {
    fnd::settable_field<TermsElem, &Fields::tight, "tight", &tight_default>(
        "Whether the items are close together, without paragraph spacing between them."),
    fnd::stored_field<TermsElem, &Fields::children>("children", "The term list's items.", children_flags),
};

static_assert(fnd::field_id<ListElem, "tight"> == ListElem::tight_field);
static_assert(fnd::field_id<EnumElem, "tight"> == EnumElem::tight_field);
static_assert(fnd::field_id<TermsElem, "tight"> == TermsElem::tight_field);

namespace {

// `tight` by name, then every positional argument as an item of the list's kind.
template <typename List, typename Item>
diag::SourceResult<fnd::Content> construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto tight = TESSARY_TRY(args.named<bool>("tight"));
    auto children = TESSARY_TRY(args.all<ItemArg<Item>>());
    std::vector<fnd::Content> items;
    items.reserve(children.size());
    for (auto& child : children)
        items.push_back(std::move(child.item));
    return fnd::content_new<List>({tight, std::move(items)});
}

template <typename List>
diag::SourceResult<fnd::Styles> set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<List, bool, "tight">(args, styles)));
    return styles;
}

// The list's scope holds its item element as `item`.
template <typename Item>
fnd::Scope item_scope()
{
    fnd::Scope scope;
    scope.define(fnd::Str("item"), fnd::Value(fnd::Func(Item::table)));
    return scope;
}

template <typename List, typename Item>
constexpr fnd::ElementTable make_table(std::string_view name, std::string_view title, std::string_view docs)
{
    fnd::ElementTable t = fnd::element_table<List>(name, title, docs, List::fields);
    t.element_construct = &construct<List, Item>;
    t.element_set = &set<List>;
    t.element_scope = &item_scope<Item>;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable ListElem::table =
    make_table<ListElem, ListItemElem>("list", "Bullet List", "A bullet list.");
constinit const fnd::ElementTable EnumElem::table =
    make_table<EnumElem, EnumItemElem>("enum", "Numbered List", "A numbered list.");
constinit const fnd::ElementTable TermsElem::table =
    make_table<TermsElem, TermItemElem>("terms", "Term List", "A list of terms and their descriptions.");

fnd::Content content_list(std::vector<fnd::Content> items, bool tight)
{
    return fnd::content_new<ListElem>({tight, std::move(items)});
}

fnd::Content content_enum(std::vector<fnd::Content> items, bool tight)
{
    return fnd::content_new<EnumElem>({tight, std::move(items)});
}

fnd::Content content_terms(std::vector<fnd::Content> items, bool tight)
{
    return fnd::content_new<TermsElem>({tight, std::move(items)});
}

fnd::Content style_enum_item(fnd::Content item, fnd::Styles styles)
{
    // Writing the fields makes the record the item's own and clears its cached hash.
    auto& fields = fnd::content_fields_mut<EnumItemElem>(item);
    fnd::content_styled_with_map_in_place(fields.body, std::move(styles));
    return item;
}

fnd::Content style_term_item(fnd::Content item, fnd::Styles styles)
{
    auto& fields = fnd::content_fields_mut<TermItemElem>(item);
    fnd::content_styled_with_map_in_place(fields.term, styles);
    fnd::content_styled_with_map_in_place(fields.description, std::move(styles));
    return item;
}

} // namespace tessary::model

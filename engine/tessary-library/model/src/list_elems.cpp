// list_elems.cpp - the tables, constructors and set entries of the three lists, and the
// casts that turn each child argument into an item.
#include "tessary/model/list_elems.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model_core/par_elem.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

// One child argument of a list, already turned into an item of that list's kind.
template <typename Item>
struct ItemArg {
    // The wrapper exists to select a Cast specialization: a plain Content argument would use the
    // general cast, which knows nothing of items.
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
        // Without this test an explicit item would be wrapped in a second item.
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
    // This looks only at the kind of the value. An array of the wrong length passes here and is
    // refused in cast.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array) || Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::ItemArg<model::EnumItemElem>> cast(Value v)
    {
        if (v.is(ValueKind::Array)) {
            // pair refers into v, so v must not be moved from until both entries have been read.
            const Array& pair = v.as_array();
            if (pair.size() != 2)
                return std::unexpected(diag::HintedString(Str("array must contain exactly two entries")));
            // The number is cast before the body, so when both entries are wrong the error is the
            // number's. For (3, [a]) the item gets the number 3; for (auto, [a]) it gets an
            // explicit auto, which is not the same as no number: see enum_numbers.
            Smart<std::uint64_t> number = TESSARY_TRY(cast_value<Smart<std::uint64_t>>(*pair.at(0)));
            Content body = TESSARY_TRY(cast_value<Content>(*pair.at(1)));
            return model::ItemArg<model::EnumItemElem>{
                content_new<model::EnumItemElem>({.number = model::enum_item_number(number), .body = std::move(body)})};
        }
        Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        if (content.is(model::EnumItemElem::table))
            return model::ItemArg<model::EnumItemElem>{std::move(content)};
        // Bare content gets no number of its own, so a set rule on the item may still supply one.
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
    // All content passes here, but cast takes only content that is already a term item, since bare
    // content does not say which part is the term.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Array) || Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::ItemArg<model::TermItemElem>> cast(Value v)
    {
        if (v.is(ValueKind::Array)) {
            const Array& pair = v.as_array();
            // The length is checked before at(0) and at(1) are dereferenced, so an empty or
            // one-entry array ends in this error.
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

namespace lay = tessary::layout;



constexpr auto children_flags = fnd::FieldFlag::Positional | fnd::FieldFlag::Variadic | fnd::FieldFlag::Required;

constexpr std::string_view tight_docs = "Whether the items are close together, without paragraph spacing between them.";
constexpr std::string_view indent_docs = "The indent of each item.";
constexpr std::string_view body_indent_docs = "The space between the marker and the body of each item.";
constexpr std::string_view spacing_docs =
    "The spacing between the items; auto: the paragraph leading when tight, else the paragraph spacing.";

} // namespace

constexpr fnd::FieldTableOf<ListElem::Fields> ListElem::fields = fnd::field_table<ListElem>();

bool ListElem::tight_default() { return true; }
BulletMarker ListElem::marker_default() { return default_bullet_marker(); }
lay::Length ListElem::zero_default() { return {}; }
// Half an em is relative to the text: 5pt in 10pt text.
lay::Length ListElem::half_em_default() { return lay::Length{lay::AbsLength(), lay::Em(0.5)}; }
fnd::Smart<lay::Length> ListElem::spacing_default() { return {}; }


constexpr fnd::FieldTableOf<EnumElem::Fields> EnumElem::fields = fnd::field_table<EnumElem>();

// The pattern is a constant, so a failed parse is a fault in the program and is thrown, not
// reported as an error in the user's document.
Numbering EnumElem::list_elems_numbering_default() {
    auto pattern = parse_numbering_pattern("1.");
    if (!pattern)
        throw utils::InternalFault("the numbered list's default pattern does not parse");
    return Numbering(std::move(*pattern));
}
fnd::Smart<std::int64_t> EnumElem::start_default() { return {}; }
bool EnumElem::false_default() { return false; }
// Aligned to the end, numbers of different widths, such as "9." and "10.", finish at the same edge
// next to their bodies.
lay::Alignment EnumElem::number_align_default() { return lay::Alignment::both(lay::HAlignment::End, lay::VAlignment::Top); }


constexpr fnd::FieldTableOf<TermsElem::Fields> TermsElem::fields = fnd::field_table<TermsElem>();
// The named constant must match the field's place in the table. If the fields are reordered, this
// stops the build before a style could be written under the wrong id.
static_assert(fnd::field_id<TermsElem, "#in-term-list"> == TermsElem::in_term_list_field);

fnd::Content TermsElem::separator_default() { return default_term_separator(); }
lay::Length TermsElem::two_em_default() { return lay::Length{lay::AbsLength(), lay::Em(2.0)}; }


static_assert(fnd::field_id<ListElem, "tight"> == ListElem::tight_field);
static_assert(fnd::field_id<EnumElem, "tight"> == EnumElem::tight_field);
static_assert(fnd::field_id<TermsElem, "tight"> == TermsElem::tight_field);
// The depth is not in the field table; it is a style property whose id is the first one past the
// table. A field added to the list without moving depth_field would take the same id, and this
// assertion catches that. The parent numbers of the numbered list follow the same rule.
static_assert(std::size(ListElem::fields) == ListElem::depth_field);
static_assert(std::size(EnumElem::fields) == EnumElem::parent_numbers_field);

namespace {

// Each argument is cast through ItemArg, so what comes back holds items of the wanted kind, in the
// order given. One bad child fails the whole call. No children gives an empty vector, which is not
// an error.
template <typename Item>
diag::SourceResult<std::vector<fnd::Content>> list_elems_read_children(fnd::Arguments& args)
{
    auto children = TESSARY_TRY(args.all<ItemArg<Item>>());
    std::vector<fnd::Content> items;
    items.reserve(children.size());
    for (auto& child : children)
        items.push_back(std::move(child.item));
    return items;
}

// Located, so that queries find a list, and tagged, so that the exported structure holds it.
const void* list_capabilities(fnd::CapabilityId id)
{
    // The marker carries no data; a non-null pointer is itself the answer that the list has the
    // capability. It is static so that the pointer stays valid after the call.
    static constexpr fnd::MarkerOps marker{};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    return nullptr;
}

// The list's scope holds its item element as `item`.
template <typename Item>
fnd::Scope item_scope()
{
    fnd::Scope scope = fnd::Scope::flagged();
    scope.define(fnd::Str("item"), fnd::Value(fnd::Func(Item::table)));
    return scope;
}

// The three lists differ only in their names and item type. The item type decides what `item`
// means in the list's scope, so it must be the type that the list's read_children produces.
template <typename List, typename Item>
constexpr fnd::ElementTable list_elems_make_table(std::string_view name, std::string_view title, std::string_view docs)
{
    fnd::ElementTable t = fnd::declared_element_table<List>(name, title, docs);
    t.element_scope = &item_scope<Item>;
    t.element_capability = &list_capabilities;
    return t;
}

} // namespace

// The three read_children methods share one template, and the item type they pass picks the cast:
// bare content becomes a bullet or numbered item but is refused for a term list.
diag::SourceResult<std::vector<fnd::Content>> ListElem::read_children(fnd::Arguments& args)
{
    return list_elems_read_children<ListItemElem>(args);
}

diag::SourceResult<std::vector<fnd::Content>> EnumElem::read_children(fnd::Arguments& args)
{
    return list_elems_read_children<EnumItemElem>(args);
}

diag::SourceResult<std::vector<fnd::Content>> TermsElem::read_children(fnd::Arguments& args)
{
    return list_elems_read_children<TermItemElem>(args);
}

// A start or an item number: an unsigned count kept as an integer.
diag::SourceResult<std::optional<fnd::Smart<std::int64_t>>> EnumElem::read_start(fnd::Arguments& args)
{
    // Three outcomes are kept apart: no argument gives an empty optional, auto gives a set value
    // that is auto, and a number gives that number. Merging the first two would lose the
    // difference between saying nothing and asking for auto.
    auto given = TESSARY_TRY(args.named<fnd::Smart<std::uint64_t>>("start"));
    if (!given)
        return std::nullopt;
    if (given->is_auto())
        return fnd::Smart<std::int64_t>();
    // Values above the signed range wrap to negative ones here, and enum_numbers converts back the
    // same way. So 2^64 - 1 is held as -1 and read again as 2^64 - 1. Code that reads the field
    // must convert it too before comparing or printing.
    return fnd::Smart<std::int64_t>(static_cast<std::int64_t>(given->custom()));
}

constinit const fnd::ElementTable ListElem::table = list_elems_make_table<ListElem, ListItemElem>(
    "list", "Bullet List", "A bullet list.");
constinit const fnd::ElementTable EnumElem::table = list_elems_make_table<EnumElem, EnumItemElem>(
    "enum", "Numbered List", "A numbered list.");
constinit const fnd::ElementTable TermsElem::table = list_elems_make_table<TermsElem, TermItemElem>(
    "terms", "Term List", "A list of terms and their descriptions.");

// Only the tightness and the children are set. The other fields are left as a new record has them,
// so that the values in force where the list is shown can apply. The same holds for content_enum
// and content_terms.
fnd::Content content_list(std::vector<fnd::Content> items, bool tight)
{
    ListElem::Fields f;
    f.tight = tight;
    f.children = std::move(items);
    return fnd::content_new<ListElem>(std::move(f));
}

fnd::Content content_enum(std::vector<fnd::Content> items, bool tight)
{
    EnumElem::Fields f;
    f.tight = tight;
    f.children = std::move(items);
    return fnd::content_new<EnumElem>(std::move(f));
}

fnd::Content content_terms(std::vector<fnd::Content> items, bool tight)
{
    TermsElem::Fields f;
    f.tight = tight;
    f.children = std::move(items);
    return fnd::content_new<TermsElem>(std::move(f));
}

// The styles go round the body alone; the item's number is left outside them.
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
    // The first call copies the styles and the second moves them. Moving them in the first would
    // leave the description without its styles.
    fnd::content_styled_with_map_in_place(fields.term, styles);
    fnd::content_styled_with_map_in_place(fields.description, std::move(styles));
    return item;
}

// Adds up the depth values found along the chain. Outside a list there are none and the result is
// 0; inside an item of a list that itself stands in an item, two values of 1 give 2.
std::uint64_t list_depth(const fnd::StyleChain& styles)
{
    return fnd::style_chain_fold<std::int64_t>(styles, ListElem::table, ListElem::depth_field, 0,
                                               [](std::int64_t sum, std::int64_t d) { return sum + d; });
}

fnd::Styles list_item_body_styles()
{
    fnd::Styles styles;
    // The value is a step of 1 and not the depth reached, because list_depth sums the steps.
    // Storing the total would count the outer lists twice.
    styles.push(fnd::StyleProperty::make(ListElem::table, ListElem::depth_field, std::int64_t{1}));
    return styles;
}

// Gives the numbers of the enclosing items, outermost first. For an item 2 inside an item 1, the
// fold starts empty, meets {2} and keeps {2}, then meets {1} and appends {2} to it, which gives
// {1, 2}.
EnumParentNumbers enum_parent_numbers(const fnd::StyleChain& styles)
{
    // Innermost first: each outer value goes before what the inner ones gave.
    return fnd::style_chain_fold<EnumParentNumbers>(
        styles, EnumElem::table, EnumElem::parent_numbers_field, EnumParentNumbers{},
        [](EnumParentNumbers inner, EnumParentNumbers outer) {
            outer.numbers.insert(outer.numbers.end(), inner.numbers.begin(), inner.numbers.end());
            return outer;
        });
}

// Holds this item's number only. The numbers of its ancestors are already on the chain and
// enum_parent_numbers joins them, so adding them here would repeat them.
fnd::Styles enum_item_body_styles(std::uint64_t number)
{
    fnd::Styles styles;
    styles.push(fnd::StyleProperty::make(EnumElem::table, EnumElem::parent_numbers_field,
                                         EnumParentNumbers{{number}}));
    return styles;
}

// Builds one entry for each child, in order, and leaves the counting to enum_item_numbers. Each
// child must already be a numbered item, as read_children ensures, because its fields are read as
// such.
std::vector<std::uint64_t> enum_numbers(const fnd::Content& list, const fnd::StyleChain& styles)
{
    const auto& children = fnd::content_fields<EnumElem>(list).children;
    // An item's own number (auto included) wins over the innermost set rule's; auto, or no
    // number at all, continues the count.
    const auto* styled = fnd::style_chain_find<fnd::Smart<std::int64_t>>(styles, EnumItemElem::table,
                                                                        EnumItemElem::number_field);
    std::vector<std::optional<std::uint64_t>> given;
    given.reserve(children.size());
    for (const fnd::Content& item : children) {
        const auto& own = fnd::content_fields<EnumItemElem>(item).number;
        // The test is whether the item has a number set, not whether that number is auto. With a
        // set rule of 5, an item with no number gets 5, while an item with an explicit auto
        // continues the count.
        const fnd::Smart<std::int64_t>* number = own ? &*own : styled;
        if (number && !number->is_auto())
            given.emplace_back(static_cast<std::uint64_t>(number->custom()));
        else
            given.emplace_back(std::nullopt);
    }
    const auto start = fnd::get_field<EnumElem, "start">(list, styles);
    // An auto start is passed on as no first number, so the choice of where to begin falls to
    // enum_item_numbers, which is also told whether the list is reversed.
    const std::optional<std::uint64_t> first =
        start.is_auto() ? std::nullopt : std::optional<std::uint64_t>(static_cast<std::uint64_t>(start.custom()));
    return enum_item_numbers(given, first, fnd::get_field<EnumElem, "reversed">(list, styles));
}

// A given spacing wins whatever the tightness. Otherwise the paragraph values are taken from the
// styles passed in, so these must be the ones in force at the list.
lay::Length list_spacing(const fnd::Smart<lay::Length>& spacing, bool tight, const fnd::StyleChain& styles)
{
    if (!spacing.is_auto())
        return spacing.custom();
    return tight ? get_par_leading(styles) : get_par_spacing(styles);
}

const fnd::Content& default_term_separator()
{
    // Built once, on the first call, and then shared; callers get a reference to the same content.
    // In 10pt text the space is 6pt wide.
    static const fnd::Content separator =
        lay::content_h(lay::Spacing{lay::Rel{lay::Ratio{}, lay::Length{lay::AbsLength(), lay::Em(0.6)}}}, true);
    return separator;
}

} // namespace tessary::model

// field_access_test.cpp - reading settable fields: plainly, folded, style-only and typed,
// with three-state fields and defaults built once.
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/repr.hpp"

#include "element_fixtures.hpp"
#include "style_fixtures.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tessary::foundations {
namespace {

using testing::ChainBuilder;
using testing::leaf;
using layout::Rel;

// Counts calls of caption_default. It is atomic because the default may be built on any of the
// threads started in DefaultsAreBuiltOnceAndSharedByReference, and it is not reset between tests.
std::atomic<int> caption_builds{0};
Str caption_default()
{
    ++caption_builds;
    return Str("a caption long enough to live on the heap");
}
std::int64_t level_default() { return 1; }
std::optional<Str> note_default() { return std::nullopt; }
// Sets the top left corner to zero and leaves the others unset. In a folded result, a zero in the
// top left thus shows that the default took part, while the other corners stay unset unless a rule
// or the element gives them.
CornerRadii radius_default() { return {Rel{}, std::nullopt, std::nullopt, std::nullopt}; }

// A box with a plain field, a folding field, a three-state field and a costly default.
struct BoxElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        Content body;
        Settable<std::int64_t> level;
        Settable<CornerRadii> radius;
        Settable<std::optional<Str>> note;
        Settable<Str> caption;
        static constexpr auto members =
            std::tuple{FieldMember{"body", &Fields::body}, FieldMember{"level", &Fields::level},
                       FieldMember{"radius", &Fields::radius}, FieldMember{"note", &Fields::note},
                       FieldMember{"caption", &Fields::caption}};
    };
    static constexpr std::string_view debug_name = "BoxElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};
// The position in this array is the field's index: body 0, level 1, radius 2, note 3, caption 4.
// The helpers and tests below use these numbers directly, so a new field belongs at the end, or
// the numbers must change with it.
inline constexpr FieldTableEntry BoxElem::fields[] = {
    stored_field<BoxElem, &BoxElem::Fields::body>("body", "", FieldFlag::Positional | FieldFlag::Required),
    settable_field<BoxElem, &BoxElem::Fields::level, "level", &level_default>(""),
    settable_field<BoxElem, &BoxElem::Fields::radius, "radius", &radius_default>(""),
    settable_field<BoxElem, &BoxElem::Fields::note, "note", &note_default>(""),
    settable_field<BoxElem, &BoxElem::Fields::caption, "caption", &caption_default>(""),
};
inline const ElementTable BoxElem::table = element_table<BoxElem>("box", "Box", "", BoxElem::fields);

// A configuration element whose fields live only in the styles.
layout::Length width_default() { return layout::Length{layout::AbsLength::pt(595), {}}; }
struct SheetElem {
    struct Fields {
        [[no_unique_address]] ByName by_name{};
        // The record has no members for width and corners. They exist only in the field table
        // below, and their values only in styles.
        static constexpr auto members = std::tuple{};
    };
    static constexpr std::string_view debug_name = "SheetElem";
    static const FieldTableEntry fields[];
    static const ElementTable table;
};
// The corners share radius_default with the box's radius, so they fold over the same default of a
// zero top left corner.
inline constexpr FieldTableEntry SheetElem::fields[] = {
    style_only_field<SheetElem, layout::Length, "width", &width_default>(""),
    style_only_field<SheetElem, CornerRadii, "corners", &radius_default>(""),
};
inline const ElementTable SheetElem::table = element_table<SheetElem>("sheet", "Sheet", "", SheetElem::fields);

// Taking the whole record as the parameter lets callers name just the fields they set, as in
// box({.body = leaf(), .level = 7}).
Content box(FieldsOf<BoxElem> fields) { return content_new<BoxElem>(std::move(fields)); }

// The 1 is level's index in BoxElem::fields. The value must have the field's own type,
// std::int64_t, because make accepts another type and the typed read fails only later.
StyleProperty level(std::int64_t n) { return StyleProperty::make(BoxElem::table, 1, n); }
StyleProperty radius(CornerRadii r) { return StyleProperty::make(BoxElem::table, 2, r); }

// A length of n points with no relative part, which prints as "0% + 1pt" for n = 1.
Rel field_access_pt(double n) { return Rel{{}, layout::Length{layout::AbsLength::pt(n), {}}}; }
// The order is top left, top right, bottom right, bottom left. An empty argument leaves the corner
// unset, which is not the same as 0: an unset corner is filled from further out, a zero one is
// not.
CornerRadii corners(std::optional<double> tl, std::optional<double> tr, std::optional<double> br,
                    std::optional<double> bl)
{
    auto side = [](std::optional<double> v) { return v ? std::optional<Rel>(field_access_pt(*v)) : std::nullopt; };
    return {side(tl), side(tr), side(br), side(bl)};
}

// Writes "unset" for a missing value, which keeps it apart from "none", the text of a value that
// is present and none.
std::string field_access_shown(const std::optional<Value>& v) { return v ? value_repr(*v) : "unset"; }

TEST(FieldAccess, PlainReads)
{
    using testing::list;
    const auto& entry = BoxElem::fields[1];
    struct Case {
        const char* name;
        std::vector<Styles> lists;  // outermost first
        std::optional<std::int64_t> own;
        std::int64_t want;
    };
    // In the third case the innermost list is empty and is passed over, so the 4 of the middle
    // list wins over the outer 2. The fourth case has an entry with index 1 for the text element,
    // so matching on the index alone would wrongly give 9.
    const Case cases[] = {
        {"no rule: the default", {}, std::nullopt, 1},
        {"later entry of one list wins", {list({level(2), level(3)})}, std::nullopt, 3},
        {"inner list wins", {list({level(2)}), list({level(4)}), list({})}, std::nullopt, 4},
        {"another element's field of the same index is ignored",
         {list({level(2), testing::prop(testing::text_elem, 1, 9)})}, std::nullopt, 2},
        {"the element's own value wins", {list({level(2)})}, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder chain(c.lists);
        Content b = box({.body = leaf(), .level = c.own});
        // The table entry's generic read and the typed get_field take the same value by two
        // routes, so both are checked against one expected number.
        EXPECT_EQ(entry.field_get_or_style(b, chain.chain())->as_int(), c.want);
        EXPECT_EQ((get_field<BoxElem, "level">(b, chain.chain())), c.want);
        // The styles alone: none without a rule, the innermost rule's value otherwise.
        EXPECT_EQ(field_access_shown(entry.field_style_value(chain.chain())),
                  c.lists.empty() ? "unset" : (c.own ? "2" : std::to_string(c.want)));
    }
}

TEST(FieldAccess, FoldedReads)
{
    using testing::list;
    const auto& entry = BoxElem::fields[2];
    struct Case {
        const char* name;
        std::vector<Styles> lists;  // outermost first
        std::optional<CornerRadii> own;
        CornerRadii want;
    };
    // In the second case the lists give (1, 1, 1, 1), then (unset, 2, 2, unset), then (unset,
    // unset, 3, unset). Each corner takes the innermost value set for it, which gives (1, 2, 3,
    // 1). In the last case the element gives 8, the rule 4 and the default 0, and the bottom left
    // stays unset because none of them sets it.
    const Case cases[] = {
        {"no rule: the default", {}, std::nullopt, corners(0, {}, {}, {})},
        {"a fold over three lists: each corner from the innermost list that sets it",
         {list({radius(corners(1, 1, 1, 1))}), list({radius(corners({}, 2, 2, {}))}),
          list({radius(corners({}, {}, 3, {}))})},
         std::nullopt, corners(1, 2, 3, 1)},
        {"within one list the later entry is the inner one",
         {list({radius(corners(5, {}, {}, {})), radius(corners({}, 6, {}, {}))})}, std::nullopt,
         corners(5, 6, {}, {})},
        {"the element's corners win, its unset ones come from the rules",
         {list({radius(corners(1, 1, 1, 1))})}, corners({}, 9, {}, {}), corners(1, 9, 1, 1)},
        {"the default fills what no one sets", {list({radius(corners({}, 4, {}, {}))})}, corners({}, {}, 8, {}),
         corners(0, 4, 8, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder chain(c.lists);
        Content b = box({.body = leaf(), .radius = c.own});
        EXPECT_EQ((get_field<BoxElem, "radius">(b, chain.chain())), c.want);
        EXPECT_EQ(value_repr(*entry.field_get_or_style(b, chain.chain())),
                  value_repr(FieldTraits<CornerRadii>::to_value(c.want)));
        // Storing the resolved value keeps the element's own value and folds otherwise.
        Content stored = b;
        entry.field_store_resolved(stored, chain.chain());
        // An own value is stored back without the rules' corners: (unset, 9, unset, unset) stays
        // so, even where a rule sets 1 on all four. With no own value the field takes the folded
        // style value, with the default included.
        EXPECT_EQ(content_fields<BoxElem>(stored).radius,
                  c.own ? c.own : std::optional<CornerRadii>(get_style<BoxElem, "radius", CornerRadii>(chain.chain())));
        // Fails only if the element had no own radius and b has one now, which would mean the
        // store wrote into the shared record.
        EXPECT_FALSE(content_fields<BoxElem>(b).radius.has_value() && !c.own) << "the first holder was changed";
    }
}

TEST(FieldAccess, GenericStyleValueFoldsOnlyFoldingFields)
{
    using testing::list;
    // Both lists set both fields. The radius folds to (1, 2, unset, unset), with 1 from the outer
    // list and 2 from the inner one, while level does not fold and is simply the inner 3.
    ChainBuilder chain({list({radius(corners(1, 1, {}, {})), level(2)}), list({radius(corners({}, 2, {}, {})), level(3)})});
    // Without the default: corners no rule sets stay unset.
    EXPECT_EQ(field_access_shown(style_chain_field_value(chain.chain(), BoxElem::table, 2)),
              value_repr(FieldTraits<CornerRadii>::to_value(corners(1, 2, {}, {}))));
    EXPECT_EQ(field_access_shown(style_chain_field_value(chain.chain(), BoxElem::table, 1)), "3");
}

TEST(FieldAccess, StyleOnlyFieldsIgnoreTheElement)
{
    using testing::list;
    const auto& width = SheetElem::fields[0];
    const auto& sheet_corners = SheetElem::fields[1];
    Content sheet = content_new<SheetElem>({});
    // A chain without any lists, so each read from it falls back to the default.
    ChainBuilder none({});
    EXPECT_EQ(value_repr(*width.field_get_or_style(sheet, none.chain())), "595pt");
    EXPECT_EQ(value_repr(*width.field_default()), "595pt");

    Styles rules;
    // Adds a rule for the named field to the list, with the value in the field's own type.
    set_field<SheetElem, "width">(rules, layout::Length{layout::AbsLength::pt(420), {}});
    set_field<SheetElem, "corners">(rules, corners({}, 3, {}, {}));
    ChainBuilder chain({rules});
    // Any element may be passed: the field is read from the styles alone.
    EXPECT_EQ(value_repr(*width.field_get_or_style(leaf(), chain.chain())), "420pt");
    EXPECT_EQ((get_style<SheetElem, "width", layout::Length>(chain.chain()).abs.to_pt()), 420);
    // The 3 comes from the rule and the 0 from the default's top left corner, so style-only fields
    // fold as stored ones do.
    EXPECT_EQ((get_style<SheetElem, "corners", CornerRadii>(chain.chain())), corners(0, 3, {}, {}));
    EXPECT_EQ(value_repr(*sheet_corners.field_get_or_style(sheet, chain.chain())),
              value_repr(FieldTraits<CornerRadii>::to_value(corners(0, 3, {}, {}))));
    // The element has nowhere to keep a width, so it never counts as set and has no own value,
    // even though reading it through a chain gives one.
    EXPECT_FALSE(width.field_is_set(sheet));
    EXPECT_EQ(width.field_get(sheet), std::nullopt);
    EXPECT_EQ(field_access_shown(width.field_style_value(none.chain())), "unset");
}

TEST(FieldAccess, ThreeStateFields)
{
    // The outer optional says whether the field was set, the inner one whether the value is a text
    // or none.
    const auto& note = BoxElem::fields[3];
    struct Case {
        const char* name;
        Settable<std::optional<Str>> own;
        const char* get;
        const char* get_or_style;
        const char* debug;
    };
    // The first two cases differ only in the initialiser: std::nullopt leaves the field unset,
    // while an empty std::optional<Str> sets it to none. Both read as "none" with the default, so
    // field_get and the debug text are what tell them apart.
    const Case cases[] = {
        {"unset", std::nullopt, "unset", "none", "None"},
        {"set to none", std::optional<Str>(), "none", "none", "Some(None)"},
        {"set to a text", std::optional<Str>(Str("hi")), "\"hi\"", "\"hi\"", "Some(Some(\"hi\"))"},
    };
    Styles rules;
    set_field<BoxElem, "note">(rules, std::optional<Str>());
    ChainBuilder chain({rules});
    ChainBuilder none({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content b = box({.body = leaf(), .note = c.own});
        EXPECT_EQ(note.field_is_set(b), c.own.has_value());
        EXPECT_EQ(field_access_shown(note.field_get(b)), c.get);
        EXPECT_EQ(field_access_shown(note.field_get_or_style(b, none.chain())), c.get_or_style);
        EXPECT_NE(element_debug_text(b).find(std::string("note: ") + c.debug), std::string::npos)
            << element_debug_text(b);
    }
    // Unset and none differ, though none is the default.
    EXPECT_FALSE(note.field_equal(box({.body = leaf()}), box({.body = leaf(), .note = std::optional<Str>()})));
    // A rule that sets none is still a rule: the style value is none, not unset.
    EXPECT_EQ(field_access_shown(note.field_style_value(chain.chain())), "none");
}

TEST(FieldAccess, DefaultsAreBuiltOnceAndSharedByReference)
{
    ChainBuilder none({});
    Content b = box({.body = leaf()});
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own slot and the vector never
    // reallocates. No lock is needed, and the slots are read only after every thread has been
    // joined.
    std::vector<const Str*> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &get_field_ref<BoxElem, "caption">(b, none.chain()); });
    for (auto& t : threads)
        t.join();
    // The eight reads race for the first use of the default, yet it must be built exactly once. A
    // test that read this default earlier in the same run would not change the count, as the built
    // value is kept.
    EXPECT_EQ(caption_builds.load(), 1);
    for (const Str* p : seen)
        EXPECT_EQ(p, seen[0]);
    // Reading through the styles alone gives the same object as reading through the element, so
    // there is one default for the field and not one for each way of reading it.
    EXPECT_EQ((&get_style_ref<BoxElem, "caption", Str>(none.chain())), seen[0]);
    EXPECT_EQ(field_access_shown(BoxElem::fields[4].field_default()), "\"a caption long enough to live on the heap\"");
    // field_default gave the value without calling caption_default again.
    EXPECT_EQ(caption_builds.load(), 1);

    // A value from the styles or the element is returned in place as well.
    Styles rules;
    set_field<BoxElem, "caption">(rules, Str("from a rule"));
    ChainBuilder chain({rules});
    // The reference points into the property held by the chain's styles, so it must not be used
    // once those are gone. The address check below shows that no copy was made.
    const Str& styled = get_field_ref<BoxElem, "caption">(b, chain.chain());
    EXPECT_EQ(&styled, &style_chain_find_property(chain.chain(), BoxElem::table, 4)->get_unchecked<Str>());
    Content own = box({.body = leaf(), .caption = Str("own")});
    // Here the reference points into the element's own record, at the string inside the optional,
    // and so it depends on the content staying alive.
    EXPECT_EQ((&get_field_ref<BoxElem, "caption">(own, chain.chain())), &*content_fields<BoxElem>(own).caption);
}

TEST(FieldAccess, TypedReadOfAMismatchedPropertyIsAnInternalFault)
{
    // Index 1 is level, which holds an std::int64_t, but a Str is stored under it. Making the
    // property does not fail; the typed read notices the wrong type and throws instead of reading
    // the bits as a number.
    ChainBuilder chain({testing::list({StyleProperty::make(BoxElem::table, 1, Str("not a number"))})});
    Content b = box({.body = leaf()});
    EXPECT_THROW((void)(get_field<BoxElem, "level">(b, chain.chain())), utils::InternalFault);
}

TEST(FieldAccess, StoredTypesPrintAndHashAsStyleValues)
{
    struct Case {
        StyleValue value;
        const char* debug;
    };
    // Smart prints as Auto or Custom(...) and std::optional as None or Some(...), so an unset
    // value and a set one look different in either type.
    const Case cases[] = {
        {StyleValue::of(Smart<layout::Length>()), "Auto"},
        {StyleValue::of(Smart<layout::Length>(layout::Length{layout::AbsLength::pt(2), {}})), "Custom(2pt)"},
        {StyleValue::of(std::optional<bool>()), "None"},
        {StyleValue::of(std::optional<bool>(false)), "Some(false)"},
        {StyleValue::of(Smart<bool>(false)), "Custom(false)"},
        {StyleValue::of(Axes<Rel>{field_access_pt(1), field_access_pt(2)}), "Axes(0% + 1pt, 0% + 2pt)"},
        {StyleValue::of(corners(1, {}, {}, {})), "Corners { top_left: Some(0% + 1pt), top_right: None, bottom_right: None, "
                                                   "bottom_left: None }"},
        {StyleValue::of(0.5), "0.5"},
    };
    std::vector<platform::memo::Hash128> hashes;
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.debug_text(), c.debug);
        platform::memo::SipHasher h;
        c.value.hash(h);
        hashes.push_back(h.finish128());
        // A copy holds the same box and so hashes the same.
        platform::memo::SipHasher again;
        // Hashed with a fresh hasher, because the first one has already taken in the value and
        // would give a different result.
        StyleValue(c.value).hash(again);
        EXPECT_EQ(again.finish128(), hashes.back()) << c.debug;
    }
    // No two of them hash alike: auto and custom differ, and so do two types whose
    // values hold the same bits (none-or-false and auto-or-false).
    for (std::size_t i = 0; i < hashes.size(); ++i)
        for (std::size_t j = i + 1; j < hashes.size(); ++j)
            EXPECT_NE(hashes[i], hashes[j]) << cases[i].debug << " and " << cases[j].debug;
    // Changing only the em part of a point's x changes its hash.
    Axes<Rel> em = {field_access_pt(1), field_access_pt(2)};
    // Only the em part of x is changed; the points and y are the same on both sides, so a hash
    // that skipped the em part would come out equal.
    em.x.abs.em = layout::Em(1);
    platform::memo::SipHasher a, b;
    StyleValue::of(em).hash(a);
    StyleValue::of(Axes<Rel>{field_access_pt(1), field_access_pt(2)}).hash(b);
    EXPECT_NE(a.finish128(), b.finish128());
}

} // namespace
} // namespace tessary::foundations

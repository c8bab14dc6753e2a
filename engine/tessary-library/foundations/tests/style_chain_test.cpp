// style_chain_test.cpp - property lookup, typed and folded reads, and cutting chains.
#include "style_fixtures.hpp"

#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessary::foundations {
namespace {

using testing::ChainBuilder;
using testing::debug_texts;
using testing::list;
using testing::par_elem;
using testing::prop;
using testing::show_rule;
using testing::tag_elem;
using testing::text_elem;

// Turns the pointer result into an optional value, so tests can compare with == and an unset field
// stays distinct from one set to 0.
std::optional<std::int64_t> find_int(const StyleChain& chain, const ElementTable& element, std::uint8_t field)
{
    const std::int64_t* found = style_chain_find<std::int64_t>(chain, element, field);
    return found ? std::optional(*found) : std::nullopt;
}

TEST(StyleChainFindProperty, InnermostLatestWins)
{
    // The field want is empty where the lookup must find nothing, which covers both an empty chain
    // and one whose entries belong to other fields or elements.
    struct Case {
        const char* name;
        std::vector<Styles> lists;  // outermost first
        const ElementTable* element;
        std::uint8_t field;
        std::optional<std::int64_t> want;
    };
    // In the case where an inner list hides an outer one, the innermost list sets only a par field
    // and is passed over. The middle list then supplies 5, and the values 3 and 1 in the outermost
    // list are not reached. Show rules and revocations sit among the properties but must not
    // affect which one is found.
    const std::vector<Case> cases = {
        {"empty chain", {}, &text_elem, 0, std::nullopt},
        {"one empty list", {list({})}, &text_elem, 0, std::nullopt},
        {"later entry of one list", {list({prop(text_elem, 0, 1), prop(text_elem, 0, 2)})}, &text_elem, 0, 2},
        {"inner list hides outer",
         {list({prop(text_elem, 0, 1), prop(text_elem, 1, 9), prop(text_elem, 0, 3), prop(par_elem, 0, 4)}),
          list({prop(text_elem, 0, 5)}), list({prop(par_elem, 2, 6)})},
         &text_elem, 0, 5},
        {"outer list when inner lists lack the field",
         {list({prop(text_elem, 2, 7)}), list({}), list({prop(text_elem, 0, 1)})}, &text_elem, 2, 7},
        {"show rule between two properties",
         {list({prop(text_elem, 0, 1), show_rule(10), prop(text_elem, 0, 2), show_rule(11)})}, &text_elem, 0, 2},
        {"revocation does not hide",
         {list({prop(text_elem, 0, 1)}), list({RecipeIndex{0}})}, &text_elem, 0, 1},
        {"same index of another element", {list({prop(par_elem, 0, 1)})}, &text_elem, 0, std::nullopt},
        {"label field finds only label properties",
         {list({prop(text_elem, 0, 1), prop(text_elem, label_field_id, 8), prop(text_elem, 2, 3)})}, &text_elem,
         label_field_id, 8},
        {"no label property", {list({prop(text_elem, 0, 1)})}, &text_elem, label_field_id, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChainBuilder builder(c.lists);
        EXPECT_EQ(find_int(builder.chain(), *c.element, c.field), c.want);
        // The untyped lookup must agree with the typed one on whether the field is set at all.
        EXPECT_EQ(style_chain_find_property(builder.chain(), *c.element, c.field) != nullptr, c.want.has_value());
    }
}

// Links skip unscanned what their masks say they cannot set: every way of making a link
// must leave it finding each field its entries set, the label among them, however full
// its mask is.
TEST(StyleChainFindProperty, EveryLinkFindsWhatItSetsHoweverMade)
{
    // Three plain fields and the label for two elements. The position in this list doubles as the
    // value stored for the field, so a lookup that lands on the wrong field returns a visibly
    // wrong number.
    const std::vector<std::pair<const ElementTable*, std::uint8_t>> fields = {
        {&text_elem, 0}, {&text_elem, 1}, {&text_elem, 2}, {&text_elem, label_field_id},
        {&par_elem, 0},  {&par_elem, 1},  {&par_elem, 2},  {&par_elem, label_field_id}};
    // Holds a show rule and no property, so whatever a lookup finds must come from the link placed
    // over it, and a miss there must end in nothing.
    Styles outer = list({show_rule(1)});
    const StyleChain base(outer);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto [element, field] = fields[i];
        SCOPED_TRACE(std::string(element->name) + " field " + std::to_string(field));
        // With a single entry the mask of this link describes one field only, the case where the
        // other lookups can skip the link.
        Styles one = list({prop(*element, field, std::int64_t(i))});
        // Sets all eight fields in one list, each to its own index, so that a well-filled mask is
        // tried with the same expected values.
        Styles all;
        for (std::size_t j = 0; j < fields.size(); ++j)
            all.push(prop(*fields[j].first, fields[j].second, std::int64_t(j)));
        const StyleChain alone(one);
        const StyleChain pushed = base.chain(one);
        const StyleChain joined = StyleChain::joined(one.slots(), &base);
        const StyleChain copied = pushed;
        // Starts as a link over the show rule and is then overwritten. If assignment left the old
        // mask in place, lookups would skip the new entries and find nothing.
        StyleChain assigned(outer);
        assigned = pushed;
        const StyleChain full = base.chain(all);
        const std::vector<const StyleChain*> links = {&alone, &pushed, &joined, &copied, &assigned, &full};
        // One expected value serves for all six links, because the full link stores at each field
        // the same index that the one-entry links store.
        for (const StyleChain* link : links)
            EXPECT_EQ(find_int(*link, *element, field), std::int64_t(i));
        // Lookups of the other fields pass a one-entry link over, and fall back to none.
        for (std::size_t j = 0; j < fields.size(); ++j)
            if (j != i)
                EXPECT_EQ(find_int(pushed, *fields[j].first, fields[j].second), std::nullopt);
    }
}

// The values of (element, field) in lookup order, from a scan of every entry of every
// link, with no mask consulted.
std::vector<std::int64_t> scanned_values(const StyleChain& chain, const ElementTable& element, std::uint8_t field)
{
    std::vector<std::int64_t> values;
    // Goes from the innermost link outwards, the order in which a lookup must meet the values.
    for (const StyleChain* link = &chain; link != nullptr; link = link->outer()) {
        const auto entries = link->entries();
        // Reads a list from its last entry to its first, since later entries win. The test before
        // the decrement ends the unsigned index at zero and skips an empty list.
        for (std::size_t i = entries.size(); i-- > 0;)
            if (const StyleProperty* p = entries[i].entry.property(); p != nullptr && p->is_of(element, field))
                values.push_back(p->value.get_unchecked<std::int64_t>());
    }
    return values;
}

// Links full enough that their mask bits land in every word of the mask: each read, the
// first match and every match in order, must agree with a scan of all entries, for the
// fields the links set and for those they do not.
TEST(StyleChainFindProperty, MaskedLookupAgreesWithAFullScan)
{
    // No link sets a property of tag_elem, so its reads must come back empty even where the masks
    // are crowded with bits of the other two elements.
    const std::vector<const ElementTable*> elements = {&text_elem, &par_elem, &tag_elem};
    std::vector<std::uint8_t> fields;
    for (std::uint8_t f = 0; f < 64; ++f)
        fields.push_back(f);
    fields.push_back(label_field_id);

    Styles outer;   // every even field of text and par
    Styles middle;  // empty
    Styles inner;   // every fifth field of text, every third of par
    // Gives each entry its own number, so equal values in the comparisons below mean the same
    // entry was found and not merely one for the same field.
    std::int64_t next = 0;
    // One flag for each word of the mask, raised only by entries of the outer list.
    std::vector<bool> word_used(4, false);
    // The steps overlap on purpose. Field 10 of text is even and a multiple of five, so both lists
    // set it and a walk must give two values. Field 2 is set by the outer list only, field 5 by
    // the inner only, and field 1 by neither.
    for (const std::uint8_t f : fields) {
        for (const ElementTable* element : {&text_elem, &par_elem}) {
            if (f % 2 == 0) {
                outer.push(prop(*element, f, next++));
                word_used[StyleChain::field_bit(*element, f).word] = true;
            }
            // The two elements use different steps, 5 for text and 3 for par, so the same field
            // index is often set for one element and not for the other.
            if (f % (element == &text_elem ? 5 : 3) == 0)
                inner.push(prop(*element, f, next++));
        }
    }
    // The fixture reaches every word of the mask, so no word goes untested.
    EXPECT_EQ(word_used, std::vector<bool>(4, true));

    // The links grow step by step: the outer list alone, then an empty link over it, then the
    // inner list on top. The joined link repeats the last step through the other way of making a
    // link and must read the same.
    const StyleChain a(outer);
    const StyleChain b = a.chain(middle);
    const StyleChain c = b.chain(inner);
    const StyleChain joined = StyleChain::joined(inner.slots(), &b);
    for (const StyleChain* chain : {&a, &b, &c, &joined}) {
        for (const ElementTable* element : elements) {
            for (const std::uint8_t f : fields) {
                SCOPED_TRACE(std::string(element->name) + " field " + std::to_string(f) + " depth " +
                             std::to_string(chain->depth()));
                // The scan is the reference. Its first value is what a single lookup must return,
                // and the whole list is what the walk must visit.
                const std::vector<std::int64_t> want = scanned_values(*chain, *element, f);
                EXPECT_EQ(find_int(*chain, *element, f),
                          want.empty() ? std::nullopt : std::optional<std::int64_t>(want.front()));
                std::vector<std::int64_t> walked;
                // The callback returns true to keep the walk going, so every match is collected
                // and not just the first.
                style_chain_walk(*chain, *element, f, [&](const StyleValue& value) {
                    walked.push_back(value.get_unchecked<std::int64_t>());
                    return true;
                });
                EXPECT_EQ(walked, want);
            }
        }
    }
}

TEST(StyleChainGet, PlainReadFallsBackToTheDefault)
{
    ChainBuilder empty({});
    EXPECT_EQ(style_chain_get<std::int64_t>(empty.chain(), text_elem, 0, 42), 42);
    ChainBuilder set({list({prop(text_elem, 0, 7)})});
    EXPECT_EQ(style_chain_get<std::int64_t>(set.chain(), text_elem, 0, 42), 7);
    // The list sets field 0 of the same element, which must not count for field 1: the default is
    // returned.
    EXPECT_EQ(style_chain_get<std::int64_t>(set.chain(), text_elem, 1, 42), 42);
}

TEST(StyleChainGet, GenericFieldValue)
{
    ChainBuilder builder({list({prop(text_elem, 1, 7)})});
    // This read takes no type argument and returns an optional generic value, so the caller checks
    // for presence first and converts afterwards.
    auto value = style_chain_field_value(builder.chain(), text_elem, 1);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->as_int(), 7);
    EXPECT_FALSE(style_chain_field_value(builder.chain(), text_elem, 0).has_value());
}

// Runs a read and returns the message of the internal fault it throws. A read that throws nothing
// gives "no fault", which then shows up in the failed comparison. Exceptions of other types are
// not caught here and go on to the test framework.
std::string fault_of(auto read)
{
    try {
        read();
    } catch (const utils::InternalFault& fault) {
        return fault.what();
    }
    return "no fault";
}

TEST(StyleChainGet, TypeMismatchIsAnInternalFault)
{
    // Three entries for three outcomes: a string and a boolean that are read back as the wrong
    // type, and an integer at index 9, for which the element has no field name.
    ChainBuilder builder({list({StyleProperty::make(text_elem, 1, Str("en")),
                                StyleProperty::make(text_elem, label_field_id, true),
                                StyleProperty::make(text_elem, 9, std::int64_t{1})})});
    const StyleChain& chain = builder.chain();
    EXPECT_EQ(fault_of([&] { (void)style_chain_get<std::int64_t>(chain, text_elem, 1, 0); }),
              "attempted to read a value of a different type than was written text.lang: \"en\"");
    // The reserved label id has a name in the message too, although it is not an ordinary field
    // index.
    EXPECT_EQ(fault_of([&] { (void)style_chain_find<Str>(chain, text_elem, label_field_id); }),
              "attempted to read a value of a different type than was written text.label: true");
    // A field past the table cannot be named in the message: that is a fault of its own.
    EXPECT_EQ(fault_of([&] { (void)style_chain_find<Str>(chain, text_elem, 9); }),
              "field index 9 is out of bounds for element text");
    // The right type reads fine.
    EXPECT_EQ(*style_chain_find<Str>(chain, text_elem, 1), "en");
}

// Records the order of folding: fold(acc, x) = acc "," x.
Str join(Str acc, Str x) { return Str(acc.str() + "," + x.str()); }

TEST(StyleChainFold, InnerFirstThenOuterThenDefault)
{
    // get_folded starts from the innermost value and adds the default last: "inner", then
    // "inner,middle", then "inner,middle,outer", then the default. The par property in the middle
    // list belongs to another element and is passed over.
    ChainBuilder three({list({StyleProperty::make(text_elem, 0, Str("outer"))}),
                        list({StyleProperty::make(text_elem, 0, Str("middle")), prop(par_elem, 0, 1)}),
                        list({StyleProperty::make(text_elem, 0, Str("inner"))})});
    EXPECT_EQ(style_chain_get_folded<Str>(three.chain(), text_elem, 0, Str("default"), join),
              "inner,middle,outer,default");
    // fold differs only in its start: the given value is the first accumulator, so it comes before
    // the innermost entry and nothing is added at the end.
    EXPECT_EQ(style_chain_fold<Str>(three.chain(), text_elem, 0, Str("start"), join), "start,inner,middle,outer");

    ChainBuilder none({list({prop(par_elem, 0, 1)})});
    // With no entry to fold, the default comes back as it is. A result without a comma shows that
    // join was not called.
    EXPECT_EQ(style_chain_get_folded<Str>(none.chain(), text_elem, 0, Str("default"), join), "default");
    EXPECT_EQ(style_chain_fold<Str>(none.chain(), text_elem, 0, Str("start"), join), "start");

    // Within one list the later entry is the inner one.
    ChainBuilder one({list({StyleProperty::make(text_elem, 0, Str("early")),
                            StyleProperty::make(text_elem, 0, Str("late"))})});
    EXPECT_EQ(style_chain_fold<Str>(one.chain(), text_elem, 0, Str("s"), join), "s,late,early");
}

TEST(StyleChainFold, XorToggleCancelsInPairs)
{
    // Inequality of two booleans is exclusive or, so two true values cancel and a false one
    // changes nothing.
    auto flip = [](bool acc, bool x) { return acc != x; };
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        std::vector<Styles> lists;
        // Each toggle gets a list, and so a link, of its own. For n = 3 the fold goes from true to
        // false to true, and the default false leaves it true, which matches 3 being odd.
        for (int i = 0; i < n; ++i)
            lists.push_back(list({StyleProperty::make(text_elem, 2, true)}));
        ChainBuilder builder(lists);
        EXPECT_EQ(style_chain_get_folded<bool>(builder.chain(), text_elem, 2, false, flip), n % 2 == 1);
    }
}

TEST(StyleChainFold, MismatchIsAnInternalFault)
{
    // The inner string is met before the outer integer, so the read as an integer must fault on
    // "x" although a value of the right type lies further out.
    ChainBuilder builder({list({prop(text_elem, 0, 3)}), list({StyleProperty::make(text_elem, 0, Str("x"))})});
    EXPECT_EQ(fault_of([&] { (void)style_chain_fold<std::int64_t>(builder.chain(), text_elem, 0, 0, std::plus<>()); }),
              "attempted to read a value of a different type than was written text.size: \"x\"");
}

// --- hashing chains ---

TEST(StyleChainHash, EqualListsHashAlikeHoweverPushed)
{
    const Styles a = list({prop(text_elem, 0, 1)});
    const Styles b = list({prop(par_elem, 1, 2), show_rule(3)});
    // Built apart from a with the same content. Chains over the two must hash alike, so the hash
    // has to follow from the entries and not from the address of the list.
    const Styles a_equal = list({prop(text_elem, 0, 1)});
    const Styles b_equal = list({prop(par_elem, 1, 2), show_rule(3)});
    // The same three entries in the same order but in one list. Its hash must differ from that of
    // the two links, so the boundaries between links count.
    const Styles ab = list({prop(text_elem, 0, 1), prop(par_elem, 1, 2), show_rule(3)});
    const Styles empty;
    const StyleChain on_a(a);
    const StyleChain on_a_equal(a_equal);
    const StyleChain on_b(b);
    const StyleChain a_b = on_a.chain(b);
    const StyleChain equal_a_b = on_a_equal.chain(b_equal);
    const StyleChain b_a = on_b.chain(a);
    const StyleChain one_list(ab);
    // An empty link changes no lookup, yet it must change the hash, because the chain has one more
    // link.
    const StyleChain a_empty = on_a.chain(empty);
    const StyleChain joined = StyleChain::joined(b_equal.slots(), &on_a);
    // The field equal says whether the two hashes must match. The cases marked false rely on
    // 128-bit hashes of different input not colliding by chance.
    struct Case {
        const char* name;
        const StyleChain* first;
        const StyleChain* second;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"equal lists in equal order", &a_b, &equal_a_b, true},
        {"a link joined over an equal chain", &joined, &a_b, true},
        {"the same lists in the other order", &a_b, &b_a, false},
        {"one list of the same entries", &a_b, &one_list, false},
        {"an empty link pushed", &a_empty, &on_a, false},
        {"an outer link's list alone", &on_a, &a_b, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(style_chain_hash(*c.first) == style_chain_hash(*c.second), c.equal);
    }
}

// A link keeps the hash of its entries once asked: a copy takes it along, and a link given
// another value takes that value's hash, not the one it kept.
TEST(StyleChainHash, ALinkGivenAnotherValueHashesAsThatValue)
{
    const Styles a = list({prop(text_elem, 0, 1)});
    const Styles b = list({prop(text_elem, 0, 2)});
    const StyleChain on_a(a);
    const StyleChain on_b(b);
    // Asking for both hashes here makes the two links keep them, so the copy and the first
    // assignment below start from links that already hold a hash.
    const platform::memo::Hash128 hash_a = style_chain_hash(on_a);
    const platform::memo::Hash128 hash_b = style_chain_hash(on_b);
    // The two lists differ only in the stored value. If their hashes were equal, a link that
    // wrongly kept its old hash would pass the checks below unnoticed.
    ASSERT_NE(hash_a, hash_b);
    StyleChain link = on_a;
    EXPECT_EQ(style_chain_hash(link), hash_a);
    link = on_b;
    EXPECT_EQ(style_chain_hash(link), hash_b);
    const StyleChain fresh(b);  // never asked before it is assigned
    link = fresh;
    EXPECT_EQ(style_chain_hash(link), hash_b);
    link = on_a;
    // Assignment must bring the entries along with the hash: after going back to the first list,
    // the lookup reads its value 1 and not the 2 from the list before.
    EXPECT_EQ(find_int(link, text_elem, 0), 1);
}

// --- cutting chains ---

TEST(StyleStackSuffix, OutermostTakenLinkFirst)
{
    // The values 1 to 5 number the entries from the outermost list inwards, so the texts below
    // show directly which links were taken and in what order.
    ChainBuilder builder({list({prop(text_elem, 0, 1), prop(text_elem, 0, 2)}), list({prop(text_elem, 0, 3)}),
                          list({prop(text_elem, 0, 4), prop(text_elem, 0, 5)})});
    const StyleChain& chain = builder.chain();
    ASSERT_EQ(chain.depth(), 3u);
    using V = std::vector<std::string>;
    // The number is how many outermost links to leave out. Leaving out one drops the values 1 and
    // 2, and the rest is flattened with the outer entries first.
    EXPECT_EQ(debug_texts(style_stack_suffix(chain, 1)),
              (V{"Set(text.size: 3)", "Set(text.size: 4)", "Set(text.size: 5)"}));
    EXPECT_EQ(debug_texts(style_stack_suffix(chain, 2)), (V{"Set(text.size: 4)", "Set(text.size: 5)"}));
    // Leaving out as many links as the chain has, or more, gives an empty list and not an error.
    EXPECT_TRUE(style_stack_suffix(chain, 3).empty());
    EXPECT_TRUE(style_stack_suffix(chain, 7).empty());
    EXPECT_EQ(debug_texts(style_stack_suffix(chain, 0)), debug_texts(style_stack_flatten(chain)));
    EXPECT_EQ(debug_texts(style_stack_flatten(chain)),
              (V{"Set(text.size: 1)", "Set(text.size: 2)", "Set(text.size: 3)", "Set(text.size: 4)",
                 "Set(text.size: 5)"}));
    EXPECT_TRUE(style_stack_flatten(StyleChain()).empty());
}

TEST(StyleStackSuffix, CopiesStartWithoutHash)
{
    Styles styles = list({prop(text_elem, 0, 1)});
    (void)styles.hash128();  // fills the cached entry hash
    // Makes sure the original really holds a hash. Without that, a zero hash in the copy would
    // prove nothing about the copying.
    ASSERT_NE(styles.slots()[0].hash.load(), platform::memo::Hash128{});
    StyleChain chain(styles);
    Styles flat = style_stack_flatten(chain);
    EXPECT_EQ(flat.slots()[0].hash.load(), platform::memo::Hash128{});
    // The copied entry starts without a hash, and computing it afresh must give the same result
    // because the content is the same.
    EXPECT_EQ(flat.hash128(), styles.hash128());
}

// An element of the kind passed to the trunk function as tag_elem. Its style chains are left out
// when the shared part is worked out.
Content tag() { return content_new<testing::FakeElem<2>>({}); }
// An element of another kind, so its chain does count towards the trunk.
Content item() { return content_new<testing::FakeElem<1>>({}); }

TEST(StyleStackTrunk, SharedOuterPart)
{
    Styles a = list({prop(text_elem, 0, 1)});
    Styles b = list({prop(text_elem, 0, 2)});
    Styles c = list({prop(text_elem, 0, 3)});
    // The chains form a small tree: root holds a, ab and ac branch from it, and abc continues ab.
    // The chain other_root starts from b and shares no link with them.
    const StyleChain root(a);
    const StyleChain ab = root.chain(b);
    const StyleChain abc = ab.chain(c);
    const StyleChain ac = root.chain(c);
    // The same list pushed twice onto the same link gives the same link; an equal list
    // held apart gives another one.
    const StyleChain ab_again = root.chain(b);
    const Styles b_equal = list({prop(text_elem, 0, 2)});
    const StyleChain ab_equal = root.chain(b_equal);
    const StyleChain other_root(b);

    using Pairs = std::vector<std::pair<Content, StyleChain>>;
    // Without any content, or with tags only, there is no chain to start from. That gives no
    // value, which is distinct from the empty chain returned when contents share nothing.
    EXPECT_EQ(style_stack_trunk(Pairs{}, tag_elem), std::nullopt);
    EXPECT_EQ(style_stack_trunk(Pairs{{tag(), abc}, {tag(), ab}}, tag_elem), std::nullopt);
    EXPECT_EQ(style_stack_trunk(Pairs{{item(), abc}}, tag_elem), abc);
    EXPECT_EQ(style_stack_trunk(Pairs{{item(), abc}, {item(), ab}}, tag_elem), ab);
    // The same pair in the other order must give the same trunk, whether the deeper chain comes
    // first or second.
    EXPECT_EQ(style_stack_trunk(Pairs{{item(), ab}, {item(), abc}}, tag_elem), ab);
    // Both chains have the list c on top, but over different outer links, so the top links do not
    // match and only root is shared.
    EXPECT_EQ(style_stack_trunk(Pairs{{item(), abc}, {item(), ac}}, tag_elem), root);
    EXPECT_EQ(style_stack_trunk(Pairs{{item(), ab}, {item(), ab_again}}, tag_elem), ab);
    // Confirms that the two lists are equal by value, so the shorter trunk in the next check can
    // only come from their being separate objects.
    ASSERT_EQ(b_equal, b);
    EXPECT_EQ(style_stack_trunk(Pairs{{item(), ab}, {item(), ab_equal}}, tag_elem), root);
    // A tag's stack does not pull the trunk outwards.
    EXPECT_EQ(style_stack_trunk(Pairs{{tag(), root}, {item(), abc}, {tag(), other_root}, {item(), abc}}, tag_elem),
              abc);
    // Nothing shared at all: the empty chain.
    auto disjoint = style_stack_trunk(Pairs{{item(), abc}, {item(), other_root}}, tag_elem);
    // Must hold before the value is read below. Contents that share nothing still give a chain,
    // and that chain is empty.
    ASSERT_TRUE(disjoint.has_value());
    EXPECT_EQ(*disjoint, StyleChain());
    // An empty chain still counts as one link, so its depth is 1 and not 0.
    EXPECT_EQ(disjoint->depth(), 1u);
}

} // namespace
} // namespace tessary::foundations

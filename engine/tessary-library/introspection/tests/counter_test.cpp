// Counters as values: which counters are the same counter, their hashes and text forms,
// and the cast of a key into a counter subject.
#include "tessary/introspection/counter.hpp"

#include "call_helper.hpp"
#include "selector_fixtures.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/foundations/values/location_value.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::introspection;
using namespace tessary::foundations::testing;
namespace fnd = tessary::foundations;
using fnd::Selector;
using fnd::Value;

// The page element as the document's scope registers it, and a stranger of the same name.
const fnd::ElementTable& page_fixture()
{
    // A function static, so the registered table is one object with a fixed address that lives
    // until the program ends.
    static const fnd::ElementTable t = make_element("page", &locatable_caps);
    register_page_element(t);
    return t;
}

// Same name and capabilities as page_fixture(), but never registered. It shows that the page is
// recognised by its table and not by the name "page".
const fnd::ElementTable& other_page_fixture()
{
    static const fnd::ElementTable t = make_element("page", &locatable_caps);
    return t;
}

Value page() { return counter_value(CounterSubject::page()); }
Value named(std::string_view name) { return counter_value(CounterSubject::str(fnd::Str(name))); }
Value of_selector(Selector s) { return counter_value(CounterSubject::selector(std::move(s))); }
Selector heading() { return Selector::elem(heading_element()); }
// The name must make a valid label, because the result is dereferenced unchecked.
Selector label_sel(std::string_view name) { return Selector::label(*fnd::label_new(name)); }

// Selects headings whose first field, index 0, equals the given value. In the fixture that field
// is level, as the text form heading.where(level: 2) shows.
Selector heading_level(Value level)
{
    fnd::FieldFilters filters;
    filters.push_back({0, std::move(level)});
    return Selector::elem(heading_element(), std::move(filters));
}

TEST(Counter, Identity)
{
    // Two counters are the same when they have the same kind of subject and equal contents: the
    // text "intro" and the label of that name stay apart, as do the page and the text "page".
    // Filter values compare by value, so levels 1 and 1.0 name one counter.
    struct Case {
        const char* name;
        Value a;
        Value b;
        bool equal;
    } cases[] = {
        {"page and page", page(), page(), true},
        {"same text", named("fig"), named("fig"), true},
        {"case differs", named("fig"), named("Fig"), false},
        {"different texts", named("a"), named("b"), false},
        {"text vs label of that text", named("intro"), of_selector(label_sel("intro")), false},
        {"page vs text", page(), named("page"), false},
        {"same element, no filters", of_selector(heading()), of_selector(heading()), true},
        {"filter vs none", of_selector(heading_level(Value(1))), of_selector(heading()), false},
        {"1 vs 1.0 filter values", of_selector(heading_level(Value(1))), of_selector(heading_level(Value(1.0))), true},
        {"other element", of_selector(heading()), of_selector(Selector::elem(figure_element())), false},
        {"before inclusive differs", of_selector(Selector::before(heading(), label_sel("a"), true)),
         of_selector(Selector::before(heading(), label_sel("a"), false)), false},
        // Another dynamic value is simply unequal, whatever it holds.
        {"vs selector value", of_selector(heading()), fnd::selector_value(heading()), false},
        {"vs regex", named("x"), fnd::regex_value(*fnd::Regex::compile("x")), false},
        {"vs location", page(), fnd::location_value({1, 2}), false},
        {"vs string", named("x"), Value("x"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fnd::ops_equal(c.a, c.b), c.equal);
        // Asked in both directions, since equality must not depend on which side holds the counter
        // when the other is a regex, a location or a string.
        EXPECT_EQ(fnd::ops_equal(c.b, c.a), c.equal);
        // Equal values must hash alike, which for 1 and 1.0 means that an integer and a float
        // filter have to give the same hash. Unequal ones are expected to differ, as a chance
        // collision in 128 bits is negligible.
        if (c.equal)
            EXPECT_EQ(fnd::value_hash128(c.a), fnd::value_hash128(c.b));
        else
            EXPECT_NE(fnd::value_hash128(c.a), fnd::value_hash128(c.b));
    }
}

TEST(Counter, TextForms)
{
    // The repr is written the way a script would spell the counter, while the debug form below
    // names the subject's kind and its nested parts.
    EXPECT_EQ(fnd::value_repr(page()), "counter(page)");
    EXPECT_EQ(fnd::value_repr(named("fig")), "counter(\"fig\")");
    EXPECT_EQ(fnd::value_repr(of_selector(heading_level(Value(2)))), "counter(heading.where(level: 2))");
    EXPECT_EQ(fnd::value_debug(page()), "Counter(Page)");
    EXPECT_EQ(fnd::value_debug(named("fig")), "Counter(Str(\"fig\"))");
    EXPECT_EQ(fnd::value_debug(of_selector(heading())), "Counter(Selector(Elem(heading, None)))");
    EXPECT_EQ(counter_type().name, "counter");
    EXPECT_EQ(counter_type().title, "Counter");
    // Compares addresses: a counter value must refer to the very type object that counter_type()
    // returns, not to an equal one.
    EXPECT_EQ(&page().type(), &counter_type());
}

// Gives the subject's debug text or the error message as one string, so that accepted and refused
// keys fit in the same table.
std::string subject_outcome(Value v)
{
    auto r = counter_subject_from_value(std::move(v));
    if (!r)
        return "error: " + std::string(r.error().message().view());
    return "ok: " + r->debug();
}

TEST(Counter, SubjectFromValue)
{
    // Strings and symbols become names, the rest selectors, apart from the registered page
    // element. A selector is refused when what it matches cannot be located: a regex matches text,
    // so it gives the same error as the text element. A function has to be an element function,
    // and an integer is no key at all. Building the rows calls page_fixture(), so the page is
    // registered before the loop casts the first key.
    struct Case {
        const char* name;
        Value input;
        std::string expected;
    } cases[] = {
        {"string", Value("fig"), "ok: Str(\"fig\")"},
        {"symbol", Value(fnd::Symbol::single("x")), "ok: Str(\"x\")"},
        {"label", Value(*fnd::label_new("intro")), "ok: Selector(Label(Label(\"intro\")))"},
        {"location", fnd::location_value({5, 0}), "ok: Selector(Location(Location(5)))"},
        {"selector", fnd::selector_value(heading()), "ok: Selector(Elem(heading, None))"},
        {"not locatable", fnd::selector_value(Selector::elem(text_element())), "error: text is not locatable"},
        {"regex", fnd::regex_value(*fnd::Regex::compile("a+")), "error: text is not locatable"},
        {"plain function", Value(fnd::Func(fnd::regex_constructor)), "error: expected element"},
        {"page element", Value(fnd::Func(page_fixture())), "ok: Page"},
        {"another element named page", Value(fnd::Func(other_page_fixture())), "ok: Selector(Elem(page, None))"},
        {"element function", Value(fnd::Func(heading_element())), "ok: Selector(Elem(heading, None))"},
        {"element not locatable", Value(fnd::Func(text_element())), "error: text is not locatable"},
        {"element hidden from queries", Value(fnd::Func(place_element())), "error: place is not locatable"},
        {"integer", Value(1), "error: expected string, label, function, location, or selector, found integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(subject_outcome(c.input), c.expected);
    }
}

TEST(Counter, SubjectValueReadsBackAsItsKey)
{
    // Called before anything else because it registers the page element, which the page counter's
    // key is compared with below.
    const fnd::ElementTable& page = page_fixture();
    struct Case {
        const char* name;
        // The subject on its way out to a value; the key beside it is what a script would have
        // passed to get this counter.
        CounterSubject subject;
        Value key;
    } cases[] = {
        {"page", CounterSubject::page(), Value(fnd::Func(page))},
        {"selector", CounterSubject::selector(heading()), fnd::selector_value(heading())},
        {"name", CounterSubject::str(fnd::Str("fig")), Value("fig")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Named subjects give back a string, selectors a selector value, and the page its element
        // function, since a plain text "page" would name a different counter.
        const Value key = counter_subject_value(c.subject);
        // Compared with the language's own equality, and the repr is printed on failure to show
        // which key came out instead.
        EXPECT_TRUE(fnd::ops_equal(key, c.key)) << fnd::value_repr(key);
        // The key casts back to the same counter.
        EXPECT_EQ(subject_outcome(key), "ok: " + c.subject.debug());
    }
}

} // namespace

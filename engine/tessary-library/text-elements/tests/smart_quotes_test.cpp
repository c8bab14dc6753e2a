// Smart quotes: the marks of each language, custom marks and their casts, the element's
// fields; and the line break's one field read through set rules.
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/smart_quotes_lang.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"

#include "element_calls.hpp"
#include "value_builders.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/text/lang_text_fields.hpp"

#include <gtest/gtest.h>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;
using fnd::testing::array_of;
using fnd::testing::dict_of;

// The four marks joined: single open, single close, double open, double close.
std::string marks(const LanguageQuotes& q)
{
    // The views are copied into strings because string views cannot be joined with +. Single marks
    // come before double ones here, the reverse of the argument order of custom().
    return std::string(q.single_open.view()) + " " + std::string(q.single_close.view()) + " | " +
           std::string(q.double_open.view()) + " " + std::string(q.double_close.view());
}

// Builds custom marks for one or both kinds. A kind passed as nullopt stays at its automatic
// setting, so the marks of the language still apply to it.
SmartQuoteDict custom(std::optional<SmartQuoteSet> double_, std::optional<SmartQuoteSet> single)
{
    SmartQuoteDict d;
    if (double_)
        d.double_ = fnd::Smart<SmartQuoteSet>(*double_);
    if (single)
        d.single = fnd::Smart<SmartQuoteSet>(*single);
    return d;
}

TEST(SmartQuotesForLang, ChoosesByLanguageRegionAndAlternative)
{
    // A region can change the marks or switch off the alternative: de with CH gives guillemets
    // without asking for it, and de with LI ignores the alternative flag. French puts narrow
    // no-break spaces (U+202F) inside its guillemets, so they are part of the expected marks.
    // Languages without an entry of their own get the default curly marks, which run the other way
    // for right-to-left ones such as fa.
    const struct {
        const char* lang;
        const char* region;
        bool alternative;
        // An unset optional means no custom marks at all. A set one replaces the marks kind by
        // kind: custom double parentheses in German leave the single marks at ‚ ‘.
        std::optional<SmartQuoteDict> quotes;
        const char* expected;
    } cases[] = {
        {"de", "", false, {}, "‚ ‘ | „ “"},
        {"de", "", true, {}, "› ‹ | » «"},
        {"de", "CH", false, {}, "‹ › | « »"},
        {"de", "LI", true, {}, "‚ ‘ | „ “"},
        {"de", "AT", false, {}, "‚ ‘ | „ “"},
        {"cs", "", false, {}, "‚ ‘ | „ “"},
        {"da", "", true, {}, "› ‹ | » «"},
        {"fr", "", false, {}, "“ ” | «\u202F \u202F»"},
        {"fr", "", true, {}, "‘ ’ | “ ”"},
        {"fr", "CA", false, {}, "“ ” | «\u202F \u202F»"},
        {"fr", "CH", false, {}, "‹\u202F \u202F› | «\u202F \u202F»"},
        {"lt", "", true, {}, "‚ ‘ | „ “"},
        {"sv", "", false, {}, "’ ’ | ” ”"},
        {"fi", "", true, {}, "’ ’ | » »"},
        {"bs", "", true, {}, "’ ’ | ” ”"},
        {"it", "", true, {}, "‘ ’ | “ ”"},
        {"la", "", true, {}, "“ ” | «\u202F \u202F»"},
        {"es", "", false, {}, "“ ” | « »"},
        {"es", "ES", false, {}, "“ ” | « »"},
        {"es", "MX", false, {}, "‘ ’ | “ ”"},
        {"pl", "", false, {}, "’ ’ | „ ”"},
        {"nb", "", true, {}, "‚ ‘ | „ “"},
        {"no", "", false, {}, "’ ’ | « »"},
        {"ru", "", true, {}, "„ “ | « »"},
        {"uk", "", false, {}, "“ ” | « »"},
        {"el", "", false, {}, "‘ ’ | « »"},
        {"he", "", false, {}, "’ ’ | ” ”"},
        {"hr", "", false, {}, "‘ ’ | „ ”"},
        {"bg", "", false, {}, "’ ’ | „ “"},
        {"ar", "", false, {}, "’ ‘ | « »"},
        {"ar", "", true, {}, "’ ‘ | ” “"},
        {"fa", "", false, {}, "’ ‘ | ” “"}, // the default marks of a right-to-left language
        {"en", "", true, {}, "‘ ’ | “ ”"},
        {"deu", "", false, {}, "‘ ’ | “ ”"}, // a three-letter code: the default marks
        {"de", "", false, custom(SmartQuoteSet{"(", ")"}, std::nullopt), "‚ ‘ | ( )"},
        {"de", "", false, custom(std::nullopt, SmartQuoteSet{"<", ">"}), "< > | „ “"},
        {"de", "", true, custom(SmartQuoteSet{"(", ")"}, SmartQuoteSet{"[", "]"}), "[ ] | ( )"},
    };
    for (const auto& c : cases) {
        // A row whose region has no first character is looked up with no region, so from_code is
        // called just for real codes.
        const auto region = *c.region ? Region::from_code(c.region) : std::nullopt;
        // The language is dereferenced unchecked, so a code added to the table has to be one that
        // Lang::from_code accepts. Failures print the language, region and flag, because many rows
        // expect the same marks.
        EXPECT_EQ(marks(smart_quotes_for_lang(c.quotes, *Lang::from_code(c.lang), region, c.alternative)), c.expected)
            << c.lang << "-" << c.region << (c.alternative ? " alternative" : "");
    }
}

// Turns a cast into one string, either the representation of the resulting marks or the error
// message, so that rows for success and failure can share a table.
std::string dict_outcome(Value v)
{
    // A value that is() refuses never reaches cast() and gets the type mismatch error instead. One
    // that is() takes can still fail inside cast(), for example over the number of characters.
    auto cast = fnd::Cast<SmartQuoteDict>::is(v) ? fnd::Cast<SmartQuoteDict>::cast(v)
                                                 : diag::HintedResult<SmartQuoteDict>(std::unexpected(
                                                       fnd::cast_mismatch<SmartQuoteDict>(v)));
    // The result is turned back into a script value before printing, which also checks the way
    // back from the stored marks.
    return cast ? fnd::value_repr(smartquote_quotes_value(*cast)) : "error: " + std::string(cast.error().message().view());
}

TEST(SmartQuoteDict, CastsDictionariesSetsAndReportsWhatIsWrong)
{
    // A string is split into user-perceived characters, not code points: e, a combining accent and
    // » are three code points but two marks. In an array each entry is a whole mark, so << may be
    // longer than one character. A plain string or array sets the double marks and leaves the
    // single ones on auto; a dictionary names the kind it sets, and an explicit auto equals
    // leaving the key out.
    const struct {
        Value value;
        const char* expected;
    } cases[] = {
        {Value(Str("()")), "(double: (\"(\", \")\"), single: auto)"},
        {Value(Str("«»")), "(double: (\"«\", \"»\"), single: auto)"},
        {Value(Str("e\u0301\u00bb")), "(double: (\"e\\u{301}\", \"»\"), single: auto)"}, // a letter with an accent
        {Value(array_of({Value(Str("<<")), Value(Str(">>"))})), "(double: (\"<<\", \">>\"), single: auto)"},
        {Value(dict_of({{"single", Value(Str("‹›"))}})), "(double: auto, single: (\"‹\", \"›\"))"},
        {Value(dict_of({{"double", Value::auto_()}, {"single", Value(Str("‹›"))}})),
         "(double: auto, single: (\"‹\", \"›\"))"},
        {Value(dict_of({})), "(double: auto, single: auto)"},
        {Value(Str("«»x")), "error: expected 2 characters, found 3 characters"},
        {Value(Str("a")), "error: expected 2 characters, found 1 character"},
        {Value(Str("")), "error: expected 2 characters, found 0 character"},
        {Value(array_of({Value(Str("«")), Value(Str("»")), Value(Str("x"))})),
         "error: expected 2 quotes, found 3 quotes"},
        {Value(array_of({})), "error: expected 2 quotes, found 0 quote"},
        {Value(array_of({Value(Str("«")), Value(1)})), "error: expected string, found integer"},
        {Value(dict_of({{"double", Value(Str("x"))}, {"single", Value(1)}})),
         "error: expected 2 characters, found 1 character"}, // the first failing entry wins
        {Value(dict_of({{"double", Value(Str("()"))}, {"single", Value(Str("[]"))}, {"triple", Value(Str("{}"))}})),
         "error: unexpected key \"triple\", valid keys are \"double\" and \"single\""},
        {Value(1), "error: expected dictionary, array, or string, found integer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dict_outcome(c.value), c.expected) << fnd::value_repr(c.value);
}

TEST(SmartQuoteElement, ConstructorAndSetEntry)
{
    // Each row gives the arguments, what the constructor call shows, and what the set rule yields
    // for the same arguments. Output follows the order of the element's fields, not that of the
    // arguments: quotes is passed first but printed last. Setting quotes to auto is still recorded
    // as a set value, and the field accepts auto on top of the types that the marks themselves can
    // be cast from.
    const fnd::testing::ElementCallCase cases[] = {
        {&SmartQuoteElem::table,
         ArgList().named("quotes", Value(Str("()"))).named("enabled", Value(false)).named("alternative", Value(true)),
         "smartquote(\n  enabled: false,\n  alternative: true,\n  quotes: (double: (\"(\", \")\"), single: auto),\n)",
         "Set(smartquote.enabled: false); Set(smartquote.alternative: true); "
         "Set(smartquote.quotes: Custom((double: (\"(\", \")\"), single: auto)))"},
        {&SmartQuoteElem::table, ArgList().named("quotes", Value::auto_()), "smartquote(quotes: auto)",
         "Set(smartquote.quotes: Auto)"},
        {&SmartQuoteElem::table, ArgList().named("enabled", Value(1)), "error: expected boolean, found integer",
         "error: expected boolean, found integer"},
        {&SmartQuoteElem::table, ArgList().named("quotes", Value(1)),
         "error: expected dictionary, array, string, or auto, found integer",
         "error: expected dictionary, array, string, or auto, found integer"},
    };
    fnd::testing::expect_element_calls(cases);
}

// Runs an element's set rule on its own with a fresh engine and returns the styles. The result is
// dereferenced without a check, so it may be given just arguments that the rule accepts; warnings
// end with the local sink.
fnd::Styles set_rule(const fnd::ElementTable& element, const ArgList& args)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments built = args.build();
    return *element.element_set(engine, built);
}

TEST(SmartQuotesFromStyles, ReadTheSetRulesAndTheTextLanguage)
{
    fnd::Styles german;
    // The language is a property of text, not of the smart quote element, so it is pushed as a
    // text style and has to be found from there.
    german.push(fnd::StyleProperty::make(fnd::TextElem::table, text_lang_field, *Lang::from_code("de")));
    const fnd::Styles alternative = set_rule(SmartQuoteElem::table, ArgList().named("alternative", Value(true)));
    const fnd::Styles custom_single =
        set_rule(SmartQuoteElem::table, ArgList().named("quotes", Value(dict_of({{"single", Value(Str("<>"))}}))));

    const fnd::StyleChain none;
    const fnd::StyleChain in_german(german);
    // Each chain() call adds a list as the new innermost link on top of the earlier chain, so the
    // language, the alternative flag and the custom marks build up step by step.
    const fnd::StyleChain german_alternative = in_german.chain(alternative);
    const fnd::StyleChain with_custom = german_alternative.chain(custom_single);
    EXPECT_EQ(marks(smart_quotes_from_styles(none)), "‘ ’ | “ ”");
    EXPECT_EQ(marks(smart_quotes_from_styles(in_german)), "‚ ‘ | „ “");
    EXPECT_EQ(marks(smart_quotes_from_styles(german_alternative)), "› ‹ | » «");
    // All three links count at once: the single marks come from the custom rule, the double ones
    // from the German alternative.
    EXPECT_EQ(marks(smart_quotes_from_styles(with_custom)), "< > | » «");
}

TEST(LinebreakJustify, ReadsItsOwnValueElseTheSetRuleElseFalse)
{
    const fnd::Styles justified = set_rule(LinebreakElem::table, ArgList().named("justify", Value(true)));
    const fnd::Styles unjustified = set_rule(LinebreakElem::table, ArgList().named("justify", Value(false)));
    const fnd::StyleChain none;
    const fnd::StyleChain outer(justified);
    // The inner rule says false inside an outer true, which tells an inner rule that wins apart
    // from a default of false.
    const fnd::StyleChain inner = outer.chain(unjustified);
    const fnd::Content plain = shared_linebreak();
    const auto own = fnd::testing::call(fnd::Func(LinebreakElem::table), ArgList().named("justify", Value(true)));
    // The call may fail, and the next line dereferences its result, so the test has to stop here
    // in that case.
    ASSERT_TRUE(own);
    const fnd::Content given = own->as_content();
    const struct {
        const char* what;
        const fnd::Content* content;
        const fnd::StyleChain* styles;
        bool expected;
    } cases[] = {
        {"unset, no rule", &plain, &none, false},
        {"unset, a set rule", &plain, &outer, true},
        {"unset, the inner rule wins", &plain, &inner, false},
        {"its own value over the rules", &given, &inner, true},
    };
    // Field 0 is justify. The lookup tries the element's own value first, then the innermost set
    // rule, then the default; the last row has an inner false that the element's own true
    // overrides.
    for (const auto& c : cases)
        EXPECT_EQ(fnd::value_repr(*LinebreakElem::table.fields[0].field_get_or_style(*c.content, *c.styles)),
                  c.expected ? "true" : "false")
            << c.what;
    // The plain break carries no value of its own, so what the rows above read for it came from
    // the styles or the default.
    EXPECT_FALSE(fnd::content_fields<LinebreakElem>(plain).justify.has_value());
}

} // namespace
} // namespace tessary::text

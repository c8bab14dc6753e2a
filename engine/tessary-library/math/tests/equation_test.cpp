// equation_test.cpp - the equation element: its fields and their defaults, calls and set
// rules, completion, default styles, counting, references and outlines.
#include "tessary/math/equation_elem.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/text/lang_text_fields.hpp"

#include "element_calls.hpp"
#include "math_test_content.hpp"
#include "style_fixtures.hpp"

#include <gtest/gtest.h>

namespace tessary::math {
namespace {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using testing::text_content;
using fnd::testing::ArgList;

Value alignment(layout::Alignment a) { return fnd::alignment_value(a); }

// The parse result is dereferenced at once, so the pattern passed in must be valid, as "(1)" is.
NumberingSetting numbering(std::string_view pattern)
{
    return NumberingSetting{intro::RefNumbering(*model::parse_numbering_pattern(pattern))};
}

// An empty block leaves the field unset, which is not the same as false: an unset field can still
// be filled by a set rule, as the default styles test shows. The body is the same "x" throughout,
// so results differ through the other fields alone.
Content equation(std::optional<bool> block, std::optional<NumberingSetting> numbered,
                 std::optional<SupplementSetting> supplement = std::nullopt)
{
    return fnd::content_new<EquationElem>({.block = block,
                                           .numbering = std::move(numbered),
                                           .supplement = std::move(supplement),
                                           .body = text_content("x")});
}

TEST(Equation, FieldsAndDefaults)
{
    // Names stand in id order. The visible fields block to body take ids 0 to 5 and "#size" is 6,
    // which is why the flag loop starts at 6. A visible field added before "#size" would move that
    // start.
    const fnd::testing::ElementTableCase tables[] = {
        {&EquationElem::table, "equation", "Equation",
         {"block", "numbering", "number-align", "supplement", "alt", "body", "#size", "#variant", "#cramped", "#bold",
          "#italic", "#script-scale", "#class"}},
    };
    fnd::testing::expect_element_tables(tables);
    // The hidden fields take no argument: none of them is settable.
    for (std::size_t i = 6; i < EquationElem::fields.size(); ++i)
        EXPECT_EQ(EquationElem::fields[i].flags, 0U) << EquationElem::fields[i].name;

    // Defaults are compared by their printed form, so values of different types fit one table.
    // Body is left out of the list.
    const struct {
        std::string_view field;
        std::string_view repr;
    } defaults[] = {
        {"block", "false"}, {"numbering", "none"},  {"number-align", "end + horizon"},
        {"supplement", "auto"}, {"alt", "none"},
    };
    for (const auto& d : defaults) {
        // The name is turned into an id, and the id is the index into fields. The dereference
        // needs a known name, so a misspelt row would not be reported as an ordinary mismatch.
        const auto& entry = EquationElem::fields[*EquationElem::table.element_field_id(d.field)];
        EXPECT_EQ(fnd::value_repr(*entry.field_default()), d.repr) << d.field;
    }
    // With an empty chain the getters fall back to their defaults: text size, script scales of 70
    // and 50, and no value for variant, italic and class.
    fnd::StyleChain none;
    EXPECT_EQ(get_equation_size(none), MathSize::Text);
    EXPECT_EQ(get_equation_variant(none), std::nullopt);
    EXPECT_EQ(get_equation_italic(none), std::nullopt);
    EXPECT_EQ(get_equation_script_scales(none), (ScriptScale{70, 50}));
    EXPECT_EQ(get_equation_class(none), std::nullopt);
    fnd::Styles relation;
    // The class travels as a style property and not as an argument, so it is pushed into a style
    // list and read back through a chain.
    relation.push(equation_class_property(utils::MathClass::Relation));
    EXPECT_EQ(get_equation_class(none.chain(relation)), utils::MathClass::Relation);
    // The debug form writes `number_align` and shows the locale after the body.
    EXPECT_EQ(fnd::element_debug_text(content_equation(true, text_content("x"))),
              "EquationElem { block: Some(true), numbering: None, number_align: None, supplement: None, alt: None, "
              "body: Text(x), locale: None }");
}

// Each case runs the same arguments twice. The first string is the result of calling the element,
// the second that of using the arguments in a set rule.
TEST(Equation, CallsAndSetRules)
{
    const Value body = Value(text_content("x"));
    // A set rule does not need the body: numbering alone fails as a call with a missing body, yet
    // yields a set entry. The centred alignments have no body either, but report the alignment, so
    // that argument is checked before the missing body is. Center is refused both alone and
    // together with top.
    const fnd::testing::ElementCallCase cases[] = {
        {&EquationElem::table, ArgList().named("block", Value(true)).named("alt", Value(Str("a sum"))).pos(body),
         "equation(block: true, alt: \"a sum\", body: [x])", "Set(equation.block: true); Set(equation.alt: Some(\"a sum\"))"},
        // Only a vertical part: accepted.
        {&EquationElem::table,
         ArgList().named("number-align", alignment(layout::Alignment::vertical(layout::VAlignment::Bottom))).pos(body),
         "equation(number-align: bottom, body: [x])", "Set(equation.number-align: V(Bottom))"},
        {&EquationElem::table,
         ArgList().named("number-align", alignment(layout::Alignment::horizontal(layout::HAlignment::Center))),
         "error: expected `start`, `left`, `right`, or `end`, found center",
         "error: expected `start`, `left`, `right`, or `end`, found center"},
        {&EquationElem::table,
         ArgList().named("number-align",
                         alignment(layout::Alignment::both(layout::HAlignment::Center, layout::VAlignment::Top))),
         "error: expected `start`, `left`, `right`, or `end`, found center + top",
         "error: expected `start`, `left`, `right`, or `end`, found center + top"},
        {&EquationElem::table, ArgList().named("numbering", Value(Str("(1)"))), "error: missing argument: body",
         "Set(equation.numbering: Some(\"(1)\"))"},
        {&EquationElem::table, ArgList().named("block", Value(Str("yes"))).pos(body),
         "error: expected boolean, found string", "error: expected boolean, found string"},
    };
    fnd::testing::expect_element_calls(cases);
}

// The answer depends on the argument's element type, so "Formula" in a result proves that the
// completed equation itself was passed, and not its body.
diag::SourceResult<Value> supplement_of(fnd::EngineContext&, fnd::Arguments& args)
{
    // The function receives the equation itself.
    Content eq = TESSARY_TRY(args.expect<Content>("equation"));
    return Value(Str(eq.is(EquationElem::table) ? "Formula" : "other"));
}
// The table stands at namespace scope so that it outlives the function values made from it.
const fnd::FuncTable supplement_fn{"supplement-of", "", "", {}, {}, nullptr, &supplement_of};

// Completion is run directly, as opposed to through a whole document, and the result is the
// supplement followed by the language code, such as "[Gleichung] de".
std::string completed_supplement(const Content& element, const fnd::StyleChain& styles)
{
    // Completion changes the element in place, so it works on a local copy and the caller's const
    // element stays as it was.
    Content eq = element;
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    const auto* completion = fnd::element_capability<fnd::FieldCompletion>(EquationElem::table);
    // On failure the first diagnostic becomes the result, so a broken case shows its message in
    // the comparison.
    if (auto done = completion->complete(eq, engine, styles); !done)
        return "error: " + std::string(done.error()[0].message.str());
    // The locale is dereferenced below, which is valid only after completion has succeeded; a new
    // equation shows its locale as None.
    const auto& f = fnd::content_fields<EquationElem>(eq);
    return fnd::value_repr(Value(equation_ref_supplement(eq))) + " " + std::string(f.locale->lang.as_str());
}

TEST(Equation, CompletionResolvesTheSupplement)
{
    // The language is set as a text style, since that is where completion finds it. Neither the
    // word nor the locale is given on the equation.
    fnd::Styles german;
    fnd::set_field<fnd::TextElem, "lang", text::Lang>(german, *text::Lang::from_code("de"));
    const fnd::StyleChain in_german(german);
    const fnd::StyleChain plain;
    // The styles are held by pointer because several cases share one chain. Both chains are locals
    // declared above and outlive the table.
    struct Case {
        const char* name;
        std::optional<SupplementSetting> supplement;
        const fnd::StyleChain* styles;
        std::string want;
    } cases[] = {
        {"auto in English", std::nullopt, &plain, "[Equation] en"},
        {"auto in German", std::nullopt, &in_german, "[Gleichung] de"},
        {"none", SupplementSetting{Value::none()}, &plain, "[] en"},
        {"content", SupplementSetting{Value(text_content("Eq."))}, &plain, "[Eq.] en"},
        {"function", SupplementSetting{Value(fnd::Func(supplement_fn))}, &plain, "[Formula] en"},
    };
    // The equation is a numbered block in every case, so the supplement and the language are what
    // vary. An unset supplement gives the local word, while an explicit none gives empty content,
    // printed as "[]".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(completed_supplement(equation(true, numbering("(1)"), c.supplement), *c.styles), c.want);
    }
}

TEST(Equation, DefaultStylesOfBlockAndInline)
{
    const auto* defaults = fnd::element_capability<fnd::DefaultStyles>(EquationElem::table);
    // This stops the test at once, because the pointer is dereferenced in the checks that follow.
    ASSERT_NE(defaults, nullptr);
    // Entries are joined in list order, so the comparisons below fix the order of the styles as
    // well as their values.
    auto debug = [](const fnd::Styles& styles) {
        std::string out;
        for (std::size_t i = 0; i < styles.size(); ++i)
            out += (i > 0 ? "; " : "") + styles.entry(i).debug_text();
        return out;
    };
    const fnd::StyleChain none;
    // Weight and font close the list for block and inline equations alike, so the shared tail is
    // written once.
    const std::string math_font =
        "Set(text.weight: TextWeight(450)); Set(text.font: FontList(\"new computer modern math\"))";
    // A block adds centring, no breaking across pages, no line numbers and the display size before
    // the font entries.
    EXPECT_EQ(debug(defaults->default_styles(equation(true, std::nullopt), none)),
              "Set(align.alignment: H(Center)); Set(block.breakable: false); Set(line.numbering: None); "
              "Set(equation.#size: Display); " + math_font);
    // An unset block reads as its default, false, so the inline list is expected.
    EXPECT_EQ(debug(defaults->default_styles(equation(std::nullopt, std::nullopt), none)),
              "Set(equation.#size: Text); " + math_font);
    // A block set by a rule counts as a block.
    fnd::Styles blocks;
    // The property is made with the id looked up by name, and the equation leaves block unset, so
    // the value true can come only from the chain.
    blocks.push(fnd::StyleProperty::make(EquationElem::table, *EquationElem::table.element_field_id("block"), true));
    // The first 32 characters are exactly the centring entry with its semicolon. An inline
    // equation starts with the size instead, so this prefix is enough to tell them apart.
    EXPECT_EQ(debug(defaults->default_styles(equation(std::nullopt, std::nullopt), fnd::StyleChain(blocks))).substr(0, 32),
              "Set(align.alignment: H(Center));");
}

TEST(Equation, CountedReferencedAndOutlinedWhenANumberedBlock)
{
    // The lookup by id does not carry the type of the result, so the cast must name the type that
    // the table provides for CounterStep.
    const auto* counting = static_cast<const intro::CounterStepOps*>(
        EquationElem::table.element_capability(fnd::CounterStep::id));
    ASSERT_NE(counting, nullptr);
    // Being outlined takes both an explicit block and a real numbering. NumberingSetting{} is a
    // set field with an empty value, meaning none, so that row checks that a present setting alone
    // is not enough.
    const struct {
        const char* name;
        std::optional<bool> block;
        std::optional<NumberingSetting> numbered;
        bool outlined;
    } cases[] = {
        {"numbered block", true, numbering("(1)"), true},
        {"numbered inline", false, numbering("(1)"), false},
        {"numbered, block unset", std::nullopt, numbering("(1)"), false},
        {"block without numbering", true, std::nullopt, false},
        {"block numbered none", true, NumberingSetting{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Content eq = equation(c.block, c.numbered);
        // Outlining and counter stepping must agree, or the outline and the numbers would drift
        // apart. The reference numbering follows a looser rule that ignores block: the numbered
        // inline case has one although it is neither counted nor outlined.
        EXPECT_EQ(equation_outlined(eq), c.outlined);
        EXPECT_EQ(counting->step(eq).has_value(), c.outlined);
        EXPECT_EQ(equation_ref_numbering(eq) != nullptr, c.numbered && c.numbered->numbering);
    }
    const intro::OutlineSourceOps* outline = intro::outline_source_ops(EquationElem::table);
    ASSERT_NE(outline, nullptr);
    // This stands in for the finished number. The first prefix check compares records and not
    // text, so with an empty supplement the number has to come back itself, without a wrapping
    // sequence.
    const Content numbers = text_content("1");
    // A supplement of none gives the number alone; a word, the word, a no-break space and
    // the number.
    EXPECT_TRUE(outline->prefix(equation(true, numbering("(1)"), SupplementSetting{Value(fnd::content_empty())}), numbers)
                    .shares_record_with(numbers));
    EXPECT_EQ(fnd::value_repr(Value(outline->prefix(
                  equation(true, numbering("(1)"), SupplementSetting{Value(text_content("Equation"))}), numbers))),
              "sequence([Equation], [\u00a0], [1])");
    // Level and counter are asked with plain text content, so the expected level 1 and the
    // equation selector do not come from any equation's fields.
    EXPECT_EQ(outline->level(numbers), 1U);
    EXPECT_EQ(&equation_ref_counter(numbers).selector_value().element(), &EquationElem::table);
    EXPECT_NE(fnd::element_capability<fnd::Locatable>(EquationElem::table), nullptr);
    // The local name is found from the language code alone, with no region given.
    EXPECT_EQ(EquationElem::table.element_local_name("de", std::nullopt), Str("Gleichung"));
}

} // namespace
} // namespace tessary::math

// Paragraphs and their line numbering: the fields with their casts and defaults, the
// justification limits folded part by part along the styles, and par.line, which only
// set rules may use.
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model_core/par_line_elem.hpp"

#include "element_calls.hpp"

#include "tessary/foundations/elements/element_function.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/counter_update.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

Value par_elems_text(std::string_view s) { return Value(fnd::content_text(Str(s))); }
Value pt(double v) { return Value(layout::Length::from_pt(v)); }
// The absolute part is zero, so the length depends on the font size alone.
Value em(double v) { return Value(layout::Length{layout::AbsLength(), layout::Em(v)}); }
// The number is a fraction and not a percentage: 0.5 prints as 50%.
Value ratio(double v) { return Value(layout::Ratio{v}); }

// Entries are values themselves, so calls can be nested to give a dictionary of dictionaries, as
// the justification limits need.
Value dict(std::initializer_list<std::pair<std::string_view, Value>> entries)
{
    fnd::Dictionary d;
    for (const auto& [k, v] : entries)
        d.insert(Str(k), v);
    return Value(std::move(d));
}

// What a set rule of `par` with these arguments gives, or its error.
fnd::Styles set_par(const ArgList& args)
{
    // The sink and the route come first because the engine context is built from them.
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    fnd::Arguments built = args.build();
    auto styles = ParElem::table.element_set(engine, built);
    // A fatal assertion cannot be used in a function that returns a value. A failed set rule is
    // therefore recorded here, and the caller goes on with empty styles.
    EXPECT_TRUE(styles.has_value());
    return styles ? *styles : fnd::Styles();
}

// The representation of a field of `element` read through the chain.
std::string field_read(const Content& element, std::string_view name, const fnd::StyleChain& styles)
{
    // The id is dereferenced below without a check, so `name` must be a field of the element,
    // spelled as in its table, with hyphens.
    const auto id = element.element().element_field_id(name);
    return fnd::value_repr(*element.element().fields[*id].field_get_or_style(element, styles));
}

// A length alone for `first-line-indent` is short for a dictionary with `all: false`, while a
// dictionary must contain `amount` and may leave out `all`. Unknown keys are refused by name. Cast
// errors are the same for the constructor and the set rule, but a missing body concerns the
// constructor only.
TEST(Paragraph, ConstructorsAndSetEntries)
{
    // Only one of the two parts is given. The outcomes show that `tracking` stays unset in the
    // element and in the set entry; a default is not filled in at this stage.
    const Value limits_only_spacing = dict({{"spacing", dict({{"min", ratio(0.5)}, {"max", ratio(2.0)}})}});
    // As a set rule prints its value in debug form and a constructor prints it as a script value,
    // the same input reads "simple" in one column and Custom(Simple) in the other.
    const fnd::testing::ElementCallCase cases[] = {
        {&ParElem::table, ArgList().pos(par_elems_text("a")).named("leading", pt(2)), "par(leading: 2pt, body: [a])",
         "Set(par.leading: 2pt)"},
        {&ParElem::table, ArgList().named("justify", Value(true)), "error: missing argument: body",
         "Set(par.justify: true)"},
        {&ParElem::table, ArgList().pos(par_elems_text("a")).named("linebreaks", Value(Str("simple"))),
         "par(linebreaks: \"simple\", body: [a])", "Set(par.linebreaks: Custom(Simple))"},
        {&ParElem::table, ArgList().named("linebreaks", Value(Str("fast"))),
         "error: expected \"simple\", \"optimized\", or auto", "error: expected \"simple\", \"optimized\", or auto"},
        {&ParElem::table, ArgList().pos(par_elems_text("a")).named("first-line-indent", em(1)),
         "par(\n  first-line-indent: (amount: 1em, all: false),\n  body: [a],\n)",
         "Set(par.first-line-indent: FirstLineIndent { amount: 1em, all: false })"},
        {&ParElem::table, ArgList().named("first-line-indent", dict({{"amount", em(1)}, {"all", Value(true)}})),
         "error: missing argument: body", "Set(par.first-line-indent: FirstLineIndent { amount: 1em, all: true })"},
        {&ParElem::table, ArgList().named("first-line-indent", dict({{"all", Value(true)}})),
         "error: dictionary does not contain key \"amount\"", "error: dictionary does not contain key \"amount\""},
        {&ParElem::table, ArgList().named("first-line-indent", dict({{"amount", em(1)}, {"each", Value(true)}})),
         "error: unexpected key \"each\", valid keys are \"amount\" and \"all\"",
         "error: unexpected key \"each\", valid keys are \"amount\" and \"all\""},
        {&ParElem::table, ArgList().named("first-line-indent", Value(true)),
         "error: expected length or dictionary, found boolean", "error: expected length or dictionary, found boolean"},
        {&ParElem::table, ArgList().pos(par_elems_text("a")).named("justification-limits", limits_only_spacing),
         "par(\n  justification-limits: (spacing: (min: 50% + 0pt, max: 200% + 0pt)),\n  body: [a],\n)",
         "Set(par.justification-limits: JustificationLimits { spacing: Some(BoundPair { min: 50% + 0pt, max: "
         "200% + 0pt }), tracking: None })"},
        {&ParElem::table, ArgList().named("hanging-indent", Value(Str("x"))),
         "error: expected length, found string", "error: expected length, found string"},
    };
    fnd::testing::expect_element_calls(cases);
}

// For `spacing` the ratio must be above zero. In both parts the length of `min` may not be
// positive and that of `max` may not be negative. A spacing `min` of 50% + 1pt fails on its
// length, as does a `max` of 120% - 1pt. Each part is optional, so an empty dictionary is valid,
// but a part that is given needs both bounds.
TEST(Paragraph, JustificationLimitsAreCheckedPartByPart)
{
    // `outcome` holds either the representation of the limits or the bare error message, without
    // the "error: " used in the tables of element calls.
    struct Case {
        Value given;
        std::string outcome;
    } cases[] = {
        {dict({}), "(:)"},
        {dict({{"spacing", dict({{"min", ratio(0.0)}, {"max", ratio(1.5)}})}}),
         "`min` value of `spacing` is invalid (ratio must be positive)"},
        {dict({{"spacing", dict({{"min", ratio(0.5)},
                                 {"max", Value(layout::Rel{layout::Ratio{1.2}, layout::Length::from_pt(-1)})}})}}),
         "`max` value of `spacing` is invalid (length must be positive or zero)"},
        {dict({{"spacing", dict({{"min", Value(layout::Rel{layout::Ratio{0.5}, layout::Length::from_pt(1)})},
                                 {"max", ratio(1.5)}})}}),
         "`min` value of `spacing` is invalid (length must be negative or zero)"},
        {dict({{"spacing", dict({{"min", ratio(0.5)}})}}), "dictionary does not contain key \"max\""},
        {dict({{"tracking", dict({{"min", pt(0.5)}, {"max", pt(1)}})}}),
         "`min` value of `tracking` is invalid (length must be negative or zero)"},
        {dict({{"tracking", dict({{"min", pt(-0.5)}, {"max", Value(Str("x"))}})}}),
         "`max` value of `tracking` is invalid (expected length, found string)"},
        {dict({{"tracking", dict({{"min", em(-0.01)}, {"max", em(0.02)}})}}),
         "(tracking: (min: -0.01em, max: 0.02em))"},
        {dict({{"spacing", dict({{"min", ratio(0.5)}, {"max", ratio(1.5)}, {"mid", ratio(1)}})}}),
         "unexpected key \"mid\", valid keys are \"min\" and \"max\""},
        {dict({{"spacing", dict({{"min", ratio(0.5)}, {"max", ratio(1.5)}})}, {"kerning", Value(1)}}),
         "unexpected key \"kerning\", valid keys are \"spacing\" and \"tracking\""},
        {Value(1), "expected dictionary, found integer"},
    };
    for (const auto& c : cases) {
        // The cast is called directly, without a paragraph, so the messages are those of the cast
        // alone.
        auto cast = fnd::cast_value<JustificationLimits>(c.given);
        // An accepted value is turned back into a script value before it is compared, which covers
        // both directions of the conversion. The part that was not given must stay absent on the
        // way back.
        EXPECT_EQ(cast ? fnd::value_repr(fnd::FieldTraits<JustificationLimits>::to_value(*cast))
                       : std::string(cast.error().message().view()),
                  c.outcome);
    }
}

// `leading` shows the three sources in turn: 2pt from the element, else 1em from the styles, else
// the default of 0.65em. The limits differ in that `spacing` and `tracking` are looked up
// separately, so one read can combine an inner rule, an outer rule and the default.
TEST(Paragraph, FieldsReadOwnValueThenStylesThenDefault)
{
    // The outer rule gives `leading` and the spacing limits but no tracking.
    const fnd::Styles outer = set_par(ArgList().named("leading", em(1)).named(
        "justification-limits", dict({{"spacing", dict({{"min", ratio(0.5)}, {"max", ratio(2.0)}})}})));
    // The inner rule gives tracking only. If it replaced the outer limits as a whole, the spacing
    // of 50% to 200% would be lost.
    const fnd::Styles inner = set_par(ArgList().named(
        "justification-limits", dict({{"tracking", dict({{"min", em(-0.01)}, {"max", em(0.02)}})}})));
    const fnd::StyleChain none;
    const fnd::StyleChain outer_chain(outer);
    // `inner` is linked in front of the outer styles, as for a set rule in a nested scope.
    const fnd::StyleChain both = outer_chain.chain(inner);
    const fnd::StyleChain only_inner(inner);

    // The builder leaves the settable fields unset, so what is read from `plain` comes from the
    // styles or the defaults.
    const Content plain = content_par(fnd::content_text(Str("a")));
    // The second paragraph goes through the constructor because it needs a `leading` of its own,
    // which content_par is not given here.
    fnd::Arguments own_args = ArgList().pos(par_elems_text("a")).named("leading", pt(2)).build();
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    // The result is dereferenced without a check, so the arguments above must stay valid for the
    // constructor.
    const Content own = *ParElem::table.element_construct(engine, own_args);

    // The rows point to the paragraphs and chains declared above, which must outlive the table.
    struct Case {
        const Content* element;
        const fnd::StyleChain* styles;
        std::string_view field;
        std::string value;
    } cases[] = {
        {&plain, &none, "leading", "0.65em"},
        {&plain, &outer_chain, "leading", "1em"},
        {&own, &outer_chain, "leading", "2pt"},
        {&plain, &none, "spacing", "1.2em"},
        {&plain, &none, "justify", "false"},
        {&plain, &none, "linebreaks", "auto"},
        {&plain, &none, "first-line-indent", "(amount: 0pt, all: false)"},
        {&plain, &none, "hanging-indent", "0pt"},
        {&plain, &none, "justification-limits",
         "(\n  spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n  tracking: (min: 0pt, max: 0pt),\n)"},
        // Only tracking given: the spacing comes from the default...
        {&plain, &only_inner, "justification-limits",
         "(\n  spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n  tracking: (min: -0.01em, max: 0.02em),\n)"},
        // ... or from the outer rule.
        {&plain, &both, "justification-limits",
         "(\n  spacing: (min: 50% + 0pt, max: 200% + 0pt),\n  tracking: (min: -0.01em, max: 0.02em),\n)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field_read(*c.element, c.field, *c.styles), c.value) << c.field;
    // The typed getter must agree with the read by name. It returns the length as 1em, not yet
    // resolved against a font size.
    EXPECT_EQ(get_par_leading(outer_chain), (layout::Length{layout::AbsLength(), layout::Em(1)}));
}

// Scripts reach the line element as `par.line`, through the scope of the paragraph element, so the
// entry must be the function of exactly that element.
TEST(Paragraph, ScopeAndBreak)
{
    // Neither the entry nor its absence is checked before the dereference, so renaming "line" in
    // the scope breaks this test here.
    const Value line = ParElem::table.element_store().scope(ParElem::table).get("line")->value;
    EXPECT_EQ(line.as_func().element(), &ParLineElem::table);
    EXPECT_EQ(fnd::testing::construct_outcome(fnd::ParbreakElem::table, ArgList()), "parbreak()");
    // The paragraph break has no settable fields, so it offers no set entry at all, unlike an
    // element that was merely given no settings.
    EXPECT_EQ(fnd::testing::set_outcome(fnd::ParbreakElem::table, ArgList()), "no set entry");
}

// The constructor refuses before the arguments matter: even a clearance of "x" gives the same
// error as no arguments. The set rule does cast them, so its column carries the real checks.
TEST(ParagraphLines, OnlySetRulesUseTheLineElement)
{
    // The two alignments accept different values: `number-margin` refuses `center`, which the
    // message for `number-align` lists as valid. The scope is matched with its case, so "page"
    // passes and "Page" fails. The marker has no settable fields and thus no set entry, while the
    // line element without arguments gives an empty one.
    const fnd::testing::ElementCallCase cases[] = {
        {&ParLineElem::table, ArgList(), "error: cannot be constructed manually", "empty"},
        {&ParLineElem::table, ArgList().named("numbering", Value(Str("1"))),
         "error: cannot be constructed manually", "Set(line.numbering: Some(\"1\"))"},
        {&ParLineElem::table, ArgList().named("numbering", Value::none()), "error: cannot be constructed manually",
         "Set(line.numbering: None)"},
        {&ParLineElem::table, ArgList().named("numbering-scope", Value(Str("page"))),
         "error: cannot be constructed manually", "Set(line.numbering-scope: Page)"},
        {&ParLineElem::table, ArgList().named("numbering-scope", Value(Str("Page"))),
         "error: cannot be constructed manually", "error: expected \"document\" or \"page\""},
        {&ParLineElem::table, ArgList().named("number-margin", fnd::alignment_value(layout::Alignment::horizontal(layout::HAlignment::Center))),
         "error: cannot be constructed manually", "error: expected `start`, `left`, `right`, or `end`, found center"},
        {&ParLineElem::table, ArgList().named("number-margin", fnd::alignment_value(layout::Alignment::horizontal(layout::HAlignment::Right))),
         "error: cannot be constructed manually", "Set(line.number-margin: Right)"},
        {&ParLineElem::table, ArgList().named("number-align", fnd::alignment_value(layout::Alignment::vertical(layout::VAlignment::Top))),
         "error: cannot be constructed manually",
         "error: expected `start`, `left`, `center`, `right`, or `end`, found top"},
        {&ParLineElem::table, ArgList().named("number-clearance", Value(Str("x"))),
         "error: cannot be constructed manually", "error: expected length or auto, found string"},
        {&ParLineMarkerElem::table, ArgList(), "error: cannot be constructed manually", "no set entry"},
    };
    fnd::testing::expect_element_calls(cases);
}

// The line element only carries settings. What they amount to at some point is read from the
// styles and stored in a marker, which holds numbering, alignment, margin and clearance but not
// the numbering scope.
TEST(ParagraphLines, SettingsResolveIntoTheMarker)
{
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route};
    // Two of the settings are given and the others left out, so the marker below must mix set
    // values with defaults.
    fnd::Arguments args = ArgList().named("numbering", Value(Str("1"))).named("number-clearance", pt(3)).build();
    const fnd::Styles styles = *ParLineElem::table.element_set(engine, args);
    const fnd::StyleChain none;
    const fnd::StyleChain chain(styles);
    // An empty chain gives the defaults; with numbering `None` the marker carries no numbering
    // pattern.
    EXPECT_EQ(fnd::element_debug_text(par_line_marker_from_styles(none)),
              "ParLineMarker { numbering: None, number_align: Auto, number_margin: Start, number_clearance: Auto }");
    // Only the numbering and the clearance differ from the defaults. A given length is wrapped as
    // `Custom`, which keeps it apart from `Auto`.
    EXPECT_EQ(fnd::element_debug_text(par_line_marker_from_styles(chain)),
              "ParLineMarker { numbering: Some(\"1\"), number_align: Auto, number_margin: Start, number_clearance: "
              "Custom(3pt) }");
    // The fields read from the styles alone; each is never held.
    const Content line = fnd::content_new<ParLineElem>({});
    struct Case {
        std::string_view field;
        std::string plain;
    } cases[] = {{"numbering", "none"}, {"number-align", "auto"}, {"number-margin", "start"},
                 {"number-clearance", "auto"}, {"numbering-scope", "\"document\""}};
    for (const auto& c : cases) {
        EXPECT_EQ(field_read(line, c.field, none), c.plain) << c.field;
        // The field reads as a value and yet does not count as set. Code that asks whether a line
        // element holds a setting must therefore not take a readable value as proof.
        EXPECT_FALSE(line.element().fields[*line.element().element_field_id(c.field)].field_is_set(line));
    }
    // The same element now gives the numbering of the set rule, so the value follows the chain
    // passed in and is not kept from an earlier read.
    EXPECT_EQ(field_read(line, "numbering", chain), "\"1\"");
    EXPECT_TRUE(fnd::element_can(ParLineMarkerElem::table, fnd::QueryHidden::id));
}

TEST(ParagraphLines, AMarkerIsAStopOfTheLineCounterThatChangesNothing)
{
    // Without its own step a marker would count as a step by one, and every numbered
    // line would advance the counter a second time beside flow layout's updates.
    const auto* ops = static_cast<const introspection::CounterStepOps*>(
        ParLineMarkerElem::table.element_capability(fnd::CounterStep::id));
    // Both pointers are checked with fatal assertions because the call below goes through them.
    // The cast above is unchecked, so the type named there must be the one that belongs to this
    // capability's id.
    ASSERT_NE(ops, nullptr);
    ASSERT_NE(ops->step, nullptr);
    const fnd::StyleChain none;
    // An empty result means that there is no update to the counter, even though the marker is one
    // of its stops.
    EXPECT_FALSE(ops->step(par_line_marker_from_styles(none)).has_value());
}

// Ids count from zero in the order of the field table. Names use hyphens, so "number_align" finds
// nothing, although the debug text of the marker spells the field that way.
TEST(ParagraphLines, FieldNamesAndCapabilities)
{
    // Names map to their places in the field tables, case-sensitively; anything else to none.
    struct Name {
        const fnd::ElementTable* element;
        std::string_view name;
        // nullopt stands for a name that is not in the table, which keeps it apart from the valid
        // id 0 of `leading` and `numbering`.
        std::optional<std::uint8_t> id;
    } names[] = {
        {&ParElem::table, "leading", 0},
        {&ParElem::table, "justification-limits", 3},
        {&ParElem::table, "hanging-indent", 6},
        {&ParElem::table, "body", 7},
        {&ParElem::table, "gap", std::nullopt},
        {&ParElem::table, "Body", std::nullopt},
        {&ParLineElem::table, "numbering", 0},
        {&ParLineElem::table, "number-clearance", 3},
        {&ParLineElem::table, "numbering-scope", 4},
        {&ParLineElem::table, "number_align", std::nullopt},
    };
    for (const Name& n : names)
        EXPECT_EQ(n.element->element_field_id(n.name), n.id) << n.element->name << " " << n.name;

    // The rows with `false` matter as much as the others: the line element and its marker can be
    // located but are not tagged, while the paragraph is both. A capability added by mistake would
    // fail here.
    struct Capability {
        const fnd::ElementTable* element;
        fnd::CapabilityId id;
        bool offered;
    } capabilities[] = {
        {&ParElem::table, fnd::Locatable::id, true},
        {&ParElem::table, fnd::Taggable::id, true},
        {&ParElem::table, fnd::LabelTransparent::id, false},
        {&ParLineElem::table, fnd::Locatable::id, true},
        {&ParLineElem::table, fnd::Taggable::id, false},
        {&ParLineMarkerElem::table, fnd::CounterStep::id, true},
        {&ParLineMarkerElem::table, fnd::QueryHidden::id, true},
        {&ParLineMarkerElem::table, fnd::Locatable::id, true},
        {&ParLineMarkerElem::table, fnd::Taggable::id, false},
    };
    // Only the element's name is printed on failure, so compare the ids in its rows to find the
    // capability concerned.
    for (const Capability& c : capabilities)
        EXPECT_EQ(fnd::element_can(*c.element, c.id), c.offered) << c.element->name;
}

} // namespace
} // namespace tessary::model

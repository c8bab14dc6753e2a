// Headings: their fields with the bounded level casts, the level they resolve to, the
// styles each level brings, the completion of supplement, numbers and level, and the
// operations counters, references and outlines call through the capability entry.
#include "tessary/model/heading_elem.hpp"
#include "tessary/introspection/numbering_pattern.hpp"

#include "element_calls.hpp"
#include "page_fixtures.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/reference_target.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
namespace intro = tessary::introspection;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

// Wraps the string as text content in a Value, which is the form the heading's positional body
// takes in an ArgList.
Value text(std::string_view s) { return Value(fnd::content_text(Str(s))); }

// Members are constructed in declaration order and context is built from sink and route, so both
// have to stay declared above it.
struct Engine {
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext context{sink, route};
};

// Runs the heading's set entry and returns the styles it yields. The result is dereferenced
// unchecked, so pass only arguments the set entry accepts; refused values go in the call table of
// ConstructorsAndSetEntries, which compares error texts.
fnd::Styles set_heading(const ArgList& args)
{
    Engine e;
    fnd::Arguments built = args.build();
    return *HeadingElem::table.element_set(e.context, built);
}

// Constructs a heading from the arguments. These must include a positional body and hold only
// accepted values, since the result is dereferenced unchecked. The heading is not completed: its
// level, supplement and numbers stay as the constructor left them until a test runs the
// completion.
Content build_heading(const ArgList& args)
{
    Engine e;
    fnd::Arguments built = args.build();
    return *HeadingElem::table.element_construct(e.context, built);
}

// Reads a field by its user-visible name and returns its repr. The name must have an id in the
// heading's table, because the lookup is dereferenced directly; "numbers" has none, so the
// completion test reads that field from the stored fields instead.
std::string field_read(const Content& element, std::string_view name, const fnd::StyleChain& styles)
{
    const auto id = element.element().element_field_id(name);
    // The heading's own value comes first, then the styles. With an empty chain an unset field
    // gives its default, so an unset offset reads "0".
    return fnd::value_repr(*element.element().fields[*id].field_get_or_style(element, styles));
}

TEST(Heading, ConstructorsAndSetEntries)
{
    // Each case sends the same arguments through the constructor and the set entry and gives the
    // expected text of each. The two differ where a body is involved: without one the constructor
    // fails while the set entry still yields its styles, and a body passed by name is an error for
    // the constructor but leaves the set entry's result empty.
    const fnd::testing::ElementCallCase cases[] = {
        {&HeadingElem::table, ArgList().pos(text("T")).named("level", Value(3)), "heading(level: 3, body: [T])",
         "Set(heading.level: Custom(3))"},
        {&HeadingElem::table, ArgList().named("level", Value::auto_()), "error: missing argument: body",
         "Set(heading.level: Auto)"},
        {&HeadingElem::table, ArgList().named("level", Value(0)), "error: number must be positive",
         "error: number must be positive"},
        {&HeadingElem::table, ArgList().named("depth", Value(0)), "error: number must be positive",
         "error: number must be positive"},
        {&HeadingElem::table, ArgList().named("offset", Value(-1)), "error: number must be at least zero",
         "error: number must be at least zero"},
        // Levels stop where the counters stop.
        {&HeadingElem::table, ArgList().pos(text("T")).named("level", Value(1000)),
         "heading(level: 1000, body: [T])", "Set(heading.level: Custom(1000))"},
        {&HeadingElem::table, ArgList().named("level", Value(1001)), "error: number too large",
         "error: number too large"},
        {&HeadingElem::table, ArgList().named("depth", Value(std::int64_t{1'000'000'000'000'000'000})),
         "error: number too large", "error: number too large"},
        {&HeadingElem::table, ArgList().named("offset", Value(1001)), "error: number too large",
         "error: number too large"},
        {&HeadingElem::table, ArgList().named("level", Value(Str("x"))), "error: expected integer or auto, found string",
         "error: expected integer or auto, found string"},
        {&HeadingElem::table, ArgList().pos(text("T")).named("numbering", Value(Str("1.a"))),
         "heading(numbering: \"1.a\", body: [T])", "Set(heading.numbering: Some(\"1.a\"))"},
        {&HeadingElem::table, ArgList().named("supplement", Value::none()).named("outlined", Value(false)),
         "error: missing argument: body", "Set(heading.supplement: None); Set(heading.outlined: false)"},
        // A string supplement is taken as its text.
        {&HeadingElem::table, ArgList().pos(text("T")).named("supplement", Value(Str("Chapter"))),
         "heading(supplement: [Chapter], body: [T])", "Set(heading.supplement: Text(Chapter))"},
        {&HeadingElem::table, ArgList().named("supplement", Value(1)),
         "error: expected content, function, none, or auto, found integer",
         "error: expected content, function, none, or auto, found integer"},
        {&HeadingElem::table, ArgList().named("bookmarked", Value(1)), "error: expected boolean or auto, found integer",
         "error: expected boolean or auto, found integer"},
        {&HeadingElem::table, ArgList().named("hanging-indent", Value(layout::Length::from_pt(2))),
         "error: missing argument: body", "Set(heading.hanging-indent: Custom(2pt))"},
        {&HeadingElem::table, ArgList().named("body", text("T")), "error: the argument `body` is positional", "empty"},
    };
    fnd::testing::expect_element_calls(cases);
    // The names a user can address, in table order. A field added to the heading, renamed or moved
    // has to be changed here too.
    fnd::testing::expect_element_tables(std::vector<fnd::testing::ElementTableCase>{
        {&HeadingElem::table, "heading", "Heading",
         {"level", "depth", "offset", "numbering", "supplement", "outlined", "bookmarked", "hanging-indent", "body"}}});
    // The numbers field is stored in the element, as the debug text in the next test shows, but it
    // has no id, so it cannot be reached by name.
    EXPECT_EQ(HeadingElem::table.element_field_id("numbers"), std::nullopt);
}

// Compares two views of one heading. Reading a field fills in its default, while the debug text
// shows just what is stored: outlined reads "true" but is stored as None.
TEST(Heading, DefaultsAndDebugText)
{
    // This helper stores its number as the depth and not as the level, so level still reads "auto"
    // and the final level depends on the offset.
    const Content h = content_heading(2, fnd::content_text(Str("T")));
    const fnd::StyleChain none;
    struct Case {
        std::string_view field;
        std::string value;
    } cases[] = {{"level", "auto"},      {"depth", "2"},           {"offset", "0"},
                 {"numbering", "none"},  {"supplement", "auto"},   {"outlined", "true"},
                 {"bookmarked", "auto"}, {"hanging-indent", "auto"}};
    for (const auto& c : cases)
        EXPECT_EQ(field_read(h, c.field, none), c.value) << c.field;
    EXPECT_EQ(fnd::element_debug_text(h),
              "HeadingElem { level: None, depth: Some(2), offset: None, numbering: None, supplement: None, outlined: "
              "None, bookmarked: None, hanging_indent: None, body: Text(T), numbers: None }");
}

// An explicit level wins; otherwise the level is offset plus depth, where the offset defaults to 0
// and the depth to 1. Depth 2 under a styled offset of 1 gives 3, while an own level of 5 ignores
// the styled offset of 3.
TEST(Heading, LevelResolution)
{
    const fnd::Styles offset1 = set_heading(ArgList().named("offset", Value(1)));
    const fnd::Styles offset3 = set_heading(ArgList().named("offset", Value(3)));
    const fnd::Styles level2 = set_heading(ArgList().named("level", Value(2)));
    // A named object and not a temporary, because the cases keep pointers to the styles they use
    // and read them in the loop below.
    const fnd::Styles none;
    struct Case {
        const char* name;
        Content heading;
        const fnd::Styles* styles;
        std::int64_t level;
    } cases[] = {
        {"depth alone", build_heading(ArgList().pos(text("T")).named("depth", Value(2))), &none, 2},
        {"offset from the styles", build_heading(ArgList().pos(text("T")).named("depth", Value(2))), &offset1, 3},
        {"own level over offset", build_heading(ArgList().pos(text("T")).named("level", Value(5))), &offset3, 5},
        {"level from the styles", build_heading(ArgList().pos(text("T"))), &level2, 2},
        {"own auto hides the styles' level", build_heading(ArgList().pos(text("T")).named("level", Value::auto_())),
         &level2, 1},
        {"own offset", build_heading(ArgList().pos(text("T")).named("offset", Value(1000)).named("depth", Value(1000))),
         &none, 2000},
    };
    // The auto case pairs an own auto with a styled level of 2. The own value hides the styled
    // one, so the level falls back to 0 + 1 = 1. The last case adds 1000 and 1000 to 2000:
    // resolving does not apply the bound of 1000 that each field has by itself. The completion
    // does that.
    for (const auto& c : cases) {
        const fnd::StyleChain chain(*c.styles);
        EXPECT_EQ(resolve_heading_level(c.heading, chain), c.level) << c.name;
    }
}

// The spacing is divided by the heading's own text size, because an em inside the block refers to
// that size. Level 1 gives 1.8 / 1.4 = 1.29em above and 0.75 / 1.4 = 0.54em below. The deeper
// levels start from 1.44 above: 1.44 / 1.2 = 1.2em at level 2, and 1.44em at level 5, where the
// text is 1em.
TEST(Heading, DefaultStylesByLevel)
{
    const auto* ops = fnd::element_capability<fnd::DefaultStyles>(HeadingElem::table);
    ASSERT_NE(ops, nullptr);
    struct Case {
        std::int64_t depth;
        std::string styles;
    } cases[] = {
        // 1.8 and 0.75 of the surrounding size, in ems of the heading's 1.4em.
        {1, "Styles [Set(text.size: TextSize(1.4em)), Set(text.weight: TextWeight(\"bold\")), Set(block.above: "
            "Custom(Rel(0% + 1.29em))), Set(block.below: Custom(Rel(0% + 0.54em))), Set(block.sticky: true)]"},
        {2, "Styles [Set(text.size: TextSize(1.2em)), Set(text.weight: TextWeight(\"bold\")), Set(block.above: "
            "Custom(Rel(0% + 1.2em))), Set(block.below: Custom(Rel(0% + 0.63em))), Set(block.sticky: true)]"},
        {5, "Styles [Set(text.size: TextSize(1em)), Set(text.weight: TextWeight(\"bold\")), Set(block.above: "
            "Custom(Rel(0% + 1.44em))), Set(block.below: Custom(Rel(0% + 0.75em))), Set(block.sticky: true)]"},
    };
    const fnd::StyleChain none;
    // The styles are compared as debug text, so the order of the entries and the rounding to two
    // decimals count as well as the values.
    for (const auto& c : cases)
        EXPECT_EQ(fnd::value_debug(Value(ops->default_styles(content_heading(c.depth, fnd::content_empty()), none))),
                  c.styles)
            << c.depth;
}

// A supplement function that shows the depth of the heading it is given.
diag::SourceResult<Value> show_depth(fnd::EngineContext&, fnd::Arguments& args)
{
    // An error from reading the arguments is passed on to the caller. The dereference then relies
    // on the function having been called with a heading.
    const Value heading = *TESSARY_TRY(args.find<Value>());
    // Reads the stored depth without a fallback, so the heading must carry one, as those from
    // content_heading do.
    return Value(Str("depth " + std::to_string(*fnd::content_fields<HeadingElem>(heading.as_content()).depth)));
}
constexpr fnd::FuncTable show_depth_table{"show-depth", "Show Depth", "", {}, {}, nullptr, &show_depth};

// Builds a heading with a numbering pattern and a location. The location ties a heading to its
// place in the index: a second heading built with the same n is numbered like the one placed on
// the page, so n must differ between the headings of one frame.
Content numbered(std::int64_t depth, std::uint64_t n, std::string_view pattern = "1.a")
{
    Content h = build_heading(ArgList().pos(text("T")).named("depth", Value(depth)).named("numbering", Value(Str(pattern))));
    fnd::content_set_location(h, intro::testing::loc(n));
    return h;
}

TEST(Heading, CompletionFillsSupplementNumbersAndLevel)
{
    // Page 1: a level-1 heading, then two of level 2: the second shows "1.b".
    intro::testing::TestFrame frame;
    // The counter goes 1, then 1.1, then 1.2 over these headings. The pattern "1.a" writes the
    // second part as a letter, which gives "1", "1.a" and "1.b".
    frame.start(numbered(1, 1)).start(numbered(2, 2)).start(numbered(2, 3));
    // The page view points at the frame, so the frame is declared first and stays alive while the
    // pages are read.
    const std::vector<intro::PageView> pages{{&frame, std::nullopt, fnd::content_empty()}};
    const intro::LayoutIndex index = intro::introspect_pages(pages);
    const intro::LayoutIndexHandle handle(index);

    const fnd::Styles german = [] {
        fnd::Styles s;
        fnd::set_field<fnd::TextElem, "lang", text::Lang>(s, *text::Lang::from_code("de"));
        return s;
    }();
    // Here the supplement function comes from the styles. The heading of that case sets no
    // supplement itself, so completion calls the function with the heading, whose depth of 3 gives
    // "depth 3".
    const fnd::Styles by_function =
        set_heading(ArgList().named("supplement", Value(fnd::Func(show_depth_table))));
    const fnd::Styles none;
    struct Case {
        const char* name;
        Content heading;
        const fnd::Styles* styles;
        std::string supplement;
        std::string numbers;
    } cases[] = {
        {"English, numbered", numbered(2, 3), &none, "[Section]", "Some(\"1.b\")"},
        {"German", numbered(1, 1), &german, "[Abschnitt]", "Some(\"1\")"},
        {"unnumbered", content_heading(1, fnd::content_empty()), &none, "[Section]", "None"},
        {"supplement none", build_heading(ArgList().pos(text("T")).named("supplement", Value::none())), &none, "[]",
         "None"},
        {"supplement function", content_heading(3, fnd::content_empty()), &by_function, "[depth 3]", "None"},
    };
    const auto* completion = fnd::element_capability<fnd::FieldCompletion>(HeadingElem::table);
    ASSERT_NE(completion, nullptr);
    // The loop variable is not const because completion writes the results into the heading
    // itself.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        // Numbered headings need the introspector to find the counter's value at their location.
        e.context.introspector = &handle;
        const fnd::StyleChain chain(*c.styles);
        ASSERT_TRUE(completion->complete(c.heading, e.context, chain).has_value());
        const auto& fields = fnd::content_fields<HeadingElem>(c.heading);
        // After completion the supplement holds content in each of these cases, so it is read
        // directly; a supplement of none has become empty content and shows as "[]".
        EXPECT_EQ(fnd::value_repr(fields.supplement->value), c.supplement);
        std::string numbers;
        // Printed through the field's own traits because numbers cannot be read by name. An
        // unnumbered heading leaves it at None.
        fnd::FieldTraits<std::optional<Str>>::debug(numbers, fields.numbers);
        EXPECT_EQ(numbers, c.numbers);
        // The level is written even when only the depth was given.
        EXPECT_TRUE(fields.level && !fields.level->is_auto());
    }

    // A level beyond the bound is refused when the heading is completed.
    Engine e;
    // Offset and depth are each within the bound, but 1000 + 2 = 1002 is above 1000. The refusal
    // needs no introspector, and none is set on this engine.
    Content deep = build_heading(ArgList().pos(text("T")).named("offset", Value(1000)).named("depth", Value(2)));
    const fnd::StyleChain plain;
    auto refused = completion->complete(deep, e.context, plain);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error()[0].message.str(), "number too large");
}

TEST(Heading, CountedReferencedAndOutlinedThroughItsCapabilities)
{
    // The cast is unchecked, so the id asked for and the type cast to must belong together.
    const auto* step = static_cast<const intro::CounterStepOps*>(HeadingElem::table.element_capability(fnd::CounterStep::id));
    const intro::ReferenceTargetOps* reference = intro::reference_target_ops(HeadingElem::table);
    const intro::OutlineSourceOps* outline = intro::outline_source_ops(HeadingElem::table);
    ASSERT_TRUE(step && reference && outline);

    // None of these headings is completed and the operations take no style chain, so the answers
    // come from the heading's own fields. For this one the level is offset 1 + depth 2 = 3.
    const Content plain = build_heading(ArgList().pos(text("T")).named("depth", Value(2)).named("offset", Value(1)));
    const Content level3 = build_heading(ArgList().pos(text("T")).named("level", Value(3)).named("numbering", Value(Str("1.1"))));
    const Content hidden = build_heading(ArgList().pos(text("T")).named("outlined", Value(false)));
    struct Case {
        const char* name;
        const Content* heading;
        std::string step;
        bool numbered;
        bool outlined;
        std::size_t level;
    } cases[] = {
        {"unnumbered", &plain, "none", false, true, 3},
        {"numbered at level 3", &level3, "Step(3)", true, true, 3},
        {"not outlined", &hidden, "none", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A heading without numbering yields no step, so it leaves the counter alone. A numbered
        // one steps the counter at its resolved level, here Step(3).
        const auto change = step->step(*c.heading);
        EXPECT_EQ(change ? change->debug() : std::string("none"), c.step);
        EXPECT_EQ(reference->numbering(*c.heading) != nullptr, c.numbered);
        EXPECT_EQ(outline->outlined(*c.heading), c.outlined);
        EXPECT_EQ(outline->level(*c.heading), c.level);
    }
    EXPECT_EQ(reference->counter(plain).repr(), "heading");
    const Content numbers = fnd::content_text(Str("2.1"));
    // The outline prefix is the bare numbers, with no supplement added.
    EXPECT_TRUE(fnd::content_equal(outline->prefix(level3, numbers), numbers));
    EXPECT_EQ(fnd::value_repr(Value(outline->body(level3))), "[T]");
    // Before completion the supplement is auto, which references see as nothing.
    EXPECT_EQ(fnd::value_repr(Value(reference->supplement(plain))), "[]");
    EXPECT_EQ(HeadingElem::table.element_local_name("de", std::nullopt).view(), "Abschnitt");
}

} // namespace
} // namespace tessary::model

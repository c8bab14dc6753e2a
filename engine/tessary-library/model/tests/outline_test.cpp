// Outlines and their entries: fields and defaults, the styles an outline brings, its title,
// the entries it lists from the layout index, and how each entry is put together: prefix,
// body, fill and page, indented automatically, by a length or by a function, left to right
// or right to left.
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model_core/par_elem.hpp"

#include "element_calls.hpp"
#include "page_fixtures.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/layout_index_handle.hpp"
#include "tessary/geometry/direction.hpp"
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
using intro::testing::loc;

// Makes a text element from the string and wraps it in a Value, ready to be passed as a title, an
// entry's element or a heading's body.
Value outline_text(std::string_view s) { return Value(fnd::content_text(Str(s))); }
// A length with no absolute part. As an outline indent it is read as a relative length, so `em(2)`
// is shown as "0% + 2em".
Value em(double v) { return Value(layout::Length{layout::AbsLength(), layout::Em(v)}); }

// Bundles what a call needs to run. Members are initialized in the order declared, and the context
// is made from the other two, so it has to stay last. Its introspector is set by the tests that
// need a laid-out document.
struct OutlineEngine {
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext context{sink, route};
};

// Constructs an element in an engine of its own, without an introspector. The result is
// dereferenced unchecked, so the arguments must be ones the constructor accepts.
Content build(const fnd::ElementTable& element, const ArgList& args)
{
    OutlineEngine e;
    fnd::Arguments built = args.build();
    return *element.element_construct(e.context, built);
}

// Each row gives the constructor's outcome and then that of the set rule for the same arguments.
// An entry's level and element belong to the constructor alone: level 0 is an error there, while
// the set rule stays "empty". The fill enters both.
TEST(Outline, ConstructorsAndSetEntries)
{
    // A target must be an element that can be located, so text and prefix-info are refused and the
    // entry is accepted. Being accepted here does not mean that it can be outlined:
    // FillAndFailures shows such an outline failing later.
    const fnd::testing::ElementCallCase cases[] = {
        {&OutlineElem::table, ArgList(), "outline()", "empty"},
        {&OutlineElem::table, ArgList().named("title", Value::none()).named("depth", Value(2)),
         "outline(title: none, depth: 2)", "Set(outline.title: Custom(None)); Set(outline.depth: Some(2))"},
        {&OutlineElem::table, ArgList().named("depth", Value(0)), "error: number must be positive",
         "error: number must be positive"},
        {&OutlineElem::table, ArgList().named("target", Value(Str("x"))), "error: text is not locatable",
         "error: text is not locatable"},
        {&OutlineElem::table, ArgList().named("target", Value(fnd::Func(OutlineEntryElem::table))),
         "outline(target: entry)", "Set(outline.target: Elem(entry, None))"},
        {&OutlineElem::table, ArgList().named("target", Value(fnd::Func(PrefixInfoElem::table))),
         "error: prefix-info is not locatable", "error: prefix-info is not locatable"},
        {&OutlineElem::table, ArgList().named("indent", em(2)), "outline(indent: 0% + 2em)",
         "Set(outline.indent: Custom(Rel(0% + 2em)))"},
        {&OutlineElem::table, ArgList().named("indent", Value(Str("x"))),
         "error: expected relative length, function, or auto, found string",
         "error: expected relative length, function, or auto, found string"},
        {&OutlineElem::table, ArgList().pos(Value(1)), "error: unexpected argument", "empty"},
        {&OutlineEntryElem::table, ArgList().pos(Value(2)).pos(outline_text("T")), "entry(level: 2, element: [T])", "empty"},
        {&OutlineEntryElem::table, ArgList().pos(Value(0)).pos(outline_text("T")), "error: number must be positive", "empty"},
        // Refused at once: a level this deep would be indented level by level.
        {&OutlineEntryElem::table, ArgList().pos(Value(std::int64_t{1'000'000'000'000'000'000})).pos(outline_text("T")),
         "error: number too large", "empty"},
        {&OutlineEntryElem::table, ArgList().pos(Value(1)), "error: missing argument: element", "empty"},
        {&OutlineEntryElem::table, ArgList().pos(Value(1)).pos(outline_text("T")).named("fill", Value::none()),
         "entry(level: 1, element: [T], fill: none)", "Set(entry.fill: None)"},
        {&PrefixInfoElem::table, ArgList(), "error: cannot be constructed manually", "no set entry"},
    };
    fnd::testing::expect_element_calls(cases);
    // The entry element is reached through the outline's own scope. The lookup is dereferenced at
    // once, so it has to exist under this name.
    const Value entry = OutlineElem::table.element_store().scope(OutlineElem::table).get("entry")->value;
    // Compares addresses: the scope must lead to this very table, not to an element that merely
    // has the same name.
    EXPECT_EQ(entry.as_func().element(), &OutlineEntryElem::table);
    const fnd::Scope& methods = OutlineEntryElem::table.element_store().scope(OutlineEntryElem::table);
    for (std::string_view name : {"indented", "prefix", "inner", "body", "page"})
        EXPECT_NE(methods.get(name), nullptr) << name;
}

TEST(Outline, DefaultsStylesAndTitle)
{
    // Built without arguments, so the values read from it below are the defaults of its fields.
    const Content outline = build(OutlineElem::table, ArgList());
    const fnd::StyleChain none;
    struct Case {
        const Content* element;
        std::string_view field;
        std::string value;
    } cases[] = {{&outline, "title", "auto"},
                 {&outline, "target", "heading"},
                 {&outline, "depth", "none"},
                 {&outline, "indent", "auto"}};
    for (const auto& c : cases) {
        // The name is turned into a position, and the value is then read with an empty style
        // chain, leaving only the default to answer.
        const auto id = c.element->element().element_field_id(c.field);
        EXPECT_EQ(fnd::value_repr(*c.element->element().fields[*id].field_get_or_style(*c.element, none)), c.value);
    }
    // Only the entry's default fill is read, so it does not matter that its element is empty and
    // could not be outlined.
    const Content entry = outline_entry_new(1, fnd::content_empty());
    // Position 2 is the fill. It depends on the order of the entry's fields and has to follow if
    // they are rearranged.
    EXPECT_EQ(fnd::value_repr(*OutlineEntryElem::fields[2].field_get_or_style(entry, none)),
              "repeat(body: [.], gap: 0.15em)");

    // The leading in force sets the room above the outline's blocks.
    fnd::Styles leading;
    // The 4pt set here comes back below as "0% + 4pt" in the space above blocks, which shows that
    // the default styles are worked out from the chain they are given.
    leading.push(fnd::StyleProperty::make(ParElem::table, *ParElem::table.element_field_id("leading"),
                                          layout::Length::from_pt(4)));
    const fnd::StyleChain chain(leading);
    const auto* defaults = fnd::element_capability<fnd::DefaultStyles>(OutlineElem::table);
    // The lookup gives a pointer that is used in the next step, so a missing capability must end
    // the test here.
    ASSERT_NE(defaults, nullptr);
    // The whole set is compared as one text, so a style added, dropped or moved shows up. The last
    // one hands the outline element itself to its entries, which is how an entry shown under these
    // styles knows the outline it belongs to.
    EXPECT_EQ(fnd::value_debug(Value(defaults->default_styles(outline, chain))),
              "Styles [Set(heading.outlined: false), Set(heading.numbering: None), Set(par.justify: false), "
              "Set(block.above: Custom(Rel(0% + 4pt))), Set(entry.internal: OutlineElem { title: None, target: None, "
              "depth: None, indent: None })]");

    // Only the language differs from the empty chain, so any change in the title comes from it.
    fnd::Styles german;
    fnd::set_field<fnd::TextElem, "lang", text::Lang>(german, *text::Lang::from_code("de"));
    const fnd::StyleChain in_german(german);
    // An auto title is a word chosen by the language of the text and wrapped in a level-1 heading.
    // A title given as content is used as it stands, and a title of none gives no heading at all.
    EXPECT_EQ(fnd::value_repr(Value(*outline_title(outline, none))), "heading(depth: 1, body: [Contents])");
    EXPECT_EQ(fnd::value_repr(Value(*outline_title(outline, in_german))),
              "heading(depth: 1, body: [Inhaltsverzeichnis])");
    EXPECT_FALSE(outline_title(build(OutlineElem::table, ArgList().named("title", Value::none())), none));
    EXPECT_EQ(fnd::value_repr(Value(*outline_title(build(OutlineElem::table, ArgList().named("title", outline_text("TOC"))), none))),
              "heading(depth: 1, body: [TOC])");
}

// A document of one page: a level-1, a level-2 and a level-3 heading numbered "1.a.i",
// an unnumbered level-2 heading, one that is not outlined, and the outline at location 50.
struct Document {
    // The frame holds the headings only. The outline is kept beside it and has a location, but is
    // not itself placed on the page.
    intro::testing::TestFrame frame;
    Content outline;

    // The view points at the frame inside this object, so it must not outlive it. It is made on
    // demand because documents are moved into the case table of the Indentation test, and a
    // pointer stored earlier would still refer to the old object.
    [[nodiscard]] std::vector<intro::PageView> pages() const { return {{&frame, std::nullopt, fnd::content_empty()}}; }

    // `n` becomes the heading's location, which is what the expected links refer to. A heading
    // with `numbered` false gets no numbering argument at all and so keeps the default, rather
    // than being given an explicit none.
    static Content heading(std::int64_t depth, std::uint64_t n, std::string_view title, bool numbered = true,
                           bool outlined = true)
    {
        ArgList args = ArgList().pos(outline_text(title)).named("depth", Value(depth)).named("outlined", Value(outlined));
        if (numbered)
            args.named("numbering", Value(Str("1.a.i")));
        Content h = build(HeadingElem::table, args);
        // The location has to be set before the heading goes into the frame, since the links of
        // the entries and the page lookup go through it.
        fnd::content_set_location(h, loc(n));
        return h;
    }

    // The arguments go to the outline alone, so each case can vary the outline while the headings
    // stay the same.
    explicit Document(const ArgList& outline_args = ArgList()) : outline(build(OutlineElem::table, outline_args))
    {
        // Prefix widths are recorded under this location. A test that supplies recorded widths for
        // this outline must use 50 as their key.
        fnd::content_set_location(outline, loc(50));
        // The order of the calls is the order of the entries. The headings number themselves 1,
        // 1.a and 1.a.i; the one that is not outlined comes last, so that leaving it out has no
        // effect on the numbers of the others.
        frame.start(heading(1, 1, "Intro"))
            .start(heading(2, 2, "Scope"))
            .start(heading(3, 3, "Terms"))
            .start(heading(2, 4, "Aside", false))
            .start(heading(1, 5, "Hidden", true, false));
    }
};

// The entries of the outline, each shown with the outline's styles around it.
std::vector<std::string> shown_entries(const Document& doc, const fnd::Styles& outer = fnd::Styles())
{
    // Entries find their headings through the index, so it is built first, wrapped in a handle,
    // and the engine is pointed at that handle before anything is collected.
    const intro::LayoutIndex index = intro::introspect_pages(doc.pages());
    const intro::LayoutIndexHandle handle(index);
    OutlineEngine e;
    e.context.introspector = &handle;
    const fnd::StyleChain outer_chain(outer);
    // Takes the outer chain because some defaults depend on it, such as the space above blocks,
    // which follows the leading in force.
    const fnd::Styles defaults =
        fnd::element_capability<fnd::DefaultStyles>(OutlineElem::table)->default_styles(doc.outline, outer_chain);
    // The outline's own styles go inside the outer ones. Without this link an entry could not tell
    // which outline it is in, and indenting it would fail.
    const fnd::StyleChain chain = outer_chain.chain(defaults);
    std::vector<std::string> out;
    auto entries = outline_entries(doc.outline, e.context, chain);
    // An EXPECT and not an ASSERT, because an ASSERT can only be used in a function that returns
    // nothing.
    EXPECT_TRUE(entries.has_value());
    for (const Content& entry : *entries) {
        // A failing entry becomes a line of text in its place instead of ending the run, so the
        // result still has one string for each entry. The case whose function gives no length
        // compares these lines.
        auto shown = show_outline_entry(entry, e.context, chain);
        out.push_back(shown ? fnd::element_debug_text(*shown) : "error: " + std::string(shown.error()[0].message.str()));
    }
    return out;
}

TEST(OutlineEntries, ThreeLevelsShowPrefixBodyFillAndPage)
{
    // The test looks at two stages: first the outline as a title and a list of entries not yet
    // shown, then each entry as the block it turns into.
    const Document doc;
    const intro::LayoutIndex index = intro::introspect_pages(doc.pages());
    const intro::LayoutIndexHandle handle(index);
    OutlineEngine e;
    e.context.introspector = &handle;
    const fnd::StyleChain none;
    // Shown with an empty chain. This is enough here, as the entries are only listed and the
    // outline's styles are not needed until an entry itself is shown.
    const Content shown = *show_outline(doc.outline, e.context, none);
    // The title, then the four outlined headings under the contents marker; the one not
    // outlined is left out.
    EXPECT_EQ(fnd::value_repr(Value(shown)),
              "sequence(\n"
              "  heading(depth: 1, body: [Contents]),\n"
              "  pdf-marker-tag(\n"
              "    body: sequence(\n"
              "      entry(\n"
              "        level: 1,\n"
              "        element: heading(\n"
              "          depth: 1,\n"
              "          numbering: \"1.a.i\",\n"
              "          outlined: true,\n"
              "          body: [Intro],\n"
              "        ),\n"
              "      ),\n"
              "      entry(\n"
              "        level: 2,\n"
              "        element: heading(\n"
              "          depth: 2,\n"
              "          numbering: \"1.a.i\",\n"
              "          outlined: true,\n"
              "          body: [Scope],\n"
              "        ),\n"
              "      ),\n"
              "      entry(\n"
              "        level: 3,\n"
              "        element: heading(\n"
              "          depth: 3,\n"
              "          numbering: \"1.a.i\",\n"
              "          outlined: true,\n"
              "          body: [Terms],\n"
              "        ),\n"
              "      ),\n"
              "      entry(\n"
              "        level: 2,\n"
              "        element: heading(depth: 2, outlined: true, body: [Aside]),\n"
              "      ),\n"
              "    ),\n"
              "  ),\n"
              ")");

    // At each level the recorded 5.5pt is below the 13.2pt minimum, so the hang is 13.2pt and the
    // insets are 13.2pt, 26.4pt and 39.6pt. "Aside" is at level 2 but has no prefix to hang, so
    // its inset is only the 13.2pt of the level above.
    const std::vector<std::string> entries = shown_entries(doc);
    // The loop at the end indexes four entries, so a different count must stop the test first.
    ASSERT_EQ(entries.size(), 4u);
    // The first pass knows no widths: each level takes 1.2em (13.2pt) and each prefix
    // hangs by the larger of that and its own width plus the 0.5em gap.
    const std::string expected[] = {
        "BlockElem { width: None, height: None, breakable: None, fill: None, stroke: None, radius: None, "
        "inset: Some(Sides { left: Some(0% + 13.2pt), top: None, right: None, bottom: None }), "
        "outset: None, above: None, below: None, clip: None, sticky: None, "
        "body: Some(Some(Content(Sequence [PrefixInfo { key: Location(50), width: 5.5pt, level: 1 }, "
        "HElem { amount: Rel(0% + -13.2pt), weak: None }, PdfMarkerTag { body: Text(1), kind: Label }, "
        "HElem { amount: Rel(0% + 13.2pt), weak: None }, Sequence [Text(Intro), Space, "
        "BoxElem { width: Some(Fr(1fr)), height: None, baseline: None, fill: None, stroke: None, radius: None, "
        "inset: None, outset: None, clip: None, body: Some(Some(RepeatElem { body: Text(.), "
        "gap: Some(0.15em), justify: None })) }, Space, Text(\xE2\x81\xA0), Text(1)]]))) }",
        "BlockElem { width: None, height: None, breakable: None, fill: None, stroke: None, radius: None, "
        "inset: Some(Sides { left: Some(0% + 26.4pt), top: None, right: None, bottom: None }), "
        "outset: None, above: None, below: None, clip: None, sticky: None, "
        "body: Some(Some(Content(Sequence [PrefixInfo { key: Location(50), width: 5.5pt, level: 2 }, "
        "HElem { amount: Rel(0% + -13.2pt), weak: None }, PdfMarkerTag { body: Text(1.a), "
        "kind: Label }, HElem { amount: Rel(0% + 13.2pt), weak: None }, Sequence [Text(Scope), Space, "
        "BoxElem { width: Some(Fr(1fr)), height: None, baseline: None, fill: None, stroke: None, radius: None, "
        "inset: None, outset: None, clip: None, body: Some(Some(RepeatElem { body: Text(.), "
        "gap: Some(0.15em), justify: None })) }, Space, Text(\xE2\x81\xA0), Text(1)]]))) }",
        "BlockElem { width: None, height: None, breakable: None, fill: None, stroke: None, radius: None, "
        "inset: Some(Sides { left: Some(0% + 39.6pt), top: None, right: None, bottom: None }), "
        "outset: None, above: None, below: None, clip: None, sticky: None, "
        "body: Some(Some(Content(Sequence [PrefixInfo { key: Location(50), width: 5.5pt, level: 3 }, "
        "HElem { amount: Rel(0% + -13.2pt), weak: None }, PdfMarkerTag { body: Text(1.a.i), "
        "kind: Label }, HElem { amount: Rel(0% + 13.2pt), weak: None }, Sequence [Text(Terms), Space, "
        "BoxElem { width: Some(Fr(1fr)), height: None, baseline: None, fill: None, stroke: None, radius: None, "
        "inset: None, outset: None, clip: None, body: Some(Some(RepeatElem { body: Text(.), "
        "gap: Some(0.15em), justify: None })) }, Space, Text(\xE2\x81\xA0), Text(1)]]))) }",
        "BlockElem { width: None, height: None, breakable: None, fill: None, stroke: None, radius: None, "
        "inset: Some(Sides { left: Some(0% + 13.2pt), top: None, right: None, bottom: None }), "
        "outset: None, above: None, below: None, clip: None, sticky: None, "
        "body: Some(Some(Content(Sequence [Text(Aside), Space, BoxElem { width: Some(Fr(1fr)), "
        "height: None, baseline: None, fill: None, stroke: None, radius: None, inset: None, outset: None, clip: None, "
        "body: Some(Some(RepeatElem { body: Text(.), gap: Some(0.15em), justify: None })) }, Space, "
        "Text(\xE2\x81\xA0), Text(1)]))) }"};
    // Each entry links to its heading and tells a reader its number, title and page; an
    // entry without a number starts with the space that would follow it.
    const std::pair<int, const char*> links[] = {{1, "1 \u201cIntro\u201d page 1"},
                                                 {2, "1.a \u201cScope\u201d page 1"},
                                                 {3, "1.a.i \u201cTerms\u201d page 1"},
                                                 {4, " \u201cAside\u201d page 1"}};
    // Puts the common wrapping around each expected block: the style that links to the heading's
    // location, and the marker that carries the alternative text. The number in each pair is the
    // location given to the heading in Document, not the position of the entry.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(entries[i], "#Set(link.internal: Some(Location(Location(" + std::to_string(links[i].first) +
                                  "))))\nLinkMarker { body: " + expected[i] + ", alt: Some(\"" + links[i].second +
                                  "\") }")
            << i;
}

// Ten points per level, from a function of the level above the first.
diag::SourceResult<Value> ten_per_level(fnd::EngineContext&, fnd::Arguments& args)
{
    // The macro passes on an error and the star then takes the integer out of the optional, so one
    // must have been passed. The number is the level minus one: level 3 passes 2 and gets 20pt,
    // which with the 5.5pt prefix makes the 25.5pt expected in Indentation.
    const std::int64_t n = *TESSARY_TRY(args.find<std::int64_t>());
    return Value(layout::Length::from_pt(10.0 * static_cast<double>(n)));
}
diag::SourceResult<Value> not_a_length(fnd::EngineContext&, fnd::Arguments& args)
{
    // Reads the level just as ten_per_level does, so that the two functions differ only in the
    // type of their result.
    TESSARY_TRY(args.find<std::int64_t>());
    return Value(Str("x"));
}
// Function tables through which the two functions can be wrapped as values and passed as an
// outline's indent.
constexpr fnd::FuncTable ten_per_level_table{"ten", "Ten", "", {}, {}, nullptr, &ten_per_level};
constexpr fnd::FuncTable not_a_length_table{"bad", "Bad", "", {}, {}, nullptr, &not_a_length};

// The inset of each entry's block, and the first spacing of its body: minus the hang.
std::string indent_of(const std::string& debug)
{
    // Text without an inset is returned whole. That lets the "error: ..." lines of shown_entries
    // pass through unchanged and be compared by the same loop.
    const auto inset = debug.find("inset: Some(Sides { ");
    if (inset == std::string::npos)
        return debug;
    // The search includes the space and the brace, so it passes over the parentheses that close
    // the single sides.
    const auto end = debug.find(" })", inset);
    // 20 is the length of the text searched for above, so the copy starts at the first side.
    // Changing that text means changing the number as well.
    std::string out = debug.substr(inset + 20, end - inset - 20);
    // Removes the sides that are None and so leaves "left" or "right" alone, which tells the
    // direction of the text. The bottom side comes last and has no comma after it, so it is listed
    // without one.
    for (std::string_view gone : {"top: None, ", "right: None, ", "bottom: None", "left: None, ", ", bottom: None"})
        for (auto at = out.find(gone); at != std::string::npos; at = out.find(gone))
            out.erase(at, gone.size());
    // Dropping the last side leaves a comma and a space behind: "left: Some(0% + 13.2pt), " ends
    // as "left: Some(0% + 13.2pt)".
    while (!out.empty() && (out.back() == ' ' || out.back() == ','))
        out.pop_back();
    // The first spacing in an entry with a prefix is the negative one that pulls the prefix back
    // into the inset. An entry without a prefix has no such spacing in these cases, and the hang
    // is then left out of the result.
    const auto h = debug.find("HElem { amount: Rel(0% + ");
    // 25 is the length of the text searched for, so the copy runs from the amount to the next
    // closing parenthesis, giving for example "-13.2pt".
    if (h != std::string::npos)
        out += " hang " + debug.substr(h + 25, debug.find(')', h) - h - 25);
    return out;
}

TEST(OutlineEntries, Indentation)
{
    // The second pass: the widths the first one left, 20pt at level 1, none at level 2.
    Document measured;
    // Adds what an earlier layout would have left to a document that already has its headings. The
    // key 50 ties the width to this document's outline; with another key it would be ignored, as
    // PrefixWidthsPerLevel shows.
    measured.frame.start([] {
        Content info = fnd::content_new<PrefixInfoElem>({.key = loc(50),
                                                         .width = layout::AbsLength::pt(20),
                                                         .level = 1});
        // A location that none of the headings nor the outline uses.
        fnd::content_set_location(info, loc(60));
        return info;
    }());
    // Only the language is set, and the right-to-left direction follows from it.
    fnd::Styles rtl;
    fnd::set_field<fnd::TextElem, "lang", text::Lang>(rtl, *text::Lang::from_code("ar"));
    const fnd::Styles none;
    // With recorded widths, level 1 takes 20pt and the deeper levels add 13.2pt each: 33.2pt, then
    // 46.4pt. With an indent of 2em the inset is the prefix's own 5.5pt plus 2em for each level
    // above the first. The unnumbered entry at level 2 gets only the indent, without a prefix
    // width.
    struct Case {
        const char* name;
        Document doc;
        // A pointer into the test's local styles, which must therefore be declared before the
        // table and live as long as it does.
        const fnd::Styles* styles;
        std::vector<std::string> indents;  // of the four entries
    } cases[] = {
        {"auto, first pass", Document(), &none,
         {"left: Some(0% + 13.2pt) hang -13.2pt", "left: Some(0% + 26.4pt) hang -13.2pt",
          "left: Some(0% + 39.6pt) hang -13.2pt", "left: Some(0% + 13.2pt)"}},
        // Level 1 hangs by the widest level-1 prefix; level 2 has none recorded, so 1.2em.
        {"auto, widths of the last pass", std::move(measured), &none,
         {"left: Some(0% + 20pt) hang -20pt", "left: Some(0% + 33.2pt) hang -13.2pt",
          "left: Some(0% + 46.4pt) hang -13.2pt", "left: Some(0% + 20pt)"}},
        {"2em a level", Document(ArgList().named("indent", em(2))), &none,
         {"left: Some(0% + 5.5pt) hang -5.5pt", "left: Some(0% + 5.5pt + 2em) hang -5.5pt",
          "left: Some(0% + 5.5pt + 4em) hang -5.5pt", "left: Some(0% + 2em)"}},
        {"a function", Document(ArgList().named("indent", Value(fnd::Func(ten_per_level_table)))), &none,
         {"left: Some(0% + 5.5pt) hang -5.5pt", "left: Some(0% + 15.5pt) hang -5.5pt",
          "left: Some(0% + 25.5pt) hang -5.5pt", "left: Some(0% + 10pt)"}},
        {"a function that gives no length", Document(ArgList().named("indent", Value(fnd::Func(not_a_length_table)))),
         &none,
         {"error: expected relative length, found string", "error: expected relative length, found string",
          "error: expected relative length, found string", "error: expected relative length, found string"}},
        {"right to left", Document(), &rtl,
         {"right: Some(0% + 13.2pt) hang -13.2pt", "right: Some(0% + 26.4pt) hang -13.2pt",
          "right: Some(0% + 39.6pt) hang -13.2pt", "right: Some(0% + 13.2pt)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> entries = shown_entries(c.doc, *c.styles);
        // Both lists are indexed together below, so their sizes must agree.
        ASSERT_EQ(entries.size(), c.indents.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(indent_of(entries[i]), c.indents[i]) << i;
    }
    // Right to left, the body sits between the embedding marks.
    EXPECT_NE(shown_entries(Document(), rtl)[0].find("Text(\u202b), Text(Intro), Text(\u202c)"), std::string::npos);
    // The link's text takes the quotes and the word for page of the text's language.
    fnd::Styles german;
    // Language alone changes both the quotation marks and the word before the page number in the
    // link's text.
    fnd::set_field<fnd::TextElem, "lang", text::Lang>(german, *text::Lang::from_code("de"));
    EXPECT_NE(shown_entries(Document(), german)[0].find("alt: Some(\"1 \u201eIntro\u201c Seite 1\")"), std::string::npos)
        << shown_entries(Document(), german)[0];
}

TEST(OutlineEntries, FillAndFailures)
{
    const Document doc;
    const intro::LayoutIndex index = intro::introspect_pages(doc.pages());
    const intro::LayoutIndexHandle handle(index);
    OutlineEngine e;
    e.context.introspector = &handle;
    const fnd::StyleChain none;
    // Takes the heading out of the first entry, so that it carries the location it had in the
    // document. The page of the unfilled entry can only be found through that location.
    const Content heading = fnd::content_fields<OutlineEntryElem>(*outline_entries(doc.outline, e.context, none)->begin()).element;

    // Without fill, a fractional spacing pushes the page number to the end.
    const Content unfilled = build(OutlineEntryElem::table, ArgList().pos(Value(1)).pos(Value(heading)).named("fill", Value::none()));
    // The chain is empty, so this also shows that the inner part of an entry, unlike its
    // indentation, can be built without an outline around it.
    EXPECT_EQ(fnd::element_debug_text(*outline_entry_inner(unfilled, e.context, none, syntax::Span::detached())),
              "Sequence [Text(Intro), HElem { amount: Fr(1fr), weak: None }, Text(\u2060), Text(1)]");

    // The results are computed while this table is being filled, with the engine still using the
    // index of the headings. Each row breaks one condition: an outline in the styles, a location
    // on the heading, or an element that can be outlined at all.
    struct Case {
        const char* name;
        diag::SourceResult<Content> result;
        std::string error;
    } cases[] = {
        {"outside an outline", outline_entry_indented(unfilled, e.context, none, std::nullopt, fnd::content_empty(),
                                                      layout::Length{}, syntax::Span::detached()),
         "must be called within the context of an outline"},
        {"a heading never placed", outline_entry_page(outline_entry_new(1, content_heading(1, fnd::content_empty())),
                                                      e.context, none, syntax::Span::detached()),
         "heading must have a location"},
        {"an element that cannot be outlined", outline_entry_body(outline_entry_new(1, fnd::content_empty()), syntax::Span::detached()),
         "cannot outline sequence"},
    };
    for (const auto& c : cases) {
        // Reading the error is valid only on a failed result, hence the ASSERT before it.
        ASSERT_FALSE(c.result.has_value()) << c.name;
        EXPECT_EQ(c.result.error()[0].message.str(), c.error) << c.name;
    }
    // An outline whose target cannot be outlined fails as a whole.
    const Content of_entries = build(OutlineElem::table, ArgList().named("target", Value(fnd::Func(OutlineEntryElem::table))));
    // The outline needs something to find, so one entry is placed at a location of its own; the
    // refusal then comes from trying to list it.
    intro::testing::TestFrame frame;
    frame.start([&] {
        Content entry = outline_entry_new(1, heading);
        fnd::content_set_location(entry, loc(70));
        return entry;
    }());
    const std::vector<intro::PageView> pages{{&frame, std::nullopt, fnd::content_empty()}};
    const intro::LayoutIndex entry_index = intro::introspect_pages(pages);
    const intro::LayoutIndexHandle entry_handle(entry_index);
    // The engine must be switched to the second index before collecting, because the first one
    // holds headings and no entries.
    e.context.introspector = &entry_handle;
    auto refused = outline_entries(of_entries, e.context, none);
    // One target that cannot be outlined fails the whole call; it is not skipped with the rest
    // kept.
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error()[0].message.str(), "cannot outline entry");
}

// Calls the methods through the scope, with no context known. The order of the checks shows in the
// errors: a missing argument or content that is not an entry is reported first, and only then the
// lack of a context.
TEST(OutlineEntries, MethodsNeedTheirContext)
{
    const fnd::Scope& methods = OutlineEntryElem::table.element_store().scope(OutlineEntryElem::table);
    // Has no location, which is enough here because `body` reads only the heading's text.
    const Content heading = build(HeadingElem::table, ArgList().pos(outline_text("Intro")));
    const Value entry(outline_entry_new(1, heading));
    // An entry can be made around empty content; it is only refused when a method asks for its
    // body.
    const Value unlisted(outline_entry_new(1, fnd::content_empty()));
    struct Case {
        std::string_view method;
        ArgList args;
        std::string outcome;
    } cases[] = {
        // The body alone needs no context.
        {"body", ArgList().pos(entry), "ok: [Intro]"},
        {"body", ArgList().pos(unlisted), "error: cannot outline sequence"},
        {"page", ArgList().pos(entry), "error: can only be used when context is known"},
        {"prefix", ArgList().pos(entry), "error: can only be used when context is known"},
        {"inner", ArgList().pos(entry), "error: can only be used when context is known"},
        {"indented", ArgList().pos(entry).pos(Value::none()).pos(outline_text("x")),
         "error: can only be used when context is known"},
        {"indented", ArgList().pos(entry).pos(Value::none()), "error: missing argument: inner"},
        // Each reads an entry's fields: other content is refused, not read as one.
        {"body", ArgList().pos(heading), "error: expected outline entry"},
        {"page", ArgList().pos(outline_text("x")), "error: expected outline entry"},
        {"prefix", ArgList().pos(heading), "error: expected outline entry"},
        {"inner", ArgList().pos(heading), "error: expected outline entry"},
        {"indented", ArgList().pos(heading).pos(Value::none()).pos(outline_text("x")), "error: expected outline entry"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::testing::outcome(fnd::testing::call(fnd::testing::method(methods, c.method), c.args)),
                  c.outcome)
            << c.method;
}

// The result has one slot for each level down to the deepest one recorded for the outline asked
// about, and a level with nothing recorded stays empty. With 12pt at level 1 and 8pt at level 3 it
// reads "12pt none 8pt".
TEST(OutlineEntries, PrefixWidthsPerLevel)
{
    // What a laid-out document left behind: (outline key, prefix width in pt, level).
    struct Info {
        // The number of the location that serves as the key. Only records with 50 count below; the
        // deeper record of outline 70 must not even lengthen the result.
        std::uint64_t outline;
        double width;
        std::int64_t level;
    };
    // The two cases with 10pt and 14pt differ only in their order, so that keeping the first or
    // the last record instead of the larger one would fail one of them.
    struct Case {
        const char* name;
        std::vector<Info> infos;
        std::string widths;  // of the outline at 50, level 1 first
    } cases[] = {
        {"nothing recorded", {}, ""},
        {"levels 1 and 3 only", {{50, 8, 3}, {50, 12, 1}}, "12pt none 8pt"},
        {"the larger of two, wider first", {{50, 14, 1}, {50, 10, 1}}, "14pt"},
        {"the larger of two, wider last", {{50, 10, 1}, {50, 14, 1}}, "14pt"},
        {"another outline, deeper and wider", {{70, 30, 1}, {50, 10, 1}, {70, 30, 3}}, "10pt"},
        {"only another outline", {{70, 30, 2}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        intro::testing::TestFrame frame;
        // The locations of the records start well away from 50 and 70, so they cannot be mistaken
        // for the key of an outline.
        std::uint64_t n = 100;
        for (const Info& i : c.infos) {
            Content info = fnd::content_new<PrefixInfoElem>({.key = loc(i.outline),
                                                             .width = layout::AbsLength::pt(i.width),
                                                             .level = i.level});
            // Every record gets a location of its own, counted up from 100.
            fnd::content_set_location(info, loc(n++));
            frame.start(std::move(info));
        }
        // The frame is filled before the index is built from it, and each case uses a fresh one so
        // that no records carry over.
        const std::vector<intro::PageView> pages{{&frame, std::nullopt, fnd::content_empty()}};
        const intro::LayoutIndex index = intro::introspect_pages(pages);
        std::string out;
        for (const auto& w : outline_prefix_widths(intro::LayoutIndexHandle(index), loc(50))) {
            // Puts the space only between the slots, so that an empty result stays an empty string
            // and matches the cases that expect no widths.
            if (!out.empty())
                out += ' ';
            out += w ? fnd::value_repr(Value(layout::Length{*w, layout::Em()})) : "none";
        }
        EXPECT_EQ(out, c.widths);
    }
}

} // namespace
} // namespace tessary::model

// Footnotes and their entries: the fields and calls, the counter they step, the note a
// chain of label footnotes leads to, and the numbers marks and entries show, on pages
// built by hand.
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model/link_rules.hpp"

#include "element_calls.hpp"
#include "page_fixtures.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/introspection/counter_change.hpp"
#include "tessary/introspection/layout_index.hpp"
#include "tessary/introspection/layout_index_handle.hpp"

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

Value footnote_text(std::string_view s) { return Value(fnd::content_text(Str(s))); }
// The label is dereferenced unchecked, so the name must be one that label_new accepts.
Value label(std::string_view name) { return Value(*fnd::label_new(name)); }

// context needs sink and route and is therefore declared last. It starts without an introspector;
// tests that resolve numbers or labels set one before they show anything.
struct FootnoteEngine {
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext context{sink, route};
};

// The construction must succeed, as its result is dereferenced at once. Calls expected to fail are
// tested through expect_element_calls.
Content footnote_build(const fnd::ElementTable& element, const ArgList& args)
{
    FootnoteEngine e;
    fnd::Arguments built = args.build();
    return *element.element_construct(e.context, built);
}

TEST(Footnotes, CallsAndSetRules)
{
    const Value note = Value(footnote_build(FootnoteElem::table, ArgList().pos(footnote_text("n"))));
    // Each row gives the outcome of the call, then that of the set rule with the same arguments.
    // The body and the note are not settable, so the set rule passes over them even when they are
    // wrong: a body of 1 fails the call and still leaves the styles empty. In the last row the
    // call complains about the missing note, while the set rule reports the bad indent.
    const fnd::testing::ElementCallCase cases[] = {
        {&FootnoteElem::table, ArgList().pos(footnote_text("n")), "footnote(body: [n])", "empty"},
        // Only a label value makes a reference; a string is text.
        {&FootnoteElem::table, ArgList().pos(label("a")), "footnote(body: <a>)", "empty"},
        {&FootnoteElem::table, ArgList().pos(Value(Str("a"))), "footnote(body: [a])", "empty"},
        {&FootnoteElem::table, ArgList().pos(Value(1)), "error: expected content or label, found integer", "empty"},
        {&FootnoteElem::table, ArgList(), "error: missing argument: body", "empty"},
        {&FootnoteElem::table, ArgList().pos(footnote_text("n")).named("numbering", Value(Str("*"))),
         "footnote(numbering: \"*\", body: [n])", "Set(footnote.numbering: \"*\")"},
        {&FootnoteEntryElem::table, ArgList().pos(note).named("gap", Value(layout::Length::from_pt(2))),
         "entry(note: footnote(body: [n]), gap: 2pt)", "Set(entry.gap: 2pt)"},
        {&FootnoteEntryElem::table, ArgList().pos(footnote_text("n")), "error: expected footnote, found text", "empty"},
        {&FootnoteEntryElem::table, ArgList().pos(Value(1)), "error: expected content, found integer", "empty"},
        {&FootnoteEntryElem::table, ArgList().named("indent", Value(Str("x"))),
         "error: missing argument: note", "error: expected length, found string"},
    };
    fnd::testing::expect_element_calls(cases);
}

TEST(Footnotes, DefaultsReadThroughTheStyles)
{
    const fnd::StyleChain none;
    // The entry is built with nothing but its note, so neither it nor the empty chain offers a
    // value and what is read below must be the default.
    const Content entry = content_footnote_entry(footnote_build(FootnoteElem::table, ArgList().pos(footnote_text("n"))));
    struct Case {
        std::string_view field;
        std::string repr;
    } cases[] = {
        {"separator", "line(length: 30% + 0pt, stroke: 0.5pt)"},
        {"clearance", "1em"},
        {"gap", "0.5em"},
        {"indent", "1em"},
    };
    for (const auto& c : cases) {
        // The id found by name is also the index into the element's field array, which is how the
        // field's reader is reached in the check below.
        const auto id = FootnoteEntryElem::table.element_field_id(c.field);
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(fnd::value_repr(*FootnoteEntryElem::fields[*id].field_get_or_style(entry, none)), c.repr);
    }
    // Field 0 of the footnote is its numbering, with "1" as the default pattern.
    EXPECT_EQ(fnd::value_repr(*FootnoteElem::fields[0].field_get_or_style(fnd::content_fields<FootnoteEntryElem>(entry).note, none)),
              "\"1\"");
}

TEST(Footnotes, OnlyNotesWithContentStepTheCounter)
{
    const Content note = footnote_build(FootnoteElem::table, ArgList().pos(footnote_text("n")));
    const Content again = footnote_build(FootnoteElem::table, ArgList().pos(label("a")));
    EXPECT_EQ(footnote_counter_step(note), intro::CounterChange::step(1));
    // A footnote that only names a label gives no step at all, not a step of zero. This is what
    // keeps repeated references from raising the numbers of later notes.
    EXPECT_EQ(footnote_counter_step(again), std::nullopt);
}

// A page of footnotes at locations 1, 2, ...: each is content, or the label it names;
// `label` gives it a label of its own. Without `footnote` it is a located text instead,
// something else a label can name.
struct Note {
    // With by_label set, this is the name of the label referred to instead of the text of the
    // note.
    std::string_view body;
    bool by_label = false;
    std::string_view label = {};
    // Left empty, no numbering argument is passed, so the note falls back on styles or the
    // default.
    std::string_view numbering = {};
    bool footnote = true;
};

struct Page {
    intro::testing::TestFrame frame;
    std::vector<Content> notes;

    // Builds the notes in the order given, so that position, location and counting order agree.
    explicit Page(std::initializer_list<Note> given)
    {
        std::uint64_t n = 0;
        for (const Note& g : given) {
            // Either form of body goes in the same positional argument; the value's kind decides
            // whether the footnote has content or is a reference.
            ArgList args = ArgList().pos(g.by_label ? label(g.body) : footnote_text(g.body));
            if (!g.numbering.empty())
                args.named("numbering", Value(Str(g.numbering)));
            Content note = g.footnote ? footnote_build(FootnoteElem::table, args) : fnd::content_text(Str(g.body));
            // n is raised before it is used, so the note at index 0 gets location 1. The marks are
            // reported with that same index plus one.
            fnd::content_set_location(note, loc(++n));
            if (!g.label.empty())
                fnd::content_set_label(note, *fnd::label_new(g.label));
            // The note enters the frame only after its location and label are set, and before it
            // is moved into the list, which would leave it empty.
            frame.start(note);
            notes.push_back(std::move(note));
        }
    }
    // The page view points at this object's own frame, so the Page has to outlive the views and
    // stay where it is while they are in use.
    [[nodiscard]] std::vector<intro::PageView> pages() const { return {{&frame, std::nullopt, fnd::content_empty()}}; }
};

// The mark of each footnote: the number and the location of the entry it leads to, or
// the error.
std::vector<std::string> marks(const Page& page, const fnd::Styles& styles = fnd::Styles())
{
    const intro::LayoutIndex index = intro::introspect_pages(page.pages());
    const intro::LayoutIndexHandle handle(index);
    FootnoteEngine e;
    // The engine keeps a pointer to the local handle, so the handle must live through all the show
    // calls below.
    e.context.introspector = &handle;
    const fnd::StyleChain chain(styles);
    std::vector<std::string> out;
    for (const Content& note : page.notes) {
        // A located text has no mark, so the result can be shorter than the list of notes, as in
        // the row where a label names something else.
        if (!note.is(FootnoteElem::table))
            continue;
        auto mark = show_footnote(note, e.context, chain);
        // An error takes the place of the mark and the loop goes on, so a page with a cycle
        // reports one error for each note in it.
        if (!mark) {
            out.push_back("error: " + std::string(mark.error()[0].message.str()));
            continue;
        }
        // The question mark stays if no note on the page has the entry that the mark leads to, so
        // a wrong destination shows in the comparison.
        std::string to = "?";
        // The mark holds the location of an entry, not of a note. Each note's entry location is
        // therefore derived afresh and compared to find out which note is meant.
        for (std::size_t i = 0; i < page.notes.size(); ++i)
            if (footnote_entry_location(*page.notes[i].location()) == mark->dest)
                to = std::to_string(i + 1);
        out.push_back(fnd::element_debug_text(mark->number) + " to " + to);
    }
    return out;
}

TEST(Footnotes, MarksAreNumberedByTheNotesTheyStandFor)
{
    using Expected = std::vector<std::string>;
    // In the first row the notes with content are the first, third and fifth, numbered 1, 2 and 3.
    // The second and fourth name the label "first", so they repeat number 1 and lead to note 1. In
    // the last row both notes count together and only the pattern changes: the first shows a, the
    // second ii.
    struct Case {
        std::string_view name;
        Page page;
        Expected expected;
    } cases[] = {
        {"label footnotes between notes add no number",
         Page{{"a", false, "first"}, {"first", true}, {"b"}, {"first", true}, {"c"}},
         {"Text(1) to 1", "Text(1) to 1", "Text(2) to 3", "Text(1) to 1", "Text(3) to 5"}},
        {"a chain leads to the note", Page{{"a", false, "note"}, {"note", true, "hop"}, {"hop", true}},
         {"Text(1) to 1", "Text(1) to 1", "Text(1) to 1"}},
        {"self", Page{{"me", true, "me"}}, {"error: footnote cannot reference itself"}},
        {"two-note cycle", Page{{"b", true, "a"}, {"a", true, "b"}},
         {"error: footnote cannot reference itself", "error: footnote cannot reference itself"}},
        {"missing label", Page{{"missing", true}}, {"error: label <missing> does not exist in the document"}},
        {"not a footnote", Page{{"t", true}, {"text", false, "t", {}, false}},
         {"error: referenced element should be a footnote"}},
        {"own numbering", Page{{"a", false, {}, "a"}, {"b", false, {}, "i"}}, {"Text(a) to 1", "Text(ii) to 2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marks(c.page), c.expected) << c.name;
}

TEST(Footnotes, EntriesShowTheNotesOwnNumbering)
{
    // The first note takes the default numbering, while the second has the pattern "a" of its own.
    const Page page{{"a"}, {"b", false, {}, "a"}};
    const intro::LayoutIndex index = intro::introspect_pages(page.pages());
    const intro::LayoutIndexHandle handle(index);
    FootnoteEngine e;
    e.context.introspector = &handle;
    // A set rule in force where the entry is laid out is not consulted.
    fnd::Styles roman;
    roman.push(fnd::StyleProperty::make(FootnoteElem::table, 0, fnd::cast_value<Numbering>(Value(Str("I"))).value()));
    const fnd::StyleChain chain(roman);
    std::vector<std::string> shown;
    for (const Content& note : page.notes) {
        auto parts = show_footnote_entry(content_footnote_entry(note), e.context, chain);
        ASSERT_TRUE(parts.has_value());
        const auto& link = fnd::content_fields<DirectLinkElem>(parts->prefix);
        // The link in front of the entry leads back to the note in the text, the reverse of the
        // mark, which leads to the entry.
        EXPECT_EQ(link.loc, *note.location());
        shown.push_back(fnd::element_debug_text(parts->prefix) + " | " + fnd::element_debug_text(parts->body));
    }
    // The second note is number 2, and the pattern "a" turns 2 into b. The superscript number and
    // the alternative text are expected to agree.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "DirectLinkElem { loc: Location(1), body: SuperElem { typographic: None, baseline: None, "
                         "size: None, body: Text(1) }, alt: Some(\"1\") } | Text(a)",
                         "DirectLinkElem { loc: Location(2), body: SuperElem { typographic: None, baseline: None, "
                         "size: None, body: Text(b) }, alt: Some(\"b\") } | Text(b)"}));

    // A note that was never located has no entry to show.
    auto unplaced = show_footnote_entry(content_footnote_entry(footnote_build(FootnoteElem::table, ArgList().pos(footnote_text("x")))),
                                        e.context, chain);
    ASSERT_FALSE(unplaced.has_value());
    EXPECT_EQ(unplaced.error()[0].message.str(), "footnote entry must have a location");
    // The failure has to bring one hint along with its message.
    EXPECT_EQ(unplaced.error()[0].hints.size(), 1u);
}

TEST(Footnotes, PagedRulesLinkTheMarkAndTheEntry)
{
    const Page page{{"a"}};
    const intro::LayoutIndex index = intro::introspect_pages(page.pages());
    const intro::LayoutIndexHandle handle(index);
    FootnoteEngine e;
    e.context.introspector = &handle;
    fnd::NativeRuleTable rules;
    link_rules_register(rules);
    const fnd::StyleChain none;
    // The rule found is called without a null check, so it relies on link_rules_register having
    // added rules for both footnote elements.
    auto mark = rules.find(FootnoteElem::table, fnd::Target::Paged)(page.notes[0], e.context, none);
    ASSERT_TRUE(mark.has_value());
    const std::string shown = fnd::element_debug_text(*mark);
    // The mark's alternative text says "Footnote 1", while the link in front of the entry has the
    // bare "1".
    EXPECT_NE(shown.find("alt: Some(\"Footnote 1\")"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Set(link.internal: Some(Location("), std::string::npos) << shown;
    auto entry =
        rules.find(FootnoteEntryElem::table, fnd::Target::Paged)(content_footnote_entry(page.notes[0]), e.context, none);
    ASSERT_TRUE(entry.has_value());
    // The entry as a whole must still contain the text of the note itself, not just the number
    // that links back.
    EXPECT_NE(fnd::element_debug_text(*entry).find("Text(a)"), std::string::npos);
}

} // namespace
} // namespace tessary::model

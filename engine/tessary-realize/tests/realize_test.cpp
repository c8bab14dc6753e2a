// realize_test.cpp - markup evaluated, then realized: the items with their tags and chains.
#include "realize_run.hpp"

#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/list_item_elems.hpp"

#include <gtest/gtest.h>

namespace tessary::realize::testing {
namespace {

using Mode = RealizeModeKind;

// One row of the tables that check_cases() runs. The mode is used twice, once to realize the
// source and once in outcome() to decide whether the fragment's shape is reported, so one source
// can need different expected text under two modes.
struct Case {
    // Reaches only the failure trace, not the comparison, so renaming a row cannot change its
    // result.
    const char* name;
    // Markup in which \n starts a new source line. Places in expected errors are line:column, both
    // counted from one: in the row whose rule makes a new element of its kind, 21 characters stand
    // before the call, which gives 1:22. Rewording a source therefore moves the places its row
    // expects.
    const char* source;
    Mode mode;
    // Compared as one exact string, line ends included. After the bar comes the style chain,
    // outermost entry first: in "Set(tint.n: 1) Set(tint.n: 5)" the default comes first and the
    // user's rule, which overrides it, last. An item with an empty chain has no bar. In these
    // tables a ^ leads the chain only in rows of the document modes.
    const char* expected;  // the items (realize_run.hpp) or the errors, then the extras of outcome()
};

// The items or the errors; then the fragment's shape when it turned inline, the
// document's title when one was set, the delayed errors and the warnings.
std::string outcome(const RealizeRun& run, Mode mode)
{
    // Errors replace the items altogether, so a row that expects an error says nothing about what
    // was realized before it. The extras below are still added in both cases, which means such a
    // row also asserts that no delayed error or warning came along.
    std::string out = run.errors.empty() ? items_text(run.items) : run.errors_text();
    // The shape is read for the two fragment modes only; under the others it leaves no trace in
    // the text. Its absence is checked as well: a fragment row without the "inline" line fails if
    // the shape is Inline, and that includes the rows that expect an error.
    if ((mode == Mode::PagedFragment || mode == Mode::HtmlFragmentBody) && run.shape == FragmentShape::Inline)
        out += "inline\n";
    // The title is written as a value's repr, so content set as [T] gives the line "title [T]". A
    // run without a title adds no line, which makes a title set by mistake show up as a mismatch.
    if (run.document.title)
        out += "title " + foundations::value_repr(foundations::Value(*run.document.title)) + "\n";
    // The text brings its own line ends, so none is added below. The word "delayed" is put once
    // before the whole text and not before each error; the trace of an error follows on an
    // indented line, as in "delayed 1:22: ..." and then "  trace: 2:3".
    const std::string delayed = run.delayed_text();
    if (!delayed.empty())
        out += "delayed " + delayed;
    // Warnings come last, in the order the sink holds them, each with its place resolved by the
    // run's own evaluation state. As they are part of the compared text, a row that lists none
    // fails on an unexpected one.
    for (const auto& w : run.eval->sink.warnings())
        out += "warning " + run.eval->place(w.span) + ": " + std::string(w.message.view()) + "\n";
    return out;
}

// Every row is realized by a call of its own and compared on its own. A plain array of Case
// converts to the span, so tables of different lengths need no size argument.
void check_cases(std::span<const Case> cases)
{
    for (const Case& c : cases) {
        // Lasts until the end of this pass of the loop and adds the row's name to a failure
        // reported inside it; without it a mismatch would show two long texts and no hint of the
        // row.
        SCOPED_TRACE(c.name);
        // Kept in a local for the whole row: the items refer to their content by pointer, so the
        // run has to be there until outcome() has written them out.
        auto run = realize_source(c.source, c.mode);
        // EXPECT and not ASSERT, so a mismatch in one row does not keep the later rows from being
        // checked.
        EXPECT_EQ(outcome(*run, c.mode), c.expected);
    }
}

// All rows use ParagraphBody, so nothing is gathered into paragraphs or lists and the items come
// out flat, one line for each piece of output. That leaves the order of rule output, the tags and
// the chains to be seen directly. An element shown by several rules is still tagged once: one
// start before all of its output and one end after it.
TEST(Realize, ShowRules)
{
    // With two rules for one kind, the later one is the inner and runs first. In the second row it
    // turns x into <it>, and the outer rule then turns that same it into (x), so the pieces read <
    // ( x ) >. Returning it keeps the element, and a rule is not applied to it twice; calling
    // located(it.body) makes a new element that the rule matches again, until the depth limit ends
    // the run. A rule that fails is only a delayed error: its element leaves an empty pair of
    // tags, and a and b around it survive.
    const Case cases[] = {
        {"rule returning its argument shows the element once, then its native rule",
         "#show located: it => it\n#located[x]", Mode::ParagraphBody,
         "start(located, indexed) | Show(Elem(located, None), (..) => ..)\n"
         "[x] | Show(Elem(located, None), (..) => ..)\n"
         "end(indexed) | Show(Elem(located, None), (..) => ..)\n"},
        {"two rules: the inner applies first, the outer to the element it returns",
         "#show located: it => [(#it)]\n#show located: it => [<#it>]\n#located[x]", Mode::ParagraphBody,
         "start(located, indexed) | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[<] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[(] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[x] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[)] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[>] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "end(indexed) | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"},
        {"rule always making a new element of its kind", "#show located: it => located(it.body)\n#located[x]",
         Mode::ParagraphBody,
         "1:22: maximum show rule depth exceeded\n"
         "  hint: maybe a show rule matches its own output\n"
         "  hint: maybe there are too deeply nested elements\n"},
        {"failing rule: delayed error, nothing in the element's place",
         "#show located: it => panic(\"no\")\na#located[x]b", Mode::ParagraphBody,
         "[a] | Show(Elem(located, None), (..) => ..)\n"
         "start(located, indexed) | Show(Elem(located, None), (..) => ..)\n"
         "end(indexed) | Show(Elem(located, None), (..) => ..)\n"
         "[b] | Show(Elem(located, None), (..) => ..)\n"
         "delayed 1:22: panicked with: \"no\"\n"
         "  trace: 2:3\n"},
        {"fixed content replaces the element", "#show tint: [y]\n#tint[x]", Mode::ParagraphBody,
         "[y] | Show(Elem(tint, None), [y])\n"},
        {"show-set styles the element's output", "#show tint: set tint(n: 2)\n#tint[x]", Mode::ParagraphBody,
         "[x] | Show(Elem(tint, None), ..) Set(tint.n: 2)\n"},
        {"user show-set rules override default styles", "#show dressed: set tint(n: 5)\n#dressed[x]",
         Mode::ParagraphBody,
         "[x] | Show(Elem(dressed, None), ..) Set(tint.n: 1) Set(tint.n: 5)\n"},
        {"selector on a field only completion fills", "#show filled.where(n: 7): [seven]\n#filled[x]",
         Mode::ParagraphBody,
         "[seven] | Show(Elem(filled, Some([(0, 7)])), [seven])\n"},
        {"failing completion ends realization", "#filled[]", Mode::ParagraphBody,
         "1:2: nothing to fill\n"},
        {"labelled element is located and indexed", "#tint[x] <l>", Mode::ParagraphBody,
         "start(tint, indexed)\n"
         "[x]\n"
         "end(indexed)\n"},
        {"marked element: tags marked, not indexed", "#marked[y]", Mode::ParagraphBody,
         "start(marked, marked)\n"
         "marked(body: [y]) @\n"
         "end(marked)\n"},
        {"math-only element outside math becomes an equation", "#mathy[x]", Mode::ParagraphBody,
         "start(equation, indexed)\n"
         "equation(\n"
         "  block: false,\n"
         "  numbering: none,\n"
         "  number-align: end + horizon,\n"
         "  supplement: [Equation],\n"
         "  alt: none,\n"
         "  body: mathy(body: [x]),\n"
         ") @ | Set(equation.#size: Text) Set(text.weight: TextWeight(450)) "
         "Set(text.font: FontList(\"new computer modern math\"))\n"
         "end(indexed)\n"},
        {"rules naming other kinds pass an element by; a rule of two kinds still shows it",
         "#show tint: [t]\n#show selector(located).or(marked): it => [m]\n#located[x]#tint[y]#marked[z]#dressed[w]",
         Mode::ParagraphBody,
         "start(located, indexed) | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..)\n"
         "[m] | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..)\n"
         "end(indexed) | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..)\n"
         "[t] | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..)\n"
         "start(marked, marked) | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..)\n"
         "[m] | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..)\n"
         "end(marked) | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..)\n"
         "[w] | Show(Elem(tint, None), [t]) Show(Or([Elem(located, None), Elem(marked, None)]), (..) => ..) Set(tint.n: 1)\n"},
        {"an inner block's rule comes before the outer rules, which still apply to its output",
         "#show located: it => [(#it)]\n#[#show located: it => [<#it>]\n#located[x]]\n#located[y]", Mode::ParagraphBody,
         "start(located, indexed) | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[<] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[(] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[x] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[)] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[>] | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "end(indexed) | Show(Elem(located, None), (..) => ..) Show(Elem(located, None), (..) => ..)\n"
         "[ ] | Show(Elem(located, None), (..) => ..)\n"
         "start(located, indexed) | Show(Elem(located, None), (..) => ..)\n"
         "[(] | Show(Elem(located, None), (..) => ..)\n"
         "[y] | Show(Elem(located, None), (..) => ..)\n"
         "[)] | Show(Elem(located, None), (..) => ..)\n"
         "end(indexed) | Show(Elem(located, None), (..) => ..)\n"},
        {"an inner block's rule of its own kind leaves the outer rules of other kinds in force",
         "#show tint: [t]\n#[#show marked: [m]\n#tint[x]#marked[y]]#tint[z]", Mode::ParagraphBody,
         "[t] | Show(Elem(tint, None), [t]) Show(Elem(marked, None), [m])\n"
         "start(marked, marked) | Show(Elem(tint, None), [t]) Show(Elem(marked, None), [m])\n"
         "[m] | Show(Elem(tint, None), [t]) Show(Elem(marked, None), [m])\n"
         "end(marked) | Show(Elem(tint, None), [t]) Show(Elem(marked, None), [m])\n"
         "[t] | Show(Elem(tint, None), [t])\n"},
        {"with no rule in force an element of no capability passes on unshown, unless labelled",
         "#tint[x]#attached[y]#tint[z] <l>", Mode::ParagraphBody,
         "[x]\n"
         "v(amount: 3pt)\n"
         "start(tint, indexed)\n"
         "[z]\n"
         "end(indexed)\n"},
        {"symbol outside math becomes text with its label", "#sym.alpha <s>", Mode::ParagraphBody,
         "start(text, indexed)\n"
         "[α] @\n"
         "end(indexed)\n"},
    };
    // Completion runs before rules are matched: the source gives no n, yet the rule for n: 7
    // applies. If completion itself fails, the run ends with an ordinary error, unlike a failing
    // show rule. A label changes the tagging even with no rule in force: the plain tint gives just
    // [x], the labelled one gives a start and an end around [z]. The element meant for math is
    // wrapped in an equation that is not a block, and the equation's chain then carries the math
    // font and the weight of 450.
    check_cases(cases);
}

// Most rows realize a whole document, where loose text is gathered into paragraphs, items into
// lists and citations into groups. The last five use ParagraphBody, which makes no paragraph, so
// that the fate of single spaces can be read item by item. Defaults of par, list and the others
// are spelled out in the expected text, so a changed default breaks many rows here at once.
TEST(Realize, Grouping)
{
    // Which set rule stands inside decides what breaks. A rule for tint leaves one paragraph and
    // only wraps b in a styled child; a rule for par makes three paragraphs, since justify holds
    // for a paragraph as a whole, and the spaces at the seams are lost. A list is tight unless a
    // paragraph break lies between two of its items: "- a", break, "- b" gives tight: false, while
    // a break after the last item, as before a following text, leaves tight: true.
    const Case cases[] = {
        {"text and spaces become one paragraph", "a #[ ] b", Mode::PagedDocument,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: sequence([a], [ ], [b]),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"a text set rule ends the text run, not the paragraph", "a #[#set tint(n: 1)\nb] c", Mode::PagedDocument,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: sequence([a], [ ], styled(child: [b], ..), [ ], [c]),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"a run under its own styles is wrapped once", "a #[#set tint(n: 1)\nb#[ ]c] d", Mode::PagedDocument,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: sequence(\n"
         "    [a],\n"
         "    [ ],\n"
         "    styled(child: sequence([b], [ ], [c]), ..),\n"
         "    [ ],\n"
         "    [d],\n"
         "  ),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"a paragraph set rule gives the child a paragraph of its own", "a #[#set par(justify: true)\nb] c",
         Mode::PagedDocument,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [a],\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(par, indexed, marked) | ^Set(par.justify: true)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: true,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [b],\n"
         ") @ | ^Set(par.justify: true)\n"
         "end(indexed, marked) | ^Set(par.justify: true)\n"
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [c],\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"items with a space between form one tight list", "- a\n- b", Mode::PagedDocument,
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (\n"
         "    item(body: sequence(tag(), [a], tag())),\n"
         "    item(body: sequence(tag(), [b], tag())),\n"
         "  ),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"a paragraph break between items: one list, not tight", "- a\n\n- b", Mode::PagedDocument,
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: false,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (\n"
         "    item(body: sequence(tag(), [a], tag())),\n"
         "    item(body: sequence(tag(), [b], tag())),\n"
         "  ),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"a bullet item then a numbered item: two lists", "- a\n+ b", Mode::PagedDocument,
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (item(body: sequence(tag(), [a], tag())),),\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(enum, indexed, marked)\n"
         "enum(\n"
         "  tight: true,\n"
         "  numbering: \"1.\",\n"
         "  start: auto,\n"
         "  full: false,\n"
         "  reversed: false,\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  number-align: end + top,\n"
         "  children: (item(body: sequence(tag(), [b], tag())),),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"term items", "/ t: d\n/ u: e", Mode::PagedDocument,
         "start(terms, indexed, marked)\n"
         "terms(\n"
         "  tight: true,\n"
         "  separator: h(amount: 0.6em, weak: true),\n"
         "  indent: 0pt,\n"
         "  hanging-indent: 2em,\n"
         "  spacing: auto,\n"
         "  children: (\n"
         "    item(\n"
         "      term: sequence(tag(), [t]),\n"
         "      description: sequence([d], tag()),\n"
         "    ),\n"
         "    item(\n"
         "      term: sequence(tag(), [u]),\n"
         "      description: sequence([e], tag()),\n"
         "    ),\n"
         "  ),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"an item's own styles move into its body", "- a\n#[#set tint(n: 3)\n- b]", Mode::PagedDocument,
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (\n"
         "    item(body: sequence(tag(), [a], tag())),\n"
         "    item(\n"
         "      body: sequence(tag(), styled(child: [b], ..), tag()),\n"
         "    ),\n"
         "  ),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"text after a list starts a paragraph after it", "- a\n\nb", Mode::PagedDocument,
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (item(body: sequence(tag(), [a], tag())),),\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [b],\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"a located inline element stays inside the paragraph", "a #located[x] b", Mode::PagedDocument,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: sequence([a], [ ], tag(), [x], tag(), [ ], [b]),\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"a located block keeps its tags outside the paragraphs", "a\n\n#located[- x]\n\nb",
         Mode::PagedDocument,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [a],\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(located, indexed)\n"
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (item(body: sequence(tag(), [x], tag())),),\n"
         ") @\n"
         "end(indexed, marked)\n"
         "end(indexed)\n"
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [b],\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"tags inside a list group move out after the list", "#tint[- a] <l>", Mode::PagedDocument,
         "start(tint, indexed)\n"
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (item(body: sequence(tag(), [a], tag())),),\n"
         ") @\n"
         "end(indexed, marked)\n"
         "end(indexed)\n"},
        {"citations with a space between form one group", "#cite(<a>) #cite(<b>)", Mode::PagedDocument,
         "start(cite, indexed)\n"
         "start(cite-group, indexed)\n"
         "cite-group(\n"
         "  children: (\n"
         "    cite(\n      key: <a>,\n      supplement: none,\n      form: \"normal\",\n      style: auto,\n    ),\n"
         "    cite(\n      key: <b>,\n      supplement: none,\n      form: \"normal\",\n      style: auto,\n    ),\n"
         "  ),\n"
         ") @\n"
         "end(indexed)\n"
         "end(indexed)\n"
         "start(cite, indexed)\n"
         "end(indexed)\n"},
        {"a paragraph set rule closes a citation group", "#cite(<a>)#[#set par(justify: true)\n#cite(<b>)]",
         Mode::PagedDocument,
         "start(cite, indexed)\n"
         "start(cite-group, indexed)\n"
         "cite-group(\n"
         "  children: (\n    cite(\n      key: <a>,\n      supplement: none,\n      form: \"normal\",\n      style: auto,\n    ),\n  ),\n"
         ") @\n"
         "end(indexed)\n"
         "end(indexed)\n"
         "start(cite, indexed) | ^Set(par.justify: true)\n"
         "start(cite-group, indexed) | ^Set(par.justify: true)\n"
         "cite-group(\n"
         "  children: (\n    cite(\n      key: <b>,\n      supplement: none,\n      form: \"normal\",\n      style: auto,\n    ),\n  ),\n"
         ") @ | ^Set(par.justify: true)\n"
         "end(indexed) | ^Set(par.justify: true)\n"
         "end(indexed) | ^Set(par.justify: true)\n"},
        {"weak and fractional spacing swallow spaces", "a #h(1fr) b #h(1em) c #h(1em, weak: true) d",
         Mode::ParagraphBody,
         "[a]\n"
         "h(amount: 1fr)\n"
         "[b]\n"
         "[ ]\n"
         "h(amount: 1em)\n"
         "[c]\n"
         "h(amount: 1em, weak: true)\n"
         "[d]\n"},
        {"doubled, leading and trailing spaces vanish", "#[ ]a#[ ]#[ ]b#[ ]", Mode::ParagraphBody,
         "[a]\n"
         "[ ]\n"
         "[b]\n"},
        {"a tag between a space and text keeps all four", "a #located[]b", Mode::ParagraphBody,
         "[a]\n"
         "[ ]\n"
         "start(located, indexed)\n"
         "end(indexed)\n"
         "[b]\n"},
        {"a space before rigid spacing at the end vanishes", "a #h(1em)", Mode::ParagraphBody,
         "[a]\n"
         "h(amount: 1em)\n"},
        {"spaces around line breaks vanish", "#[ ]a #[ ] \\ b#[ ]", Mode::ParagraphBody,
         "[a]\n"
         "linebreak()\n"
         "[b]\n"},
    };
    // In the spacing row, 1fr and the weak 1em lose the spaces on both sides. Around the rigid 1em
    // there were two, and only the one before it stays, as spaces with nothing but rigid spacing
    // between them count as doubled. At the end of the content that one goes too, as no text
    // follows it: "a #h(1em)" gives just [a] and the spacing. Tags do not count as content for
    // this, so a space before an empty located element stays when b follows. For citations, the
    // group sits inside the first one's tags and the second keeps an empty pair after it.
    check_cases(cases);
}

// Spacing attached to what precedes it stays only right after a paragraph; the names of
// the realized elements show what stayed (tags left out).
TEST(Realize, AttachedSpacingStaysOnlyRightAfterAParagraph)
{
    // Has no mode, unlike Case, because the loop realizes all rows as PagedFragment. The expected
    // text is the element names joined by single spaces, and an empty string means that nothing
    // but tags may remain.
    struct SpacingCase {
        const char* name;
        const char* source;
        const char* expected;
    };
    // The attached element turns into a v, as the v in "par v" shows. A plain space after the
    // paragraph does not separate the two, but a paragraph break does, and the spacing is dropped.
    // In the row with v(1pt) two spacings are written and one v is expected: the explicit one now
    // stands between, so the attached one goes. The last row is the counterpart, showing that
    // ordinary spacing at the start is kept and that only attachment causes the loss.
    const SpacingCase cases[] = {
        {"right after a paragraph", "a#attached[]", "par v"},
        {"after a paragraph and a space", "a #attached[]", "par v"},
        {"after a paragraph break", "a\n\n#attached[]", "par"},
        {"after other spacing", "a#v(1pt)#attached[]", "par v"},
        {"after a block", "#block[b]#attached[]", "block"},
        {"after a space at the start", "#[ ]#attached[]", ""},
        {"at the start", "#attached[]", ""},
        {"spacing that is not attached stays at the start", "#v(1pt)", "v"},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fragment of inline content alone gets no paragraph, as the Modes test shows. Here the
        // spacing after the text makes the fragment more than inline, so the text is closed into a
        // par that the spacing can follow.
        auto run = realize_source(c.source, Mode::PagedFragment);
        // Has to come before the names are compared: three rows expect little or nothing, and a
        // failed run with no items would match the empty ones. ASSERT leaves the whole test, so
        // the rows after a failing one are not run.
        ASSERT_EQ(run->errors_text(), "");
        std::string names;
        for (const RealizedItem& item : run->items) {
            // A paragraph is realized as a start tag, the par and an end tag; without this check
            // the first row would list the tags' names around "par" as well.
            if (item.content->is(introspection::TagElem::table))
                continue;
            // The separator is put before every name but the first, so the result has no trailing
            // space and an empty list of names stays "", as some rows expect.
            names += (names.empty() ? "" : " ") + std::string(item.content->element().name);
        }
        EXPECT_EQ(names, c.expected);
    }
}

// Shows how the mode alone changes the result: whether paragraphs are made, whether a fragment is
// reported as inline, and whether a symbol stays one.
TEST(Realize, Modes)
{
    // A fragment holding only text and spaces stays a flat run and is reported as inline. A
    // paragraph break, a list or a par set rule in it makes real paragraphs instead, and the
    // "inline" line is gone. Tags do not decide the matter: an empty located element before the
    // text still leaves the fragment inline. The loop row nests content 50000 levels deep, each
    // level adding a space after the last; all of those spaces must vanish as trailing ones, and a
    // walk that took a call frame per level could run out of stack.
    const Case cases[] = {
        {"empty document", "", Mode::PagedDocument,
         ""},
        {"inline fragment", "a #[ ]b", Mode::PagedFragment,
         "[a]\n"
         "[ ]\n"
         "[b]\n"
         "inline\n"},
        {"fragment with a paragraph break", "a\n\nb", Mode::PagedFragment,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [a],\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [b],\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"fragment of tags, then inline content", "#located[]a", Mode::PagedFragment,
         "start(located, indexed)\n"
         "end(indexed)\n"
         "[a]\n"
         "inline\n"},
        {"a paragraph set rule in a fragment interrupts its paragraph", "a #[#set par(justify: true)\nb]",
         Mode::PagedFragment,
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [a],\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(par, indexed, marked) | Set(par.justify: true)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: true,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [b],\n"
         ") @ | Set(par.justify: true)\n"
         "end(indexed, marked) | Set(par.justify: true)\n"},
        {"fragment with a block before the paragraph", "- x\n\na", Mode::PagedFragment,
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (item(body: sequence(tag(), [x], tag())),),\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(par, indexed, marked)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [a],\n"
         ") @\n"
         "end(indexed, marked)\n"},
        {"content nested deeply by a loop", "#{ let c = [x]; for i in range(50000) { c = [#c#[ ]] }; c }",
         Mode::ParagraphBody, "[x]\n"},
        {"equation body", "$x + #sym.alpha$", Mode::MathBody,
         "[x]\n"
         "[ ]\n"
         "[+]\n"
         "[ ]\n"
         "[α]\n"},
    };
    // In the fragment row with a par set rule the chain is written without the ^ that the same
    // rule has in the Grouping test, where a document is realized. The MathBody row keeps the
    // spaces around the plus and takes the body of the equation directly, with no equation item
    // around it.
    check_cases(cases);
}

// The same page rule is run under four modes. At the top of a paged document it opens a page run,
// in a fragment or a paragraph it is an error placed at the rule, and in an HTML document it is
// only a warning, with the style still on the chain of the items.
TEST(Realize, PageAndDocumentRules)
{
    // The width 1cm is printed in points: 72 / 2.54 is about 28.346, shown as 28.35. The page run
    // is framed by two weak page breaks. The first carries the new page style; the last is marked
    // as a boundary and has no chain, because the styles in force before the rule apply again from
    // there.
    const Case cases[] = {
        {"page set rule at the top starts and ends a page run", "#set page(width: 1cm)\nx", Mode::PagedDocument,
         "pagebreak(weak: true) | ^Set(page.width: Custom(28.35pt))\n"
         "start(par, indexed, marked) | ^Set(page.width: Custom(28.35pt))\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [x],\n"
         ") @ | ^Set(page.width: Custom(28.35pt))\n"
         "end(indexed, marked) | ^Set(page.width: Custom(28.35pt))\n"
         "pagebreak(weak: true) boundary\n"},
        {"page set rule in a fragment", "#set page(width: 1cm)\nx", Mode::PagedFragment,
         "1:2: page configuration is not allowed inside of containers\n"},
        {"page set rule in a paragraph", "#set page(width: 1cm)\nx", Mode::ParagraphBody,
         "1:2: page configuration is not allowed inside of containers\n"},
        {"page set rule in an HTML document warns", "#set page(width: 1cm)\nx", Mode::HtmlDocumentBody,
         "start(par, indexed, marked) | ^Set(page.width: Custom(28.35pt))\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [x],\n"
         ") @ | ^Set(page.width: Custom(28.35pt))\n"
         "end(indexed, marked) | ^Set(page.width: Custom(28.35pt))\n"
         "warning 1:2: page set rule was ignored during HTML export\n"},
        {"document set rule in a fragment", "#set document(title: [T])\nx", Mode::PagedFragment,
         "1:2: document set rules are not allowed inside of containers\n"},
        {"document set rule in a show rule's output at the top", "#show tint: it => { set document(title: [T]); it.body }\n#tint[x]",
         Mode::PagedDocument,
         "start(par, indexed, marked) | ^Show(Elem(tint, None), (..) => ..) Set(document.title: Some(Text(T)))\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [x],\n"
         ") @ | ^Show(Elem(tint, None), (..) => ..) Set(document.title: Some(Text(T)))\n"
         "end(indexed, marked) | ^Show(Elem(tint, None), (..) => ..) Set(document.title: Some(Text(T)))\n"
         "title [T]\n"},
    };
    // In the last row the document rule comes from the output of a show rule, and it is accepted
    // because that output lies at the top level. It shows up twice: in the chain, after the Show
    // entry it came from, and in the title line that outcome() takes from the document. In a
    // fragment the same kind of rule is an error.
    check_cases(cases);
}

// The first top-level list that sets the text's language or region decides the locale.
TEST(Realize, DocumentLocale)
{
    // Pairs of source and wanted locale. A region without a language gets en, so "ch" gives en-CH.
    // Two set rules in a row form one list, so region and language are taken together and give
    // fr-CH; with x between them the first list has already decided, and the later fr is ignored.
    // Setting the region to none still counts as setting it and gives plain en, whereas a size
    // alone sets no locale and leaves auto.
    const std::pair<const char*, const char*> cases[] = {
        {"#set text(lang: \"de\")\nx", "de"},
        {"#set text(lang: \"de\", region: \"at\")\nx", "de-AT"},
        {"#set text(region: \"ch\")\nx", "en-CH"},
        {"#set text(region: \"ch\")\n#set text(lang: \"fr\")\nx", "fr-CH"},  // one list
        {"#set text(region: \"ch\")\nx\n#set text(lang: \"fr\")\ny", "en-CH"},
        {"#set text(region: none)\nx", "en"},
        {"#set text(size: 9pt)\nx", "auto"},
        {"#set text(size: 9pt)\n#set text(lang: \"fr\")\nx", "fr"},
    };
    // No trace is set here; the source itself is short enough to name the row in the failure
    // messages.
    for (const auto& [source, want] : cases) {
        auto run = realize_source(source, Mode::PagedDocument);
        // Leaves the test on an error, as a failed run may not have reached the rule, and "auto"
        // would then look like an answer. The error text goes into the message.
        ASSERT_TRUE(run->errors.empty()) << source << ": " << run->errors_text();
        const auto& locale = run->document.locale;
        // Stands for a document without any locale, which is a different result from a locale that
        // is just "en".
        std::string got = "auto";
        if (locale) {
            // No row expects a "?", so a locale that lacks its language fails whichever row it
            // turns up in, and it cannot be mistaken for "auto".
            got = locale->lang ? std::string(locale->lang->as_str()) : "?";
            // The region is joined with a hyphen and printed as it is stored, so the row with "at"
            // also checks that it has been turned into upper case.
            if (locale->region)
                got += "-" + std::string(locale->region->as_str());
        }
        EXPECT_EQ(got, want) << source;
    }
}

// Matches are searched in the joined text of neighbouring items that share one chain. For "lo w"
// the pieces hello, space and world are read as "hello world"; the match covers bytes 3 to 7, and
// [hel] and [orld] are what is left of the first and last piece. When hel stands under a set rule
// and lo does not, they are two runs, and "hello" is found in neither.
TEST(Realize, RegexRules)
{
    // RecipeIndex on an output names the rule that made it, counted from one at the outermost:
    // with rules for b and d, in that order, [B] carries 1 and [D] carries 2. It keeps a rule off
    // its own output, so the [xaby] made from ab is not matched again. Of several matches the
    // leftmost goes first; at the same start the inner rule wins, so ab becomes [I] and a lone
    // [b]. An empty match is skipped: \b matches at 0 in ax, but the x at 1 is what gets replaced.
    const Case cases[] = {
        {"a match inside one text is cut out", "#show \"hello\": [X]\nsay hello world", Mode::ParagraphBody,
         "[say ] | Show(Regex(regex(\"hello\")), [X])\n"
         "[X] | Show(Regex(regex(\"hello\")), [X]) RecipeIndex(1)\n"
         "[ world] | Show(Regex(regex(\"hello\")), [X])\n"},
        {"a match over two items of one chain", "#show \"lo w\": [X]\nhello#[ ]world", Mode::ParagraphBody,
         "[hel] | Show(Regex(regex(\"lo w\")), [X])\n"
         "[X] | Show(Regex(regex(\"lo w\")), [X]) RecipeIndex(1)\n"
         "[orld] | Show(Regex(regex(\"lo w\")), [X])\n"},
        {"runs under different chains are searched apart", "#show \"hello\": [X]\n#[#set tint(n: 1)\nhel]lo",
         Mode::ParagraphBody,
         "[hel] | Show(Regex(regex(\"hello\")), [X]) Set(tint.n: 1)\n"
         "[lo] | Show(Regex(regex(\"hello\")), [X])\n"},
        {"the earlier of two matches applies first, then the later",
         "#show \"b\": [B]\n#show \"d\": [D]\nabcde", Mode::ParagraphBody,
         "[a] | Show(Regex(regex(\"b\")), [B]) Show(Regex(regex(\"d\")), [D])\n"
         "[B] | Show(Regex(regex(\"b\")), [B]) Show(Regex(regex(\"d\")), [D]) RecipeIndex(1)\n"
         "[c] | Show(Regex(regex(\"b\")), [B]) Show(Regex(regex(\"d\")), [D])\n"
         "[D] | Show(Regex(regex(\"b\")), [B]) Show(Regex(regex(\"d\")), [D]) RecipeIndex(2)\n"
         "[e] | Show(Regex(regex(\"b\")), [B]) Show(Regex(regex(\"d\")), [D])\n"},
        {"two matches at one start: the inner rule wins", "#show \"ab\": [O]\n#show \"a\": [I]\nab",
         Mode::ParagraphBody,
         "[I] | Show(Regex(regex(\"ab\")), [O]) Show(Regex(regex(\"a\")), [I]) RecipeIndex(2)\n"
         "[b] | Show(Regex(regex(\"ab\")), [O]) Show(Regex(regex(\"a\")), [I])\n"},
        {"an empty match does not hide a later one", "#show regex(\"\\b|x\"): [Y]\nax", Mode::ParagraphBody,
         "[a] | Show(Regex(regex(\"\\\\b|x\")), [Y])\n"
         "[Y] | Show(Regex(regex(\"\\\\b|x\")), [Y]) RecipeIndex(1)\n"},
        {"a rule does not match its own output", "#show \"ab\": [xaby]\nab", Mode::ParagraphBody,
         "[xaby] | Show(Regex(regex(\"ab\")), [xaby]) RecipeIndex(1)\n"},
        {"a smart quote counts as one byte", "#show \"it's\": [Z]\nit's", Mode::ParagraphBody,
         "[Z] | Show(Regex(regex(\"it's\")), [Z]) RecipeIndex(1)\n"},
        {"a space before a line break is not searched", "#show regex(\"a\\nb\"): [Q]\na \\ b",
         Mode::ParagraphBody,
         "[Q] | Show(Regex(regex(\"a\\nb\")), [Q]) RecipeIndex(1)\n"},
        {"a failing regex rule ends realization", "#show \"a\": it => panic(\"bad\")\na", Mode::ParagraphBody,
         "1:18: panicked with: \"bad\"\n"},
        {"text in an open list closes it", "- x\n#[#set tint(n: 1)\nb]", Mode::PagedDocument,
         "start(list, indexed, marked)\n"
         "list(\n"
         "  tight: true,\n"
         "  marker: ([•], [‣], [–]),\n"
         "  indent: 0pt,\n"
         "  body-indent: 0.5em,\n"
         "  spacing: auto,\n"
         "  children: (item(body: sequence(tag(), [x], tag())),),\n"
         ") @\n"
         "end(indexed, marked)\n"
         "start(par, indexed, marked) | ^Set(tint.n: 1)\n"
         "par(\n"
         "  leading: 0.65em,\n"
         "  spacing: 1.2em,\n"
         "  justify: false,\n"
         "  justification-limits: (\n"
         "    spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n"
         "    tracking: (min: 0pt, max: 0pt),\n"
         "  ),\n"
         "  linebreaks: auto,\n"
         "  first-line-indent: (amount: 0pt, all: false),\n"
         "  hanging-indent: 0pt,\n"
         "  body: [b],\n"
         ") @ | ^Set(tint.n: 1)\n"
         "end(indexed, marked) | ^Set(tint.n: 1)\n"},
        {"in math, a whole symbol is the piece", "#show \"\u03b1\": it => [(#it)]\n$#sym.alpha$", Mode::MathBody,
         "[(] | Show(Regex(regex(\"α\")), (..) => ..) RecipeIndex(1)\n"
         "[α] | Show(Regex(regex(\"α\")), (..) => ..) RecipeIndex(1)\n"
         "[)] | Show(Regex(regex(\"α\")), (..) => ..) RecipeIndex(1)\n"},
        {"in math, a match inside a symbol is ignored", "#show \"e\": [E]\n$#symbol(\"e\\u{301}\")$", Mode::MathBody,
         "[é] | Show(Regex(regex(\"e\")), [E])\n"},
    };
    check_cases(cases);
}

// The items of every list among the realized items: "item @" when located, then the
// parts that hold its tags, each tag written as realize_run.hpp writes the items.
std::string item_tags_text(const RealizeRun& run)
{
    namespace fnd = tessary::foundations;
    std::string out;
    // Writes the tags lying directly in one part of an item. Content that is not a sequence adds
    // nothing, so an item whose body was left without tags shows up as a bare "item" line. Tags
    // deeper down, for instance inside a styled child, are not visited.
    const auto part = [&](const fnd::Content& c) {
        if (!c.is(fnd::SequenceElem::table))
            return;
        // Each tag is wrapped in a RealizedItem with an empty chain, because item_text() takes
        // items. That is why these lines carry no chain even in the row with a show-set rule,
        // where the list's own tags have one. The pointer to the child is used only within this
        // pass of the loop.
        for (const fnd::Content& child : fnd::sequence_children(c))
            if (child.is(introspection::TagElem::table))
                out += "  " + item_text(RealizedItem{&child, {}}) + "\n";
    };
    for (const RealizedItem& item : run.items) {
        const fnd::Content& c = *item.content;
        // Stays empty for anything that is not one of the three list kinds, so paragraphs and tags
        // among the realized items pass through the loop below without adding text. The three
        // kinds hold their items in separate field types but all as Content, which lets one loop
        // handle them.
        std::vector<fnd::Content> children;
        if (c.is(model::ListElem::table))
            children = fnd::content_fields<model::ListElem>(c).children;
        else if (c.is(model::EnumElem::table))
            children = fnd::content_fields<model::EnumElem>(c).children;
        else if (c.is(model::TermsElem::table))
            children = fnd::content_fields<model::TermsElem>(c).children;
        for (const fnd::Content& child : children) {
            // Written for each item even if it has no tags, so the number of items in a list is
            // checked along with their tags.
            out += child.location() ? "item @\n" : "item\n";
            // A term item has two parts, and its start tag lies in the first and its end tag in
            // the second. Reading the term before the description puts them in document order;
            // looking at one part alone would report half a pair.
            if (child.is(model::TermItemElem::table)) {
                part(fnd::content_fields<model::TermItemElem>(child).term);
                part(fnd::content_fields<model::TermItemElem>(child).description);
            } else if (child.is(model::EnumItemElem::table)) {
                part(fnd::content_fields<model::EnumItemElem>(child).body);
            } else {
                // Reached for the children of a bullet list. An item of another kind would need a
                // branch of its own above, as the fields are read here as those of a ListItemElem.
                part(fnd::content_fields<model::ListItemElem>(child).body);
            }
        }
    }
    return out;
}

// Items are tagged once grouped: their tags lie inside their list, around what the list
// shows of each; no tag of an item is left outside the list, also for a labelled item,
// whose tags are indexed.
TEST(Realize, ListItemsAreTaggedInsideTheirList)
{
    // Checks both sides of the same rule: top must hold the list's tags and nothing of its items,
    // and items must hold exactly one pair for each item. In the first row the labelled item's
    // tags are "indexed, marked" and the plain item's just "marked".
    const struct {
        const char* name;
        const char* source;
        const char* top;    // the tags among the realized items
        const char* items;  // item_tags_text
    } cases[] = {
        {"bullet items, one labelled", "#list.item[a] <l>\n- b",
         "start(list, indexed, marked)\nend(indexed, marked)\n",
         "item @\n  start(item, indexed, marked)\n  end(indexed, marked)\n"
         "item @\n  start(item, marked)\n  end(marked)\n"},
        {"numbered items under a show-set rule", "#show enum.item: set text(fill: red)\n+ a\n+ b",
         "start(enum, indexed, marked) | ^Show(Elem(item, None), ..)\n"
         "end(indexed, marked) | ^Show(Elem(item, None), ..)\n",
         "item @\n  start(item, marked)\n  end(marked)\nitem @\n  start(item, marked)\n  end(marked)\n"},
        {"a term item: start before the term, end after the description", "/ t: d",
         "start(terms, indexed, marked)\nend(indexed, marked)\n", "item @\n  start(item, marked)\n  end(marked)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = realize_source(c.source, Mode::PagedDocument);
        // Without this a failed run would go on to the comparisons and show only missing tags,
        // hiding the error that caused them.
        ASSERT_EQ(run->errors_text(), "");
        std::string top;
        // Picks just the tags and leaves the list itself out, since its text with all fields would
        // bury them. A tag that escaped from an item would appear here as a "start(item" line.
        // item_text() gives no line end, so one is added for each.
        for (const RealizedItem& item : run->items)
            if (item.content->is(introspection::TagElem::table))
                top += item_text(item) + "\n";
        EXPECT_EQ(top, c.top);
        // A separate check from the one above, so a tag that has moved out of its list is reported
        // twice: as a surplus at the top and as a gap in its item.
        EXPECT_EQ(item_tags_text(*run), c.items);
    }
}

// Each paragraph's show rule returns a text one letter longer, which opens a text run
// that closes into the next paragraph (drawing in the tags of the paragraph before): two
// closings per paragraph, all at the end of realization. At the limit the last output is
// a list item, which needs one closing more. The rule's selector names no single element,
// so its style list interrupts no group and every closing waits for the end.
TEST(Realize, GroupingLimit)
{
    // The text starts as one x and grows by one letter for each paragraph, so there are paragraphs
    // of 1 to 256 letters: 256 paragraphs with two closings each make 512. The last fails the test
    // for fewer than 256 and takes the else branch, which yields nothing or the list item of
    // closing 513. The first paragraph's body is plain text; later ones are sequences that begin
    // with a tag, hence children.at(1). Changing the 256, or the length of the starting text,
    // shifts the count off the limit.
    const std::string rule =
        "#show selector(par).or(heading): it => { let b = it.body; let t = if b.func() == text { b.text } else { b.children.at(1).text }; if t.len() < 256 { t + \"x\" } else if END [- end] }\nx";
    // The two rows sit on either side of the limit: one checks that the highest permitted count
    // passes, the other that a single closing more is refused.
    struct Row {
        const char* end;
        const char* errors;
    } rows[] = {
        {"false", ""},  // 512 closings
        {"true", "detached: maximum grouping depth exceeded\n"},  // 513
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.end);
        // A fresh copy for each row, as the replacement below uses up the placeholder.
        std::string source = rule;
        // Puts the row's word in place of the three letters END, so the else branch tests a
        // constant. The search is case-sensitive and does not hit the "end" of the list item. If
        // the placeholder were missing from the rule, find() would return npos and replace() would
        // throw, so the row could not run on an unchanged source.
        source.replace(source.find("END"), 3, row.end);
        auto run = realize_source(source, Mode::PagedDocument);
        // The error has no place in the source and is printed as "detached", because the limit
        // belongs to the realization as a whole and not to one element.
        EXPECT_EQ(run->errors_text(), row.errors);
        // Needed for the first row above all: a show rule that fails is recorded as a delayed
        // error and yields nothing, so the text would stop growing early and the run would end
        // without errors, far from the limit. An empty delayed text shows that the rule worked for
        // all 256 paragraphs.
        EXPECT_EQ(run->delayed_text(), "");
    }
}

} // namespace
} // namespace tessary::realize::testing

// The elements that realization makes and reads, called from scripts against the global
// module: what their constructors build, the fields they read back, what their set rules
// put into the style list, and their errors.
#include "library_outcomes.hpp"

#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/hash.hpp"
#include "tessary/layout/inline_elem.hpp"
#include "tessary/layout/page_elem.hpp"
#include "tessary/layout/pagebreak_elem.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary;
using namespace tessary::library::testing;

// The expected text is compared whole, so an error must match down to its closing newline. Error
// columns count from the start of the wrapped script: value_outcome puts the nine characters of
// `#let r = ` first, so an expression starts at column 10, and in `list(1)` the 1 stands at 10 + 5
// = 15. set_outcome puts only `#set ` first, so there a rule starts at column 6.
struct Case {
    std::string_view source;
    std::string_view expected;
};

// List and enum wrap plain content in an item, while terms refuses it, since an item there needs
// both a term and a description. An array stands for one item and must have two entries: `(3,
// [x])` gives number 3, whereas a bare `[z]` gives an item whose number stays unset and is left
// out of the repr. Reading an unset field such as `tight` without styles is an error rather than
// its default.
TEST(RealizedElements, ListsTurnTheirChildrenIntoItems)
{
    const Case cases[] = {
        {"list[a][b]", "list(children: (item(body: [a]), item(body: [b])))"},
        // An explicit item is taken as it is, so both children are equal.
        {"list(tight: false, list.item[a], [a])",
         "list(\n  tight: false,\n  children: (item(body: [a]), item(body: [a])),\n)"},
        {"list(1)", "1:15: expected content, found integer\n"},
        {"list().children", "()"},
        {"enum((3, [x]), enum.item(5)[y], [z]).children",
         "(\n  item(number: 3, body: [x]),\n  item(number: 5, body: [y]),\n  item(body: [z]),\n)"},
        {"enum((1,), [y])", "1:15: array must contain exactly two entries\n"},
        {"enum((-1, [y]))", "1:15: number must be at least zero\n"},
        {"enum(1.5)", "1:15: expected array or content, found float\n"},
        {"terms(([t], [d]), terms.item[u][e]).children",
         "(\n  item(term: [t], description: [d]),\n  item(term: [u], description: [e]),\n)"},
        {"terms[x]", "1:15: expected term item or array\n"},
        {"terms(([t],))", "1:16: array must contain exactly two entries\n"},
        {"terms(1)", "1:16: expected array or content, found integer\n"},
        {"terms.item[t]", "1:10: missing argument: description\n"},
        {"list[a].tight", "1:18: field \"tight\" in list is not known at this point\n"},
    };
    // A mismatch doesn't end the loop, and the streamed source tells which script failed.
    for (const Case& c : cases)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;
}

// The repr follows the element's field order rather than the call's: `cite` is given form before
// supplement but prints supplement first. A value may also be widened on the way in, as when a
// baseline of 2pt reads back as `0% + 2pt`. A missing required argument is reported at the start
// of the call, a value of the wrong type at the value itself.
TEST(RealizedElements, ConstructorsAndFields)
{
    const Case cases[] = {
        {"par(justify: true)[x]", "par(justify: true, body: [x])"},
        {"par(justify: 1)[x]", "1:23: expected boolean, found integer\n"},
        {"par()", "1:10: missing argument: body\n"},
        {"cite(<k>, form: \"prose\", supplement: [p. 2])", "cite(key: <k>, supplement: [p. 2], form: \"prose\")"},
        {"cite(<k>, form: none).form", "none"},
        {"cite(<k>, form: \"Prose\")", "1:26: expected \"normal\", \"prose\", \"full\", \"author\", \"year\", or none\n"},
        {"cite(\"k\")", "1:15: expected label, found string\n  hint: use `<k>` or `label(\"k\")` to create a label\n"},
        {"document(title: [x])", "1:10: can only be used in set rules\n"},
        // Spacing reads back as a length, a ratio, both, or a fraction.
        {"(h(1em).amount, h(40%).amount, h(40% + 1pt).amount, h(0%).amount, h(2fr).amount)",
         "(1em, 40%, 40% + 1pt, 0pt, 2fr)"},
        {"h(1em, weak: true)", "h(amount: 1em, weak: true)"},
        {"h()", "1:10: missing argument: amount\n"},
        {"h(\"x\")", "1:12: expected relative length or fraction, found string\n"},
        {"(pagebreak(to: \"odd\").to, pagebreak(to: none).to)", "(\"odd\", none)"},
        {"pagebreak(to: \"Odd\")", "1:24: expected \"even\", \"odd\", or none\n"},
        {"box(baseline: 2pt, clip: true)[x]", "box(baseline: 0% + 2pt, clip: true, body: [x])"},
        {"box(none).body", "none"},
        {"align(center)[x].alignment", "center"},
        // The alignment is the first positional alignment, wherever it stands.
        {"align([x], bottom)", "align(alignment: bottom, body: [x])"},
        {"align(center)", "1:10: missing argument: body\n"},
        {"raw.line(2, 3, \"b\", [b]).number", "2"},
        // The dictionary type's constructor and method scope.
        {"(dictionary(sys).keys(), dictionary.len((a: 1, b: 2)))", "((\"version\", \"inputs\"), 2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;
}

// A page call yields no page element but a sequence holding the body between two breaks, wrapped
// in styles when properties are given. The repr shows those styles as `..`, so this test can't
// tell which sizes `a5` stands for; SetRulesGiveTheirProperties checks them.
TEST(RealizedElements, PageCallsPutTheirBodyBetweenTheSharedBreaks)
{
    const Case cases[] = {
        {"page(\"a5\")[x]", "styled(child: sequence(\n  pagebreak(weak: true),\n  flush(),\n  [x],\n"
                             "  pagebreak(weak: true),\n), ..)"},
        // Without properties the sequence is not styled.
        {"page[]", "sequence(\n  pagebreak(weak: true),\n  flush(),\n  [],\n  pagebreak(weak: true),\n)"},
        {"page(flipped: true)", "1:10: missing argument: body\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value_outcome(c.source), c.expected) << c.source;

    // The first break opens the pages, the second, a boundary, ends them.
    const foundations::Content weak = layout::shared_weak_pagebreak();
    // Both breaks print as `pagebreak(weak: true)` in the sequences above, so a swapped pair would
    // go unnoticed there. The boundary flag has to be asked for directly.
    const foundations::Content boundary = layout::shared_boundary_pagebreak();
    EXPECT_FALSE(layout::pagebreak_is_boundary(weak));
    EXPECT_TRUE(layout::pagebreak_is_boundary(boundary));
    EXPECT_FALSE(foundations::content_equal(weak, boundary));  // the flag counts though no field shows it
    // Only the properties are fields: the paper and the body are parameters of the calls.
    EXPECT_EQ(layout::PageElem::table.element_field_id("paper"), std::nullopt);
    EXPECT_EQ(layout::PageElem::table.element_field_id("body"), std::nullopt);
    // Pins the position in the field table, so reordering the page fields breaks this line.
    EXPECT_EQ(layout::PageElem::table.element_field_id("width"), 1);
    // The debug text does show the flag that the repr hides. `None` after `to` marks a field that
    // was not set, and `Some` one that was.
    EXPECT_EQ(foundations::element_debug_text(boundary),
              "PagebreakElem { weak: Some(true), to: None, boundary: Some(true) }");
}

} // namespace

// Two layouters of inline content; only their addresses matter.
struct tessary::layout::InlineLayouter {
    // Gives the two objects different contents; the test doesn't read it back.
    int id;
};

namespace {

TEST(RealizedElements, InlineElementsCompareByCaptureAndLayouter)
{
    // Two objects alive at once have different addresses, and static storage keeps them valid for
    // longer than the contents built on them.
    static const layout::InlineLayouter first{1}, second{2};
    const foundations::Content x = foundations::content_text(foundations::Str("x"));
    const foundations::Content y = foundations::content_text(foundations::Str("y"));
    const foundations::Content base = layout::content_inline(x, first);
    // Hides the outer Case inside this test. Each entry differs from `base` in at most one part,
    // so a comparison that ignored the captured content or the layouter would fail on exactly one
    // of them.
    struct Case {
        foundations::Content other;
        bool same;
    } cases[] = {{layout::content_inline(x, first), true},
                 {layout::content_inline(y, first), false},
                 {layout::content_inline(x, second), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(foundations::content_equal(base, c.other), c.same);
        // Equal contents must hash alike. Asking unequal ones to hash differently is stricter than
        // hashing in general promises, but it shows that both the captured content and the
        // layouter enter the hash.
        EXPECT_EQ(foundations::content_field_hash(base) == foundations::content_field_hash(c.other), c.same);
    }
    // With no fields in the table, the differences found above can't come from comparing fields
    // one by one.
    EXPECT_TRUE(layout::InlineElem::table.fields.empty());
}

// A set rule leaves just the properties it was given, in field order, so required arguments may be
// missing: `h(weak: true)` is accepted here although `h()` is an error as a call. A rule without
// properties leaves no style list at all, which reads as `unstyled`. A none or auto that was
// written out is a property like any other and is kept.
TEST(RealizedElements, SetRulesGiveTheirProperties)
{
    // The paper name is resolved to points: a5 is 148mm wide, and 148 / 25.4 * 72 gives 419.53pt.
    // `flipped` is stored beside the sizes and doesn't swap them. When the paper is given by name
    // as well, the positional one is left over and reported at 6 + 5 = 11. A single author string
    // becomes a list of one.
    const Case cases[] = {
        {"page(\"a5\")", "Styles [Set(page.width: Custom(419.53pt)), Set(page.height: Custom(595.28pt))]"},
        // A width by name wins over the paper's.
        {"page(\"a4\", width: auto, flipped: true)",
         "Styles [Set(page.width: Auto), Set(page.height: Custom(841.89pt)), Set(page.flipped: true)]"},
        {"page(\"a5\", paper: \"a4\")", "1:11: unexpected argument\n"},
        {"page(columns: 0)", "1:20: number must be positive\n"},
        {"page()", "unstyled"},
        {"document(title: [T], author: \"A\", keywords: (\"k\", \"l\"), date: none)",
         "Styles [Set(document.title: Some(Text(T))), Set(document.author: [\"A\"]), "
         "Set(document.keywords: [\"k\", \"l\"]), Set(document.date: None)]"},
        {"document(description: none, date: auto)",
         "Styles [Set(document.description: None), Set(document.date: Auto)]"},
        {"document(author: (\"a\", 1))", "1:23: expected string, found integer\n"},
        {"document(date: 1)", "1:21: expected datetime, none, or auto, found integer\n"},
        {"list(tight: false)", "Styles [Set(list.tight: false)]"},
        {"enum(tight: false)", "Styles [Set(enum.tight: false)]"},
        {"terms(tight: false)", "Styles [Set(terms.tight: false)]"},
        {"par(justify: true)", "Styles [Set(par.justify: true)]"},
        {"cite(supplement: [p. 1], form: none)",
         "Styles [Set(cite.supplement: Some(Text(p. 1))), Set(cite.form: None)]"},
        {"align(center)", "Styles [Set(align.alignment: H(Center))]"},
        {"h(weak: true)", "Styles [Set(h.weak: true)]"},
        {"pagebreak(weak: true, to: none)", "Styles [Set(pagebreak.weak: true), Set(pagebreak.to: None)]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set_outcome(c.source), c.expected) << c.source;
}

} // namespace

// Markup: each node's element, labels attaching to the content before them, set and show
// rules styling the rest of their markup, and the warnings of all three.
#include "markup_outcome.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>

namespace tessary::eval::testing {
namespace {

using foundations::Content;
using foundations::Value;

struct MarkupCase {
    std::string_view source;
    std::string outcome;  // content repr or errors, then warnings
};

void expect_markup(std::span<const MarkupCase> cases)
{
    for (const MarkupCase& c : cases)
        EXPECT_EQ(markup_outcome(c.source), c.outcome) << c.source;
}

TEST(MarkupNodes, BecomeTheirElements)
{
    const MarkupCase cases[] = {
        {"", "[]"},
        // One item is returned as it is, never wrapped in a sequence.
        {"Hello", "[Hello]"},
        {"*a* _b_", "sequence(strong(body: [a]), [ ], emph(body: [b]))"},
        {"\"a\" 'b'",
         "sequence(\n  smartquote(double: true),\n  [a],\n  smartquote(double: true),\n  [ ],\n"
         "  smartquote(double: false),\n  [b],\n  smartquote(double: false),\n)"},
        {"`x`", "raw(text: \"x\", block: false)"},
        {"```rs fn```", "raw(text: \"fn\", block: false, lang: \"rs\")"},
        {"```\nblock\n```", "raw(text: \"block\", block: true)"},
        {"```py\na\n  b\n```", "raw(text: \"a\\n  b\", block: true, lang: \"py\")"},
        {"https://a.org", "link(dest: \"https://a.org\", body: [https://a.org])"},
        {"@fig", "ref(target: <fig>)"},
        {"@fig[Figure]", "ref(target: <fig>, supplement: [Figure])"},
        {"=== Title", "heading(depth: 3, body: [Title])"},
        {"- a", "item(body: [a])"},
        {"+ a", "item(body: [a])"},
        {"3. a", "item(number: 3, body: [a])"},
        {"/ T: d", "item(term: [T], description: [d])"},
        // Items stay single items beside the spaces between them.
        {"- a\n- b", "sequence(item(body: [a]), [ ], item(body: [b]))"},
        {"a\\\nb", "sequence([a], linebreak(), [ ], [b])"},
        {"\\# \\u{41} -- ...", "sequence([#], [ ], [A], [ ], [–], [ ], […])"},
        {"#none #1.5", "sequence([], [ ], [1.5])"},
        // Values without a content form of their own show their representation as code.
        {"#(1, 2) #true", "sequence(\n  raw(text: \"(1, 2)\", block: false, lang: \"tsrc\"),\n  [ ],\n"
                          "  raw(text: \"true\", block: false, lang: \"tsrc\"),\n)"},
    };
    expect_markup(cases);
}

// A text that an edit elsewhere left where it was is the element the evaluation before
// made, whose hash is then made once; the edited text is a new element.
TEST(MarkupNodes, TextsAnEditKeepsAreTheElementsOfTheEvaluationBefore)
{
    auto book = [](std::string_view edited) {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += (i == 100 ? std::string(edited) : "Paragraph " + std::to_string(i) + ", which the edit keeps.") +
                    "\n\n";
        return text;
    };
    const syntax::Source first = syntax::Source::make(file_at("/main.tsr"), book("The edited paragraph, before."));
    const syntax::Source second = syntax::Source::make_after(first, book("The edited paragraph, after the edit."));
    loading::MemoryWorld world;
    foundations::Sink sink;
    diag::RecursionTrack route;
    auto texts = [&](const syntax::Source& source) {
        auto module = eval::eval(eval_routines(), world, test_library(), sink, route, source);
        std::vector<Content> out;
        if (module)
            for (const Content& child : foundations::sequence_children(module->content()))
                if (child.is(foundations::TextElem::table))
                    out.push_back(child);
        return out;
    };
    const std::vector<Content> before = texts(first);
    const std::vector<Content> after = texts(second);
    ASSERT_EQ(before.size(), 200U);
    ASSERT_EQ(after.size(), 200U);
    auto text = [](const Content& c) { return foundations::content_fields<foundations::TextElem>(c).text.view(); };
    // Far from the edit on either side, the parse kept the texts where they were.
    for (const std::size_t i : {0, 199}) {
        EXPECT_EQ(text(after[i]), "Paragraph " + std::to_string(i) + ", which the edit keeps.");
        EXPECT_TRUE(after[i].shares_record_with(before[i])) << i;
    }
    EXPECT_EQ(text(after[100]), "The edited paragraph, after the edit.");
    EXPECT_FALSE(after[100].shares_record_with(before[100]));
}

TEST(MarkupNodes, EmptyStrongAndEmphasisWarn)
{
    const std::string stars =
        "warning 1:1: no text within stars\n  hint: using multiple consecutive stars (e.g. **) has no additional effect\n";
    const MarkupCase cases[] = {
        {"**", "strong(body: [])\n" + stars},
        {"__", "emph(body: [])\nwarning 1:1: no text within underscores\n"
               "  hint: using multiple consecutive underscores (e.g. __) has no additional effect\n"},
        {"* *", "strong(body: [ ])"},
        {"*#none*", "strong(body: [])"},
        // A statement is an expression: the body has text, though it shows none.
        {"*#let y = 1;*", "strong(body: [])"},
        {"_/* note */_", "emph(body: [])\nwarning 1:1: no text within underscores\n"
                         "  hint: using multiple consecutive underscores (e.g. __) has no additional effect\n"},
        // The same warning three times at one place is recorded once.
        {"#for i in (1, 2, 3) [**]",
         "sequence(\n  strong(body: []),\n  strong(body: []),\n  strong(body: []),\n)\nwarning 1:22: no text within stars\n"
         "  hint: using multiple consecutive stars (e.g. **) has no additional effect\n"},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(markup_outcome(c.source), c.outcome) << c.source;
}

TEST(MarkupNodes, LinkUrlsAreChecked)
{
    EXPECT_EQ(markup_outcome("see https://" + std::string(7992, 'a')).find("URL"), std::string::npos)
        << "exactly 8000 bytes";
    EXPECT_EQ(markup_outcome("see https://" + std::string(7993, 'a')), "1:5: URL is too long\n");
}

TEST(MarkupNodes, ScopesOfBlocksHeadingsAndItems)
{
    const MarkupCase cases[] = {
        // A content block has a scope of its own; a heading's or item's body does not.
        {"#[#let x = 1]#x", "1:15: unknown variable: x\n"},
        {"= #let x = 1\n#x", "sequence(heading(depth: 1, body: []), [ ], [1])"},
        {"- #let x = 2\n#x", "sequence(item(body: []), [ ], [2])"},
        // The first failure ends the evaluation; what was gathered is dropped.
        {"a *#y* b", "1:5: unknown variable: y\n"},
        {"/ #y: d", "1:4: unknown variable: y\n"},
        {"@r[#y]", "1:5: unknown variable: y\n"},
    };
    expect_markup(cases);
}

// The top-level items, each followed by its label when it has one.
std::string labelled_items(std::string_view source)
{
    auto run = run_markup(source);
    if (!run->module)
        return run->errors_text();
    const Content& content = run->module->content();
    std::vector<const Content*> items;
    if (content.is(foundations::SequenceElem::table))
        content.element().element_children(content, items);
    else
        items.push_back(&content);
    std::string out;
    for (const Content* item : items) {
        out += foundations::value_repr(Value(*item));
        if (auto label = item->label())
            out += foundations::label_repr(*label);
        out += ' ';
    }
    return out + run->warnings_text();
}

TEST(MarkupLabels, AttachToTheContentBeforeThem)
{
    const MarkupCase cases[] = {
        // Spaces and paragraph breaks are passed over.
        {"a <x>", "[a]<x> [ ] "},
        {"a\n\n<x>", "[a]<x> parbreak() "},
        {"*a* <x> b", "strong(body: [a])<x> [ ] [ ] [b] "},
        {"<x>", "1:1: label `<x>` is not attached to anything\n"},
        // Two labels: the last wins and the content's place is warned about.
        {"a <x> <y>",
         "[a]<y> [ ] [ ] 1:1: content labelled multiple times\n  hint: only the last label is used, the rest are ignored\n"},
        // What came before a rule is out of reach.
        {"a #set strong(delta: 1)\n<x>",
         "[a] [ ] styled(child: [], ..) 2:1: label `<x>` is not attached to anything\n"},
    };
    for (const MarkupCase& c : cases)
        EXPECT_EQ(labelled_items(c.source), c.outcome) << c.source;
}

TEST(MarkupRules, StyleTheRestOfTheirMarkup)
{
    const MarkupCase cases[] = {
        {"a #set strong(delta: 1)\nb", "sequence([a], [ ], styled(child: [b], ..))"},
        // Rules that follow one another nest.
        {"a #set strong(delta: 1)\nb #show strong: [S]\nc",
         "sequence(\n  [a],\n  [ ],\n  styled(child: sequence([b], [ ], styled(child: [c], ..)), ..),\n)"},
        // A show rule without selector takes the whole rest at once.
        {"a #show: [gone]\nb *c*", "sequence([a], [ ], [gone])"},
        // A space right after a statement shows nothing, one after another expression does.
        {"#let x = 1\n#x", "sequence([], [1])"},
        {"#x\n#let x = 2", "1:2: unknown variable: x\n"},
        {"#none\n#none", "sequence([], [ ], [])"},
        {"#set strong(delta: \"x\")\na", "1:20: expected integer, found string\n"},
        {"a #show strong: 1\nb", "1:17: expected content or function, found integer\n"},
    };
    expect_markup(cases);
}

TEST(MarkupRules, FlowEndsTheWalk)
{
    const MarkupCase cases[] = {
        // The break ends the body after its own empty contribution.
        {"#for i in (1, 2) [a #break b]", "sequence([a], [ ], [])"},
        // A break after a rule ends the nested walk and the outer one.
        {"#for i in (1, 2) [a #set strong(delta: 1)\nb #break c]",
         "sequence(\n  [a],\n  [ ],\n  styled(child: sequence([b], [ ], []), ..),\n)"},
        {"#for i in (1, 2, 3) [#i #if i == 2 { continue } x]",
         "sequence(\n  [1],\n  [ ],\n  [],\n  [ ],\n  [x],\n  [2],\n  [ ],\n  [],\n  [3],\n  [ ],\n  [],\n  [ ],\n  [x],\n)"},
        {"a #break b", "1:4: cannot break outside of loop\n"},
    };
    expect_markup(cases);
}

TEST(MarkupRules, ShowRulesOnParagraphsWarnAboutBlockSpacing)
{
    const std::string warning = "`show par: set block(spacing: ..)` has no effect anymore\n"
                                "  hint: write `set par(spacing: ..)` instead\n"
                                "  hint: this is specific to paragraphs as they are not considered blocks anymore\n";
    const MarkupCase cases[] = {
        {"#show par: set block(spacing: 1)\nx", "styled(child: [x], ..)\nwarning 1:2: " + warning},
        {"#show heading: set block(spacing: 1)\nx", "styled(child: [x], ..)"},
        // The same rule at the same place warns once.
        {"#for i in (1, 2) [#show par: set block(spacing: 1)\n]",
         "sequence(styled(child: [], ..), styled(child: [], ..))\nwarning 1:20: " + warning},
    };
    expect_markup(cases);
}

TEST(MarkupRules, RulesInARowKeepTheOrderOfNesting)
{
    // The outer rule's entries come first, as attaching each rule to the rest would give.
    auto run = run_markup("#set strong(delta: 1)\n#show heading: [h]\n#set strong(delta: 2)\nx");
    ASSERT_TRUE(run->module) << run->errors_text();
    const Content& root = run->module->content();
    ASSERT_TRUE(root.is(foundations::StyledElem::table));
    const auto& fields = foundations::content_fields<foundations::StyledElem>(root);
    std::string entries;
    for (std::size_t i = 0; i < fields.styles.size(); ++i)
        entries += fields.styles.entry(i).debug_text() + "; ";
    EXPECT_EQ(entries.substr(0, 26), "Set(strong.delta: 1); Show");
    EXPECT_TRUE(entries.ends_with("; Set(strong.delta: 2); ")) << entries;
    EXPECT_EQ(foundations::value_repr(Value(fields.child)), "[x]");
}

// The style entries of the root, when it is styled content, and what it styles.
std::string root_styles(const Content& content)
{
    if (!content.is(foundations::StyledElem::table))
        return "not styled: " + foundations::value_repr(Value(content));
    const auto& fields = foundations::content_fields<foundations::StyledElem>(content);
    return std::to_string(fields.styles.size()) + " entries on " + foundations::value_repr(Value(fields.child));
}

struct DeepRun {
    std::string source;
    std::string errors;
    std::string styled;
};

void* run_deep(void* arg)
{
    auto* deep = static_cast<DeepRun*>(arg);
    auto run = run_markup(deep->source);
    deep->errors = run->errors_text();
    if (run->module)
        deep->styled = root_styles(run->module->content());
    return nullptr;
}

TEST(MarkupRules, TenThousandRulesNeedNoDeepStack)
{
    DeepRun deep;
    for (int i = 0; i < 5000; ++i)
        deep.source += "#set strong(delta: 1)\n#show heading: [h]\n";
    deep.source += "end";
    // A thread with a small stack: one native frame per rule would not fit in it.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 512 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &run_deep, &deep), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(deep.errors, "");
    // Rules in a row attach their entries to one styled content, latest first.
    EXPECT_EQ(deep.styled, "10000 entries on [end]");
}

} // namespace
} // namespace tessary::eval::testing

// The structural elements (sequence, text, symbol, space, parbreak, pdf-marker-tag), the
// join rules of content, the content cast, and the release of deep trees.
#include "tessary/foundations/content/content_add.hpp"

#include "call_helper.hpp"
#include "element_fixtures.hpp"
#include "tessary/foundations/values/bytes_type.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/content/content_display.hpp"
#include "tessary/foundations/content/content_repr.hpp"
#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;
using tessary::syntax::FileId;
using tessary::syntax::Span;

const Span content_elements_some_span = *Span::from_number(*FileId::from_raw(1), 42);
const Span content_elements_other_span = *Span::from_number(*FileId::from_raw(1), 43);

Content content_elements_text(std::string_view s) { return content_text(Str(s)); }

// The children's texts of a sequence, or the content's own repr.
std::string shape(const Content& c)
{
    if (!c.is(SequenceElem::table))
        return content_repr(c);
    std::string out = "seq(";
    for (std::size_t i = 0; i < sequence_children(c).size(); ++i)
        out += (i > 0 ? " " : "") + shape(sequence_children(c)[i]);
    return out + ")";
}

TEST(Sequence, BuildingFromAList)
{
    Content empty = content_sequence({});
    EXPECT_TRUE(empty.shares_record_with(content_empty()));
    EXPECT_EQ(content_repr(empty), "[]");

    Content x = content_elements_text("x");
    Content one = content_sequence({x});
    EXPECT_TRUE(one.shares_record_with(x));  // one item is that item, not a sequence

    Content nested = content_sequence({content_elements_text("a"), content_sequence({content_elements_text("b"), content_elements_text("c")})});
    EXPECT_EQ(shape(nested), "seq([a] seq([b] [c]))");  // not flattened
    EXPECT_EQ(content_repr(nested), "sequence([a], sequence([b], [c]))");
    EXPECT_EQ(element_debug_text(nested), "Sequence [Text(a), Sequence [Text(b), Text(c)]]");
}

TEST(Sequence, JoinRules)
{
    struct Case {
        std::string name;
        Content (*build)();
        std::string expected;
    } cases[] = {
        {"text + text", [] { return content_add(content_elements_text("x"), content_elements_text("y")); }, "seq([x] [y])"},
        {"(x + y) + z", [] { return content_add(content_add(content_elements_text("x"), content_elements_text("y")), content_elements_text("z")); }, "seq([x] [y] [z])"},
        {"x + (y + z)", [] { return content_add(content_elements_text("x"), content_add(content_elements_text("y"), content_elements_text("z"))); }, "seq([x] [y] [z])"},
        {"seq + seq", [] { return content_add(content_add(content_elements_text("a"), content_elements_text("b")), content_add(content_elements_text("c"), content_elements_text("d"))); },
         "seq([a] [b] [c] [d])"},
        {"empty + x", [] { return content_add(content_empty(), content_elements_text("x")); }, "seq([x])"},
        {"x + empty", [] { return content_add(content_elements_text("x"), content_empty()); }, "seq([x])"},
        {"ref: seq + seq", [] {
             Content right = content_add(content_elements_text("c"), content_elements_text("d"));
             return content_add_ref(content_add(content_elements_text("a"), content_elements_text("b")), right);
         }, "seq([a] [b] [c] [d])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shape(c.build()), c.expected) << c.name;

    EXPECT_TRUE(content_add(content_elements_text("x"), content_elements_text("y")).span().is_detached());
    // A sequence on the left keeps its handle's span, one on the right likewise.
    Content left = content_add(content_elements_text("a"), content_elements_text("b"));
    left.set_span(content_elements_some_span);
    EXPECT_EQ(content_add(left, content_elements_text("c")).span(), content_elements_some_span);
    Content right = content_add(content_elements_text("a"), content_elements_text("b"));
    right.set_span(content_elements_other_span);
    EXPECT_EQ(content_add(content_elements_text("c"), right).span(), content_elements_other_span);
}

TEST(Sequence, JoiningLeavesOtherHoldersAlone)
{
    Content shared = content_add(content_elements_text("a"), content_elements_text("b"));
    (void)content_field_hash(shared);  // fills the cache
    auto before = shared.record().hash.load();
    Content other = shared;
    Content joined = content_add(other, content_elements_text("c"));
    EXPECT_EQ(shape(shared), "seq([a] [b])");
    EXPECT_EQ(shared.record().hash.load(), before);
    EXPECT_EQ(shape(joined), "seq([a] [b] [c])");
    EXPECT_EQ(joined.record().hash.load(), platform::memo::Hash128{});  // cleared by the change

    // The shared empty content stays empty.
    Content grown = content_add(content_empty(), content_elements_text("x"));
    EXPECT_TRUE(sequence_children(content_empty()).empty());

    // A uniquely held sequence is extended in place.
    Content chain = content_add(content_elements_text("a"), content_elements_text("b"));
    const ContentInner* record = &chain.record();
    chain = content_add(std::move(chain), content_elements_text("c"));
    chain = content_add(std::move(chain), content_elements_text("d"));
    EXPECT_EQ(&chain.record(), record);
    EXPECT_EQ(shape(chain), "seq([a] [b] [c] [d])");
}

TEST(Sequence, AppendInPlace)
{
    Content place = content_add(content_elements_text("a"), content_elements_text("b"));
    const ContentInner* record = &place.record();
    content_add_assign(place, content_add(content_elements_text("c"), content_elements_text("d")));
    EXPECT_EQ(shape(place), "seq([a] [b] [c] [d])");
    EXPECT_EQ(&place.record(), record);

    Content other = content_add(content_elements_text("e"), content_elements_text("f"));
    content_add_assign_ref(place, other);
    EXPECT_EQ(shape(place), "seq([a] [b] [c] [d] [e] [f])");
    EXPECT_EQ(shape(other), "seq([e] [f])");  // read only: unchanged and usable
    EXPECT_EQ(other.use_count(), 1u);

    Content single = content_elements_text("x");
    content_add_assign(single, content_elements_text("y"));
    EXPECT_EQ(shape(single), "seq([x] [y])");
    content_add_assign_ref(single, single);  // appending a content to itself
    EXPECT_EQ(shape(single), "seq([x] [y] [x] [y])");
}

TEST(Sequence, ConstructorCastsItsChildren)
{
    Array children;
    children.push(Value("a"));
    children.push(Value::none());
    children.push(Value(content_elements_text("b")));
    EXPECT_EQ(outcome(call(Func(SequenceElem::table), ArgList().pos(Value(children)))), "ok: sequence([a], [], [b])");
    EXPECT_EQ(outcome(call(Func(SequenceElem::table), ArgList())), "error: missing argument: children");
    Array bad;
    bad.push(Value(1));
    EXPECT_EQ(outcome(call(Func(SequenceElem::table), ArgList().pos(Value(bad)))),
              "error: expected content, found integer");
}

TEST(TextAndSymbol, RepresentationDebugAndPlainText)
{
    EXPECT_EQ(content_repr(content_elements_text("abc")), "[abc]");
    EXPECT_EQ(element_debug_text(content_elements_text("abc")), "Text(abc)");
    Content sym = content_symbol("→");
    EXPECT_EQ(content_repr(sym), "[→]");
    EXPECT_EQ(element_debug_text(sym), "SymbolElem { text: \"→\" }");

    std::string plain;
    for (const Content& c : {content_elements_text("ab"), shared_space(), sym}) {
        const PlainTextOps* ops = element_capability<PlainTextSource>(c.element());
        ASSERT_NE(ops, nullptr);
        ops->plain_text(c, plain);
    }
    EXPECT_EQ(plain, "ab →");  // a space is one space character
    EXPECT_FALSE(element_can(SequenceElem::table, PlainTextSource::id));

    // Texts compare by their strings alone.
    Content a = content_elements_text("abc");
    content_set_label(a, *label_new("l"));
    EXPECT_TRUE(content_equal(a, content_elements_text("abc")));
    EXPECT_FALSE(content_equal(a, content_elements_text("abd")));
    EXPECT_FALSE(content_equal(content_elements_text("→"), sym));

    EXPECT_EQ(outcome(call(Func(SymbolElem::table), ArgList().pos(Value("x")))), "ok: [x]");
    EXPECT_EQ(outcome(call(Func(SymbolElem::table), ArgList().pos(Value(Symbol::single("↑"))))), "ok: [↑]");
    EXPECT_EQ(outcome(call(Func(SymbolElem::table), ArgList().pos(Value(1)))), "error: expected string, found integer");
    // The text function called with only a body gives the body back.
    EXPECT_EQ(outcome(call(Func(TextElem::table), ArgList().pos(Value(sym)))), "ok: [→]");
}

TEST(TextAndSymbol, VariantWalk)
{
    std::vector<std::string> seen;
    auto record = [&](const SymbolVariant& v) {
        seen.push_back(std::string(v.modifiers) + "=" + std::string(v.value) + (v.deprecation ? "!" : ""));
    };
    symbol_variants(Symbol::single("a"), record);
    EXPECT_EQ(seen, (std::vector<std::string>{"=a"}));

    static constexpr SymbolVariant list[] = {
        {"", "→", std::nullopt}, {"long", "⟶", std::nullopt}, {"old", "⇢", "use long instead"}};
    seen.clear();
    symbol_variants(Symbol::builtin(list), record);
    EXPECT_EQ(seen, (std::vector<std::string>{"=→", "long=⟶", "old=⇢!"}));
}

TEST(ContentCast, ValuesThatStandForContent)
{
    auto cast = [](Value v) {
        auto r = cast_value<Content>(std::move(v));
        return r ? "ok: " + element_debug_text(*r) : "error: " + r.error().message().str();
    };
    EXPECT_EQ(cast(Value::none()), "ok: Sequence []");
    EXPECT_EQ(cast(Value("hi")), "ok: Text(hi)");
    EXPECT_EQ(cast(Value(Symbol::single("∞"))), "ok: SymbolElem { text: \"∞\" }");
    EXPECT_EQ(cast(Value(leaf())), "ok: LeafElem");
    EXPECT_EQ(cast(Value(1.5)), "error: expected content, found float");

    EXPECT_EQ(element_debug_text(value_display_content(Value(3))), "Text(3)");
    EXPECT_TRUE(value_display_content(Value::none()).shares_record_with(content_empty()));
}

TEST(ContentCast, ContentOrFunction)
{
    Sink sink;
    diag::RecursionTrack route;
    EngineContext engine{sink, route};
    Content element = content_elements_text("el");

    auto given = content_or_func_resolve(Value(leaf()), engine, element);
    ASSERT_TRUE(given);
    EXPECT_TRUE(given->is(LeafElem::table));
    auto from_string = content_or_func_resolve(Value("s"), engine, element);
    EXPECT_EQ(element_debug_text(*from_string), "Text(s)");

    // A function receives the element itself as its one argument.
    Func func(ExampleElem::table, content_elements_some_span);
    auto called = content_or_func_resolve(Value(func), engine, element);
    ASSERT_TRUE(called);
    EXPECT_TRUE(content_fields<ExampleElem>(*called).body.shares_record_with(element));

    auto failed = content_or_func_resolve(Value(Func(ContextElem::table, content_elements_some_span)), engine, element);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error()[0].message.str(), "cannot be constructed manually");  // the call's own error
}

TEST(SpaceAndParbreak, SharedAndLabelTransparent)
{
    Content a = shared_parbreak();
    Content b = shared_parbreak();
    EXPECT_TRUE(a.shares_record_with(b));
    EXPECT_TRUE(a.is(ParbreakElem::table));
    EXPECT_TRUE(element_can(ParbreakElem::table, LabelTransparent::id));
    EXPECT_TRUE(element_can(SpaceElem::table, LabelTransparent::id));
    EXPECT_FALSE(element_can(TextElem::table, LabelTransparent::id));

    Content space = content_new<SpaceElem>({});
    EXPECT_EQ(content_repr(space), "[ ]");
    EXPECT_EQ(content_repr(a), "parbreak()");
    // A header-only record copies as the header alone.
    Content copy = space;
    content_set_location(copy, Location{1, 2});
    EXPECT_FALSE(copy.shares_record_with(space));
    EXPECT_TRUE(content_equal(copy, space));
}

TEST(PdfMarkers, WrappersKeepTheBodySpan)
{
    using Tag = PdfMarkerKind::Tag;
    struct Case {
        Content (*wrap)(Content);
        std::string debug_kind;
    } cases[] = {
        {&mark_outline_body, "OutlineBody"},
        {[](Content c) { return mark_bibliography(std::move(c), true); }, "Bibliography(true)"},
        {&mark_list_item_body, "ListItemBody"},
        {&mark_list_item_label, "ListItemLabel"},
        {&mark_terms_item_body, "TermsItemBody"},
        {&mark_terms_item_label, "TermsItemLabel"},
        {&mark_label, "Label"},
        {&mark_bib_entry, "BibEntry"},
    };
    for (const auto& c : cases) {
        Content body = content_elements_text("b");
        body.set_span(content_elements_some_span);
        Content marked = c.wrap(body);
        EXPECT_EQ(marked.span(), content_elements_some_span);
        EXPECT_TRUE(marked.is(PdfMarkerTagElem::table));
        EXPECT_EQ(element_debug_text(marked), "PdfMarkerTag { body: Text(b), kind: " + c.debug_kind + " }");
        EXPECT_TRUE(content_fields<PdfMarkerTagElem>(marked).body.shares_record_with(body));
    }
    EXPECT_TRUE(mark_label(content_elements_text("b")).span().is_detached());
    EXPECT_NE(content_field_hash(mark_label(content_elements_text("b"))), content_field_hash(mark_bib_entry(content_elements_text("b"))));
    EXPECT_EQ(content_fields<PdfMarkerTagElem>(mark_bibliography(content_elements_text("b"), false)).kind,
              (PdfMarkerKind{Tag::Bibliography, false}));
}

TEST(Release, DeepNestDoesNotExhaustTheStack)
{
    Content probe = leaf();
    {
        Content nest = content_sequence({probe, content_elements_text("x")});
        for (int i = 0; i < 100000; ++i)
            nest = content_new<SequenceElem>({.children = {std::move(nest)}});
        EXPECT_EQ(probe.use_count(), 2u);
    }
    EXPECT_EQ(probe.use_count(), 1u);  // the whole tree was released
}

TEST(Release, SharedSubtreeSurvives)
{
    Content subtree = content_add(content_elements_text("a"), content_elements_text("b"));
    {
        Content tree = example(content_sequence({subtree, leaf()}));
        EXPECT_EQ(subtree.use_count(), 2u);
    }
    EXPECT_EQ(subtree.use_count(), 1u);
    EXPECT_EQ(shape(subtree), "seq([a] [b])");
}

TEST(Release, TwoThreadsDroppingTheLastHandles)
{
    for (int round = 0; round < 200; ++round) {
        Content probe = leaf();
        Content first = example(probe);
        Content second = first;
        std::thread a([c = std::move(first)]() mutable { drop_content(c); });
        std::thread b([c = std::move(second)]() mutable { drop_content(c); });
        a.join();
        b.join();
        ASSERT_EQ(probe.use_count(), 1u);  // released exactly once
    }
}

TEST(TargetAndContext, EngineStateElements)
{
    auto made = call(Func(TargetElem::table), ArgList().named("target", Value("html")));
    ASSERT_TRUE(made);
    const Content& html = made->as_content();
    const FieldTableEntry& field = TargetElem::table.fields[0];
    EXPECT_TRUE(field.has(FieldFlag::Settable));
    EXPECT_EQ(value_repr(*field.field_get(html)), "\"html\"");
    EXPECT_EQ(value_repr(*field.field_default()), "\"paged\"");
    EXPECT_EQ(element_debug_text(html), "TargetElem { target: Some(Html) }");

    auto unset = call(Func(TargetElem::table), ArgList());
    ASSERT_TRUE(unset);
    EXPECT_FALSE(field.field_is_set(unset->as_content()));
    EXPECT_EQ(field.field_get(unset->as_content()), std::nullopt);
    EXPECT_EQ(outcome(call(Func(TargetElem::table), ArgList().named("target", Value("pdf")))),
              "error: expected \"paged\" or \"html\"");
    EXPECT_EQ(TargetElem::table.element_field_id("target"), 0);

    Func body(SequenceElem::table);
    Content context = content_context(body);
    EXPECT_EQ(element_debug_text(context), "ContextElem { func: Element(sequence) }");
    EXPECT_TRUE(element_can(ContextElem::table, Locatable::id));
    EXPECT_EQ(ContextElem::table.element_field_id("func"), std::nullopt);
    EXPECT_EQ(outcome(call(Func(ContextElem::table), ArgList())), "error: cannot be constructed manually");
    EXPECT_NE(content_field_hash(context), content_field_hash(content_context(Func(TextElem::table))));
}

TEST(BytesSource, CastOfTheBytesConstructor)
{
    EXPECT_EQ(outcome(call(bytes_constructor, ArgList().pos(Value(Symbol::single("ab"))))), "ok: bytes(2)");
    EXPECT_EQ(outcome(call(bytes_constructor, ArgList().pos(Value(1)))),
              "error: expected string, array, or bytes, found integer");
}

} // namespace

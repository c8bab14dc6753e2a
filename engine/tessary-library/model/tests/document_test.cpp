// Emphasis and its show rules, the document's metadata from its set rules, the title and
// the five ways it finds what to show, and the model's bindings in their order.
#include "tessary/model_core/content_walk.hpp"
#include "tessary/model_core/document_elem.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/model/model_rules.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/title_elem.hpp"

#include "element_calls.hpp"
#include "element_fixtures.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/selectors/selector.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/introspection/counter.hpp"
#include "tessary/layout/page_elem.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

Content txt(std::string_view s) { return fnd::content_text(Str(s)); }
Value document_text(std::string_view s) { return Value(txt(s)); }

// context is built from sink and route, so it must be declared after them. The helpers below make
// a new one for each call, which keeps diagnostics of one call out of the next.
struct DocumentEngine {
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext context{sink, route};
};

// Turns arguments into the styles a set rule would give. The result is dereferenced unchecked, so
// this is for arguments the element accepts; failing ones go through expect_element_calls instead.
// Warnings vanish with the local engine.
fnd::Styles set_rule(const fnd::ElementTable& element, const ArgList& args)
{
    DocumentEngine e;
    fnd::Arguments built = args.build();
    return *element.element_set(e.context, built);
}

// The constructing counterpart of set_rule, with the same demand that the call succeeds.
Content document_build(const fnd::ElementTable& element, const ArgList& args)
{
    DocumentEngine e;
    fnd::Arguments built = args.build();
    return *element.element_construct(e.context, built);
}

TEST(Emphasis, ShownUnderOneTextProperty)
{
    fnd::NativeRuleTable rules;
    native_rules_register(rules);
    // A delta of 0 differs from the fallback of 300, so a strong element that ignored the set rule
    // would be noticed.
    const fnd::Styles zero = set_rule(StrongElem::table, ArgList().named("delta", Value(0)));
    const fnd::Styles none;
    // The rows settle which delta wins. With no styles it is 300, under the set rule it is 0, and
    // an element with its own delta of 100 keeps 100 although the same rule is in force.
    struct Case {
        Content element;
        const fnd::Styles* styles;
        std::string shown;
    } cases[] = {
        {content_strong(txt("a")), &none, "styled(child: [a], styles: Styles [Set(text.#weight-delta: WeightDelta(300))])"},
        // A set rule's delta, unless the element has its own.
        {content_strong(txt("a")), &zero, "styled(child: [a], styles: Styles [Set(text.#weight-delta: WeightDelta(0))])"},
        {document_build(StrongElem::table, ArgList().pos(document_text("a")).named("delta", Value(100))), &zero,
         "styled(child: [a], styles: Styles [Set(text.#weight-delta: WeightDelta(100))])"},
        {content_emph(txt("a")), &none, "styled(child: [a], styles: Styles [Set(text.#italic-toggle: ItalicToggle(true))])"},
    };
    for (const auto& c : cases) {
        // The HTML target's rules for these are the HTML library's.
        for (fnd::Target target : {fnd::Target::Paged}) {
            DocumentEngine e;
            // The chain is built on the row's styles, which live outside the loop and thus outlast
            // it.
            const fnd::StyleChain chain(*c.styles);
            // The rule is looked up by the element's table together with the target, and is a
            // plain callable that may be null, hence the check before it is called.
            const fnd::NativeRule rule = rules.find(c.element.element(), target);
            ASSERT_NE(rule, nullptr);
            auto shown = rule(c.element, e.context, chain);
            ASSERT_TRUE(shown.has_value());
            const fnd::Content& styled = *shown;
            // The text is put together from the styled element's child and its styles, so a wrong
            // child and a wrong property both show up in one comparison.
            EXPECT_EQ("styled(child: " + fnd::value_repr(Value(fnd::styled_child(styled))) +
                          ", styles: " + fnd::value_debug(Value(fnd::styled_styles(styled))) + ")",
                      c.shown);
        }
    }
    EXPECT_EQ(StrongElem::table.keywords.size(), 2u);
    EXPECT_EQ(EmphElem::table.keywords[0], "italic");
}

TEST(Document, OnlySetRulesUseIt)
{
    // Each row pairs the outcome of calling the element with that of the set rule for the same
    // arguments. The call fails in every row with the same message, even where the arguments are
    // bad too, so that refusal comes before any complaint about a value. In the set rule a single
    // author string becomes a list of one, and the 1 in a list is rejected by its own type.
    const fnd::testing::ElementCallCase cases[] = {
        {&DocumentElem::table, ArgList(), "error: can only be used in set rules", "empty"},
        {&DocumentElem::table, ArgList().named("author", Value(Str("Ann"))), "error: can only be used in set rules",
         "Set(document.author: [\"Ann\"])"},
        {&DocumentElem::table, ArgList().named("author", Value(fnd::Array({Value(Str("A")), Value(1)}))),
         "error: can only be used in set rules", "error: expected string, found integer"},
        {&DocumentElem::table, ArgList().named("date", Value::none()), "error: can only be used in set rules",
         "Set(document.date: None)"},
        {&DocumentElem::table, ArgList().named("title", Value(1)), "error: can only be used in set rules",
         "error: expected content or none, found integer"},
    };
    fnd::testing::expect_element_calls(cases);
}

TEST(Document, MetadataAddsUpOverSetRules)
{
    // The first rule sets title and author, the second only the title, as emphasised text.
    const fnd::Styles first = set_rule(
        DocumentElem::table, ArgList().named("title", document_text("Draft")).named("author", Value(fnd::Array({Value(Str("A")), Value(Str("B"))}))));
    const fnd::Styles second = set_rule(
        DocumentElem::table,
        ArgList().named("title", Value(fnd::content_sequence({txt("The "), content_emph(txt("Sea")), txt(" Book")}))));
    // One metadata object is carried through all the calls, as each call adds to what the earlier
    // ones left.
    DocumentMetadata metadata;
    populate_document_metadata(metadata, first);
    // The order matters: this later rule replaces the title "Draft" from the first.
    populate_document_metadata(metadata, second);
    // The title is kept as plain text, with the emphasis dropped: "The ", "Sea" and " Book" join
    // to "The Sea Book".
    EXPECT_EQ(metadata.title->view(), "The Sea Book");
    // The second rule names no author, so the two from the first rule remain.
    ASSERT_EQ(metadata.author.size(), 2u);
    EXPECT_EQ(metadata.author[1].view(), "B");
    EXPECT_TRUE(metadata.date.is_auto);
    // An explicit none is not the same as leaving the title out: it clears the title already
    // stored.
    populate_document_metadata(metadata, set_rule(DocumentElem::table, ArgList().named("title", Value::none())));
    EXPECT_FALSE(metadata.title);
}

TEST(Title, FiveWaysToFindWhatToShow)
{
    const fnd::Styles document_title = set_rule(DocumentElem::table, ArgList().named("title", document_text("Report")));
    const fnd::Styles title_body = set_rule(TitleElem::table, ArgList().pos(document_text("X")));
    // This holds the document's title first and the title element's body after it, so one chain
    // offers two candidates and the cases can show which is preferred.
    fnd::Styles both = document_title;
    for (std::size_t i = 0; i < title_body.size(); ++i)
        both.push(title_body.entry(i));
    const fnd::Styles none;
    // The body is sought on the element, then in a set rule for the title, then in the document's
    // title. Under both styles an element without a body shows [X], whereas one given auto
    // explicitly shows [Report], because auto counts as a value of its own and the set rule is no
    // longer asked.
    struct Case {
        const char* name;
        Content title;
        const fnd::Styles* styles;
        std::string shown;
    } cases[] = {
        {"its own body", document_build(TitleElem::table, ArgList().pos(document_text("Intro"))), &document_title, "[Intro]"},
        {"the document's title", document_build(TitleElem::table, ArgList()), &document_title, "[Report]"},
        {"a set rule's body first", document_build(TitleElem::table, ArgList()), &both, "[X]"},
        {"an own auto passes over the set rule", document_build(TitleElem::table, ArgList().pos(Value::auto_())), &both,
         "[Report]"},
        {"nothing to show", document_build(TitleElem::table, ArgList()), &none,
         "document title was not set; set the title with `set document(title: [...])`; or provide an explicit "
         "body with `title[..]`"},
    };
    for (const auto& c : cases) {
        const fnd::StyleChain chain(*c.styles);
        auto shown = show_title(c.title, chain);
        std::string out;
        if (shown) {
            out = fnd::value_repr(Value(*shown));
        } else {
            // The items of the error are joined with "; " so that the message and the advice after
            // it are compared in one string.
            for (const auto& item : shown.error().items())
                out += (out.empty() ? "" : "; ") + std::string(item.view());
        }
        EXPECT_EQ(out, c.shown) << c.name;
    }
    // The capability is fetched as a pointer that is null when the element lacks it, so it is
    // checked before use.
    const auto* defaults = fnd::element_capability<fnd::DefaultStyles>(TitleElem::table);
    ASSERT_NE(defaults, nullptr);
    const fnd::StyleChain plain;
    // An empty chain is passed, so the values listed are those the title has with no set rule in
    // force.
    EXPECT_EQ(fnd::value_debug(Value(defaults->default_styles(document_build(TitleElem::table, ArgList()), plain))),
              "Styles [Set(text.size: TextSize(1.7em)), Set(text.weight: TextWeight(\"bold\")), Set(block.above: "
              "Custom(Rel(0% + 1.13em))), Set(block.below: Custom(Rel(0% + 0.75em))), Set(block.sticky: true)]");
}

TEST(ContentWalk, PlainTextAndFirstMatchDepthFirst)
{
    // The pieces "a ", "b", "c" and " d" sit at different depths. The plain text joins them in
    // reading order without adding separators, giving "a bc d".
    const Content tree = content_par(fnd::content_sequence(
        {txt("a "), content_strong(fnd::content_sequence({txt("b"), content_emph(txt("c"))})), content_emph(txt(" d"))}));
    EXPECT_EQ(content_plain_text(tree), "a bc d");
    // The emphasis around "c" lies inside the strong element, deeper than the one around " d", but
    // comes earlier in the text. Getting "c" shows that a branch is searched to its end before the
    // next sibling.
    const auto first = content_query_first(tree, fnd::Selector::elem(EmphElem::table));
    ASSERT_TRUE(first);
    EXPECT_EQ(fnd::value_repr(Value(*first)), "emph(body: [c])");
    EXPECT_FALSE(content_query_first(tree, fnd::Selector::elem(TitleElem::table)));

    // Nested far deeper than a call stack would follow.
    Content deep = txt("x");
    // Each round moves the previous content into a new emphasis, leaving a single chain of 200,000
    // levels. Releasing that chain at the end of the test has to cope with the same depth.
    for (int i = 0; i < 200'000; ++i)
        deep = content_emph(std::move(deep));
    // The only text is at the very bottom, so both the text walk and the query have to go through
    // every level to succeed.
    EXPECT_EQ(content_plain_text(deep), "x");
    EXPECT_TRUE(content_query_first(deep, fnd::Selector::elem(fnd::TextElem::table)));
}

TEST(ModelCapabilities, LocatedMarkedAndHidden)
{
    // Located and marked in the tagged structure; the engine's own markers are located
    // but hidden from user selectors.
    for (const fnd::ElementTable* e : {&ParElem::table, &HeadingElem::table, &OutlineElem::table,
                                       &OutlineEntryElem::table, &TitleElem::table, &StrongElem::table,
                                       &EmphElem::table}) {
        // These checks let the loop go on after a failure, and the element's name in the message
        // tells which one lacks the capability.
        EXPECT_TRUE(fnd::element_can(*e, fnd::Locatable::id)) << e->name;
        EXPECT_TRUE(fnd::element_can(*e, fnd::Taggable::id)) << e->name;
        EXPECT_FALSE(fnd::element_can(*e, fnd::QueryHidden::id)) << e->name;
    }
    for (const fnd::ElementTable* e : {&PrefixInfoElem::table, &ParLineMarkerElem::table}) {
        EXPECT_TRUE(fnd::element_can(*e, fnd::Locatable::id)) << e->name;
        EXPECT_TRUE(fnd::element_can(*e, fnd::QueryHidden::id)) << e->name;
    }
    EXPECT_FALSE(fnd::element_can(OutlineElem::table, fnd::OutlineSource::id));
    EXPECT_FALSE(fnd::element_can(DocumentElem::table, fnd::Locatable::id));
}

TEST(ModelScope, BindsInItsOrder)
{
    // The table element lives above the model and is handed in; a stand-in takes its place.
    static const fnd::ElementTable table =
        fnd::element_table<fnd::testing::LeafElem>("table", "Table", "A stand-in table.", {});
    fnd::Scope scope;
    // The scope is empty up to here, so the names collected below show exactly what the model
    // defines and in which order.
    define_model(scope, table);
    // A name defined after the model checks that its category does not carry over: "after" is
    // expected to have none.
    scope.define(Str("after"), Value(1));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < scope.size(); ++i)
        names.emplace_back(scope.name_at(i).view());
    // Twenty names come from the model, with "table" in its place between "bibliography" and
    // "numbering", and "after" follows as the twenty-first. Moving a definition changes this order
    // and fails the comparison.
    EXPECT_EQ(names, (std::vector<std::string>{"document", "par", "parbreak", "strong", "emph", "list", "enum",
                                               "terms", "link", "title", "heading", "figure", "quote", "footnote", "outline",
                                               "ref", "cite", "bibliography", "table", "numbering", "after"}));
    for (const std::string& name : names) {
        if (name == "after")
            continue;
        // The name was read from this same scope, so the binding is used without a null check.
        const fnd::Binding* binding = scope.get(name);
        EXPECT_EQ(binding->category, fnd::Category::Model) << name;
        ASSERT_TRUE(binding->value.is(fnd::ValueKind::Function)) << name;
        // Every name but `numbering` is an element's own function.
        const fnd::ElementTable* element = binding->value.as_func().element();
        EXPECT_EQ(element != nullptr, name != "numbering") << name;
        if (element) {
            // An element's function must be bound under the element's own name.
            EXPECT_EQ(element->name, name);
        }
    }
    // The address is compared, as the binding must refer to the very table handed in and not to
    // another one with the same name.
    EXPECT_EQ(scope.get("table")->value.as_func().element(), &table);
    EXPECT_EQ(scope.get("after")->category, fnd::Category::None);
    // The page counter is keyed by the page element from here on, and only by it.
    EXPECT_EQ(introspection::page_element(), &layout::PageElem::table);
    EXPECT_EQ(fnd::value_repr(introspection::counter_subject_value(introspection::CounterSubject::page())), "page");
}

} // namespace
} // namespace tessary::model

// Field access on content by name and id, and the five methods of content.
#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/values/location_value.hpp"

#include "call_helper.hpp"
#include "element_fixtures.hpp"
#include "style_fixtures.hpp"
#include "tessary/foundations/content/content_repr.hpp"
#include "tessary/foundations/content/content_type.hpp"
#include "tessary/foundations/elements/element_function.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/values/value_debug.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;
using namespace tessary::foundations::testing;
namespace diag = tessary::diag;

Content labelled(Content c, std::string_view name)
{
    content_set_label(c, *label_new(name));
    return c;
}

std::string keys(const Dictionary& d)
{
    std::string out;
    for (std::size_t i = 0; i < d.size(); ++i)
        out += (i > 0 ? "," : "") + d.key_at(i).str();
    return out;
}

std::string method_call(std::string_view name, const ArgList& args)
{
    return outcome(call(method(content_scope(), name), args));
}

TEST(ContentField, LabelIsFieldTwoHundredFiftyFiveOnEveryElement)
{
    for (const Content& c : {leaf(), example(leaf()), content_text("a"), content_empty()}) {
        SCOPED_TRACE(c.element().name);
        EXPECT_EQ(content_field_id(c, "label"), label_field_id);
        EXPECT_EQ(c.element().element_field_id("label"), std::nullopt);
    }
    EXPECT_EQ(content_field_id(example(leaf()), "level"), 1);
    EXPECT_EQ(content_field_id(example(leaf()), "nope"), std::nullopt);
    EXPECT_EQ(content_field_by_id(labelled(leaf(), "a"), 255)->as_label(), *label_new("a"));
    EXPECT_EQ(content_field_by_id(leaf(), 255), std::nullopt);
    EXPECT_EQ(content_field_by_id(example(leaf()), 1), std::nullopt);  // unset
    EXPECT_EQ(content_field_by_id(example(leaf(), 5), 1)->as_int(), 5);
}

// Field ids are looked up in the tables while the code compiles: a wrong id is a build
// failure, not a test failure.
static_assert(find_field_id(ExampleElem::fields, "body") == 0);
static_assert(field_id<ExampleElem, "level"> == 1);
static_assert(!find_field_id(ExampleElem::fields, "label").has_value(), "the label has no entry");
static_assert(!find_field_id(ExampleElem::fields, "leve").has_value(), "names match whole");
static_assert(TextElem::fields[text_lang_field].name == "lang" && TextElem::fields[text_dir_field].name == "dir");
static_assert(text_lang_field < text_dir_field && text_dir_field < field_id<TextElem, "text">,
              "the text element's fields keep their declaration order");

// The text element's properties live only in style lists: the record never holds them,
// and reads go through the chain to the default.
TEST(ContentField, TextPropertiesAreReadThroughTheStyles)
{
    const Content text = content_text("a");
    const FieldTableEntry& lang = TextElem::fields[text_lang_field];
    const FieldTableEntry& dir = TextElem::fields[text_dir_field];
    ChainBuilder none({});
    ChainBuilder german({styles_from_entry(StyleProperty::make(TextElem::table, text_lang_field, Str("de")))});
    struct Case {
        const char* name;
        const FieldTableEntry& field;
        const StyleChain& styles;
        const char* read;
    } cases[] = {
        {"lang unset", lang, none.chain(), "\"en\""},
        {"lang set", lang, german.chain(), "\"de\""},
        {"dir unset", dir, none.chain(), "auto"},
        {"dir beside a lang", dir, german.chain(), "auto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_repr(*c.field.field_get_or_style(text, c.styles)), c.read);
        EXPECT_FALSE(c.field.field_is_set(text));
        EXPECT_EQ(c.field.field_get(text), std::nullopt);
        EXPECT_TRUE(c.field.field_equal(text, content_text("b")));
        EXPECT_TRUE(c.field.has(FieldFlag::Settable));
    }
    EXPECT_EQ(value_repr(*lang.field_style_value(german.chain())), "\"de\"");
    EXPECT_EQ(dir.field_style_value(german.chain()), std::nullopt);
    EXPECT_EQ(cast_info_error(dir.field_type_info(), Value(1)).message(), "expected direction or auto, found integer");
    EXPECT_EQ(keys(content_fields_collect(text)), "text");
}

TEST(ContentField, AccessByName)
{
    auto text = [](const diag::StrResult<Value>& r) { return r ? "ok: " + value_repr(*r) : "error: " + r.error().str(); };
    Content unset = example(content_text("x"));
    Content set = labelled(example(content_text("x"), 2), "intro");
    struct Case {
        const Content& content;
        std::string_view field;
        std::string expected;
    } cases[] = {
        {set, "level", "ok: 2"},
        {set, "body", "ok: [x]"},
        {set, "label", "ok: <intro>"},
        {unset, "label", "error: example does not have field \"label\""},
        {unset, "level", "error: field \"level\" in example is not known at this point"},
        {unset, "nope", "error: example does not have field \"nope\""},
        // Field names are shown as string literals.
        {unset, "a\"b\n", "error: example does not have field \"a\\\"b\\n\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(content_field(c.content, c.field)), c.expected) << c.field;
}

TEST(ContentMethods, At)
{
    Content unset = example(content_text("x"));
    Content set = labelled(example(content_text("x"), 2), "intro");
    struct Case {
        Content self;
        std::string field;
        std::optional<Value> fallback;
        std::string expected;
    } cases[] = {
        {set, "label", std::nullopt, "ok: <intro>"},
        {unset, "label", std::nullopt, "error: example does not have field \"label\" and no default was specified"},
        {unset, "label", Value::none(), "ok: none"},
        {set, "level", Value(9), "ok: 2"},  // a held value wins over the default
        {unset, "level", std::nullopt,
         "error: field \"level\" in example is not known at this point and no default was specified"},
        {unset, "level", Value(9), "ok: 9"},
        {unset, "nope", std::nullopt, "error: example does not have field \"nope\" and no default was specified"},
    };
    for (const auto& c : cases) {
        ArgList args;
        args.pos(Value(c.self)).pos(Value(c.field.c_str()));
        if (c.fallback)
            args.named("default", *c.fallback);
        EXPECT_EQ(method_call("at", args), c.expected) << c.field;
    }
    auto failed = call(method(content_scope(), "at"), ArgList().pos(Value(unset)).pos(Value("nope")));
    EXPECT_EQ(failed.error()[0].span, call_span);  // at the call's arguments
}

TEST(ContentMethods, HasNeverFails)
{
    Content unset = example(content_text("x"));
    Content set = labelled(example(content_text("x"), 2), "intro");
    struct Case {
        Content self;
        const char* field;
        std::string expected;
    } cases[] = {
        {set, "label", "ok: true"},  {unset, "label", "ok: false"}, {set, "level", "ok: true"},
        {unset, "level", "ok: false"}, {unset, "body", "ok: true"}, {unset, "nope", "ok: false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(method_call("has", ArgList().pos(Value(c.self)).pos(Value(c.field))), c.expected) << c.field;
}

TEST(ContentMethods, FieldsInTableOrderWithLabelLast)
{
    struct Case {
        Content self;
        std::string expected;
    } cases[] = {
        {example(leaf()), "body"},
        {labelled(example(leaf()), "a"), "body,label"},
        {labelled(example(leaf(), 3), "a"), "body,level,label"},
        {leaf(), ""},
        {labelled(leaf(), "a"), "label"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys(content_fields_collect(c.self)), c.expected);
    auto fields = call(method(content_scope(), "fields"), ArgList().pos(Value(example(leaf(), 3))));
    EXPECT_EQ(outcome(fields), "ok: (body: leaf(), level: 3)");
}

TEST(ContentMethods, FuncAndLocation)
{
    Content c = example(leaf());
    auto func = call(method(content_scope(), "func"), ArgList().pos(Value(c)));
    ASSERT_TRUE(func);
    EXPECT_EQ(func->as_func().element(), &ExampleElem::table);
    EXPECT_TRUE(func->as_func().span().is_detached());
    EXPECT_EQ(value_debug(*func), "Element(example)");

    EXPECT_EQ(method_call("location", ArgList().pos(Value(c))), "ok: none");
    content_set_location(c, Location{3, 4});
    auto located = call(method(content_scope(), "location"), ArgList().pos(Value(c)));
    ASSERT_TRUE(located);
    EXPECT_EQ(std::string(located->type().name), "location");
    EXPECT_EQ(value_to_location(*located), (Location{3, 4}));

    EXPECT_EQ(method_call("func", ArgList()), "error: missing argument: self");
    EXPECT_EQ(method_call("func", ArgList().pos(Value(c)).pos(Value(1))), "error: unexpected argument");
}

TEST(ElementFunction, CallingConstructsOrRefuses)
{
    EXPECT_EQ(outcome(call(Func(ExampleElem::table), ArgList().pos(Value("hi")).named("level", Value(2)))),
              "ok: example(body: [hi], level: 2)");
    auto refused = call(Func(PdfMarkerTagElem::table), ArgList().pos(Value(leaf())));
    EXPECT_EQ(outcome(refused), "error: cannot be constructed manually");
    EXPECT_EQ(refused.error()[0].span, call_span);
    EXPECT_TRUE(refused.error()[0].hints.empty());
}

TEST(ElementFunction, FromValue)
{
    auto text = [](const diag::HintedResult<const ElementTable*>& r) {
        return r ? "ok: " + std::string((*r)->name) : "error: " + r.error().message().str();
    };
    EXPECT_EQ(text(element_from_value(Value(Func(ExampleElem::table)))), "ok: example");
    EXPECT_EQ(text(element_from_value(Value(Func(content_scope().get("has")->value.as_func())))),
              "error: expected element");
    EXPECT_EQ(text(element_from_value(Value(Type{&kind_type(ValueKind::Int)}))), "error: expected element");
    EXPECT_EQ(text(element_from_value(Value(1))), "error: expected function, found integer");
}

TEST(ContentRepr, GenericListBreaksPastFiftyBytes)
{
    EXPECT_EQ(content_repr(example(content_text("Intro"), 1)), "example(body: [Intro], level: 1)");
    EXPECT_EQ(content_repr(labelled(leaf(), "a")), "leaf()");  // the label is not shown
    EXPECT_EQ(content_repr(example(content_text(std::string(60, 'x')), 1)),
              "example(\n  body: [" + std::string(60, 'x') + "],\n  level: 1,\n)");
    EXPECT_EQ(value_repr(Value(example(leaf()))), "example(body: leaf())");
}

TEST(SelectorFields, FilterAsDictionary)
{
    std::pair<std::uint8_t, Value> filter[] = {{1, Value(2)}, {255, Value(*label_new("a"))}, {1, Value(3)}};
    EXPECT_EQ(value_repr(Value(selector_fields_dict(ExampleElem::table, filter))), "(level: 3, label: <a>)");
}

} // namespace

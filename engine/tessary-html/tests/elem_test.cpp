// html.elem and html.frame as documents write them, and the names and attribute lists
// they are made of.
#include "html_library.hpp"

#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/html/elem.hpp"
#include "tessary/html/names.hpp"

#include <gtest/gtest.h>

namespace tessary::html {
namespace {

using testing::bound_debug;
using testing::html_run;

// Checks HTML elements from their names up to their use in markup. The first test calls the name
// and attribute list functions directly; the other two run small documents and inspect what the
// variables in them were bound to. Error texts are compared whole, including source positions, so
// a change in wording or in the reported place fails here. The last test also reads fields through
// a style chain, to show which value wins when set rules are nested.
TEST(HtmlNames, TagAndAttributeNames)
{
    struct Case {
        const char* name;
        bool tag;           // a tag name, else an attribute name
        const char* error;  // "" when accepted
    };
    // Several rows fix which error comes first. Ab-c! breaks two rules but reports the bad
    // character, and Font-face reports its first letter rather than the reserved name. The
    // stricter custom element rules apply to names with a hyphen, which is why DIV passes and
    // my-Element does not. Reserved names match as a whole, so font-faces is accepted. Attribute
    // names are looser: a leading < and non-ASCII letters pass.
    const Case cases[] = {
        {"", true, "tag name must not be empty"},
        {"my-Element", true, "custom element name must not contain uppercase letters"},
        {"My-element", true, "custom element name must start with a lowercase letter"},
        {"1-a", true, "custom element name must start with a lowercase letter"},
        {"-", true, "custom element name must start with a lowercase letter"},
        {"-ab", true, "custom element name must start with a lowercase letter"},
        {"a-", true, ""},
        {"font-face", true, "name is reserved and not valid for a custom element"},
        {"annotation-xml", true, "name is reserved and not valid for a custom element"},
        {"font-faces", true, ""},
        {"Font-face", true, "custom element name must start with a lowercase letter"},
        {"DIV", true, ""},
        {"H7", true, ""},
        {"x1", true, ""},
        {"Ab-c!", true, "the character \"!\" is not valid in a tag name"},
        {"a b", true, "the character \" \" is not valid in a tag name"},
        {"caf\xc3\xa9", true, "the character \"\xc3\xa9\" is not valid in a tag name"},
        {"", false, "attribute name must not be empty"},
        {"a=b", false, "the character \"=\" is not valid in an attribute name"},
        {"a\tb", false, "the character \"\\t\" is not valid in an attribute name"},
        {"a\xef\xbf\xbe", false, "the character \"\\u{fffe}\" is not valid in an attribute name"},
        {"data-x", false, ""},
        {"onClick", false, ""},
        {"<x", false, ""},
        {"\xc3\xa9t\xc3\xa9", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Success is mapped to the empty string, so accepted and refused names go through the same
        // comparison.
        const std::string error = c.tag ? (html_tag_new(c.name) ? "" : html_tag_new(c.name).error())
                                        : (html_attr_new(c.name) ? "" : html_attr_new(c.name).error());
        EXPECT_EQ(error, c.error);
    }
    // No case folding: DIV and div are two names.
    EXPECT_NE(*html_tag_new("DIV"), *html_tag_new("div"));
    // A name checked at run time equals one made from a constant with the same text.
    EXPECT_EQ(*html_tag_new("div"), HtmlTagName::constant("div"));
    EXPECT_EQ(html_attr_new("onClick")->text(), "onClick");
    // A name twice reads as one entry, at the first place, with the last value.
    HtmlAttrs list;
    list.push(HtmlAttrName::constant("class"), foundations::Str("a"));
    list.push(HtmlAttrName::constant("id"), foundations::Str("b"));
    list.push(HtmlAttrName::constant("class"), foundations::Str("c"));
    // Pushing does not remove duplicates: the list keeps all three entries, and the two class
    // entries are merged only in the dictionary made from it.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(foundations::value_repr(foundations::Value(html_attrs_to_dict(list))), "(class: \"c\", id: \"b\")");
    std::string debug;
    // The debug text shows the stored entries in push order, so both values of class are visible
    // here.
    html_attrs_debug(debug, list);
    EXPECT_EQ(debug, "HtmlAttrs([(class, \"a\"), (id, \"b\"), (class, \"c\")])");
}

TEST(HtmlElem, ConstructionAndErrors)
{
    struct Case {
        const char* markup;
        const char* result;  // the debug text of `e`, or the errors
    };
    // An attribute list or body that was not given prints as None, while a body given as none
    // prints as Some(None), so the two stay distinct. Positions are line and column counted from
    // 1: column 20 is the first argument, column 10 the start of the call. A bad attribute name or
    // value is reported at column 34, where the whole dictionary starts, and only the first bad
    // name is named.
    const Case cases[] = {
        {"#let e = html.elem(\"div\")", "HtmlElem { tag: <div>, attrs: None, body: None, parent: None }"},
        {"#let e = html.elem(\"div\", none)",
         "HtmlElem { tag: <div>, attrs: None, body: Some(None), parent: None }"},
        {"#let e = html.elem(sym.dash.en, [x])", "<failed: 1:20: the character \"–\" is not valid in a tag name\n>"},
        {"#let e = html.elem(\"p\", attrs: (class: \"a\", id: \"b\"))[t]",
         "HtmlElem { tag: <p>, attrs: Some(HtmlAttrs([(class, \"a\"), (id, \"b\")])), body: "
         "Some(Some(Text(t))), parent: None }"},
        {"#let e = html.elem(\"div\", [a], [b])", "<failed: 1:32: unexpected argument\n>"},
        {"#let e = html.elem([div])", "<failed: 1:20: expected string, found content\n>"},
        {"#let e = html.elem(tag: \"div\")",
         "<failed: 1:20: the argument `tag` is positional\n  hint: try removing `tag:`\n>"},
        {"#let e = html.elem()", "<failed: 1:10: missing argument: tag\n>"},
        {"#let e = html.elem(\"\")", "<failed: 1:20: tag name must not be empty\n>"},
        {"#let e = html.elem(\"div\", attrs: (\"\": \"x\", id: \"a\"))",
         "<failed: 1:34: attribute name must not be empty\n>"},
        {"#let e = html.elem(\"div\", attrs: (a: \"x\", \"b c\": \"y\", \"d=e\": \"z\"))",
         "<failed: 1:34: the character \" \" is not valid in an attribute name\n>"},
        {"#let e = html.elem(\"div\", attrs: (id: 1))", "<failed: 1:34: expected string, found integer\n>"},
        {"#let e = html.elem(\"div\", attrs: (id: sym.dash.en))",
         "HtmlElem { tag: <div>, attrs: Some(HtmlAttrs([(id, \"–\")])), body: None, parent: None }"},
        {"#let e = html.frame()", "<failed: 1:10: missing argument: body\n>"},
        {"#let e = html.frame(none)", "FrameElem { body: Sequence [] }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto run = html_run(c.markup);
        EXPECT_EQ(bound_debug(*run, "e"), c.result);
    }
}

TEST(HtmlElem, FieldsAndNestedSetRules)
{
    // The call sets only the tag, so that the checks below can tell an unset field from its
    // default. The two set rules give different attributes to the same element type, with x after
    // both.
    auto run = html_run("#let e = html.elem(\"div\")\n"
                        "#let a = e.at(\"attrs\", default: 1)\n"
                        "#let t = e.tag\n"
                        "#let rules = [#set html.elem(attrs: (id: \"outer\"))\n#set html.elem(attrs: (class: \"inner\"))\nx]");
    // Stops the test on a failed run, since the lookups below dereference the bindings without
    // checking them.
    ASSERT_EQ(run->errors_text(), "");
    // The fallback passed to at is returned because the element has no attribute list of its own;
    // the field's default, an empty dictionary, does not step in.
    EXPECT_EQ(run->binding_repr("a"), "1");
    EXPECT_EQ(run->binding_repr("t"), "\"div\"");
    const foundations::Content e = run->module->scope().get("e")->value.as_content();
    // Fields are picked by position, so these indexes must follow the order tag, attrs, body in
    // the element's field table.
    const auto& attrs = HtmlElem::fields[1];
    const auto& body = HtmlElem::fields[2];
    EXPECT_FALSE(attrs.field_is_set(e));
    EXPECT_FALSE(attrs.field_get(e).has_value());
    EXPECT_FALSE(body.field_get(e).has_value());
    const foundations::StyleChain empty;
    // Only the lookup that takes a style chain falls back to defaults: the same unset fields that
    // gave no value above now read as an empty dictionary and none.
    EXPECT_EQ(foundations::value_repr(*attrs.field_get_or_style(e, empty)), "(:)");
    EXPECT_EQ(foundations::value_repr(*body.field_get_or_style(e, empty)), "none");
    // The inner set rule's list is read alone: lists are not merged.
    std::vector<foundations::Styles> lists;  // outermost first
    foundations::Content at = run->module->scope().get("rules")->value.as_content();
    // Walks down to the content that both set rules apply to. A styled node adds its styles and
    // leads to its child; a sequence leads to its last child, because a set rule affects what
    // comes after it. An empty sequence or any other element ends the walk.
    for (;;) {
        if (at.is(foundations::StyledElem::table)) {
            lists.push_back(foundations::styled_styles(at));
            at = foundations::styled_child(at);
        } else if (at.is(foundations::SequenceElem::table) &&
                   !foundations::content_fields<foundations::SequenceElem>(at).children.empty()) {
            at = foundations::content_fields<foundations::SequenceElem>(at).children.back();
        } else {
            break;
        }
    }
    // Both rules end in one list, the inner rule's entry first.
    ASSERT_EQ(lists.size(), 1u);
    // These counts are asserted, not just expected, because lists[0] is indexed right after.
    ASSERT_EQ(lists[0].size(), 2u);
    const foundations::StyleChain styles(lists[0]);
    // The outer id is absent: the lookup takes the first matching entry, the inner one, and goes
    // no further.
    EXPECT_EQ(foundations::value_repr(*attrs.field_get_or_style(e, styles)), "(class: \"inner\")");
}

} // namespace
} // namespace tessary::html

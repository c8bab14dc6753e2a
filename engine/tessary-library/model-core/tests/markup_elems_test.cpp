// The elements markup makes in the document model: their field tables, their
// constructors and set entries called as scripts call them, and the URL check of links.
#include "tessary/model/caption.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_elem.hpp"
#include "tessary/model_core/list_item_elems.hpp"
#include "tessary/model/ref_elem.hpp"

#include "element_calls.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/values/repr.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::Content;
using fnd::Str;
using fnd::Value;
using fnd::testing::ArgList;

// Arguments are passed as values, so the string is first made into text content and then wrapped.
Value text(std::string_view s) { return Value(fnd::content_text(Str(s))); }
// label_new gives a result that is dereferenced here without a check, so pass only names it
// accepts, such as "fig".
Value label(std::string_view name) { return Value(*fnd::label_new(name)); }

// A field's place in its table is also its id, so adding, removing or reordering a field means
// changing the row here as well. The table is compared in both directions: name to id, and id to
// the settable flag.
TEST(MarkupElements, FieldTables)
{
    // The order of `fields` matters because the index is the expected id. `settable` is only
    // searched by name, so its order is free. A field missing from it must not carry the flag, as
    // with `body` and `counter` of the figure.
    struct Case {
        const fnd::ElementTable* element;
        std::string_view name;
        std::string_view title;
        std::vector<std::string_view> fields;  // in field order
        std::vector<std::string_view> settable;
    } cases[] = {
        {&StrongElem::table, "strong", "Strong Emphasis", {"delta", "body"}, {"delta"}},
        {&EmphElem::table, "emph", "Emphasis", {"body"}, {}},
        {&HeadingElem::table, "heading", "Heading",
         {"level", "depth", "offset", "numbering", "supplement", "outlined", "bookmarked", "hanging-indent", "body"},
         {"level", "depth", "offset", "numbering", "supplement", "outlined", "bookmarked", "hanging-indent"}},
        {&ListItemElem::table, "item", "Bullet List Item", {"body"}, {}},
        {&EnumItemElem::table, "item", "Numbered List Item", {"number", "body"}, {"number"}},
        {&TermItemElem::table, "item", "Term List Item", {"term", "description"}, {}},
        {&LinkElem::table, "link", "Link", {"dest", "body"}, {}},
        {&RefElem::table, "ref", "Reference", {"target", "supplement", "form", "citation", "element"},
         {"supplement", "form"}},
        {&FigureElem::table, "figure", "Figure",
         {"body", "alt", "placement", "scope", "caption", "kind", "supplement", "numbering", "gap", "outlined", "counter"},
         {"alt", "placement", "scope", "caption", "kind", "supplement", "numbering", "gap", "outlined"}},
        {&FigureCaptionElem::table, "caption", "Caption",
         {"position", "separator", "body", "kind", "supplement", "numbering", "counter"}, {"position", "separator"}},
    };
    for (const auto& c : cases) {
        // The title marks the failing row because the name would not: the bullet, numbered and
        // term items are all called "item".
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.element->name, c.name);
        EXPECT_EQ(c.element->title, c.title);
        // This stops the whole test on a mismatch, since the loop below indexes both lists with
        // one counter and would otherwise read past the end of a shorter table.
        ASSERT_EQ(c.element->fields.size(), c.fields.size());
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            // Looking up the name must lead back to the position: for the numbered item, "number"
            // gives 0 and "body" gives 1.
            EXPECT_EQ(c.element->element_field_id(c.fields[i]), i);
            // The flag is compared with the result of the search, so a field that wrongly became
            // settable fails just like one that lost the flag.
            bool settable = std::ranges::find(c.settable, c.fields[i]) != c.settable.end();
            EXPECT_EQ(c.element->fields[i].has(fnd::FieldFlag::Settable), settable) << c.fields[i];
        }
        // A label is not a field of these elements, so the lookup gives no id instead of some
        // default index.
        EXPECT_EQ(c.element->element_field_id("label"), std::nullopt);
    }
    // Located elements get a location and tags, so that queries and counters find them.
    for (const fnd::ElementTable* located :
         {&LinkElem::table, &HeadingElem::table, &RefElem::table, &StrongElem::table, &EmphElem::table})
        EXPECT_TRUE(fnd::element_can(*located, fnd::Locatable::id)) << located->name;
    // Emphasis and references are also tagged, for the structure of the exported document.
    for (const fnd::ElementTable* tagged : {&StrongElem::table, &EmphElem::table, &RefElem::table})
        EXPECT_TRUE(fnd::element_can(*tagged, fnd::Taggable::id)) << tagged->name;
}

// The representation shows the fields an element holds, so a builder that stored a default would
// be noticed. A heading of depth 3 prints `depth: 3` and no `level`, and a strong element prints
// no `delta`. Fields left unset can still take their value from styles.
TEST(MarkupElements, MarkupBuildersLeaveSettableFieldsUnset)
{
    // The contents are built while the array is initialised, so the loop has only to compare
    // texts. The two numbered items show both sides of the optional number: 3 is printed, while
    // nullopt leaves the field out.
    struct Case {
        Content content;
        std::string repr;
    } cases[] = {
        {content_strong(fnd::content_text(Str("a"))), "strong(body: [a])"},
        {content_emph(fnd::content_text(Str("a"))), "emph(body: [a])"},
        {content_heading(3, fnd::content_text(Str("T"))), "heading(depth: 3, body: [T])"},
        {content_list_item(fnd::content_text(Str("x"))), "item(body: [x])"},
        {content_enum_item(3, fnd::content_text(Str("x"))), "item(number: 3, body: [x])"},
        {content_enum_item(std::nullopt, fnd::content_text(Str("x"))), "item(body: [x])"},
        {content_term_item(fnd::content_text(Str("t")), fnd::content_text(Str("d"))),
         "item(term: [t], description: [d])"},
        {content_ref(*fnd::label_new("fig")), "ref(target: <fig>)"},
        {content_ref(*fnd::label_new("fig"), fnd::content_text(Str("Figure"))),
         "ref(target: <fig>, supplement: [Figure])"},
        {link_from_url(Str("https://a.org")), "link(dest: \"https://a.org\", body: [https://a.org])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::value_repr(Value(c.content)), c.repr);
}

// The same arguments go through two paths. A constructor needs the required fields, while a set
// rule takes only the settable ones. A heading given just `numbering: none` therefore fails for
// want of a body as a constructor, yet gives the valid entry `None` as a set rule.
TEST(MarkupElements, ConstructorsAndSetEntries)
{
    // The third column is the outcome of the constructor and the fourth that of the set rule. "no
    // set entry" belongs to elements without settable fields, "empty" to one that has them but was
    // given none. A bad value such as a string for `delta` fails on both paths, and that error is
    // the one reported even though the body is missing too.
    const fnd::testing::ElementCallCase cases[] = {
        {&StrongElem::table, ArgList().pos(text("a")).named("delta", Value(100)), "strong(delta: 100, body: [a])",
         "Set(strong.delta: 100)"},
        {&StrongElem::table, ArgList().named("delta", Value(Str("x"))), "error: expected integer, found string",
         "error: expected integer, found string"},
        {&EmphElem::table, ArgList().pos(text("a")), "emph(body: [a])", "no set entry"},
        {&HeadingElem::table, ArgList().pos(text("T")).named("numbering", Value(Str("1."))),
         "heading(numbering: \"1.\", body: [T])", "Set(heading.numbering: Some(\"1.\"))"},
        {&HeadingElem::table, ArgList().named("numbering", Value::none()), "error: missing argument: body",
         "Set(heading.numbering: None)"},
        {&HeadingElem::table, ArgList().named("depth", Value(0)), "error: number must be positive",
         "error: number must be positive"},
        {&HeadingElem::table, ArgList().pos(text("T")).named("depth", Value(2)), "heading(depth: 2, body: [T])",
         "Set(heading.depth: 2)"},
        {&TermItemElem::table, ArgList().pos(text("t")), "error: missing argument: description", "no set entry"},
        {&RefElem::table, ArgList().pos(label("a")).named("supplement", text("S")),
         "ref(target: <a>, supplement: [S])", "Set(ref.supplement: Text(S))"},
        {&RefElem::table, ArgList().pos(Value(Str("a"))), "error: expected label, found string", "empty"},
        // A URL without a body shows itself, less a mail or telephone prefix.
        {&LinkElem::table, ArgList().pos(Value(Str("mailto:a@b.c"))), "link(dest: \"mailto:a@b.c\", body: [a@b.c])",
         "no set entry"},
        {&LinkElem::table, ArgList().pos(label("x")), "error: missing argument: body", "no set entry"},
        {&LinkElem::table, ArgList().pos(Value(Str(""))), "error: URL must not be empty", "no set entry"},
        {&LinkElem::table, ArgList().pos(Value(1)), "error: expected string, dictionary, location, or label, found integer",
         "no set entry"},
    };
    // The helper runs both paths for each row and compares the outcomes as text, with errors
    // written as "error: " and the message.
    fnd::testing::expect_element_calls(cases);
}

// The limit is inclusive: 8000 bytes pass and 8001 do not. Only emptiness and length decide, so a
// text that is no URL at all is accepted.
TEST(LinkUrl, LengthIsCountedInBytes)
{
    // The URL is an owned string because the long ones are built at run time and a view of them
    // would dangle.
    struct Case {
        std::string url;
        std::string outcome;
    } cases[] = {
        {"", "URL must not be empty"},
        {"x", "ok"},
        {std::string(8000, 'a'), "ok"},
        {std::string(8001, 'a'), "URL is too long"},
        // Two-byte characters: 4000 of them are 8000 bytes, 4001 are too many.
        {[] { std::string s; for (int i = 0; i < 4000; ++i) s += "é"; return s; }(), "ok"},
        {[] { std::string s; for (int i = 0; i < 4001; ++i) s += "é"; return s; }(), "URL is too long"},
        {"not a url at all", "ok"},
    };
    for (const auto& c : cases) {
        auto checked = link_url_check(Str(c.url));
        // The size is printed on failure instead of the URL, which may be thousands of bytes long.
        EXPECT_EQ(checked ? std::string("ok") : std::string(checked.error().str()), c.outcome) << c.url.size();
        // An accepted URL must come back unchanged. The value may be read only after success,
        // hence the condition.
        if (checked)
            EXPECT_EQ(checked->view(), c.url);
    }
}

// The prefix is matched with its case and its colon: "MAILTO:" and a bare "tel" stay as they are.
// When nothing follows the prefix, as in "mailto:", the body is an empty text and not an error.
TEST(LinkUrl, BodyStripsOnlyMailAndTelephonePrefixes)
{
    struct Case {
        std::string_view url;
        std::string_view shown;
    } cases[] = {
        {"https://example.org", "https://example.org"}, {"mailto:me@example.org", "me@example.org"},
        {"tel:+1234", "+1234"},                         {"MAILTO:me@example.org", "MAILTO:me@example.org"},
        {"mailto:", ""},                                {"tel", "tel"},
    };
    // The fields are read as those of a text element, so the body must be one plain text element,
    // even when nothing is left to show.
    for (const auto& c : cases)
        EXPECT_EQ(fnd::content_fields<fnd::TextElem>(link_body_from_url(Str(c.url))).text.view(), c.shown) << c.url;
}

} // namespace
} // namespace tessary::model

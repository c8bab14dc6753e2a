// pdf.attach: its field names and capability, and its three settable fields read from
// the element, from set rules and from their defaults.
#include "tessary/pdf/attach_element.hpp"

#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/foundations/styles/styles.hpp"

#include <gtest/gtest.h>

namespace tessary::pdf {
namespace {

using foundations::Content;
using foundations::StyleChain;
using foundations::StyleProperty;
using foundations::Styles;

// Checks the attach element through its field table and through the media type getter. Elements
// are built directly from field values, so reading the path and loading the file are not exercised
// here. The tests compare three sources of a value: the element's own field, a set rule in a style
// chain, and the default. Results are mostly compared as text, where "unset" means that the field
// holds nothing and "none" that it holds an explicit none.
Content attachment(foundations::Settable<AttachRelationship> relationship = std::nullopt,
                   foundations::Settable<MimeType> mime_type = std::nullopt,
                   foundations::Settable<MimeType> description = std::nullopt)
{
    // The relationship is wrapped only when one is given, so this helper can build an unset field
    // or a named relationship, but not one explicitly set to none.
    foundations::Settable<foundations::ChoiceOrNone<AttachRelationship>> held;
    if (relationship)
        held = foundations::ChoiceOrNone<AttachRelationship>{*relationship};
    return foundations::content_new<AttachElem>(
        {.path = AttachPath{Str("data.csv"), Str("data.csv")},
         .data = Bytes(),
         .relationship = held,
         .mime_type = std::move(mime_type),
         .description = std::move(description)});
}

// Strings are shown with their quotes, so the text "none" without quotes can only come from a none
// value.
std::string shown(const std::optional<Value>& value) { return value ? foundations::value_repr(*value) : "unset"; }

// Tests use the ids as plain numbers: 2 is relationship, 3 is mime-type and 4 is description.
// Reordering the element's fields would change what they test.
const foundations::FieldTableEntry& field(std::uint8_t id) { return AttachElem::fields[id]; }

TEST(AttachElement, FieldNamesAndCapability)
{
    // The last three names must not be found: lookup needs the hyphen in mime-type, knows no label
    // field and respects case.
    struct Case {
        std::string_view name;
        std::optional<std::uint8_t> id;
    } cases[] = {
        {"path", 0}, {"data", 1}, {"relationship", 2}, {"mime-type", 3}, {"description", 4},
        {"mime_type", std::nullopt}, {"label", std::nullopt}, {"Path", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttachElem::table.element_field_id(c.name), c.id) << c.name;
    EXPECT_TRUE(foundations::element_can(AttachElem::table, foundations::Locatable::id));
    EXPECT_FALSE(foundations::element_can(AttachElem::table, foundations::PlainTextSource::id));
}

// Names match in lower case only, and neither a number nor none counts as a relationship, although
// the field itself accepts none.
TEST(AttachElement, RelationshipNames)
{
    for (std::string_view name : {"source", "data", "alternative", "supplement"})
        EXPECT_TRUE(is_attach_relationship(Value(Str(name)))) << name;
    for (Value v : {Value(Str("Source")), Value(Str("")), Value(1), Value::none()})
        EXPECT_FALSE(is_attach_relationship(v)) << foundations::value_repr(v);
}

TEST(AttachElement, RelationshipFromTheElementOrTheStyles)
{
    StyleChain empty;
    Content plain = attachment();
    // Neither the element nor a set rule gives it: none.
    EXPECT_EQ(shown(field(2).field_style_value(empty)), "none");
    // Same element, two questions: the lookup with styles falls back to none, while the plain read
    // reports that nothing was set.
    EXPECT_EQ(shown(field(2).field_get_or_style(plain, empty)), "none");
    EXPECT_EQ(shown(field(2).field_get(plain)), "unset");

    Styles rule;
    rule.push(StyleProperty::make(AttachElem::table, attach_relationship_field,
                                  foundations::ChoiceOrNone<AttachRelationship>{AttachRelationship::Supplement}));
    StyleChain styled(rule);
    EXPECT_EQ(shown(field(2).field_style_value(styled)), "\"supplement\"");
    // The element says data and the rule says supplement, so this shows that the element's own
    // value wins.
    EXPECT_EQ(shown(field(2).field_get_or_style(attachment(AttachRelationship::Data), styled)), "\"data\"");

    // Realization stores the resolved kind; a second holder keeps the unset record.
    Content held = plain;
    field(2).field_store_resolved(held, styled);
    EXPECT_EQ(shown(field(2).field_get(held)), "\"supplement\"");
    EXPECT_EQ(shown(field(2).field_get(plain)), "unset");
    EXPECT_FALSE(field(2).field_equal(held, plain));
    // With nothing to resolve, the field stays unset.
    Content untouched = attachment();
    // An empty chain resolves to none, and the store returns before writing, so the field does not
    // become an explicit none.
    field(2).field_store_resolved(untouched, empty);
    EXPECT_FALSE(field(2).field_is_set(untouched));
}

// Separates three states of the media type, unset, none and a string, and checks that equality and
// lookup keep them apart.
TEST(AttachElement, MimeTypeStatesAndEquality)
{
    Content unset = attachment();
    Content none = attachment(std::nullopt, MimeType{});
    Content csv = attachment(std::nullopt, MimeType{Str("text/csv")});
    EXPECT_FALSE(field(3).field_is_set(unset));
    EXPECT_TRUE(field(3).field_is_set(none));
    EXPECT_EQ(shown(field(3).field_get(unset)), "unset");
    EXPECT_EQ(shown(field(3).field_get(none)), "none");
    EXPECT_EQ(shown(field(3).field_get(csv)), "\"text/csv\"");

    // An unset field differs from one set to none, although both end up without a media type when
    // no rule applies.
    struct Case {
        const Content* a;
        const Content* b;
        bool equal;
    } cases[] = {
        {&unset, &unset, true}, {&none, &none, true}, {&csv, &csv, true},
        {&none, &csv, false}, {&unset, &none, false}, {&unset, &csv, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(field(3).field_equal(*c.a, *c.b), c.equal);
    // Built separately from csv, so equality here has to come from the text and not from a shared
    // element.
    Content other_csv = attachment(std::nullopt, MimeType{Str("text/csv")});
    EXPECT_TRUE(field(3).field_equal(csv, other_csv));

    StyleChain empty;
    EXPECT_EQ(get_pdf_attach_mime_type(unset, empty), MimeType{});
    Styles rule;
    rule.push(StyleProperty::make(AttachElem::table, attach_mime_type_field, MimeType{Str("application/json")}));
    StyleChain styled(rule);
    EXPECT_EQ(shown(field(3).field_style_value(styled)), "\"application/json\"");
    EXPECT_EQ(shown(field(3).field_style_value(empty)), "none");
    // The same rule gives two results: the unset element takes application/json from it, while the
    // element set to none keeps none.
    EXPECT_EQ(get_pdf_attach_mime_type(unset, styled), MimeType{Str("application/json")});
    EXPECT_EQ(get_pdf_attach_mime_type(none, styled), MimeType{}) << "the element's own none wins";
}

// Description uses the generated lookup and store entries, unlike relationship, so this covers
// their default and their write into one holder.
TEST(AttachElement, DescriptionDefaultsToNone)
{
    StyleChain empty;
    Content unset = attachment();
    EXPECT_EQ(shown(field(4).field_get_or_style(unset, empty)), "none");
    Styles rule;
    rule.push(StyleProperty::make(AttachElem::table, attach_description_field, MimeType{Str("raw data")}));
    StyleChain styled(rule);
    Content held = unset;
    field(4).field_store_resolved(held, styled);
    EXPECT_EQ(shown(field(4).field_get(held)), "\"raw data\"");
    // The original must remain unset after the store into its copy.
    EXPECT_FALSE(field(4).field_is_set(unset));
}

} // namespace
} // namespace tessary::pdf

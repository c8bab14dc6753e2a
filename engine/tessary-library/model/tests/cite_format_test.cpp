// cite_format_test.cpp - the formatting of processor text, the citation cast and the
// completion of citations.
#include "tessary/model/cite_format.hpp"

#include "tessary/foundations/content/content_field.hpp"
#include "tessary/foundations/elements/element.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include <gtest/gtest.h>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
namespace csl = platform::csl;

// The nesting of elements by name: "strong(emph(text))", a sequence as "[a, b]".
std::string shape(const fnd::Content& c)
{
    // A sequence is told apart first because its children are listed in brackets, while other
    // elements are printed by name.
    if (c.is(fnd::SequenceElem::table)) {
        std::string out = "[";
        // The size exceeds 1 once something follows the opening bracket, so the first child gets
        // no comma before it.
        for (const fnd::Content& child : fnd::sequence_children(c))
            out += (out.size() > 1 ? ", " : "") + shape(child);
        return out + "]";
    }
    const std::string name(c.element().name);
    // The field is looked for in the element's own table before its value is asked for. An element
    // without a body, or with one that is not content, falls through to its bare name, which is
    // why the innermost part reads "text".
    for (std::size_t i = 0; i < c.element().fields.size(); ++i)
        if (c.element().fields[i].name == "body")
            if (auto body = fnd::content_field(c, "body"); body && body->is(fnd::ValueKind::Content))
                return name + "(" + shape(body->as_content()) + ")";
    return name;
}

TEST(CiteFormatTest, FormattingWrapsInOrder)
{
    csl::Formatting plain;
    csl::Formatting italic_bold;
    italic_bold.font_style = csl::FontStyle::Italic;
    italic_bold.font_weight = csl::FontWeight::Bold;
    // This copy already has the italic and bold settings, so with the two added below it asks for
    // four wrappers at once.
    csl::Formatting everything = italic_bold;
    everything.font_variant = csl::FontVariant::SmallCaps;
    everything.underline = true;
    csl::Formatting light;
    light.font_weight = csl::FontWeight::Light;
    csl::Formatting super;
    super.vertical_align = csl::VerticalAlign::Superscript;
    csl::Formatting sub;
    sub.vertical_align = csl::VerticalAlign::Subscript;
    sub.font_style = csl::FontStyle::Italic;
    // Read from the inside out, the expected order is emph, smallcaps, strong, then underline. A
    // vertical shift goes outside the emphasis and is the one setting here that yields a sequence,
    // with an h element in front of the wrapper.
    const std::pair<csl::Formatting, std::string_view> cases[] = {
        {plain, "text"},
        {italic_bold, "strong(emph(text))"},
        {everything, "underline(strong(smallcaps(emph(text))))"},
        {light, "csl-light(text)"},
        {super, "[h, super(text)]"},
        {sub, "[h, sub(emph(text))]"},
    };
    const syntax::Span span =
        *syntax::Span::from_number(*syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/c.tsr")), 9);
    for (const auto& [formatting, expected] : cases) {
        fnd::Content text = fnd::content_text(fnd::Str("x"));
        // The span has to be on the text before the formatting is applied, since the wrappers take
        // it from there.
        text.set_span(span);
        fnd::Content formatted = apply_csl_formatting(text, formatting);
        EXPECT_EQ(shape(formatted), expected);
        // Wrappers take the span of what they wrap; the spacing is one shared element.
        if (formatted.is(fnd::SequenceElem::table))
            EXPECT_EQ(fnd::sequence_children(formatted)[1].span(), span);
        else
            EXPECT_EQ(formatted.span(), span);
    }
}

TEST(CiteFormatTest, CitationCastAndCompletion)
{
    const fnd::Label key = *fnd::label_new("ng2021");
    fnd::Content cite = content_cite(key);
    auto same = cast_cite_content(fnd::Value(cite));
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(fnd::content_equal(*same, cite));
    EXPECT_EQ(cast_cite_content(fnd::Value(fnd::content_text(fnd::Str("x")))).error().message().str(),
              "expected citation");
    // A plain string gets the same message as content of the wrong element: the cast does not turn
    // text into a citation.
    EXPECT_EQ(cast_cite_content(fnd::Value(fnd::Str("x"))).error().message().str(), "expected citation");
    EXPECT_FALSE(cast_cite_content(fnd::Value(std::int64_t{3})).has_value());

    // Completed without a language: English; under French, French and the region.
    fnd::Styles none;
    // The completion writes the locale into the citation itself. The same cite is completed again
    // below under French, and the second call has to replace the "en" left by this one.
    complete_cite(cite, fnd::StyleChain(none));
    ASSERT_TRUE(fnd::content_fields<CiteElem>(cite).locale.has_value());
    EXPECT_EQ(fnd::content_fields<CiteElem>(cite).locale->lang.as_str(), "en");
    fnd::Styles french;
    fnd::set_field<fnd::TextElem, "lang", text::Lang>(french, *text::Lang::from_code("fr"));
    // Language and region are separate text properties; the completed locale is expected to bring
    // both together, as "fr" and "CA".
    fnd::set_field<fnd::TextElem, "region", std::optional<text::Region>>(french, text::Region::from_code("CA"));
    complete_cite(cite, fnd::StyleChain(french));
    EXPECT_EQ(fnd::content_fields<CiteElem>(cite).locale->lang.as_str(), "fr");
    EXPECT_EQ(fnd::content_fields<CiteElem>(cite).locale->region->as_str(), "CA");
}

} // namespace
} // namespace tessary::model

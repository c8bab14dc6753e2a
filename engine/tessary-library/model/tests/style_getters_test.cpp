// The style getters of the model elements: each reads its field at its index, gives
// the field's default when no set rule gives it, and takes the innermost set value (the
// last in a list, the inner link before the outer); a folding getter combines them.
#include "tessary/model/style_getters.hpp"

#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/model/bibliography_elem.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model/cite_elems.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/model/ref_elem.hpp"
#include "tessary/model/title_elem.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tessary::model {
namespace {

namespace fnd = tessary::foundations;
using fnd::StyleChain;

// Turns a getter's result into the text a user would see, by way of the field's own Value
// conversion. Results of many types thus compare as strings, and the quotation marks in a repr
// keep a string such as "1" apart from a bare auto, none or number.
template <typename T>
std::string shown(const T& value)
{
    return fnd::value_repr(fnd::FieldTraits<T>::to_value(value));
}

TEST(StyleGetters, ReadTheirFieldWithItsDefault)
{
    // One row per getter. A new getter is covered by adding a row with its element, the field's
    // name and index, a reader and the text of its default.
    struct Row {
        const char* getter;
        const fnd::ElementTable* element;
        std::string_view field;
        // The field's position in its element's table. Styles are stored and looked up by this
        // number, so moving a field in the table changes it and fails the check against the name
        // below.
        std::uint8_t index;
        // The getters return different types; wrapping each in a function that returns its shown
        // text lets them share one row type.
        std::function<std::string(const StyleChain&)> read;
        // The repr of the default, spelled exactly, including line breaks: the justification
        // limits, for instance, print over several lines.
        std::string fallback;
    } rows[] = {
        {"get_par_justification_limits", &ParElem::table, "justification-limits", 3,
         [](auto& s) { return shown(get_par_justification_limits(s)); },
         "(\n  spacing: (min: 66.67% + 0pt, max: 150% + 0pt),\n  tracking: (min: 0pt, max: 0pt),\n)"},
        {"get_par_line_numbering", &ParLineElem::table, "numbering", 0,
         [](auto& s) { return shown(get_par_line_numbering(s)); }, "none"},
        {"get_par_line_number_clearance", &ParLineElem::table, "number-clearance", 3,
         [](auto& s) { return shown(get_par_line_number_clearance(s)); }, "auto"},
        {"get_cite_supplement", &CiteElem::table, "supplement", 1,
         [](auto& s) { return shown(get_cite_supplement(s)); }, "none"},
        {"get_cite_style", &CiteElem::table, "style", 3, [](auto& s) { return shown(get_cite_style(s)); }, "auto"},
        {"get_cite_style_2", &CiteElem::table, "style", 3, [](auto& s) { return shown(get_cite_style_2(s)); },
         "auto"},
        {"get_bibliography_title", &BibliographyElem::table, "title", 1,
         [](auto& s) { return shown(get_bibliography_title(s)); }, "auto"},
        {"get_bibliography_style", &BibliographyElem::table, "style", 3,
         [](auto& s) { return shown(get_bibliography_style(s)); }, "\"ieee\""},
        {"get_bibliography_style_2", &BibliographyElem::table, "style", 3,
         [](auto& s) { return shown(get_bibliography_style_2(s)); }, "\"ieee\""},
        {"get_list_marker", &ListElem::table, "marker", 1, [](auto& s) { return shown(get_list_marker(s)); },
         "([•], [‣], [–])"},
        {"get_list_spacing", &ListElem::table, "spacing", 4, [](auto& s) { return shown(get_list_spacing(s)); },
         "auto"},
        {"get_enum_numbering", &EnumElem::table, "numbering", 1, [](auto& s) { return shown(get_enum_numbering(s)); },
         "\"1.\""},
        {"get_enum_spacing", &EnumElem::table, "spacing", 7, [](auto& s) { return shown(get_enum_spacing(s)); },
         "auto"},
        {"get_quote_block", &QuoteElem::table, "block", 0, [](auto& s) { return shown(get_quote_block(s)); }, "false"},
        {"get_quote_attribution", &QuoteElem::table, "attribution", 2,
         [](auto& s) { return shown(get_quote_attribution(s)); }, "none"},
        {"get_terms_separator", &TermsElem::table, "separator", 1,
         [](auto& s) { return shown(get_terms_separator(s)); }, "h(amount: 0.6em, weak: true)"},
        {"get_terms_spacing", &TermsElem::table, "spacing", 4, [](auto& s) { return shown(get_terms_spacing(s)); },
         "auto"},
        {"get_title_body", &TitleElem::table, "body", 0, [](auto& s) { return shown(get_title_body(s)); }, "auto"},
        {"get_figure_alt", &FigureElem::table, "alt", 1, [](auto& s) { return shown(get_figure_alt(s)); }, "none"},
        {"get_figure_caption", &FigureElem::table, "caption", 4, [](auto& s) { return shown(get_figure_caption(s)); },
         "none"},
        {"get_figure_kind", &FigureElem::table, "kind", 5, [](auto& s) { return shown(get_figure_kind(s)); }, "auto"},
        {"get_figure_supplement", &FigureElem::table, "supplement", 6,
         [](auto& s) { return shown(get_figure_supplement(s)); }, "auto"},
        {"get_figure_numbering", &FigureElem::table, "numbering", 7,
         [](auto& s) { return shown(get_figure_numbering(s)); }, "\"1\""},
        {"get_figure_outlined", &FigureElem::table, "outlined", 9,
         [](auto& s) { return shown(get_figure_outlined(s)); }, "true"},
        {"get_caption_separator", &FigureCaptionElem::table, "separator", 1,
         [](auto& s) { return shown(get_caption_separator(s)); }, "auto"},
        {"get_heading_level", &HeadingElem::table, "level", 0, [](auto& s) { return shown(get_heading_level(s)); },
         "auto"},
        {"get_heading_depth", &HeadingElem::table, "depth", 1, [](auto& s) { return shown(get_heading_depth(s)); },
         "1"},
        {"get_heading_offset", &HeadingElem::table, "offset", 2, [](auto& s) { return shown(get_heading_offset(s)); },
         "0"},
        {"get_heading_numbering", &HeadingElem::table, "numbering", 3,
         [](auto& s) { return shown(get_heading_numbering(s)); }, "none"},
        {"get_heading_supplement", &HeadingElem::table, "supplement", 4,
         [](auto& s) { return shown(get_heading_supplement(s)); }, "auto"},
        {"get_heading_outlined", &HeadingElem::table, "outlined", 5,
         [](auto& s) { return shown(get_heading_outlined(s)); }, "true"},
        {"get_heading_hanging_indent", &HeadingElem::table, "hanging-indent", 7,
         [](auto& s) { return shown(get_heading_hanging_indent(s)); }, "auto"},
        {"get_outline_title", &OutlineElem::table, "title", 0, [](auto& s) { return shown(get_outline_title(s)); },
         "auto"},
        {"get_outline_target_value", &OutlineElem::table, "target", 1,
         [](auto& s) { return shown(get_outline_target_value(s)); }, "heading"},
        {"get_outline_depth", &OutlineElem::table, "depth", 2, [](auto& s) { return shown(get_outline_depth(s)); },
         "none"},
        {"get_outline_indent", &OutlineElem::table, "indent", 3, [](auto& s) { return shown(get_outline_indent(s)); },
         "auto"},
        {"get_outline_entry_fill", &OutlineEntryElem::table, "fill", 2,
         [](auto& s) { return shown(get_outline_entry_fill(s)); }, "repeat(body: [.], gap: 0.15em)"},
        {"get_document_title", &DocumentElem::table, "title", 0, [](auto& s) { return shown(get_document_title(s)); },
         "none"},
        {"get_document_author", &DocumentElem::table, "author", 1,
         [](auto& s) { return shown(get_document_author(s)); }, "()"},
        {"get_document_description", &DocumentElem::table, "description", 2,
         [](auto& s) { return shown(get_document_description(s)); }, "none"},
        {"get_document_keywords", &DocumentElem::table, "keywords", 3,
         [](auto& s) { return shown(get_document_keywords(s)); }, "()"},
        {"get_document_date", &DocumentElem::table, "date", 4, [](auto& s) { return shown(get_document_date(s)); },
         "auto"},
        {"get_footnote_numbering", &FootnoteElem::table, "numbering", 0,
         [](auto& s) { return shown(get_footnote_numbering(s)); }, "\"1\""},
        {"get_footnote_entry_separator", &FootnoteEntryElem::table, "separator", 1,
         [](auto& s) { return shown(get_footnote_entry_separator(s)); }, "line(length: 30% + 0pt, stroke: 0.5pt)"},
        {"get_ref_supplement", &RefElem::table, "supplement", 1, [](auto& s) { return shown(get_ref_supplement(s)); },
         "auto"},
        {"get_ref_form", &RefElem::table, "form", 2, [](auto& s) { return shown(get_ref_form(s)); }, "\"normal\""},
    };
    // With no styles in the chain, whatever a getter returns has to be its field's default.
    const StyleChain empty;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.getter);
        // Looks the index up by the field's name, which ties the bare numbers used here and in the
        // next test to real fields. For example, "depth" of a heading must be 1.
        EXPECT_EQ(row.element->element_field_id(row.field), row.index);
        EXPECT_EQ(row.read(empty), row.fallback);
    }
    // The reference getters hand out one shared default.
    EXPECT_EQ(&get_ref_supplement_ref(empty), &get_ref_supplement_ref(StyleChain()));
    // Addresses are compared, not values: two separate chains must lead to the same object. Equal
    // copies would pass a value comparison but fail this one.
    EXPECT_EQ(&get_figure_supplement_ref(empty), &get_figure_supplement_ref(StyleChain()));
    EXPECT_EQ(&get_heading_supplement_ref(empty), &get_heading_supplement_ref(StyleChain()));
    EXPECT_EQ(&get_footnote_numbering_ref(empty), &get_footnote_numbering_ref(StyleChain()));
    EXPECT_EQ(&get_outline_target(empty), &get_outline_target(StyleChain()));
    // The getters ending in _2 hand out references, which is why their address can be taken. The
    // table above also checks that they show the same defaults as get_cite_style and
    // get_bibliography_style.
    EXPECT_EQ(&get_cite_style_2(empty), &get_cite_style_2(StyleChain()));
    EXPECT_EQ(&get_bibliography_style_2(empty), &get_bibliography_style_2(StyleChain()));
}

// Makes a style list with a single property. The type of value is deduced and stored as it is,
// with no check against the field, so a caller must pass the exact type the getter reads:
// std::int64_t{2} rather than 2 for a heading depth. A wrong type shows up only when it is read,
// as the last test relies on.
fnd::Styles one(const fnd::ElementTable& element, std::uint8_t field, auto value)
{
    fnd::Styles s;
    s.push(fnd::StyleProperty::make(element, field, std::move(value)));
    return s;
}

TEST(StyleGetters, TakeTheInnermostValueOrFoldThemAll)
{
    // Outer and inner values differ in every pair, so the text that comes back tells which one was
    // taken.
    const fnd::Styles outer_depth = one(HeadingElem::table, 1, std::int64_t{2});
    const fnd::Styles inner_depth = one(HeadingElem::table, 1, std::int64_t{3});
    const fnd::Styles outer_form = one(RefElem::table, 2, ReferenceForm::Normal);
    const fnd::Styles inner_form = one(RefElem::table, 2, ReferenceForm::Page);
    // The Smart wrapper is spelled out because the separator field holds a Smart value; bare
    // content would be stored under another type.
    const fnd::Styles outer_sep =
        one(FigureCaptionElem::table, 1, fnd::Smart<fnd::Content>(fnd::content_text(fnd::Str("a"))));
    const fnd::Styles inner_sep =
        one(FigureCaptionElem::table, 1, fnd::Smart<fnd::Content>(fnd::content_text(fnd::Str("b"))));
    // Quote depth is the field that folds. The values 1 and 2 are chosen so that the sum, 3,
    // matches neither of them; taking only the innermost would give 2.
    const fnd::Styles outer_quote = one(QuoteElem::table, QuoteElem::depth_field, std::int64_t{1});
    const fnd::Styles inner_quote = one(QuoteElem::table, QuoteElem::depth_field, std::int64_t{2});
    // Field 2 is the heading's offset. It sits inside the depth rule in its case, so a getter that
    // matched on the element alone would meet this 5 first.
    const fnd::Styles other_field = one(HeadingElem::table, 2, std::int64_t{5});
    using introspection::CitationStyleSource;
    using introspection::CiteStyleSetting;
    const fnd::Styles outer_cite_style =
        one(CiteElem::table, 3, CiteStyleSetting::style(CitationStyleSource::builtin(0)));
    // Kept as a named value because the expected text is computed from it rather than written out.
    const CiteStyleSetting inner_cite = CiteStyleSetting::style(CitationStyleSource::builtin(1));
    const fnd::Styles inner_cite_style = one(CiteElem::table, 3, inner_cite);
    const fnd::Styles outer_bib_style = one(BibliographyElem::table, 3, CitationStyleSource::builtin(0));
    const CitationStyleSource inner_bib = CitationStyleSource::builtin(1);
    const fnd::Styles inner_bib_style = one(BibliographyElem::table, 3, inner_bib);
    // The outer title is a Smart with no value in it, the inner one a Smart that holds an explicit
    // none. The inner must read as "none": a set none counts as a value and must not fall back to
    // auto, the field's default.
    const fnd::Styles outer_title = one(BibliographyElem::table, 1, fnd::Smart<fnd::ContentOrNone>());
    const fnd::Styles inner_title =
        one(BibliographyElem::table, 1, fnd::Smart<fnd::ContentOrNone>(fnd::ContentOrNone()));

    // The rows point at the style lists above, so those have to outlive the loop.
    struct Case {
        const char* name;
        const fnd::Styles* outer;
        const fnd::Styles* inner;
        std::function<std::string(const StyleChain&)> read;
        std::string expected;
    } cases[] = {
        {"copy", &outer_depth, &inner_depth, [](auto& s) { return shown(get_heading_depth(s)); }, "3"},
        {"a choice", &outer_form, &inner_form, [](auto& s) { return shown(get_ref_form(s)); }, "\"page\""},
        {"clone", &outer_sep, &inner_sep, [](auto& s) { return shown(get_caption_separator(s)); }, "[b]"},
        {"fold", &outer_quote, &inner_quote, [](auto& s) { return std::to_string(get_quote_depth(s)); }, "3"},
        {"another field passed over", &outer_depth, &other_field, [](auto& s) { return shown(get_heading_depth(s)); },
         "2"},
        {"a cite style", &outer_cite_style, &inner_cite_style, [](auto& s) { return shown(get_cite_style(s)); },
         shown(inner_cite)},
        {"a cite style by reference", &outer_cite_style, &inner_cite_style,
         [](auto& s) { return shown(get_cite_style_2(s)); }, shown(inner_cite)},
        {"a bibliography style", &outer_bib_style, &inner_bib_style,
         [](auto& s) { return shown(get_bibliography_style(s)); }, shown(inner_bib)},
        {"a bibliography style by reference", &outer_bib_style, &inner_bib_style,
         [](auto& s) { return shown(get_bibliography_style_2(s)); }, shown(inner_bib)},
        {"a bibliography title", &outer_title, &inner_title, [](auto& s) { return shown(get_bibliography_title(s)); },
         "none"},
    };
    // The two built-in styles read back apart, so that the outer one cannot pass for the inner.
    ASSERT_NE(shown(CitationStyleSource::builtin(0)), shown(inner_bib));
    // Every case runs twice, since rules can meet in one list or across links, and the two have
    // opposite orders: the last entry of a list is innermost, while the first link of a chain is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two entries in one list: the later one is the inner.
        fnd::Styles both = *c.inner;
        // Starting from the inner list and prepending the outer gives [outer, inner]. For the copy
        // case that is depth 2, then 3, and 3 is read. For the case of the other field it is depth
        // 2, then offset 5; the offset is passed over and 2 is read.
        both.prepend(*c.outer);
        EXPECT_EQ(c.read(StyleChain(both)), c.expected);
        // Two links: the inner link first.
        const StyleChain outer(*c.outer);
        // Chaining the inner list onto outer makes it the head link, so it is met first. The fold
        // has to cross the link as well: 2 from the head and 1 from the tail give 3. The outer
        // link is a named local, so it outlives the chain built on it.
        EXPECT_EQ(c.read(outer.chain(*c.inner)), c.expected);
    }
}

// Styles hold values of any type, so a getter has to verify the type on reading instead of
// reinterpreting what was stored.
TEST(StyleGetters, AValueOfAnotherTypeIsAnInternalFault)
{
    // Heading depth is read as an integer, but a bool is stored. Building the list succeeds and
    // stands outside the try block, as the fault is expected from the read alone.
    const fnd::Styles wrong = one(HeadingElem::table, 1, true);
    try {
        (void)get_heading_depth(StyleChain(wrong));
        // Reached only if the getter returns normally; without it the test would pass when no
        // fault is thrown.
        FAIL() << "no fault";
    } catch (const utils::InternalFault& fault) {
        // The whole message is compared, so it must name the element and the field and show the
        // stored value: heading.depth: true.
        EXPECT_EQ(std::string(fault.what()),
                  "attempted to read a value of a different type than was written heading.depth: true");
    }
}

} // namespace
} // namespace tessary::model

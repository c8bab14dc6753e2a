// cite_elems.hpp - cite: a citation of one bibliography entry; cite-group: the
// citations that stand next to each other, which realization gathers into one group so
// that they are formatted together.
#pragma once

#include "tessary/foundations/casts/choice_or_none.hpp"
#include "tessary/foundations/content/content_or_none.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/cite_style.hpp"
#include "tessary/model/citation_style.hpp"
#include "tessary/model/cite_form.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/ref_elem.hpp"

#include <vector>

namespace tessary::model {

// A citation's form; none keeps the work in the bibliography but shows nothing.
using CiteFormSetting = foundations::ChoiceOrNone<CiteForm>;

struct CiteElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Label key;
        foundations::Settable<foundations::ContentOrNone> supplement;
        foundations::Settable<CiteFormSetting> form;
        foundations::Settable<introspection::CiteStyleSetting> style;
        // Written by the completion; no field.
        std::optional<FigureLocale> locale;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::key, "key">(
                "The citation key that identifies the entry to cite.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::supplement, "supplement", [] { return foundations::ContentOrNone{}; }>(
                "A supplement for the citation such as page or chapter number."),
            foundations::settable<&Fields::form, "form", [] { return CiteFormSetting{CiteForm::Normal}; }>(
                "The kind of citation to produce."),
            foundations::settable<&Fields::style, "style", 
                []() -> introspection::CiteStyleSetting { return introspection::cite_style_default(); }>(
                "The citation style; auto takes the bibliography's style."),
            foundations::internal<&Fields::locale, "locale">()};
    };
    static constexpr std::string_view debug_name = "CiteElem";
    static constexpr std::uint8_t supplement_field = 1;
    static constexpr std::uint8_t form_field = 2;
    static constexpr std::uint8_t style_field = 3;
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct CiteGroup {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        std::vector<foundations::Content> children;  // cite contents, in document order
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::children, "children">(
                "The citations.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "CiteGroup";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// A citation of `key`, its settable fields unset.
[[nodiscard]] foundations::Content content_cite(foundations::Label key);
// The completion: the text language ("en" without one) and region of the styles.
void complete_cite(foundations::Content& cite, const foundations::StyleChain& styles);
// A value as cite content: a citation as it is; other content, a string or a symbol
// fails with "expected citation" (after the content cast's own error).
[[nodiscard]] diag::HintedResult<foundations::Content> cast_cite_content(foundations::Value value);
// A group of these citations.
[[nodiscard]] foundations::Content content_cite_group(std::vector<foundations::Content> citations);

// A citation's style under these styles when no citation is at hand: the innermost set
// value, else auto. The `_2` form gives a reference valid while the styles live.
[[nodiscard]] introspection::CiteStyleSetting get_cite_style(const foundations::StyleChain& styles);
[[nodiscard]] const introspection::CiteStyleSetting& get_cite_style_2(const foundations::StyleChain& styles);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<introspection::CiteStyleSetting> {
    [[nodiscard]] static Value to_value(const introspection::CiteStyleSetting& s) { return s.to_value(); }
    [[nodiscard]] static bool equal(const introspection::CiteStyleSetting& a, const introspection::CiteStyleSetting& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const introspection::CiteStyleSetting& s);
    static void debug(std::string& out, const introspection::CiteStyleSetting& s);
    [[nodiscard]] static CastSpec describe() { return model::citation_style_input_info(true); }
};

template <>
struct FieldTraits<introspection::CitationStyleSource> {
    [[nodiscard]] static Value to_value(const introspection::CitationStyleSource& s) { return s.to_value(); }
    [[nodiscard]] static bool equal(const introspection::CitationStyleSource& a,
                                    const introspection::CitationStyleSource& b)
    {
        return a == b;
    }
    static void hash(platform::memo::SipHasher& h, const introspection::CitationStyleSource& s);
    static void debug(std::string& out, const introspection::CitationStyleSource& s);
    [[nodiscard]] static CastSpec describe() { return model::citation_style_input_info(false); }
};

} // namespace tessary::foundations

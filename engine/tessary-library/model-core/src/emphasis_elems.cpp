// emphasis_elems.cpp - the tables, constructors and set entries of strong and emph.
#include "tessary/model_core/emphasis_elems.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<StrongElem::Fields> StrongElem::fields = fnd::field_table<StrongElem>();
constexpr fnd::FieldTableOf<EmphElem::Fields> EmphElem::fields = fnd::field_table<EmphElem>();

namespace {

// Located and tagged, so that queries find them and the exported structure holds them.
const void* emphasis_elems_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    return nullptr;
}

constexpr std::string_view strong_keywords[] = {"bold", "weight"};
constexpr std::string_view emph_keywords[] = {"italic"};

constexpr fnd::ElementTable make_strong_table()
{
    fnd::ElementTable t = fnd::declared_element_table<StrongElem>(
        "strong", "Strong Emphasis", "Strongly emphasizes content by increasing the font weight.");
    t.keywords = strong_keywords;
    t.element_scope = &fnd::element_entries::empty_scope;
    t.element_capability = &emphasis_elems_capabilities;
    return t;
}

constexpr fnd::ElementTable make_emph_table()
{
    fnd::ElementTable t =
        fnd::declared_element_table<EmphElem>("emph", "Emphasis", "Emphasizes content by toggling italics.");
    t.keywords = emph_keywords;
    t.element_scope = &fnd::element_entries::empty_scope;
    t.element_capability = &emphasis_elems_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable StrongElem::table = make_strong_table();
constinit const fnd::ElementTable EmphElem::table = make_emph_table();

std::int64_t get_strong_delta(const fnd::StyleChain& styles)
{
    return fnd::get_style<StrongElem, "delta", std::int64_t>(styles);
}

fnd::Content content_strong(fnd::Content body) { return fnd::content_new<StrongElem>({.body = std::move(body)}); }

fnd::Content content_emph(fnd::Content body) { return fnd::content_new<EmphElem>({.body = std::move(body)}); }

} // namespace tessary::model

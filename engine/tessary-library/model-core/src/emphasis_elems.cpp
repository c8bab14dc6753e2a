// emphasis_elems.cpp - the tables, constructors and set entries of strong and emph.
#include "tessary/model_core/emphasis_elems.hpp"

#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/foundations/style_chain.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

// The weight a regular font gains: from 400 to 700.
std::int64_t delta_default() { return 300; }

} // namespace

constexpr fnd::FieldTableEntry StrongElem::fields[] = {
    fnd::settable_field<StrongElem, &Fields::delta, "delta", &delta_default>(
        "The delta to apply on the font weight."),
    fnd::stored_field<StrongElem, &Fields::body>("body", "The content to strongly emphasize.",
                                                 fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

constexpr fnd::FieldTableEntry EmphElem::fields[] = {
    fnd::stored_field<EmphElem, &Fields::body>("body", "The content to emphasize.",
                                               fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

namespace {

diag::SourceResult<fnd::Content> construct_strong(fnd::EngineContext&, fnd::Arguments& args)
{
    auto delta = TESSARY_TRY(args.named<std::int64_t>("delta"));
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<StrongElem>({delta, std::move(body)});
}

diag::SourceResult<fnd::Styles> set_strong(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<StrongElem, std::int64_t, "delta">(args, styles)));
    return styles;
}

diag::SourceResult<fnd::Content> construct_emph(fnd::EngineContext&, fnd::Arguments& args)
{
    auto body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    return fnd::content_new<EmphElem>({std::move(body)});
}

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
    fnd::ElementTable t = fnd::element_table<StrongElem>("strong", "Strong Emphasis",
                                                         "Strongly emphasizes content by increasing the font weight.",
                                                         StrongElem::fields);
    t.keywords = strong_keywords;
    t.element_construct = &construct_strong;
    t.element_set = &set_strong;
    t.element_scope = &fnd::element_entries::empty_scope;
    t.element_capability = &emphasis_elems_capabilities;
    return t;
}

constexpr fnd::ElementTable make_emph_table()
{
    fnd::ElementTable t = fnd::element_table<EmphElem>("emph", "Emphasis",
                                                       "Emphasizes content by toggling italics.", EmphElem::fields);
    t.keywords = emph_keywords;
    t.element_construct = &construct_emph;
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

fnd::Content content_strong(fnd::Content body) { return fnd::content_new<StrongElem>({std::nullopt, std::move(body)}); }

fnd::Content content_emph(fnd::Content body) { return fnd::content_new<EmphElem>({std::move(body)}); }

} // namespace tessary::model

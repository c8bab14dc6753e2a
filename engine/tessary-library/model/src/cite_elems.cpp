// cite_elems.cpp - the tables, constructors and set entry of citations and their groups.
#include "tessary/model/cite_elems.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

// One child of a citation group: a citation.
struct CitationArg {
    fnd::Content cite;
};

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct Cast<model::CitationArg> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return Cast<Content>::is(v); }
    [[nodiscard]] static diag::HintedResult<model::CitationArg> cast(Value v)
    {
        Content content = TESSARY_TRY(Cast<Content>::cast(std::move(v)));
        if (!content.is(model::CiteElem::table))
            return std::unexpected(diag::HintedString(Str("expected citation")));
        return model::CitationArg{std::move(content)};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Content); }
};

} // namespace tessary::foundations

namespace tessary::model {

namespace {

fnd::ContentOrNone supplement_default() { return {}; }
CiteFormSetting form_default() { return {CiteForm::Normal}; }

} // namespace

constexpr fnd::FieldTableEntry CiteElem::fields[] = {
    fnd::stored_field<CiteElem, &Fields::key>("key", "The citation key that identifies the entry to cite.",
                                              fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<CiteElem, &Fields::supplement, "supplement", &supplement_default>(
        "A supplement for the citation such as page or chapter number."),
    fnd::settable_field<CiteElem, &Fields::form, "form", &form_default>("The kind of citation to produce."),
};

constexpr fnd::FieldTableEntry CiteGroup::fields[] = {
    fnd::stored_field<CiteGroup, &Fields::children>("children", "The citations.",
                                                    fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
};

static_assert(fnd::field_id<CiteElem, "supplement"> == CiteElem::supplement_field);
static_assert(fnd::field_id<CiteElem, "form"> == CiteElem::form_field);

namespace {

diag::SourceResult<fnd::Content> construct_cite(fnd::EngineContext&, fnd::Arguments& args)
{
    auto key = TESSARY_TRY(args.expect<fnd::Label>("key"));
    auto supplement = TESSARY_TRY(args.named<fnd::ContentOrNone>("supplement"));
    auto form = TESSARY_TRY(args.named<CiteFormSetting>("form"));
    return fnd::content_new<CiteElem>({key, std::move(supplement), form});
}

diag::SourceResult<fnd::Styles> set_cite(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<CiteElem, fnd::ContentOrNone, "supplement">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<CiteElem, CiteFormSetting, "form">(args, styles)));
    return styles;
}

diag::SourceResult<fnd::Content> construct_group(fnd::EngineContext&, fnd::Arguments& args)
{
    auto children = TESSARY_TRY(args.all<CitationArg>());
    std::vector<fnd::Content> citations;
    citations.reserve(children.size());
    for (auto& child : children)
        citations.push_back(std::move(child.cite));
    return content_cite_group(std::move(citations));
}

constexpr fnd::ElementTable make_cite_table()
{
    fnd::ElementTable t = fnd::element_table<CiteElem>("cite", "Cite", "Cite a work from the bibliography.",
                                                       CiteElem::fields);
    t.element_construct = &construct_cite;
    t.element_set = &set_cite;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

constexpr fnd::ElementTable make_group_table()
{
    fnd::ElementTable t = fnd::element_table<CiteGroup>("cite-group", "Cite Group",
                                                        "Citations that are formatted together.", CiteGroup::fields);
    t.element_construct = &construct_group;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable CiteElem::table = make_cite_table();
constinit const fnd::ElementTable CiteGroup::table = make_group_table();

fnd::Content content_cite(fnd::Label key) { return fnd::content_new<CiteElem>({key, std::nullopt, std::nullopt}); }

fnd::Content content_cite_group(std::vector<fnd::Content> citations)
{
    return fnd::content_new<CiteGroup>({std::move(citations)});
}

} // namespace tessary::model

// ref_elem.cpp - the reference's table, constructor and set entry.
#include "tessary/model/ref_elem.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/model/reference.hpp"
#include "tessary/model_core/synthesized_field.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

using RefFields = RefElem::Fields;

SupplementSetting ref_supplement_default() { return SupplementSetting{}; }
ReferenceForm form_default() { return ReferenceForm::Normal; }

} // namespace

constexpr fnd::FieldTableEntry RefElem::fields[] = {
    fnd::stored_field<RefElem, &RefFields::target>("target", "The target label that should be referenced.",
                                                fnd::FieldFlag::Positional | fnd::FieldFlag::Required),
    fnd::settable_field<RefElem, &RefFields::supplement, "supplement", &ref_supplement_default>(
        "A supplement for the reference."),
    fnd::settable_field<RefElem, &RefFields::form, "form", &form_default>("The kind of reference to produce."),
    synthesized_field<RefElem, &RefFields::citation>("citation", "The citation a bibliography key stands for."),
    synthesized_field<RefElem, &RefFields::element>("element", "The referenced element."),
};

namespace {

diag::SourceResult<fnd::Content> ref_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    auto target = TESSARY_TRY(args.expect<fnd::Label>("target"));
    auto supplement = TESSARY_TRY(args.named<SupplementSetting>("supplement"));
    auto form = TESSARY_TRY(args.named<ReferenceForm>("form"));
    return fnd::content_new<RefElem>({target, std::move(supplement), form, std::nullopt, std::nullopt});
}

diag::SourceResult<fnd::Styles> ref_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<RefElem, SupplementSetting, "supplement">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<RefElem, ReferenceForm, "form">(args, styles)));
    return styles;
}

const void* ref_capabilities(fnd::CapabilityId id)
{
    static constexpr fnd::MarkerOps marker{};
    static constexpr fnd::FieldCompletionOps completion{&complete_reference};
    if (id == fnd::Locatable::id || id == fnd::Taggable::id)
        return &marker;
    if (id == fnd::FieldCompletion::id)
        return &completion;
    return nullptr;
}

constexpr fnd::ElementTable ref_make_table()
{
    fnd::ElementTable t = fnd::element_table<RefElem>(
        "ref", "Reference", "A reference to a label or bibliography.", RefElem::fields);
    t.element_construct = &ref_construct;
    t.element_set = &ref_set;
    t.element_capability = &ref_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable RefElem::table = ref_make_table();

SupplementSetting get_ref_supplement(const fnd::StyleChain& styles) { return get_ref_supplement_ref(styles); }

const SupplementSetting& get_ref_supplement_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<RefElem, "supplement", SupplementSetting>(styles);
}

ReferenceForm get_ref_form(const fnd::StyleChain& styles)
{
    return fnd::get_style<RefElem, "form", ReferenceForm>(styles);
}

const SupplementSetting& ref_supplement_in_force(const fnd::Content& ref, const fnd::StyleChain& styles)
{
    return fnd::get_field_ref<RefElem, "supplement">(ref, styles);
}

ReferenceForm ref_form_in_force(const fnd::Content& ref, const fnd::StyleChain& styles)
{
    return fnd::get_field<RefElem, "form">(ref, styles);
}

fnd::Content content_ref(fnd::Label target, std::optional<fnd::Content> supplement)
{
    std::optional<SupplementSetting> given;
    if (supplement)
        given = SupplementSetting{fnd::Value(std::move(*supplement))};
    return fnd::content_new<RefElem>({target, std::move(given), std::nullopt, std::nullopt, std::nullopt});
}

} // namespace tessary::model

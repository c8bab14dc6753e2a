// ref_elem.cpp - the reference's table, constructor and set entry.
#include "tessary/model/ref_elem.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/model/reference.hpp"
#include "tessary/model_core/synthesized_field.hpp"

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

using RefFields = RefElem::Fields;


} // namespace

constexpr fnd::FieldTableOf<RefElem::Fields> RefElem::fields = fnd::field_table<RefElem>();

SupplementSetting RefElem::ref_supplement_default() { return SupplementSetting{}; }
ReferenceForm RefElem::form_default() { return ReferenceForm::Normal; }


namespace {

// The completion entry is how complete_reference gets called for a reference: whoever asks for
// FieldCompletion receives its address. The ops are static so that the returned pointer outlives
// the call, and the caller must cast it to the type that goes with the id.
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
    fnd::ElementTable t = fnd::declared_element_table<RefElem>(
        "ref", "Reference", "A reference to a label or bibliography.");
    t.element_capability = &ref_capabilities;
    return t;
}

} // namespace

constinit const fnd::ElementTable RefElem::table = ref_make_table();

SupplementSetting get_ref_supplement(const fnd::StyleChain& styles) { return get_ref_supplement_ref(styles); }

// Hands out the stored setting without copying it, so the result must not be kept beyond the
// styles it was read from. Use get_ref_supplement when a copy is needed.
const SupplementSetting& get_ref_supplement_ref(const fnd::StyleChain& styles)
{
    return fnd::get_style_ref<RefElem, "supplement", SupplementSetting>(styles);
}

ReferenceForm get_ref_form(const fnd::StyleChain& styles)
{
    return fnd::get_style<RefElem, "form", ReferenceForm>(styles);
}

// Unlike get_ref_supplement_ref, this looks at the reference itself as well as the styles, so a
// supplement given on one reference takes effect there.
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
    // Without a supplement the field stays unset, which is different from setting it to a default:
    // an unset field lets ref_supplement_in_force fall back to the styles, while a set one would
    // hide them.
    std::optional<SupplementSetting> given;
    if (supplement)
        given = SupplementSetting{fnd::Value(std::move(*supplement))};
    return fnd::content_new<RefElem>({.target = target, .supplement = std::move(given)});
}

} // namespace tessary::model

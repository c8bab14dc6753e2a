// ref_elem.hpp - ref: a reference to the element that carries a label.
//
// `@intro` becomes a reference to the label `intro`; `@intro[Chapter]` also gives the
// supplement, the word shown before the number. The supplement and the form (the
// element's number, or its page number) are settable; the completion fills in the
// citation a bibliography key stands for and the element the label names.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/model_core/synthesized_field.hpp"
#include "tessary/foundations/values/label.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/introspection/numbering_setting.hpp"

#include <array>

namespace tessary::model {

enum class ReferenceForm : std::uint8_t { Normal, Page };

struct RefElem {
    // The defaults of its settable fields.
    static SupplementSetting ref_supplement_default();
    static ReferenceForm form_default();
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Label target;
        foundations::Settable<SupplementSetting> supplement;
        foundations::Settable<ReferenceForm> form;
        foundations::Settable<std::optional<foundations::Content>> citation;
        foundations::Settable<std::optional<foundations::Content>> element;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::target, "target">(
                "The target label that should be referenced.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required),
            foundations::settable<&Fields::supplement, "supplement", &ref_supplement_default>(
                "A supplement for the reference."),
            foundations::settable<&Fields::form, "form", &form_default>("The kind of reference to produce."),
            synthesized<&Fields::citation, "citation">("The citation a bibliography key stands for."),
            synthesized<&Fields::element, "element">("The referenced element.")};
    };
    static constexpr std::string_view debug_name = "RefElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

// The style getters of the settable fields.
[[nodiscard]] SupplementSetting get_ref_supplement(const foundations::StyleChain& styles);
[[nodiscard]] const SupplementSetting& get_ref_supplement_ref(const foundations::StyleChain& styles);
[[nodiscard]] ReferenceForm get_ref_form(const foundations::StyleChain& styles);

// The reference's own supplement and form, else the styles'.
[[nodiscard]] const SupplementSetting& ref_supplement_in_force(const foundations::Content& ref,
                                                               const foundations::StyleChain& styles);
[[nodiscard]] ReferenceForm ref_form_in_force(const foundations::Content& ref, const foundations::StyleChain& styles);

// A reference to `target`, with the supplement when one is given.
[[nodiscard]] foundations::Content content_ref(foundations::Label target,
                                               std::optional<foundations::Content> supplement = std::nullopt);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct ChoiceTable<model::ReferenceForm> {
    using F = model::ReferenceForm;
    static constexpr std::array<Choice<F>, 2> choices{{
        {"normal", "Produces a textual reference to a label.", F::Normal},
        {"page", "Produces a page reference to a label.", F::Page},
    }};
};

template <>
struct FieldTraits<model::ReferenceForm> {
    [[nodiscard]] static Value to_value(model::ReferenceForm f) { return Value(Str(choice_name(f))); }
    [[nodiscard]] static bool equal(model::ReferenceForm a, model::ReferenceForm b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, model::ReferenceForm f) { h.write_u8(static_cast<std::uint8_t>(f)); }
    static void debug(std::string& out, model::ReferenceForm f)
    {
        out += f == model::ReferenceForm::Page ? "Page" : "Normal";
    }
    [[nodiscard]] static CastSpec describe() { return Cast<model::ReferenceForm>::describe(); }
};

// A label field: hashed by its name, so that hashes do not depend on the interning order.
template <>
struct FieldTraits<Label> {
    [[nodiscard]] static Value to_value(Label l) { return Value(l); }
    [[nodiscard]] static bool equal(Label a, Label b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, Label l) { h.write_str(label_name(l)); }
    static void debug(std::string& out, Label l) { out += label_repr(l); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Label); }
};

} // namespace tessary::foundations

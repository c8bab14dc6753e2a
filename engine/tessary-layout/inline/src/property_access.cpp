// property_access.cpp - the paragraph fields inline layout reads.
#include "tessary/layout/inline/property_access.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model_core/par_line_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

// The id of a field the element is known to have; the tables of these elements are
// defined out of line, so the id is looked up once at run time.
std::uint8_t property_access_field_of(const fnd::ElementTable& table, std::string_view name)
{
    const std::optional<std::uint8_t> id = table.element_field_id(name);
    if (!id)
        throw utils::InternalFault("an element without the field that layout reads");
    return *id;
}

} // namespace

model::JustificationLimits get_par_justification_limits(const fnd::StyleChain& styles)
{
    static const std::uint8_t field = property_access_field_of(model::ParElem::table, "justification-limits");
    return fnd::style_field<model::JustificationLimits>(styles, model::ParElem::table, field);
}

bool get_par_justify(const fnd::StyleChain& styles)
{
    return fnd::style_field<bool>(styles, model::ParElem::table, model::ParElem::justify_field);
}

Linebreaks get_par_linebreaks(const fnd::StyleChain& styles)
{
    static const std::uint8_t field = property_access_field_of(model::ParElem::table, "linebreaks");
    const auto* mode = fnd::style_chain_find<fnd::Smart<model::LineBreakMode>>(styles, model::ParElem::table, field);
    if (mode == nullptr || mode->is_auto())
        return Linebreaks::Auto;
    return mode->custom() == model::LineBreakMode::Optimized ? Linebreaks::Optimized : Linebreaks::Simple;
}

FirstLineIndent get_par_first_line_indent(const fnd::StyleChain& styles)
{
    static const std::uint8_t field = property_access_field_of(model::ParElem::table, "first-line-indent");
    const auto* indent = fnd::style_chain_find<model::FirstLineIndent>(styles, model::ParElem::table, field);
    return indent ? FirstLineIndent{indent->amount, indent->all} : FirstLineIndent{};
}

AbsLength get_par_hanging_indent(const fnd::StyleChain& styles)
{
    static const std::uint8_t field = property_access_field_of(model::ParElem::table, "hanging-indent");
    return text::resolve_length(fnd::style_field<Length>(styles, model::ParElem::table, field), styles);
}

bool get_terms_within_item(const fnd::StyleChain& styles)
{
    return fnd::style_field<bool>(styles, model::TermsElem::table, model::TermsElem::in_term_list_field);
}

std::optional<fnd::Content> get_par_line_marker(const fnd::StyleChain& styles)
{
    static const std::uint8_t field = property_access_field_of(model::ParLineElem::table, "numbering");
    const auto* numbering = fnd::style_chain_find<model::NumberingSetting>(styles, model::ParLineElem::table, field);
    if (numbering == nullptr || !numbering->numbering)
        return std::nullopt;
    return model::par_line_marker_from_styles(styles);
}

const visualize::StrokeValue& default_stroke_unset()
{
    static const visualize::StrokeValue stroke{};
    return stroke;
}

const visualize::StrokeValue& default_stroke_half_point()
{
    static const visualize::StrokeValue stroke = [] {
        visualize::StrokeValue s;
        s.thickness = Length::from_pt(0.5);
        return s;
    }();
    return stroke;
}

} // namespace tessary::layout::inline_

// par_line_elem.cpp - the table and set entry of par.line.
#include "tessary/model_core/par_line_elem.hpp"

#include "tessary/foundations/elements/element_function.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::foundations {

void FieldTraits<layout::HAlignment>::debug(std::string& out, layout::HAlignment a)
{
    static constexpr std::string_view names[] = {"Start", "Left", "Center", "Right", "End"};
    out += names[static_cast<std::size_t>(a)];
}

} // namespace tessary::foundations

namespace tessary::model {

namespace fnd = tessary::foundations;

constexpr fnd::FieldTableOf<ParLineElem::Fields> ParLineElem::fields = fnd::field_table<ParLineElem>();

namespace {

constexpr std::string_view line_keywords[] = {"line numbering"};

constexpr fnd::ElementTable make_line_table()
{
    fnd::ElementTable t = fnd::declared_element_table<ParLineElem, fnd::Constructor::Own>(
        "line", "Paragraph Line", "Customizes the numbering of the lines of paragraphs.");
    t.keywords = line_keywords;
    t.element_construct = &fnd::construct_refused;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable ParLineElem::table = make_line_table();

ParLineMarkerElem::Fields par_line_settings(const fnd::StyleChain& styles)
{
    return {
        .numbering = fnd::get_style<ParLineElem, "numbering", NumberingSetting>(styles),
        .number_align = fnd::get_style<ParLineElem, "number-align", fnd::Smart<layout::HAlignment>>(styles),
        .number_margin = fnd::get_style<ParLineElem, "number-margin", fnd::OuterHAlignment>(styles),
        .number_clearance = fnd::get_style<ParLineElem, "number-clearance", fnd::Smart<layout::Length>>(styles),
    };
}

} // namespace tessary::model

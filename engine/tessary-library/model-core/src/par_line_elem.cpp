// par_line_elem.cpp - the table and set entry of par.line.
#include "tessary/model_core/par_line_elem.hpp"

#include "tessary/foundations/element_function.hpp"
#include "tessary/foundations/set_entry.hpp"
#include "tessary/foundations/style_chain.hpp"

namespace tessary::foundations {

void FieldTraits<layout::HAlignment>::debug(std::string& out, layout::HAlignment a)
{
    static constexpr std::string_view names[] = {"Start", "Left", "Center", "Right", "End"};
    out += names[static_cast<std::size_t>(a)];
}

} // namespace tessary::foundations

namespace tessary::model {

namespace fnd = tessary::foundations;

namespace {

NumberingSetting numbering_default() { return {}; }
fnd::Smart<layout::HAlignment> align_default() { return {}; }
fnd::OuterHAlignment margin_default() { return {layout::HAlignment::Start}; }
fnd::Smart<layout::Length> clearance_default() { return {}; }
LineNumberScope scope_default() { return LineNumberScope::Document; }

} // namespace

constexpr fnd::FieldTableEntry ParLineElem::fields[] = {
    fnd::style_only_field<ParLineElem, NumberingSetting, "numbering", &numbering_default>(
        "How to number each line."),
    fnd::style_only_field<ParLineElem, fnd::Smart<layout::HAlignment>, "number-align", &align_default>(
        "How to align the line numbers in their margin."),
    fnd::style_only_field<ParLineElem, fnd::OuterHAlignment, "number-margin", &margin_default>(
        "The margin the line numbers are placed in."),
    fnd::style_only_field<ParLineElem, fnd::Smart<layout::Length>, "number-clearance", &clearance_default>(
        "The distance between the line numbers and the text."),
    fnd::style_only_field<ParLineElem, LineNumberScope, "numbering-scope", &scope_default>(
        "Whether line numbers run through the document or start again on every page."),
};

namespace {

diag::SourceResult<fnd::Styles> par_line_set(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Styles styles;
    TESSARY_TRY((fnd::set_named_field<ParLineElem, NumberingSetting, "numbering">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParLineElem, fnd::Smart<layout::HAlignment>, "number-align">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParLineElem, fnd::OuterHAlignment, "number-margin">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParLineElem, fnd::Smart<layout::Length>, "number-clearance">(args, styles)));
    TESSARY_TRY((fnd::set_named_field<ParLineElem, LineNumberScope, "numbering-scope">(args, styles)));
    return styles;
}

constexpr std::string_view line_keywords[] = {"line numbering"};

constexpr fnd::ElementTable make_line_table()
{
    fnd::ElementTable t = fnd::element_table<ParLineElem>("line", "Paragraph Line",
                                                          "Customizes the numbering of the lines of paragraphs.",
                                                          ParLineElem::fields);
    t.keywords = line_keywords;
    t.element_construct = &fnd::construct_refused;
    t.element_set = &par_line_set;
    t.element_capability = &fnd::element_entries::only_marker<fnd::Locatable>;
    return t;
}

} // namespace

constinit const fnd::ElementTable ParLineElem::table = make_line_table();

ParLineMarkerElem::Fields par_line_settings(const fnd::StyleChain& styles)
{
    return {
        fnd::get_style<ParLineElem, "numbering", NumberingSetting>(styles),
        fnd::get_style<ParLineElem, "number-align", fnd::Smart<layout::HAlignment>>(styles),
        fnd::get_style<ParLineElem, "number-margin", fnd::OuterHAlignment>(styles),
        fnd::get_style<ParLineElem, "number-clearance", fnd::Smart<layout::Length>>(styles),
    };
}

} // namespace tessary::model

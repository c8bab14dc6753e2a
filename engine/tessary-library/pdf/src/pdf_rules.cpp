// pdf_rules.cpp - the paged show rules of attach and the marker tag.
#include "tessary/pdf/pdf_rules.hpp"

#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/styles/target_elem.hpp"
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/pdf/attach_element.hpp"

namespace tessary::pdf {

namespace fnd = tessary::foundations;

namespace {

// Supplies the show rules that turn the pdf elements into paged content and registers them in the
// rule table. Attachments become empty content, while artifacts and marker tags are replaced by
// their own body. None of the rules looks at the engine or the styles, and none of them can fail.
diag::SourceResult<fnd::Content> show_nothing(const fnd::Content&, fnd::EngineContext&, const fnd::StyleChain&)
{
    return fnd::content_empty();
}

diag::SourceResult<fnd::Content> show_artifact_body(const fnd::Content& artifact, fnd::EngineContext&,
                                                    const fnd::StyleChain&)
{
    return fnd::content_fields<ArtifactElem>(artifact).body;
}

diag::SourceResult<fnd::Content> show_marker_body(const fnd::Content& marker, fnd::EngineContext&,
                                                  const fnd::StyleChain&)
{
    return fnd::content_fields<fnd::PdfMarkerTagElem>(marker).body;
}

} // namespace

// Each rule must stay paired with its own element table: the body rules read their fields as one
// fixed element type and do not check the content they are given.
void pdf_rules_register(fnd::NativeRuleTable& table)
{
    fnd::native_rule_register(table, AttachElem::table, fnd::Target::Paged, &show_nothing);
    fnd::native_rule_register(table, ArtifactElem::table, fnd::Target::Paged, &show_artifact_body);
    fnd::native_rule_register(table, fnd::PdfMarkerTagElem::table, fnd::Target::Paged, &show_marker_body);
}

} // namespace tessary::pdf

// artifact_element.cpp - the table of pdf.artifact and its kind in force.
#include "tessary/pdf/artifact_element.hpp"

#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_fields.hpp"

namespace tessary::pdf {

using foundations::Content;
using foundations::FieldFlag;

// Defines the artifact element's tables and works out the kind in force for one artifact. A kind
// set on the element wins over one from the styles, and Other is the answer when neither gives
// one. The field ids are derived from the field names at compile time, and the style lookup uses
// such an id to ask for the kind.
constexpr foundations::FieldTableOf<ArtifactElem::Fields> ArtifactElem::fields = foundations::field_table<ArtifactElem>();

constexpr std::uint8_t artifact_kind_field = foundations::field_id<ArtifactElem, "kind">;
constexpr std::uint8_t artifact_body_field = foundations::field_id<ArtifactElem, "body">;

ArtifactCategory artifact_kind(const Content& artifact, const foundations::StyleChain& styles)
{
    if (const auto& own = foundations::content_fields<ArtifactElem>(artifact).kind)
        return *own;
    auto styled = foundations::style_chain_field_value(styles, ArtifactElem::table, artifact_kind_field);
    if (!styled)
        return ArtifactCategory::Other;
    // The styles hand back a generic value, so it is cast to the category here; a misfit throws as
    // an internal fault and is not reported as a source error.
    auto kind = foundations::cast_value<ArtifactCategory>(std::move(*styled));
    if (!kind)
        throw utils::InternalFault("a style property does not fit its field");
    return *kind;
}

namespace {

constexpr foundations::ElementTable artifact_make_table()
{
    foundations::ElementTable t =
        foundations::declared_element_table<ArtifactElem>("artifact", "Artifact", "Marks content as a PDF artifact.");
    // Realization locates it and encloses its output in tags, which the tag tree reads.
    t.element_capability = &foundations::element_entries::only_marker<foundations::Taggable>;
    return t;
}

} // namespace

// constinit forces initialization at compile time, so other static objects can use the table
// during their own start-up.
constinit const foundations::ElementTable ArtifactElem::table = artifact_make_table();

} // namespace tessary::pdf

// artifact_element.cpp - the fields, construction and set rule of pdf.artifact.
#include "tessary/pdf/artifact_element.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/content_cast.hpp"
#include "tessary/foundations/set_entry.hpp"

namespace tessary::pdf {

using foundations::Content;
using foundations::FieldFlag;

namespace {

ArtifactCategory kind_default() { return ArtifactCategory::Other; }

} // namespace

constexpr foundations::FieldTableEntry ArtifactElem::fields[] = {
    foundations::settable_field<ArtifactElem, &Fields::kind, "kind", &kind_default>(
        "The artifact kind. This will govern how the PDF reader treats the artifact during reflow and content "
        "extraction (e.g. copy and paste)."),
    foundations::stored_field<ArtifactElem, &Fields::body>("body", "The content that is an artifact.",
                                                           FieldFlag::Positional | FieldFlag::Required),
};

constexpr std::uint8_t artifact_kind_field = foundations::field_id<ArtifactElem, "kind">;
constexpr std::uint8_t artifact_body_field = foundations::field_id<ArtifactElem, "body">;

ArtifactCategory artifact_kind(const Content& artifact, const foundations::StyleChain& styles)
{
    if (const auto& own = foundations::content_fields<ArtifactElem>(artifact).kind)
        return *own;
    auto styled = foundations::style_chain_field_value(styles, ArtifactElem::table, artifact_kind_field);
    if (!styled)
        return kind_default();
    auto kind = foundations::cast_value<ArtifactCategory>(std::move(*styled));
    if (!kind)
        throw utils::InternalFault("a style property does not fit its field");
    return *kind;
}

namespace {

diag::SourceResult<Content> artifact_construct(foundations::EngineContext&, foundations::Arguments& args)
{
    auto kind = TESSARY_TRY(args.named<ArtifactCategory>("kind"));
    auto body = TESSARY_TRY(args.expect<Content>("body"));
    return foundations::content_new<ArtifactElem>({kind, std::move(body)});
}

diag::SourceResult<foundations::Styles> artifact_set(foundations::EngineContext&, foundations::Arguments& args)
{
    foundations::Styles styles;
    TESSARY_TRY((foundations::set_named_field<ArtifactElem, ArtifactCategory, "kind">(args, styles)));
    return styles;
}

constexpr foundations::ElementTable artifact_make_table()
{
    foundations::ElementTable t = foundations::element_table<ArtifactElem>(
        "artifact", "Artifact", "Marks content as a PDF artifact.", ArtifactElem::fields);
    t.element_construct = &artifact_construct;
    t.element_set = &artifact_set;
    // Realization locates it and encloses its output in tags, which the tag tree reads.
    t.element_capability = &foundations::element_entries::only_marker<foundations::Taggable>;
    return t;
}

} // namespace

constinit const foundations::ElementTable ArtifactElem::table = artifact_make_table();

} // namespace tessary::pdf

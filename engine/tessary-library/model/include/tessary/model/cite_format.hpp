// cite_format.hpp - the citations and the reference list of a document, formatted.
//
// After a layout pass the index knows every placed citation group and the bibliography.
// One run of the citation processor formats them all: one request per group in document
// order (plus one hidden request per entry for a `full` bibliography), and the reference
// list. Its output becomes content: each group's citation (a footnote for a note style),
// and the references with their prefixes and the locations citations link to. The run
// is memoized on the index and the styles, so every group's show rule shares it.
//
// Also here: the two elements the formatted output contains, `csl-indent` (a block the
// style indents) and `csl-light` (text in a light weight), and the formatting of one
// piece of processor text.
#pragma once

#include "platform/csl/output.hpp"
#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/location.hpp"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tessary::model {

struct CslIndentElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content to indent.", foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "CslIndentElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

struct CslLightElem {
    struct Fields {
        [[no_unique_address]] foundations::ByName by_name{};
        foundations::Content body;
        static constexpr auto members = std::tuple{
            foundations::field<&Fields::body, "body">(
                "The content to set in a light weight.",
                foundations::FieldFlag::Positional | foundations::FieldFlag::Required)};
    };
    static constexpr std::string_view debug_name = "CslLightElem";
    static const foundations::FieldTableOf<Fields> fields;
    static const foundations::ElementTable table;
};

[[nodiscard]] foundations::Content content_csl_indent(foundations::Content body);
[[nodiscard]] foundations::Content content_csl_light(foundations::Content body);

// The content wrapped in the elements that express the formatting, inner to outer:
// emph, smallcaps, strong or csl-light, underline, then super or sub after a weak
// zero-width space. Wrappers take the content's span.
[[nodiscard]] foundations::Content apply_csl_formatting(foundations::Content content,
                                                        const platform::csl::Formatting& formatting);

struct FormattedReference {
    std::optional<foundations::Content> prefix;  // a number or label; linked to its first citation
    foundations::Content body;
    foundations::Location backlink;  // where citations link to
};

struct BibliographyOutput {
    // Each placed group's content, or the errors that keep it from being formatted.
    std::map<foundations::Location, diag::SourceResult<foundations::Content>> citations;
    // Absent when the style has no bibliography.
    std::optional<std::vector<FormattedReference>> references;
    bool hanging_indent = false;
};
using BibliographyOutputRef = std::shared_ptr<const BibliographyOutput>;

// The document's formatted citations and references, at the span of the asking element.
[[nodiscard]] diag::SourceResult<BibliographyOutputRef> generate_bibliography_output(foundations::EngineContext& engine,
                                                                                      syntax::Span span);

// The content of a citation group; "cannot format citation in isolation" for a group
// that was never placed.
[[nodiscard]] diag::SourceResult<foundations::Content> show_cite_group(const foundations::Content& group,
                                                                       foundations::EngineContext& engine,
                                                                       const foundations::StyleChain& styles);
// The references for a bibliography's show rule; a style without a bibliography fails
// with "CSL style "Title" is not suitable for bibliographies".
[[nodiscard]] diag::SourceResult<std::vector<FormattedReference>> show_bibliography(
    const BibliographyOutput& output, const foundations::Content& bibliography, const foundations::StyleChain& styles);

} // namespace tessary::model

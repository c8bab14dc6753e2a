// realize.hpp - realize: evaluated content and its style chain become the flat list of
// items that layout places.
//
// Realization walks the content depth first, lets set rules extend the style chain,
// applies the user's and the engine's show rules once per element, gives located
// elements their location and surrounds them with start and end tags, and gathers runs
// of neighbouring items into paragraphs, lists, term lists, numbered lists and citation
// groups. Layout reaches it only through the routine table (routines.hpp).
//
// One call runs on one thread with its own state; calls on several threads at once
// share only the read-only library tables and the store of kept units (units.cpp: a
// document's long sequences, realized once and taken again by later calls). The items
// refer into the input content and into the arenas (and the units' arenas, which they
// keep alive), so the result must outlive neither.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/datetime.hpp"
#include "tessary/foundations/values/str.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/model_core/document_elem.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/realize/realized_item.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text/region.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::introspection {
class LocationSplitter;
}

namespace tessary::foundations {
struct EngineContext;
struct Routines;
} // namespace tessary::foundations

namespace tessary::realize {

// Whether a fragment turned out to be inline content only. The caller sets the cell to
// Block; realization sets it to Inline when no paragraph formed around its content.
enum class FragmentShape : std::uint8_t { Inline = 0, Block = 1 };

// The document's language and region, as the first top-level text set rule gives them.
struct DocumentLocale {
    std::optional<text::Lang> lang;
    std::optional<text::Region> region;
};

// Document-wide information that the document layout keeps with the laid-out
// document. Realization never reads it; top-level document and text set rules fill it,
// each document set rule overwriting only the fields it sets.
struct DocumentProperties {
    // The title as the set rules give it, for what shows it as content; the metadata
    // holds its plain text.
    std::optional<foundations::Content> title;
    model::DocumentMetadata metadata;      // title, description, authors, keywords, date
    std::optional<DocumentLocale> locale;  // none until a top-level text set rule decides it
};

// What is being realized, in the order of the variants' numbers.
enum class RealizeModeKind : std::uint8_t {
    PagedDocument = 0,
    PagedFragment = 1,
    ParagraphBody = 2,
    HtmlDocumentBody = 3,
    HtmlFragmentBody = 4,
    MathBody = 5,
};

// The mode with its payload: the document properties (modes 0 and 3), the fragment's
// shape cell (modes 1 and 4) and, for the HTML modes, the test of which further items
// belong in a paragraph. The cells are written during the call and read afterwards.
struct RealizeMode {
    RealizeModeKind kind = RealizeModeKind::PagedDocument;
    DocumentProperties* document = nullptr;                  // PagedDocument, HtmlDocumentBody
    FragmentShape* shape = nullptr;                          // PagedFragment, HtmlFragmentBody
    bool (*is_inline)(const foundations::Content&) = nullptr;  // the HTML modes

    [[nodiscard]] static RealizeMode paged_document(DocumentProperties& document) noexcept
    {
        return {RealizeModeKind::PagedDocument, &document};
    }
    [[nodiscard]] static RealizeMode paged_fragment(FragmentShape& shape) noexcept
    {
        return {RealizeModeKind::PagedFragment, nullptr, &shape};
    }
    [[nodiscard]] static RealizeMode paragraph_body() noexcept { return {RealizeModeKind::ParagraphBody}; }
    [[nodiscard]] static RealizeMode math_body() noexcept { return {RealizeModeKind::MathBody}; }
    [[nodiscard]] static RealizeMode html_document_body(DocumentProperties& document,
                                                        bool (*is_inline)(const foundations::Content&)) noexcept
    {
        return {RealizeModeKind::HtmlDocumentBody, &document, nullptr, is_inline};
    }
    [[nodiscard]] static RealizeMode html_fragment_body(FragmentShape& shape,
                                                        bool (*is_inline)(const foundations::Content&)) noexcept
    {
        return {RealizeModeKind::HtmlFragmentBody, nullptr, &shape, is_inline};
    }
};

// Realizes `content` under `styles`; the items, or the errors that stopped it. Errors of
// a show step do not stop it: they are delayed in the engine's sink and the element is
// replaced by nothing.
[[nodiscard]] diag::SourceResult<std::vector<RealizedItem>> realize(const RealizeMode& mode,
                                                                    foundations::EngineContext& engine,
                                                                    introspection::LocationSplitter& locator,
                                                                    RealizeArenas& arenas,
                                                                    const foundations::Content& content,
                                                                    const foundations::StyleChain& styles);

// Puts realize into its slot of the routine table.
void realize_install(foundations::Routines& routines) noexcept;

} // namespace tessary::realize

// bibliography_decode.hpp - turning the loaded sources of a bibliography into libraries.
//
// A file's format follows its extension: ".yaml" and ".yml" are YAML bibliographies,
// ".bib" is BibLaTeX, compared without regard to ASCII case. Raw bytes have no name, so
// both readers are tried, and a character count decides whose error to show.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/loading/data_error.hpp"
#include "tessary/loading/data_source.hpp"
#include "tessary/model/bib_biblatex_reader.hpp"
#include "tessary/model/bib_library.hpp"

#include <span>
#include <vector>

namespace tessary::model {

// "failed to parse BibLaTeX (first error's text)" at that error's byte range, or with the
// cause "something went wrong" and no position when the list is empty.
[[nodiscard]] loading::DataError biblatex_error_to_data_error(std::span<const BibError> errors);

// One loaded source as a library, or the one error that ends its reading.
[[nodiscard]] diag::SourceResult<BibLibrary> decode_bibliography_file(const loading::LoadedData& data);

// A source of a bibliography as written, with the span of the argument that names it.
struct BibliographySource {
    loading::DataSource source;
    syntax::Span span = syntax::Span::detached();
};

// Loads and decodes every source in order; the first failure ends the loading.
[[nodiscard]] diag::SourceResult<std::vector<BibLibrary>> load_bibliography_sources(
    const foundations::EngineContext& engine, std::span<const BibliographySource> sources);

} // namespace tessary::model

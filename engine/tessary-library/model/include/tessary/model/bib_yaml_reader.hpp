// bib_yaml_reader.hpp - reading a YAML bibliography into a BibLibrary.
//
// The document is a mapping from entry keys to entries; each entry is a mapping of
// fields, whose values are texts, lists or nested mappings (the container an entry is
// part of). The field `type` gives the entry type, in lower case ("misc" without it).
// Scalars keep the text they are written with: `volume: 010` stays "010". Anchors and
// aliases may repeat nodes, charged to the budget for every copy. An empty document, or
// one holding only null, is an empty library.
#pragma once

#include "tessary/loading/yaml_events.hpp"
#include "tessary/model/bib_library.hpp"
#include "tessary/model/bib_limits.hpp"

#include <expected>
#include <string_view>

namespace tessary::model {

// Every failure is placed at the node it concerns.
[[nodiscard]] std::expected<BibLibrary, loading::YamlFailure> yaml_bibliography_read(std::string_view text,
                                                                                    const BibLimits& limits);
// With the limits for the text's size.
[[nodiscard]] std::expected<BibLibrary, loading::YamlFailure> yaml_bibliography_read(std::string_view text);

} // namespace tessary::model

// metadata_writer.hpp - the objects the document's metadata becomes at finish.
#pragma once

#include "platform/pdf/metadata.hpp"

#include <optional>
#include <string>

namespace platform::pdf::detail {

// The identification the packet carries: the archival part with its level letter ("A",
// "B", "U", "F", "E"; empty for none) and revision year, or the accessibility part.
struct Conformance {
    int part = 0;
    std::string level;
    std::optional<int> revision;
    int accessibility_part = 0;
};

// "<< /Title ... >>", or none when nothing is known.
[[nodiscard]] std::optional<std::string> info_dict(const Metadata& metadata);
// The XMP packet, uncompressed, in UTF-8.
[[nodiscard]] std::string xmp_packet(const Metadata& metadata, const std::optional<Conformance>& conformance);

} // namespace platform::pdf::detail

// package.hpp - the parts of an OPC package: names, relationship targets, XML.
//
// Part names compare without regard to ASCII case, as the packaging conventions say.
// A name or target that would leave the package (an absolute file path, a scheme, a
// ".." that climbs above the root) is refused rather than cleaned up.
#pragma once

#include "platform/docx/reader.hpp"
#include "platform/zip/archive.hpp"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace platform::docx::package {

// Whether an archive entry's name stays inside the package.
[[nodiscard]] bool inside_package(std::string_view name);

// The part name that `target` names, relative to the folder `base` ("" for the package
// root, "word/" for a part in word/), without a leading "/"; or an error.
[[nodiscard]] std::expected<std::string, Error> resolve_target(std::string_view base, std::string_view target);

// The entry of the part `name`, or none.
[[nodiscard]] std::optional<std::size_t> find_part(const zip::Archive& archive, std::string_view name);

// A part parsed as XML. Refused: XML that is not well formed, and XML with a document
// type declaration (the only place entities can be defined). Character references and
// the five predefined entities are decoded once; white space in text is kept.
[[nodiscard]] std::expected<std::unique_ptr<pugi::xml_document>, Error> parse_part(const zip::Archive& archive,
                                                                                  std::size_t entry);

// The local part of a qualified XML name: "Relationship" of "r:Relationship".
[[nodiscard]] std::string_view local_name(std::string_view qualified);

} // namespace platform::docx::package

// world.hpp - World: the engine's way to the files of a project.
//
// The embedding decides where files come from (a folder on disk, memory in tests); the
// engine only asks for the bytes behind a file id. Every file access of a compilation
// goes through the world of its engine context.
#pragma once

#include "tessary/diag/file_error.hpp"
#include "tessary/foundations/bytes.hpp"
#include "tessary/syntax/file_id.hpp"

#include <expected>

namespace tessary::foundations {

class World {
public:
    virtual ~World() = default;

    // The bytes of the file the id names, or why they cannot be had.
    [[nodiscard]] virtual std::expected<Bytes, diag::FileError> file(syntax::FileId id) const = 0;
};

} // namespace tessary::foundations

// world.hpp - World: what the engine asks of the world around it.
//
// The embedding gives one world to a compilation: the files of its project (a folder on
// disk, memory in tests) and the UTC instant at which the compilation started, so that
// every "today" of one compilation is the same day. Every file access of a compilation
// goes through the world of its engine context.
#pragma once

#include "tessary/diag/file_error.hpp"
#include "tessary/foundations/bytes.hpp"
#include "tessary/syntax/file_id.hpp"
#include "tessary/syntax/source.hpp"

#include <chrono>
#include <expected>
#include <optional>

namespace tessary::foundations {

class World {
public:
    World() : m_started(std::chrono::system_clock::now()) {}
    virtual ~World() = default;

    // The bytes of the file the id names, or why they cannot be had.
    [[nodiscard]] virtual std::expected<Bytes, diag::FileError> file(syntax::FileId id) const = 0;

    // The parsed source of a file; none when it cannot be read or is not UTF-8 (the
    // reader's error stays with the file). By default made from the file's bytes.
    [[nodiscard]] virtual std::optional<syntax::Source> source(syntax::FileId id) const;

    // The UTC instant at which the compilation started: by default when the world was made.
    [[nodiscard]] virtual std::chrono::system_clock::time_point compilation_instant() const { return m_started; }

private:
    std::chrono::system_clock::time_point m_started;
};

} // namespace tessary::foundations

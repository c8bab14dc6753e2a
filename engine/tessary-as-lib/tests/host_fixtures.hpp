// host_fixtures.hpp - small providers and engines for the tests of the embedding.
#pragma once

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/as_lib/engine_host.hpp"
#include "tessary/syntax/file_interner.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::as_lib::testing {

// Turns path and text literals into the ids, bytes and sources that the tests need, and offers a
// provider backed by a map. file_at goes from path to id, while FixedProvider goes back from id to
// path text and looks that up among its keys. Keys must therefore be spelled as the path prints
// itself, with the leading separator: "/a", not "a".
inline syntax::FileId file_at(std::string_view path)
{
    // The interning result is dereferenced at once, so the path must be one that ProjectPath
    // accepts.
    return *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(path));
}

inline foundations::Bytes bytes_of(std::string_view text)
{
    return foundations::Bytes::copy_of(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

inline std::string text_of(const foundations::Bytes& bytes)
{
    auto view = bytes.view();
    return std::string(view.begin(), view.end());
}

// Answers every file and source with its entry, or with one fixed error.
class FixedProvider final : public FileProvider {
public:
    FixedProvider(std::map<std::string, std::string> files, diag::FileError otherwise)
        : m_files(std::move(files)), m_otherwise(std::move(otherwise))
    {
    }

    [[nodiscard]] std::expected<foundations::Bytes, diag::FileError> provide_file(syntax::FileId id) const override
    {
        auto it = m_files.find(std::string(syntax::file_id_path(id).text()));
        // The stored error is copied out, so one provider can fail any number of times with the
        // same error.
        if (it == m_files.end())
            return std::unexpected(m_otherwise);
        return bytes_of(it->second);
    }
    [[nodiscard]] std::expected<syntax::Source, diag::FileError> provide_source(syntax::FileId id) const override
    {
        auto it = m_files.find(std::string(syntax::file_id_path(id).text()));
        if (it == m_files.end())
            return std::unexpected(m_otherwise);
        return syntax::source_new(id, it->second);
    }

private:
    std::map<std::string, std::string> m_files;
    diag::FileError m_otherwise;
};

} // namespace tessary::as_lib::testing

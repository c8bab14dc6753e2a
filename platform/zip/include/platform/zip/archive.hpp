// archive.hpp - a ZIP archive read from bytes held in memory.
//
// The archive is never extracted: entries are inflated into memory one at a time, on
// request. Archives come from users' files and are untrusted, so an entry's inflated
// size is counted while it is inflated and never taken from the archive's headers,
// which a crafted file may fill with anything. Reading stops as soon as an entry
// passes its limits (InflateLimits), which makes a zip bomb fail after a bounded amount
// of work instead of filling the memory.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::zip {

class Error {
public:
    explicit Error(std::string text)
        : m_text(std::move(text))
    {
    }
    [[nodiscard]] const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

template <class T>
using Result = std::expected<T, Error>;

// How an entry's bytes are kept in the archive.
enum class Compression : std::uint8_t { Stored, Deflated, Other };

// How far one entry may inflate. The ratio is checked only past `ratio_floor` bytes, so
// that small, highly compressible entries (an XML part of repeated tags) pass.
struct InflateLimits {
    std::uint64_t max_bytes = 256ull << 20;  // 256 MiB
    std::uint64_t max_ratio = 100;           // inflated bytes per compressed byte
    std::uint64_t ratio_floor = 1ull << 20;  // 1 MiB
};

class Archive {
public:
    // Opens the archive held in `bytes`; the archive keeps them. Bytes that are not a
    // ZIP archive, or whose directory is inconsistent, fail here.
    [[nodiscard]] static Result<Archive> open(std::string bytes);

    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;
    ~Archive();

    // The names of the entries, as stored, in directory order.
    [[nodiscard]] const std::vector<std::string>& names() const { return m_names; }

    // The position of the entry named exactly `name` in names(), or none.
    [[nodiscard]] std::optional<std::size_t> find(std::string_view name) const;

    // The inflated bytes of entry `index`, or an error naming the entry: one that is
    // encrypted, damaged, or that passes `limits`.
    [[nodiscard]] Result<std::string> read(std::size_t index, const InflateLimits& limits = {}) const;

    // How entry `index` is kept: stored, deflated, or by another method.
    [[nodiscard]] Result<Compression> compression(std::size_t index) const;

private:
    struct State;
    explicit Archive(std::unique_ptr<State> state, std::vector<std::string> names);

    std::unique_ptr<State> m_state;
    std::vector<std::string> m_names;
};

} // namespace platform::zip

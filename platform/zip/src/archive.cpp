#include "platform/zip/archive.hpp"

#include <zip.h>

#include <array>

namespace platform::zip {

// libzip reads the entries straight from the caller's bytes through a buffer source;
// the State keeps those bytes at a fixed address for as long as the archive is open.
// An archive handle is not safe to share between threads: one Archive is used by one
// thread at a time, as every caller here does.
struct Archive::State {
    std::string bytes;
    zip_t* archive = nullptr;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State()
    {
        if (archive)
            zip_discard(archive);
    }
};

namespace {

std::string error_text(zip_error_t& error)
{
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string mib(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Closes an open entry on every path out of read().
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

} // namespace

Archive::Archive(std::unique_ptr<State> state, std::vector<std::string> names)
    : m_state(std::move(state))
    , m_names(std::move(names))
{
}

Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

Result<Archive> Archive::open(std::string bytes)
{
    auto state = std::make_unique<State>();
    state->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(state->bytes.data(), state->bytes.size(), 0, &error);
    if (!source)
        return std::unexpected(Error("cannot read the archive: " + error_text(error)));
    // ZIP_CHECKCONS compares every local header with the central directory, so that a
    // file whose two directories disagree is refused instead of read one way or the other.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        return std::unexpected(Error("not a ZIP archive: " + error_text(error)));
    }
    zip_error_fini(&error);
    state->archive = archive; // owns the source from here

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name)
            return std::unexpected(Error("cannot read the archive's directory: " + std::string(zip_strerror(archive))));
        names.emplace_back(name);
    }
    return Archive(std::move(state), std::move(names));
}

std::optional<std::size_t> Archive::find(std::string_view name) const
{
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return i;
    return std::nullopt;
}

Result<std::string> Archive::read(std::size_t index, const InflateLimits& limits) const
{
    if (index >= m_names.size())
        return std::unexpected(Error("no entry " + std::to_string(index) + " in the archive"));
    const std::string& name = m_names[index];
    zip_t* archive = m_state->archive;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0)
        return std::unexpected(Error("cannot read entry " + name + ": " + zip_strerror(archive)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return std::unexpected(Error("entry " + name + " is encrypted"));
    // The compressed size is where the entry's data ends in the archive; libzip reads no
    // further, so it is bounded by the archive's own size whatever the header says.
    const std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;

    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        return std::unexpected(Error("cannot read entry " + name + ": " + zip_strerror(archive)));
    std::string out;
    std::array<char, 64 * 1024> chunk;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk.data(), chunk.size());
        if (n < 0)
            return std::unexpected(Error("cannot read entry " + name + ": " + zip_file_strerror(file.get())));
        if (n == 0)
            break;
        const std::uint64_t total = out.size() + static_cast<std::uint64_t>(n);
        if (total > limits.max_bytes)
            return std::unexpected(Error("entry " + name + " inflates past " + mib(limits.max_bytes)));
        // total > max_ratio * compressed, without the product (which could overflow).
        if (total > limits.ratio_floor && (total - 1) / limits.max_ratio >= compressed)
            return std::unexpected(Error("entry " + name + " inflates to more than " + std::to_string(limits.max_ratio)
                                         + " times its compressed size"));
        out.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return out;
}

Result<Compression> Archive::compression(std::size_t index) const
{
    if (index >= m_names.size())
        return std::unexpected(Error("no entry " + std::to_string(index) + " in the archive"));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_state->archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_COMP_METHOD))
        return std::unexpected(Error("cannot read entry " + m_names[index] + ": " + zip_strerror(m_state->archive)));
    if (stat.comp_method == ZIP_CM_STORE)
        return Compression::Stored;
    if (stat.comp_method == ZIP_CM_DEFLATE)
        return Compression::Deflated;
    return Compression::Other;
}

} // namespace platform::zip

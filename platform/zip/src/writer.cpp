/*
 * Collects named byte strings and turns them into one ZIP archive held wholly in memory, through
 * libzip. add checks the name and copies the entry into m_entries, or records a failure in
 * m_error, which blocks later adds and makes finish fail. finish hands the entries to libzip in
 * the order they were added, lets zip_close write them into a memory buffer and reads that buffer
 * back as a string. It changes no member, so it can be called again.
 */
#include "platform/zip/writer.hpp"

#include <zip.h>

#include <ctime>
#include <memory>

namespace platform::zip {

namespace {

// Whether `name` stays inside the archive when it is unpacked.
bool safe_name(std::string_view name)
{
    // A backslash is refused anywhere, since some systems read it as a separator and the split
    // below looks at '/' alone.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        // An empty part may stand only at the very end: "dir/" leaves one at 4, which is the
        // name's size, and passes, while "a//b" has one at 2 of 4 and is refused.
        if (part == ".." || (part.empty() && end != name.size()))
            return false;
        start = end + 1;
    }
    return true;
}

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// Returns a copy because the text belongs to the error object; callers take it before
// zip_error_fini.
std::string writer_error_text(zip_error_t* error)
{
    std::string text = zip_error_strerror(error);
    return text;
}

} // namespace

void Writer::add(std::string_view name, std::string_view bytes, Compression compression)
{
    if (!m_error.empty())
        return;
    if (!safe_name(name)) {
        m_error = "refused entry name '" + std::string(name) + "'";
        return;
    }
    for (const auto& entry : m_entries)
        if (entry.name == name) {
            m_error = "entry '" + std::string(name) + "' added twice";
            return;
        }
    m_entries.push_back({std::string(name), std::string(bytes),
                         compression == Compression::Stored ? Compression::Stored : Compression::Deflated});
}

Result<std::string> Writer::finish() const
{
    if (!m_error.empty())
        return std::unexpected(Error(m_error));
    // libzip writes no file at all for an archive without entries; the archive is then
    // its end record alone.
    if (m_entries.empty())
        return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        auto text = writer_error_text(&error);
        zip_error_fini(&error);
        return std::unexpected(Error("cannot create the archive: " + text));
    }
    // The archive takes one reference of the buffer and drops it when closed; this one
    // keeps the buffer alive for reading the result afterwards.
    zip_source_keep(buffer.get());
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer.get()); // the reference the archive did not take
        auto text = writer_error_text(&error);
        zip_error_fini(&error);
        return std::unexpected(Error("cannot create the archive: " + text));
    }
    zip_error_fini(&error);
    const std::time_t now = std::time(nullptr);
    for (const auto& entry : m_entries) {
        // With 0 as the last argument libzip borrows the bytes without copying or freeing them,
        // and zip_close still reads them, so m_entries must stay unchanged until then.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (!data) {
            std::string text = zip_strerror(archive);
            zip_discard(archive);
            return std::unexpected(Error("cannot add '" + entry.name + "': " + text));
        }
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            std::string text = zip_strerror(archive);
            // zip_file_add takes over the source only when it succeeds, so here it still has to be
            // freed.
            zip_source_free(data);
            zip_discard(archive);
            return std::unexpected(Error("cannot add '" + entry.name + "': " + text));
        }
        const zip_int32_t method = entry.compression == Compression::Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 0) != 0
            || zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), now, 0) != 0) {
            std::string text = zip_strerror(archive);
            zip_discard(archive);
            return std::unexpected(Error("cannot add '" + entry.name + "': " + text));
        }
    }
    // The entries are compressed and written here. Success also frees the archive handle; after a
    // failure it still exists and has to be discarded.
    if (zip_close(archive) != 0) {
        std::string text = zip_strerror(archive);
        zip_discard(archive);
        return std::unexpected(Error("cannot write the archive: " + text));
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size is known only after closing, and the source must be open before it can be read.
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0)
        return std::unexpected(Error("cannot read the written archive"));
    std::string out(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), out.data(), out.size());
    zip_source_close(buffer.get());
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size)
        return std::unexpected(Error("cannot read the written archive"));
    return out;
}

} // namespace platform::zip

// zip_writer.hpp - ZIP archives built byte by byte, for tests of the readers.
//
// Tests need archives that no well-behaved writer makes: headers that lie about the
// inflated size, entries that inflate a thousandfold, names that climb out of the
// archive. This writer puts down exactly the bytes it is told to, with raw deflate from
// zlib, one local header per entry, the central directory and its end record.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::zip::testing {

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    // What both headers claim as the inflated size; the true size when absent.
    std::optional<std::uint32_t> claimed_size;
};

inline std::string raw_deflate(const std::string& data)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

namespace zip_writer_detail {

inline void put16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

inline void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

} // namespace zip_writer_detail

inline std::string make_zip(const std::vector<ZipEntry>& entries)
{
    using namespace zip_writer_detail;
    std::string out;
    std::string directory;
    for (const auto& e : entries) {
        const std::string body = e.deflate ? raw_deflate(e.data) : e.data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const std::uint32_t size = e.claimed_size.value_or(static_cast<std::uint32_t>(e.data.size()));
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t method = e.deflate ? 8 : 0;
        // The fields that the local header and the directory record share.
        std::string common;
        put16(common, 20);     // version needed
        put16(common, 0);      // flags
        put16(common, method);
        put16(common, 0);      // time
        put16(common, 0x21);   // date: 1980-01-01
        put32(common, crc);
        put32(common, static_cast<std::uint32_t>(body.size()));
        put32(common, size);
        put16(common, static_cast<std::uint32_t>(e.name.size()));
        put16(common, 0);      // extra length

        put32(out, 0x04034b50);
        out += common;
        out += e.name;
        out += body;

        put32(directory, 0x02014b50);
        put16(directory, 20); // version made by
        directory += common;
        put16(directory, 0); // comment length
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += e.name;
    }
    const auto directory_offset = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directory_offset);
    put16(out, 0);
    return out;
}

} // namespace platform::zip::testing

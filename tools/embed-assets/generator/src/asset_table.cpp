/*
 * Walks a build folder into a sorted list of files held in memory, then packs that list into one
 * blob of Brotli streams with a record for each file. The reading step checks the size limits
 * before it loads a file; the packing step works only on the bytes it is handed. Hashes are taken
 * from the uncompressed bytes, because a policy hash must match the script text the browser runs.
 */
#include "folvane/asset_generator/asset_table.hpp"

#include "folvane/asset_generator/content_type.hpp"
#include "folvane/asset_generator/csp_hash.hpp"

#include <brotli/encode.h>
#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace folvane::asset_generator {
namespace fs = std::filesystem;

namespace {

bool ends_with(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::expected<std::string, std::string> read_file(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::unexpected(fmt::format("cannot open {}", file.string()));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::unexpected(fmt::format("cannot read {}", file.string()));
    return bytes;
}

std::expected<std::string, std::string> compress(std::string_view bytes, int quality)
{
    // The bound is 0 when it would not fit in size_t, which the empty check below turns into a
    // failure; empty input still has a nonzero bound. out_size goes in as the capacity and comes
    // back as the stream's length.
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t out_size = out.size();
    if (out.empty() || !BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                              bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                              &out_size, reinterpret_cast<std::uint8_t*>(out.data())))
        return std::unexpected("Brotli compression failed");
    out.resize(out_size);
    return out;
}

} // namespace

std::expected<std::vector<SourceFile>, std::string> read_build_folder(const fs::path& root)
{
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return std::unexpected(fmt::format("{} is not a folder", root.string()));

    std::vector<SourceFile> files;
    std::uintmax_t total = 0;
    // The error-code overloads keep a failed listing from throwing. A failed increment moves the
    // iterator to the end, so the check after the loop reports it.
    for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
        if (ec)
            return std::unexpected(fmt::format("cannot list {}: {}", root.string(), ec.message()));
        // Only regular files count; a link could point anywhere on the machine.
        if (!it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        const auto size = it->file_size(ec);
        if (ec || size > kMaxFileBytes)
            return std::unexpected(fmt::format("{} is larger than {} bytes", it->path().string(), kMaxFileBytes));
        // Counted before the read, so the file that crosses the limit is never loaded.
        total += size;
        if (total > kMaxTotalBytes)
            return std::unexpected(fmt::format("the build folder holds more than {} bytes", kMaxTotalBytes));
        auto bytes = read_file(it->path());
        if (!bytes)
            return std::unexpected(bytes.error());
        // With root "build", build/_app/a.js becomes "/_app/a.js".
        files.push_back({"/" + it->path().lexically_relative(root).generic_string(), std::move(*bytes)});
    }
    if (ec)
        return std::unexpected(fmt::format("cannot list {}: {}", root.string(), ec.message()));
    // Directory order is unspecified; sorting makes the order of streams and hashes repeatable.
    std::ranges::sort(files, {}, &SourceFile::path);
    return files;
}

std::expected<AssetTable, std::string> build_asset_table(const std::vector<SourceFile>& files, int quality)
{
    AssetTable table;
    for (const auto& file : files) {
        auto packed = compress(file.bytes, quality);
        if (!packed)
            return std::unexpected(fmt::format("{}: {}", file.path, packed.error()));
        // The offset is the blob's length before this stream is appended, so the record must come
        // first: after a first stream of 40 bytes, the second entry starts at 40.
        table.entries.push_back({file.path, std::string(content_type_for(file.path)), table.blob.size(),
                                 packed->size(), file.bytes.size()});
        table.blob += *packed;

        if (ends_with(file.path, ".js"))
            table.global_script_hashes.push_back(csp_sha256(file.bytes));
        if (ends_with(file.path, ".html")) {
            // A page without inline scripts still gets a record, with an empty list.
            PageHashes page{file.path, {}};
            for (const auto script : inline_scripts(file.bytes))
                page.hashes.push_back(csp_sha256(script));
            table.page_hashes.push_back(std::move(page));
        }
    }
    // Each entry carries its own offset, so reordering the entries leaves the blob valid.
    std::ranges::sort(table.entries, {}, &TableEntry::path);
    std::ranges::sort(table.page_hashes, {}, &PageHashes::page);
    return table;
}

} // namespace folvane::asset_generator

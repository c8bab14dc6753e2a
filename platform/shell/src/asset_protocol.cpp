/*
 * Turns a requested path into the real location of a regular file below one allowed folder, and
 * separately reads a file into memory under a size cap, with refusals returned as plain texts.
 */
#include "platform/shell/asset_protocol.hpp"

#include "platform/shell/asset_resolver.hpp"

#include <fstream>
#include <iterator>

namespace platform::shell {

namespace fs = std::filesystem;

std::expected<fs::path, std::string> confine_asset_path(const fs::path& scope, std::string_view request_path)
{
    // Stripping comes before decoding, so the absolute path's own first slash must arrive encoded:
    // "/%2Ftmp%2Fa.png" becomes "/tmp/a.png", while "/tmp/a.png" becomes "tmp/a.png" and is
    // refused.
    while (!request_path.empty() && request_path.front() == '/')
        request_path.remove_prefix(1);
    fs::path wanted(percent_decode(request_path));
    if (!wanted.is_absolute())
        return std::unexpected(std::string("the asset path is not absolute"));
    std::error_code ec;
    fs::path root = fs::canonical(scope, ec);
    if (ec)
        return std::unexpected(std::string("the asset folder does not exist"));
    // Resolves ".." and symbolic links, so the comparison below sees real locations.
    fs::path file = fs::canonical(wanted, ec);
    if (ec)
        return std::unexpected(std::string("no such file"));
    // Below the scope: the root's components are a strict prefix of the file's.
    auto [root_end, file_at] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Whole components count: under "/data/a", "/data/ab/x" is refused, and so is "/data/a"
    // itself.
    if (root_end != root.end() || file_at == file.end())
        return std::unexpected(std::string("the file is outside the asset folder"));
    if (!fs::is_regular_file(file, ec))
        return std::unexpected(std::string("not a regular file"));
    return file;
}

std::expected<std::string, std::string> read_asset_file(const fs::path& file)
{
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec)
        return std::unexpected(ec.message());
    // A file of exactly the cap is still read.
    if (size > max_asset_file_bytes)
        return std::unexpected(std::string("the file is too large to show"));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::unexpected(std::string("the file cannot be read"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace platform::shell

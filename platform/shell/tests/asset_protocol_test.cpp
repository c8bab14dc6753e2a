/*
 * Builds a small directory tree under the temp directory and checks which request paths
 * confine_asset_path accepts for a scope directory, then reads one accepted file back through
 * read_asset_file. The requests come from encode, which escapes a whole file path behind one
 * leading "/".
 */
#include "platform/shell/asset_protocol.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform::shell;
namespace fs = std::filesystem;

std::string fmt_percent(unsigned char c);

namespace {

// Slashes are escaped too: "/tmp/x" becomes "/%2Ftmp%2Fx", so the absolute path survives as one
// component behind the URL's own "/".
std::string encode(const fs::path& p)
{
    std::string out;
    for (unsigned char c : p.string())
        out += std::isalnum(c) || c == '.' || c == '-' || c == '_' ? std::string(1, static_cast<char>(c))
                                                                   : fmt_percent(c);
    return "/" + out;
}

} // namespace

std::string fmt_percent(unsigned char c)
{
    static const char* hex = "0123456789ABCDEF";
    // For "/" (0x2F) the high half gives "2" and the low half "F".
    return {'%', hex[c >> 4], hex[c & 15]};
}

TEST(AssetProtocol, ServesOnlyRegularFilesBelowTheScope)
{
    auto base = fs::temp_directory_path() / ("asset_protocol_" + std::to_string(getpid()));
    fs::remove_all(base);
    auto books = base / "books";
    fs::create_directories(books / "b1");
    std::ofstream(books / "b1" / "cover.png") << "png";
    std::ofstream(base / "folvane.db") << "secret";
    // The link's target exists, so the refusal cannot come from a dangling link.
    fs::create_symlink(base / "folvane.db", books / "b1" / "link.png");
    fs::create_directories(books / "b1" / "dir");

    struct {
        fs::path path;
        bool served;
    } cases[] = {
        {books / "b1" / "cover.png", true},
        {books / "b1" / ".." / "b1" / "cover.png", true},
        {books / ".." / "folvane.db", false},     // climbs out
        {books / "b1" / "link.png", false},       // a link that leads out
        {books / "b1" / "dir", false},            // not a regular file
        {books / "b1" / "missing.png", false},
        {base / "books-other" / "x.png", false},  // a sibling whose name starts like the scope
        {"/etc/passwd", false},
    };
    for (const auto& c : cases) {
        auto found = confine_asset_path(books, encode(c.path));
        EXPECT_EQ(found.has_value(), c.served) << c.path;
    }
    // Decodes to "relative/path.png", which is not absolute.
    EXPECT_FALSE(confine_asset_path(books, "/relative%2Fpath.png"));
    auto bytes = read_asset_file(*confine_asset_path(books, encode(books / "b1" / "cover.png")));
    EXPECT_EQ(bytes, std::string("png"));
    fs::remove_all(base);
}

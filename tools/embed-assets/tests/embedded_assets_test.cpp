/*
 * Tests the embedded table against the front-end build on disk, then the lookup of request paths
 * and the script hashes of the pages. The first test walks the build folder and compares both the
 * set of keys and the bytes of each file. The others use fixed paths, so they depend on the names
 * and the number of inline scripts in the front end. All go through the shared instance from
 * embedded_assets().
 */
#include "platform/shell/asset_resolver.hpp"
// The asset table compiled into the program, checked against the front-end build it
// was made from.
#include "folvane/assets/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace folvane::assets {
namespace {
namespace fs = std::filesystem;

const fs::path kBuild = FOLVANE_FRONTEND_BUILD;

std::string read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedAssets, ServesEveryBuiltFileAsItWasBuilt)
{
    const auto assets = embedded_assets();
    std::set<std::string> built;
    for (const auto& entry : fs::recursive_directory_iterator(kBuild))
        if (entry.is_regular_file())
            built.insert("/" + entry.path().lexically_relative(kBuild).generic_string());
    ASSERT_FALSE(built.empty()) << "no front-end build in " << kBuild;

    const auto keys = assets->paths();
    // Comparing whole sets catches both a built file missing from the table and a key whose file
    // is gone from the build.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), built)
        << "the embedded table is older than frontend/build; rebuild";

    for (const auto& path : built) {
        SCOPED_TRACE(path);
        const auto asset = assets->get(path);
        ASSERT_TRUE(asset.has_value());
        // The leading slash is cut off because joining a path with an absolute one would drop
        // kBuild.
        EXPECT_EQ(asset->bytes, read(kBuild / path.substr(1)));
    }
}

TEST(EmbeddedAssets, TheFivePagesAndTheirTypes)
{
    const auto assets = embedded_assets();
    for (const auto* page : {"/index.html", "/settings.html", "/setup.html", "/help.html", "/print.html"}) {
        SCOPED_TRACE(page);
        const auto asset = assets->get(page);
        ASSERT_TRUE(asset.has_value());
        EXPECT_EQ(asset->mime_type, "text/html");
    }
    EXPECT_EQ(assets->get("/_app/version.json")->mime_type, "application/json");
    EXPECT_FALSE(assets->get("/nope.html").has_value());
    EXPECT_FALSE(assets->get("index.html").has_value()); // keys begin with "/"
}

TEST(EmbeddedAssets, ResolvesRequestsWithTheirFallbacks)
{
    const auto assets = embedded_assets();
    // Each pair is a request and the key expected to answer it. In "/%73etup" the escape 0x73 is
    // the letter s, giving "/setup" and so "/setup.html".
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/settings", "/settings.html"},
        {"/settings/", "/settings.html"},
        {"\\help", "/help.html"},
        {"/%73etup", "/setup.html"},                  // percent-decoded
        {"/editor/5f2c", "/index.html"},              // a route without a file
        {"/_app/immutable/chunks/none.js", "/index.html"}, // the extension does not matter
        {"/%FF%FE", "/index.html"},                   // invalid UTF-8 is replaced, then falls back
        {"/_app//version.json", "/_app/version.json"},
    };
    for (const auto& [request, key] : cases) {
        SCOPED_TRACE(request);
        auto found = platform::shell::resolve_asset(*assets, request);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->key, key);
    }
}

TEST(EmbeddedAssets, PagesCarryTheirInlineScriptHashes)
{
    const auto assets = embedded_assets();
    // The global list should hold one hash per script file, so counting the .js keys gives its
    // expected length.
    std::size_t scripts = 0;
    for (const auto path : assets->paths())
        scripts += path.ends_with(".js") ? 1 : 0;

    const auto index = assets->script_hashes("/index.html");
    const auto help = assets->script_hashes("/help.html");
    const auto settings = assets->script_hashes("/settings.html");
    // A JSON file has no inline scripts, so this is the global list alone.
    const auto none = assets->script_hashes("/_app/version.json");
    EXPECT_EQ(none.size(), scripts);
    // One more than the global list: each of these pages has exactly one inline script, and its
    // hash comes last, which is why back() is compared below.
    ASSERT_EQ(index.size(), scripts + 1);
    ASSERT_EQ(help.size(), scripts + 1);
    // The index page sets an empty base path; the other pages compute theirs, all alike.
    EXPECT_NE(index.back(), help.back());
    EXPECT_EQ(help, settings);
    for (const auto& h : index) {
        EXPECT_TRUE(h.starts_with("sha256-"));
        // The prefix "sha256-" takes 7 characters, and the 32 bytes of a SHA-256 digest take 44 in
        // padded base64: 7 + 44 = 51.
        EXPECT_EQ(h.size(), 51u);
    }
}

} // namespace
} // namespace folvane::assets

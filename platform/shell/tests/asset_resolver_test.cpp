/*
 * Runs resolve_asset against an in-memory map and checks which key a request ends at, which MIME
 * type comes with it and when nothing is found. MapSource matches keys exactly, so decoding, slash
 * clean-up, an added ".html" and the fallback seen here are the resolver's work. percent_decode
 * and mime_type_for are also called directly.
 */
#include "platform/shell/asset_resolver.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace platform::shell;

namespace {

class MapSource final : public AssetSource {
public:
    using Files = std::map<std::string, std::string, std::less<>>;
    explicit MapSource(Files files)
        : m_files(std::move(files))
    {
    }
    std::optional<Asset> get(std::string_view path) const override
    {
        // The map's std::less<> lets find take the string_view without building a std::string
        // first.
        auto it = m_files.find(path);
        if (it == m_files.end())
            return std::nullopt;
        // The MIME type stays empty, so the types expected further down have to be worked out from
        // the found key.
        return Asset{"", it->second};
    }

private:
    Files m_files;
};

} // namespace

TEST(AssetResolver, RequestPathsFindTheirFileOrFallBack)
{
    MapSource source({{"/index.html", "I"},
                      {"/settings.html", "S"},
                      {"/docs/index.html", "D"},
                      {"/_app/a b.js", "AB"},
                      {"/_app/x.css", "X"}});
    struct Case {
        const char* request;
        const char* key;
    } cases[] = {
        {"/", "/index.html"},
        {"", "/index.html"},
        {"/index.html", "/index.html"},
        {"/settings", "/settings.html"},
        {"/settings/", "/settings.html"},       // one trailing "/" is dropped
        {"/docs", "/docs/index.html"},
        {"/editor/42", "/index.html"},          // a route of the page's router
        {"/_app/immutable/chunks/gone.js", "/index.html"}, // the fallback ignores the extension
        {"/_app/a%20b.js", "/_app/a b.js"},     // percent-decoded
        {"/_app\\x.css", "/_app/x.css"},        // "\" separates components too
        {"//_app//x.css", "/_app/x.css"},
    };
    for (const auto& c : cases) {
        auto found = resolve_asset(source, c.request);
        // Fatal on failure, because the next line dereferences the result.
        ASSERT_TRUE(found) << c.request;
        EXPECT_EQ(found->key, c.key) << c.request;
    }
}

TEST(AssetResolver, MimeTypesFollowTheFoundFile)
{
    MapSource source({{"/index.html", "I"}, {"/_app/x.css", "X"}, {"/f.woff2", "F"}});
    EXPECT_EQ(resolve_asset(source, "/_app/x.css")->asset.mime_type, "text/css");
    EXPECT_EQ(resolve_asset(source, "/f.woff2")->asset.mime_type, "font/woff2");
    EXPECT_EQ(resolve_asset(source, "/missing.css")->asset.mime_type, "text/html"); // served index.html
    EXPECT_EQ(mime_type_for("/a/b.unknown"), "application/octet-stream");
}

TEST(AssetResolver, NothingWithoutAStartPage)
{
    // "/editor/1" has no file of its own and no "/index.html" to fall back to, while "/settings"
    // still finds its ".html" file without the start page.
    MapSource source(MapSource::Files{{"/settings.html", "S"}});
    EXPECT_FALSE(resolve_asset(source, "/editor/1"));
    EXPECT_TRUE(resolve_asset(source, "/settings"));
}

TEST(AssetResolver, PercentDecoding)
{
    EXPECT_EQ(percent_decode("a%20b%2Fc"), "a b/c");
    EXPECT_EQ(percent_decode("100%"), "100%");          // no escape to read
    EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");        // not hex digits
    EXPECT_EQ(percent_decode("%C3%A9"), "\xC3\xA9");     // é
    EXPECT_EQ(percent_decode("%FF"), "\xEF\xBF\xBD");    // invalid UTF-8 becomes U+FFFD
    EXPECT_EQ(percent_decode("%C3"), "\xEF\xBF\xBD");    // a cut sequence too
}

// Script hashes and inline-script extraction, checked against digests made with the
// openssl command-line tool.
#include "folvane/asset_generator/content_type.hpp"
#include "folvane/asset_generator/csp_hash.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folvane::asset_generator {
namespace {

// Compares with digests from another tool, so a mistake in the Base64 step cannot hide by
// appearing on both sides.
TEST(CspHash, MatchesIndependentDigests)
{
    struct Case {
        std::string input;
        std::string expected; // printf INPUT | openssl dgst -sha256 -binary | base64
    };
    const Case cases[] = {
        {"", "sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
        {"alert(1)", "sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI="},
        // Whitespace around the code belongs to the hashed text.
        {"\n\t\t\tconsole.log(\"hi\");\n\t\t", "sha256-reVYPSFdUgP1VFWRj/RMKIMcbbZJT7LtfgjW50JbK0w="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(csp_sha256(c.input), c.expected);
        // 7 characters of "sha256-" plus 44 of padded Base64 make 51, whatever the input's length.
        EXPECT_EQ(csp_sha256(c.input).size(), 51u);
    }
}

// Each case pins one rule of the scan. An empty element yields one empty text and not an empty
// list, while an unclosed one yields nothing. "<scripts>" and "<script-x>" fail on the character
// after "<script", and "data-src" fails on the one before "src".
TEST(InlineScripts, TakesTheTextBetweenTheTags)
{
    struct Case {
        const char* name;
        std::string html;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"plain", "<body><script>a()</script></body>", {"a()"}},
        {"two", "<script>a</script><p></p><script>\n b \n</script>", {"a", "\n b \n"}},
        {"attributes and case", "<SCRIPT type=\"module\">m</Script>", {"m"}},
        {"external skipped", "<script src=\"/x.js\"></script><script>k</script>", {"k"}},
        {"spaced src", "<script type=module src = 'y.js'></script>", {}},
        {"data-src is no src", "<script data-src=\"z\">d</script>", {"d"}},
        {"other element", "<scripts>no</scripts><script-x>no</script-x>", {}},
        {"unclosed", "<script>never closed", {}},
        {"empty", "<script></script>", {""}},
        {"markup inside", "<script>if (a < b) x('<p>');</script>", {"if (a < b) x('<p>');"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = inline_scripts(c.html);
        // The views point into c.html, which outlives them here; they are copied into strings so
        // that the two vectors have the same type.
        EXPECT_EQ(std::vector<std::string>(found.begin(), found.end()), c.expected);
    }
}

// Covers names with several dots, where only the last one counts: "start.Ab1-x_9.js" gives ".js".
// The ".woff" and ".woff2" cases show that neither is mistaken for the other, and a name without a
// dot falls back to the byte type.
TEST(ContentType, FollowsTheExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html"},
        {"/_app/immutable/entry/start.Ab1-x_9.js", "text/javascript"},
        {"/_app/immutable/assets/0.abc.css", "text/css"},
        {"/_app/version.json", "application/json"},
        {"/_app/immutable/assets/inter-latin-400-normal.X.woff2", "font/woff2"},
        {"/_app/immutable/assets/inter-latin-400-normal.X.woff", "font/woff"},
        {"/LICENSE", "application/octet-stream"},
        {"/dir.js/file", "application/octet-stream"}, // a folder's dot is no extension
    };
    for (const auto& [path, type] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(content_type_for(path), type);
    }
}

} // namespace
} // namespace folvane::asset_generator

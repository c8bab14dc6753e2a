// Manifests: the keys the import reads, and the messages of malformed ones.
#include "tessary/loading/package_manifest.hpp"

#include <gtest/gtest.h>

namespace {

using tessary::loading::package_manifest_decode;

// Ends while the package table is still open, so text appended without a header of its own adds
// keys to that table.
constexpr std::string_view head = "[package]\nname = \"pkg\"\nversion = \"1.2.3\"\nentrypoint = \"lib.tsr\"\n";

TEST(PackageManifest, ReadsWhatTheImportNeeds)
{
    // The keys and the tool section that the checks below do not read must not make decoding fail.
    auto manifest = package_manifest_decode(std::string(head) +
                                            "compiler = \"0.14\"\nauthors = [\"A\"]\nkeywords = []\n[tool.x]\ny = 1\n");
    ASSERT_TRUE(manifest) << manifest.error();
    EXPECT_EQ(manifest->package.name, "pkg");
    EXPECT_EQ(manifest->package.version.display(), "1.2.3");
    EXPECT_EQ(manifest->package.entrypoint, "lib.tsr");
    ASSERT_TRUE(manifest->package.compiler);
    // A version with two parts is shown with two; no third part is filled in.
    EXPECT_EQ(manifest->package.compiler->display(), "0.14");
}

TEST(PackageManifest, MalformedManifestsSayWhy)
{
    struct Case {
        std::string text;
        std::string message;  // a prefix of the message
    };
    // Where several fields are wrong or absent, the name is reported first: the text with name = 1
    // also lacks version and entrypoint, yet the message is about the name.
    const Case cases[] = {
        {"[tool]\n", "missing field `package`"},
        {"package = 1\n", "`package` must be a table"},
        {"[package]\nversion = \"1.0.0\"\nentrypoint = \"a\"\n", "missing field `name`"},
        {"[package]\nname = 1\n", "`package.name` must be a string"},
        {"[package]\nname = \"p\"\nentrypoint = \"a\"\n", "missing field `version`"},
        {"[package]\nname = \"p\"\nversion = \"1.0.0\"\n", "missing field `entrypoint`"},
        {std::string(head) + "keywords = [1]\n", "`package.keywords` must be an array of strings"},
        {std::string(head) + "license = []\n", "`package.license` must be a string"},
        {std::string(head) + "template = 3\n", ""},  // a key of the package table, not the section
        {"[package\n", ""},                           // the TOML parser's own text
    };
    for (const auto& c : cases) {
        auto manifest = package_manifest_decode(c.text);
        // An empty message has two meanings, told apart by the closing bracket. The template case
        // starts with "[package]" and must decode; "[package" does not, so it goes on to the
        // failure checks.
        if (c.message.empty() && c.text.starts_with("[package]")) {
            EXPECT_TRUE(manifest) << c.text;
            continue;
        }
        ASSERT_FALSE(manifest) << c.text;
        // For the unclosed header this is the check that counts, since any text starts with an
        // empty prefix.
        EXPECT_FALSE(manifest.error().empty());
        EXPECT_TRUE(manifest.error().starts_with(c.message)) << c.text << " -> " << manifest.error();
    }
}

} // namespace

// package_manifest.cpp - "tessary.toml" through toml++ into a PackageManifest.
#include "tessary/loading/package_manifest.hpp"

#include <toml++/toml.h>

#include <array>

namespace tessary::loading {

namespace {

using Result = std::expected<void, std::string>;

// Turns manifest text into a PackageManifest, or into the message of the first problem met.
// package_manifest_decode parses the text, then decode walks the table in a fixed order: name,
// version, entrypoint and compiler are stored, while the other known keys are only checked for
// their type. The helpers share one convention: a wrong type is an error in all of them, an absent
// key only in required_text. Keys not named here pass without a message.
std::string key_name(std::string_view key) { return "`package." + std::string(key) + "`"; }

// A required text key of the package section.
std::expected<std::string, std::string> required_text(const toml::table& package, std::string_view key)
{
    const toml::node* node = package.get(key);
    // Absent and mistyped keys get different messages: without a name the error says the field is
    // missing, while name = 3 is told that package.name must be a string.
    if (node == nullptr)
        return std::unexpected("missing field `" + std::string(key) + "`");
    if (!node->is_string())
        return std::unexpected(key_name(key) + " must be a string");
    // Copied, so the text outlives the parsed table, which is destroyed before
    // package_manifest_decode returns.
    return std::string(node->as_string()->get());
}

// Success means the key is absent or holds a string; the string itself is not handed back.
Result optional_text(const toml::table& package, std::string_view key)
{
    const toml::node* node = package.get(key);
    if (node != nullptr && !node->is_string())
        return std::unexpected(key_name(key) + " must be a string");
    return {};
}

Result optional_texts(const toml::table& package, std::string_view key)
{
    const toml::node* node = package.get(key);
    if (node == nullptr)
        return {};
    const toml::array* array = node->as_array();
    // is_homogeneous is false for an empty array, so that case is let through first: authors = []
    // passes, authors = ["a", 1] fails.
    if (array == nullptr || (!array->empty() && !array->is_homogeneous(toml::node_type::string)))
        return std::unexpected(key_name(key) + " must be an array of strings");
    return {};
}

// Called with the document root, not the package table, so its message carries no package prefix.
// What the table contains is not examined.
Result optional_section(const toml::table& root, std::string_view key)
{
    const toml::node* node = root.get(key);
    if (node != nullptr && !node->is_table())
        return std::unexpected("`" + std::string(key) + "` must be a table");
    return {};
}

// Each failure returns at once: with name and version both missing, only name is reported.
std::expected<syntax::PackageManifest, std::string> decode(const toml::table& root)
{
    const toml::node* section = root.get("package");
    if (section == nullptr)
        return std::unexpected("missing field `package`");
    if (!section->is_table())
        return std::unexpected("`package` must be a table");
    const toml::table& package = *section->as_table();

    syntax::PackageManifest manifest;
    auto name = required_text(package, "name");
    if (!name)
        return std::unexpected(name.error());
    manifest.package.name = std::move(*name);

    auto version_text = required_text(package, "version");
    if (!version_text)
        return std::unexpected(version_text.error());
    // A string is not enough here; it must also parse as a version, and the parser's message is
    // passed on unchanged.
    auto version = syntax::package_version_parse(*version_text);
    if (!version)
        return std::unexpected(version.error());
    manifest.package.version = *version;

    auto entrypoint = required_text(package, "entrypoint");
    if (!entrypoint)
        return std::unexpected(entrypoint.error());
    manifest.package.entrypoint = std::move(*entrypoint);

    // Without this key the bound keeps the value the manifest was constructed with.
    if (const toml::node* node = package.get("compiler")) {
        if (!node->is_string())
            return std::unexpected(key_name("compiler") + " must be a string");
        auto bound = syntax::version_bound_parse(node->as_string()->get());
        if (!bound)
            return std::unexpected(bound.error());
        manifest.package.compiler = *bound;
    }

    constexpr std::array texts{"license", "description", "homepage", "repository"};
    for (std::string_view key : texts) {
        if (auto checked = optional_text(package, key); !checked)
            return std::unexpected(checked.error());
    }
    constexpr std::array lists{"authors", "keywords", "categories", "disciplines", "exclude"};
    for (std::string_view key : lists) {
        if (auto checked = optional_texts(package, key); !checked)
            return std::unexpected(checked.error());
    }
    for (std::string_view key : {"template", "tool"}) {
        if (auto checked = optional_section(root, key); !checked)
            return std::unexpected(checked.error());
    }
    return manifest;
}

} // namespace

std::expected<syntax::PackageManifest, std::string> package_manifest_decode(std::string_view text)
{
    // Syntax errors arrive as exceptions, while problems of shape come back from decode as
    // results; callers see one error type for both.
    try {
        return decode(toml::parse(text));
    } catch (const toml::parse_error& error) {
        return std::unexpected(std::string(error.description()));
    }
}

} // namespace tessary::loading

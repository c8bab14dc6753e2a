/*
 * Turns package references such as `@ns/name:1.2.3`, versions and version bounds into structs,
 * prints them back, and checks a package's manifest against a reference. package_reference_parse
 * cuts its text from left to right and hands what follows the colon to package_version_parse;
 * versions and bounds share split_dots and parse_u32. A failure comes back as a message in
 * std::expected, and the first one found ends the work.
 */
#include "tessary/syntax/package.hpp"

#include "tessary/syntax/lexer.hpp"

#include <fmt/core.h>

#include <array>
#include <vector>

namespace tessary::syntax {
namespace {

// Indexed together with the `numbers` arrays below, so the order must stay that of the parts in
// the text.
constexpr std::array<std::string_view, 3> part_kinds = {"major", "minor", "patch"};

// Empty parts are kept: "1..2" gives "1", "" and "2", and "1." gives "1" and "". The parts are
// views into the characters of `text` and must not outlive them.
std::vector<std::string_view> split_dots(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto dot = text.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

// ASCII digits after at most one '+', fitting in 32 bits.
std::optional<std::uint32_t> parse_u32(std::string_view text) noexcept
{
    // "+7" reads as 7. A lone "+" fails the check for empty text, and "++7" fails in the loop at
    // its second sign.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so `value` fits in 32 bits before the next multiplication and
        // the 64-bit sum cannot overflow, however long the text is: 4294967295 passes, 4294967296
        // does not.
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::string PackageVersion::display() const { return fmt::format("{}.{}.{}", major, minor, patch); }

// Parts that were not given are left out: a bound read from "1.2" prints as "1.2", not as "1.2.0".
std::string VersionRequirement::display() const
{
    std::string out = fmt::format("{}", major);
    if (minor)
        out += fmt::format(".{}", *minor);
    if (patch)
        out += fmt::format(".{}", *patch);
    return out;
}

std::string PackageRef::display() const { return fmt::format("@{}/{}:{}", namespace_, name, version.display()); }

std::expected<PackageRef, std::string> package_reference_parse(std::string_view text)
{
    if (!text.starts_with('@'))
        return std::unexpected(std::string("package specification must start with '@'"));
    text.remove_prefix(1);

    auto slash = text.find('/');
    // Without a slash the position is npos and substr takes all the rest: "@ns" has the namespace
    // "ns" and then fails for its missing name. The colon below works the same way.
    auto namespace_ = text.substr(0, slash);
    if (namespace_.empty())
        return std::unexpected(std::string("package specification is missing namespace"));
    if (!is_valid_ident(namespace_))
        return std::unexpected(fmt::format("`{}` is not a valid package namespace", namespace_));
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);

    auto colon = text.find(':');
    auto name = text.substr(0, colon);
    if (name.empty())
        return std::unexpected(std::string("package specification is missing name"));
    if (!is_valid_ident(name))
        return std::unexpected(fmt::format("`{}` is not a valid package name", name));
    text = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);

    if (text.empty())
        return std::unexpected(std::string("package specification is missing version"));
    auto version = package_version_parse(text);
    if (!version)
        return std::unexpected(std::move(version.error()));
    return PackageRef{std::string(namespace_), std::string(name), *version};
}

std::expected<PackageVersion, std::string> package_version_parse(std::string_view text)
{
    auto parts = split_dots(text);
    std::array<std::uint32_t, 3> numbers{};
    for (std::size_t i = 0; i < part_kinds.size(); ++i) {
        // A part that is absent and one that is empty get the same message: both "1.2" and "1.2."
        // lack a patch version.
        if (i >= parts.size() || parts[i].empty())
            return std::unexpected(fmt::format("version number is missing {} version", part_kinds[i]));
        auto number = parse_u32(parts[i]);
        if (!number)
            return std::unexpected(fmt::format("`{}` is not a valid {} version", parts[i], part_kinds[i]));
        numbers[i] = *number;
    }
    // Tested last, so a bad part among the first three is reported before a surplus one. "1.2.3."
    // fails here, with an empty fourth component.
    if (parts.size() > 3)
        return std::unexpected(fmt::format("version number has unexpected fourth component: `{}`", parts[3]));
    return PackageVersion{numbers[0], numbers[1], numbers[2]};
}

std::expected<VersionRequirement, std::string> version_bound_parse(std::string_view text)
{
    // Splitting always gives a first part, so an empty text fails as an empty major part.
    auto parts = split_dots(text);
    // A part that is not given stays nullopt, and version_at_least then sets no limit on it. An
    // empty part is not the same: "1." fails in parse_u32.
    std::array<std::optional<std::uint32_t>, 3> numbers{};
    for (std::size_t i = 0; i < part_kinds.size() && i < parts.size(); ++i) {
        numbers[i] = parse_u32(parts[i]);
        if (!numbers[i])
            return std::unexpected(fmt::format("`{}` is not a valid {} version bound", parts[i], part_kinds[i]));
    }
    if (parts.size() > 3)
        return std::unexpected(fmt::format("version bound has unexpected fourth component: `{}`", parts[3]));
    return VersionRequirement{*numbers[0], numbers[1], numbers[2]};
}

// Parts missing from the requirement match every number: 1.2 accepts 1.2.0 and 1.2.9 as equal and
// 1.3.0 as greater, but not 1.1.9.
bool version_at_least(const PackageVersion& v, const VersionRequirement& r) noexcept
{
    bool equal = v.major == r.major && (!r.minor || *r.minor == v.minor) && (!r.patch || *r.patch == v.patch);
    // A later part counts only while the parts before it are equal: against 1.2.3, version 1.3.0
    // passes on its minor number and its patch 0 does not matter.
    bool greater = v.major > r.major || (v.major == r.major && r.minor && v.minor > *r.minor)
        || (v.major == r.major && r.minor && v.minor == *r.minor && r.patch && v.patch > *r.patch);
    return equal || greater;
}

// Name, version and compiler bound are tested in this order. The namespace of the reference takes
// no part, and a manifest without a compiler bound passes that test.
std::expected<void, std::string> package_manifest_validate(const PackageManifest& manifest, const PackageRef& reference)
{
    const auto& info = manifest.package;
    if (info.name != reference.name)
        return std::unexpected(fmt::format("package manifest contains mismatched name `{}`", info.name));
    if (info.version != reference.version)
        return std::unexpected(fmt::format("package manifest contains mismatched version {}", info.version.display()));
    if (info.compiler && !version_at_least(engine_version, *info.compiler))
        return std::unexpected(fmt::format("package requires Tessary {} or newer (current version is {})",
                                           info.compiler->display(), engine_version.display()));
    return {};
}

} // namespace tessary::syntax

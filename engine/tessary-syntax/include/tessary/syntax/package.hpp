// package.hpp - package references "@{namespace}/{name}:{version}", package versions,
// version bounds, and the check of a package manifest against a reference and the engine.
//
// Every parser returns a value or one message; the texts come from documents and package
// manifests, so nothing here can fail any other way.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessary::syntax {

struct PackageVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;

    // "{major}.{minor}.{patch}"
    [[nodiscard]] std::string display() const;
    friend bool operator==(const PackageVersion&, const PackageVersion&) = default;
};

// A version with optional minor and patch parts: the oldest engine a package works with.
struct VersionRequirement {
    std::uint32_t major = 0;
    std::optional<std::uint32_t> minor;
    std::optional<std::uint32_t> patch;

    // "1", "1.2" or "1.2.3", as far as the parts are present.
    [[nodiscard]] std::string display() const;
    friend bool operator==(const VersionRequirement&, const VersionRequirement&) = default;
};

struct PackageRef {
    std::string namespace_;
    std::string name;
    PackageVersion version;

    // "@{namespace}/{name}:{version}"
    [[nodiscard]] std::string display() const;
    friend bool operator==(const PackageRef&, const PackageRef&) = default;
};

// The names of a table's keys that no record field knows, in byte order; their values
// are read and dropped.
using UnrecognisedKeys = std::set<std::string>;

// The package section of a manifest.
struct PackageInfo {
    std::string name;
    PackageVersion version;
    std::string entrypoint;  // the entry file, relative to the package root
    std::vector<std::string> authors;
    std::optional<std::string> license;
    std::optional<std::string> description;
    std::optional<std::string> homepage;
    std::optional<std::string> repository;
    std::vector<std::string> keywords;
    std::vector<std::string> categories;
    std::vector<std::string> disciplines;
    std::optional<VersionRequirement> compiler;  // the oldest engine the package accepts
    std::vector<std::string> exclude;
    UnrecognisedKeys unrecognised_keys;
};

// The template section: read and type-checked, not used by an import.
struct TemplateInfo {
    std::string path;
    std::string entrypoint;
    std::optional<std::string> thumbnail;
    UnrecognisedKeys unrecognised_keys;
};

// A TOML date, time or both, with an offset in minutes when one was written.
struct TomlDatetime {
    struct Date {
        std::uint16_t year = 0;
        std::uint8_t month = 0;
        std::uint8_t day = 0;
        friend bool operator==(const Date&, const Date&) = default;
    };
    struct Time {
        std::uint8_t hour = 0;
        std::uint8_t minute = 0;
        std::uint8_t second = 0;
        std::uint32_t nanosecond = 0;
        friend bool operator==(const Time&, const Time&) = default;
    };
    std::optional<Date> date;
    std::optional<Time> time;
    std::optional<std::int16_t> offset_minutes;
    friend bool operator==(const TomlDatetime&, const TomlDatetime&) = default;
};

// A value of a tool's table, held as written; tables are ordered by key bytes.
struct ToolValue {
    using Table = std::map<std::string, ToolValue>;
    std::variant<std::string, std::int64_t, double, bool, TomlDatetime, std::vector<ToolValue>, Table> value;
};

// The tool section: each tool's own table, by tool name in byte order; not used by an import.
struct ToolInfo {
    std::map<std::string, ToolValue::Table> tables;
};

struct PackageManifest {
    PackageInfo package;
    std::optional<TemplateInfo> template_;
    ToolInfo tool;
    UnrecognisedKeys unrecognised_keys;
};

// The version of this engine, which a manifest's compiler requirement is checked against.
inline constexpr PackageVersion engine_version{0, 14, 2};

[[nodiscard]] std::expected<PackageRef, std::string> package_reference_parse(std::string_view text);
[[nodiscard]] std::expected<PackageVersion, std::string> package_version_parse(std::string_view text);
[[nodiscard]] std::expected<VersionRequirement, std::string> version_bound_parse(std::string_view text);

// Whether version equals the requirement or is newer; absent parts of the requirement
// match anything.
[[nodiscard]] bool version_at_least(const PackageVersion& version, const VersionRequirement& requirement) noexcept;

// Checks name, version and the compiler requirement in this order; the first mismatch is the message.
[[nodiscard]] std::expected<void, std::string> package_manifest_validate(const PackageManifest& manifest,
                                                                         const PackageRef& reference);

} // namespace tessary::syntax

template <>
struct std::hash<tessary::syntax::PackageVersion> {
    std::size_t operator()(const tessary::syntax::PackageVersion& v) const noexcept
    {
        return std::hash<std::uint64_t>{}((std::uint64_t{v.major} << 42) ^ (std::uint64_t{v.minor} << 21) ^ v.patch);
    }
};

template <>
struct std::hash<tessary::syntax::PackageRef> {
    std::size_t operator()(const tessary::syntax::PackageRef& p) const noexcept
    {
        std::size_t h = std::hash<std::string_view>{}(p.namespace_);
        h = h * 31 + std::hash<std::string_view>{}(p.name);
        return h * 31 + std::hash<tessary::syntax::PackageVersion>{}(p.version);
    }
};

// semantic_version.hpp - version texts of the form MAJOR.MINOR.PATCH[-PRE][+BUILD], and their order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::shell::updater {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release; // dot-separated identifiers; empty for a release
};

// Strict: three numbers without leading zeros, identifiers of [0-9A-Za-z-], no numeric
// pre-release identifier with a leading zero. Build metadata is checked and dropped:
// it takes no part in the order.
[[nodiscard]] std::optional<SemanticVersion> parse_version(std::string_view text);

// Below zero when `a` comes before `b`: numbers first, then a pre-release before its
// release, then pre-release identifiers one by one (numbers below words, numbers by
// value, words by bytes, a shorter list first when all else is equal).
[[nodiscard]] int compare(const SemanticVersion& a, const SemanticVersion& b);

} // namespace platform::shell::updater

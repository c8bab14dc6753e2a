/*
 * Turns version texts into numbers and identifiers, and puts two versions in order. Parsing cuts
 * from the end inwards: the build part goes first, then the pre-release, and what is left must be
 * the three numbers. The comparison leans on what parsing has refused, above all leading zeros,
 * because it orders numeric identifiers as texts without converting them.
 */
#include "semantic_version.hpp"

#include <algorithm>
#include <charconv>

namespace platform::shell::updater {

namespace {

bool is_digits(std::string_view s)
{
    return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s)
{
    return !s.empty() && std::ranges::all_of(s, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// Refuses an empty text, "01" and anything above the 64-bit range; a lone "0" passes.
std::optional<std::uint64_t> number(std::string_view s)
{
    if (!is_digits(s) || (s.size() > 1 && s.front() == '0'))
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt; // too large
    return value;
}

// Empty pieces are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty piece.
// The callers' checks can therefore refuse doubled or trailing separators. The views point into
// the caller's text.
std::vector<std::string_view> split(std::string_view s, char sep)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

} // namespace

std::optional<SemanticVersion> parse_version(std::string_view text)
{
    // The plus sign is looked for before the dash because build metadata may hold dashes:
    // "1.0.0+a-b" has no pre-release.
    if (auto plus = text.find('+'); plus != std::string_view::npos) {
        for (auto id : split(text.substr(plus + 1), '.'))
            if (!is_identifier(id))
                return std::nullopt;
        text = text.substr(0, plus);
    }
    std::string_view pre;
    bool has_pre = false;
    // The first dash alone separates; later ones belong to the identifiers, so "1.0.0-x-y" has the
    // pre-release "x-y".
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        pre = text.substr(dash + 1);
        // Tells "1.0.0-" from "1.0.0": `pre` is empty for both, but the first must be refused.
        has_pre = true;
        text = text.substr(0, dash);
    }
    auto core = split(text, '.');
    if (core.size() != 3)
        return std::nullopt;
    auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
    if (!major || !minor || !patch)
        return std::nullopt;
    SemanticVersion version{*major, *minor, *patch, {}};
    if (has_pre) {
        for (auto id : split(pre, '.')) {
            // An identifier of digits must also pass number(), so "01" and values beyond 64 bits
            // are refused, while "0a" counts as a word.
            if (!is_identifier(id) || (is_digits(id) && !number(id)))
                return std::nullopt;
            version.pre_release.emplace_back(id);
        }
    }
    return version;
}

int compare(const SemanticVersion& a, const SemanticVersion& b)
{
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (int c = sign(a.major, b.major))
        return c;
    if (int c = sign(a.minor, b.minor))
        return c;
    if (int c = sign(a.patch, b.patch))
        return c;
    // An empty list means a release, and true sorts above false: 1.0.0 against 1.0.0-rc gives
    // sign(true, false), which is 1.
    if (a.pre_release.empty() || b.pre_release.empty())
        return sign(a.pre_release.empty(), b.pre_release.empty()); // a release comes after its pre-releases
    const auto n = std::min(a.pre_release.size(), b.pre_release.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto &x = a.pre_release[i], &y = b.pre_release[i];
        const bool xn = is_digits(x), yn = is_digits(y);
        // For "9" and "10" the lengths 1 and 2 decide, giving -1; comparing the texts alone would
        // put "10" first.
        if (xn && yn) {
            // Same digits, no leading zeros: the longer is the larger.
            if (int c = x.size() != y.size() ? sign(x.size(), y.size()) : sign(x, y))
                return c;
        } else if (xn != yn) {
            return xn ? -1 : 1;
        } else if (int c = sign(x, y)) {
            return c;
        }
    }
    return sign(a.pre_release.size(), b.pre_release.size());
}

} // namespace platform::shell::updater

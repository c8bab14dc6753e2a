// regex.hpp - the regexes of syntax definitions, over Oniguruma.
//
// Oniguruma's library also exports the POSIX names regcomp, regexec and regfree. Linked
// as usual, those would stand in for the C library's in the whole process (a GL driver's
// configuration reader calls them when the window opens), and a mix of the two ends in a
// deadlock. So the library is opened on first use with its names kept to itself, and its
// functions are reached through the table in regex.cpp.
#pragma once

#include <oniguruma.h>

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::syntax::detail {

// The groups of one match: byte offsets into the searched text, -1 for a group that did
// not take part.
class MatchRegion {
public:
    MatchRegion();
    ~MatchRegion();
    MatchRegion(const MatchRegion&) = delete;
    MatchRegion& operator=(const MatchRegion&) = delete;

    [[nodiscard]] int groups() const noexcept { return m_region ? m_region->num_regs : 0; }
    [[nodiscard]] std::pair<long, long> group(int i) const noexcept { return {m_region->beg[i], m_region->end[i]}; }
    [[nodiscard]] OnigRegion* raw() noexcept { return m_region; }
    void swap(MatchRegion& other) noexcept { std::swap(m_region, other.m_region); }

private:
    OnigRegion* m_region;
};

class Regex {
public:
    // A pattern in Ruby syntax for UTF-8 text; the error is Oniguruma's message.
    [[nodiscard]] static std::expected<Regex, std::string> compile(std::string_view pattern);

    Regex() = default;
    ~Regex();
    Regex(Regex&& other) noexcept : m_regex(std::exchange(other.m_regex, nullptr)) {}
    Regex& operator=(Regex&& other) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The first match in `text` that starts in [from, text.size()]; `region` holds its
    // groups. False when there is none or the search gives up.
    bool search(std::string_view text, std::size_t from, MatchRegion& region) const;

private:
    regex_t* m_regex = nullptr;
};

// Whether the pattern refers back to groups (\1 to \9) that only a push match can give.
[[nodiscard]] bool has_backrefs(std::string_view pattern) noexcept;

// The pattern with \1 to \9 replaced by the escaped texts of `groups`.
[[nodiscard]] std::string substitute_backrefs(std::string_view pattern, const std::vector<std::string>& groups);

} // namespace platform::syntax::detail

// regex.hpp - Regex: a compiled regular expression and its pattern text.
//
// Matching runs in time linear in the text whatever the pattern (no backtracking), is
// leftmost-first and works on code points; capture groups are numbered from 1. A regex
// travels as a dynamic value of the type `regex`.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/utils/rc.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessary::foundations {

// One match: its byte range and those of the capture groups (none for a group that took
// no part in it).
struct RegexMatch {
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> groups;
};

class Regex {
public:
    // Compiles a pattern, or fails with the compiler's description of the fault.
    [[nodiscard]] static diag::StrResult<Regex> compile(std::string_view pattern);

    // Copies share the compiled automaton.
    Regex(const Regex&) noexcept;
    Regex(Regex&&) noexcept;
    Regex& operator=(const Regex&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    ~Regex();

    [[nodiscard]] std::string_view pattern() const noexcept;
    [[nodiscard]] std::size_t group_count() const noexcept;
    // The leftmost-first match that starts at or after `from` (a character boundary);
    // the text before `from` still counts for anchors and word boundaries.
    [[nodiscard]] std::optional<RegexMatch> find_at(std::string_view text, std::size_t from) const;
    // The non-overlapping matches from left to right; an empty match right where the
    // previous one ended is skipped.
    [[nodiscard]] std::vector<RegexMatch> find_all(std::string_view text, std::size_t limit = SIZE_MAX) const;

    friend bool operator==(const Regex& a, const Regex& b) noexcept { return a.pattern() == b.pattern(); }

private:
    struct Compiled;
    explicit Regex(utils::Rc<Compiled> compiled) noexcept;
    utils::Rc<Compiled> m_compiled;
};

[[nodiscard]] const TypeTable& regex_type() noexcept;
[[nodiscard]] Value regex_value(Regex regex);
// The regex held by a value; none for any other value.
[[nodiscard]] const Regex* value_regex(const Value& value) noexcept;
// "regex(\"...\")".
[[nodiscard]] std::string regex_repr(const Regex& regex);

template <>
struct Cast<Regex> {
    [[nodiscard]] static bool is(const Value& v) noexcept { return value_regex(v) != nullptr; }
    [[nodiscard]] static diag::HintedResult<Regex> cast(Value v) { return *value_regex(v); }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_type(regex_type()); }
};

extern const FuncTable regex_constructor;

} // namespace tessary::foundations

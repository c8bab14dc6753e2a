// dash_pattern.cpp - the named dash patterns and the descriptions of dash inputs.
#include "tessary/foundations/values/dash_pattern.hpp"

namespace tessary::foundations {

namespace detail {

namespace {

// Keeps the table of named dash patterns, looks them up by name and builds the descriptions of
// what a dash input accepts. An empty length marks a dot, whose length is the width of the line
// and so is not known here. The last number of a table entry is how many of its lengths are in
// use, so it must change along with them.
constexpr std::optional<double> dot = std::nullopt;

// Lengths in points; every pattern has phase zero.
constexpr NamedDashPattern dash_pattern_named[] = {
    {"solid", {}, 0},
    {"dotted", {dot, 2.0}, 2},
    {"densely-dotted", {dot, 1.0}, 2},
    {"loosely-dotted", {dot, 4.0}, 2},
    {"dashed", {3.0, 3.0}, 2},
    {"densely-dashed", {3.0, 2.0}, 2},
    {"loosely-dashed", {3.0, 6.0}, 2},
    {"dash-dotted", {3.0, 2.0, dot, 2.0}, 4},
    {"densely-dash-dotted", {3.0, 1.0, dot, 1.0}, 4},
    {"loosely-dash-dotted", {3.0, 4.0, dot, 4.0}, 4},
};

} // namespace

// The span views a constant with static lifetime, so callers may keep it and the pointers from
// find_named_dash_pattern.
std::span<const NamedDashPattern> named_dash_patterns() noexcept { return dash_pattern_named; }

const NamedDashPattern* find_named_dash_pattern(std::string_view name) noexcept
{
    for (const NamedDashPattern& pattern : dash_pattern_named)
        if (pattern.name == name)
            return &pattern;
    // Null means an unknown name; "solid" is found, but with no lengths.
    return nullptr;
}

CastSpec dash_length_input_info(CastSpec length)
{
    return cast_info_union(CastSpec::one_value(Value(Str("dot")), "The width of the stroke's line."),
                           std::move(length));
}

} // namespace detail

CastSpec dash_pattern_input_info()
{
    std::vector<CastSpec> members;
    // The names are listed in table order, so reordering the table also reorders this description.
    for (const auto& pattern : detail::named_dash_patterns())
        members.push_back(CastSpec::one_value(Value(Str(pattern.name)), ""));
    members.push_back(CastSpec::of_kind(ValueKind::Array));
    members.push_back(CastSpec::of_kind(ValueKind::Dictionary));
    return CastSpec::any_of(std::move(members));
}

} // namespace tessary::foundations

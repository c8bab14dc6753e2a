// raw_theme.cpp - scope selectors, the built-in theme and the style of a scope stack.
#include "tessary/text_elements/raw_theme.hpp"

#include "tessary/utils/internal_fault.hpp"
#include "tessary/geometry/color.hpp"

#include <algorithm>

namespace tessary::text {

namespace {

// Parses scope selectors into rules, holds the built-in theme as a table of such rules, and
// computes the colour and font style for a stack of scopes. raw_theme_rule_of splits selector text
// into paths, path_score rates one selector against one stack, and raw_theme_style picks the
// best-rated rule at each depth and lets deeper levels override outer ones. The built-in theme is
// created on the first request and shared by const reference from then on.
std::string_view trim(std::string_view s) noexcept
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The dotted parts of an atom: "markup.heading" has 2.
std::size_t parts(std::string_view atom) noexcept
{
    return static_cast<std::size_t>(std::count(atom.begin(), atom.end(), '.')) + 1;
}

// Matches whole dotted parts only: "markup.heading" matches "markup.heading.tessary" but not
// "markup.headings". The index is in range because the prefix test has passed and the sizes differ
// by then.
bool atom_matches(std::string_view atom, std::string_view scope) noexcept
{
    return scope.starts_with(atom) && (scope.size() == atom.size() || scope[atom.size()] == '.');
}

// Whether the atoms of `path` appear in this order down the stack.
bool path_appears(const std::vector<std::string>& path, std::span<const std::string_view> stack)
{
    std::size_t at = 0;
    // Taking the first scope that fits each atom is enough, since it leaves the most scopes for
    // the atoms after it. An empty path counts as appearing.
    for (const std::string& atom : path) {
        while (at < stack.size() && !atom_matches(atom, stack[at]))
            ++at;
        if (at == stack.size())
            return false;
        // Step past the matched scope so that it cannot serve two atoms.
        ++at;
    }
    return true;
}

// How well `selector` matches `stack` with its last atom at the stack's top: the parts of
// each atom, the last atom first; none when it does not match. Atoms before the last are
// matched greedily from the top down, each as deep as it can be.
std::optional<std::vector<std::size_t>> path_score(const ScopeSelector& selector,
                                                   std::span<const std::string_view> stack)
{
    const std::vector<std::string>& path = selector.path;
    // The emptiness tests must come first, because back() on an empty sequence is undefined.
    if (path.empty() || stack.empty() || !atom_matches(path.back(), stack.back()))
        return std::nullopt;
    // An excluded path rules the selector out wherever it appears in the stack, not only at the
    // top.
    for (const std::vector<std::string>& excluded : selector.excluded)
        if (path_appears(excluded, stack))
            return std::nullopt;
    // "meta.mapping.key.json string.quoted.double.json" scores {4, 4} when both atoms match, and a
    // plain "string" scores {1}.
    std::vector<std::size_t> score{parts(path.back())};
    std::size_t below = stack.size() - 1;  // scopes left for the earlier atoms: [0, below)
    // Counts from the second-last atom down to 0 without wrapping below zero; a path of one atom
    // skips the loop.
    for (std::size_t i = path.size() - 1; i-- > 0;) {
        bool found = false;
        while (below > 0 && !found) {
            // Decrementing before the test leaves `below` at the matched scope, so the next atom
            // looks strictly above it.
            --below;
            found = atom_matches(path[i], stack[below]);
        }
        if (!found)
            return std::nullopt;
        score.push_back(parts(path[i]));
    }
    return score;
}

ThemeColor parse_color(std::string_view text)
{
    const auto color = visualize::parse_hex_color(text);
    if (!color)
        throw utils::InternalFault("a colour of the built-in raw theme does not parse");
    const std::array<float, 4> v = visualize::color_to_vec4(*color);
    return ThemeColor{visualize::unit_to_byte_even(v[0]), visualize::unit_to_byte_even(v[1]),
                      visualize::unit_to_byte_even(v[2]), visualize::unit_to_byte_even(v[3])};
}

} // namespace

// Commas separate alternatives, and inside one a "-" standing alone opens an excluded path.
// "source string - comment - meta" gives the path {source, string} and the exclusions {comment}
// and {meta}. Nothing is rejected here, so text without atoms returns a rule with no selectors.
RawThemeRule raw_theme_rule_of(std::string_view selector)
{
    RawThemeRule rule;
    while (!selector.empty()) {
        const std::size_t comma = selector.find(',');
        ScopeSelector alternative;
        std::vector<std::string>* path = &alternative.path;
        for (std::string_view rest = trim(selector.substr(0, comma)); !rest.empty();) {
            const std::size_t space = rest.find_first_of(" \t");
            const std::string_view atom = trim(rest.substr(0, space));
            // `path` is pointed at the newest exclusion each time, so growth of the vector never
            // leaves it dangling while it is in use. Empty atoms come from repeated blanks and are
            // skipped.
            if (atom == "-")
                path = &alternative.excluded.emplace_back();
            else if (!atom.empty())
                path->emplace_back(atom);
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
        // path_appears holds for an empty path, so an exclusion left empty by a trailing "-" would
        // reject every stack.
        std::erase_if(alternative.excluded, [](const auto& excluded) { return excluded.empty(); });
        // An alternative made only of exclusions has no atom to match at the top and is dropped.
        if (!alternative.path.empty())
            rule.selectors.push_back(std::move(alternative));
        selector = comma == std::string_view::npos ? std::string_view() : selector.substr(comma + 1);
    }
    return rule;
}

// An absent colour or font style means the rule leaves that property as the outer scopes set it.
RawThemeRule theme_rule(std::string_view selector, std::optional<std::string_view> color,
                        std::optional<std::uint8_t> font_style)
{
    RawThemeRule rule = raw_theme_rule_of(selector);
    if (rule.selectors.empty())
        throw utils::InternalFault("a selector of the built-in raw theme is empty");
    if (color)
        rule.foreground = parse_color(*color);
    rule.font_style = font_style;
    return rule;
}

const RawTheme& builtin_raw_theme()
{
    // A function-local static is initialised once even when threads race for it. A fault thrown
    // while building the table surfaces from the first call.
    static const RawTheme theme = [] {
        RawTheme t;
        t.name = "Tessary Light";
        t.author = "The Tessary Project Developers";
        const std::uint8_t bold = theme_bold, italic = theme_italic, underline = theme_underline;
        // Position matters only between equal scores. "constant.character.escape" scores {3} and
        // beats "constant" with {1}, although "constant" comes later.
        t.rules = {
            theme_rule("comment", "#74747c", std::nullopt),
            theme_rule("constant.character.escape", "#1d6c76", std::nullopt),
            theme_rule("markup.bold", std::nullopt, bold),
            theme_rule("markup.italic", std::nullopt, italic),
            theme_rule("markup.underline", std::nullopt, underline),
            theme_rule("markup.raw", "#6b6b6f", std::nullopt),
            theme_rule("string.other.math.tessary", std::nullopt, std::nullopt),
            theme_rule("punctuation.definition.math", "#198810", std::nullopt),
            theme_rule("keyword.operator.math", "#1d6c76", std::nullopt),
            theme_rule("markup.heading, entity.name.section", std::nullopt, bold),
            theme_rule("markup.heading.tessary", std::nullopt, static_cast<std::uint8_t>(bold | underline)),
            theme_rule("punctuation.definition.list", "#8b41b1", std::nullopt),
            theme_rule("markup.list.term", std::nullopt, bold),
            theme_rule("entity.name.label, markup.other.reference", "#1d6c76", std::nullopt),
            theme_rule("keyword, constant.language, variable.language", "#d73948", std::nullopt),
            theme_rule("storage.type, storage.modifier", "#d73948", std::nullopt),
            theme_rule("constant", "#b60157", std::nullopt),
            theme_rule("string", "#198810", std::nullopt),
            theme_rule("entity.name, variable.function, support", "#4b69c6", std::nullopt),
            theme_rule("support.macro", "#16718d", std::nullopt),
            theme_rule("meta.annotation", "#301414", std::nullopt),
            theme_rule("entity.other, meta.interpolation", "#8b41b1", std::nullopt),
            theme_rule("meta.diff.range", "#8b41b1", std::nullopt),
            theme_rule("markup.inserted, meta.diff.header.to-file", "#198810", std::nullopt),
            theme_rule("markup.deleted, meta.diff.header.from-file", "#d73948", std::nullopt),
            theme_rule("meta.mapping.key.json string.quoted.double.json", "#4b69c6", std::nullopt),
            theme_rule("meta.mapping.value.json string.quoted.double.json", "#198810", std::nullopt),
        };
        return t;
    }();
    return theme;
}

ThemeColor raw_theme_foreground(const RawTheme& theme) noexcept
{
    return theme.foreground.value_or(ThemeColor{0, 0, 0, 255});
}

// The stack runs from the outermost scope to the innermost. With the built-in theme,
// "markup.heading.tessary" sets bold and underline, and a "markup.bold" inside it then replaces
// both bits with bold alone, since font styles are overwritten and not merged.
RawPieceStyle raw_theme_style(const RawTheme& theme, std::span<const std::string_view> scopes)
{
    RawPieceStyle style{raw_theme_foreground(theme), 0};
    for (std::size_t level = 1; level <= scopes.size(); ++level) {
        const std::span<const std::string_view> stack = scopes.first(level);
        const RawThemeRule* best = nullptr;
        std::vector<std::size_t> best_score;
        // Scores compare lexicographically, so the innermost atom decides first, and {4, 4} beats
        // {4} because the longer list wins when the shorter is its prefix.
        for (const RawThemeRule& rule : theme.rules)
            for (const ScopeSelector& selector : rule.selectors)
                if (auto score = path_score(selector, stack); score && (!best || *score >= best_score)) {
                    best = &rule;  // a later rule of an equal score wins, as in a style sheet
                    best_score = std::move(*score);
                }
        if (!best)
            continue;
        // A winning rule without a colour still shuts out weaker ones: "string.other.math.tessary"
        // beats "string" and so keeps the colour from outside.
        if (best->foreground)
            style.foreground = *best->foreground;
        if (best->font_style)
            style.font_style = *best->font_style;
    }
    return style;
}

} // namespace tessary::text

// regex.cpp - regular expressions on an automaton engine (linear time, no backtracking).
#include "tessary/foundations/values/regex.hpp"

#include "tessary/foundations/values/graphemes.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <re2/re2.h>

namespace tessary::foundations {

// Compiles patterns with RE2, searches text with them and makes the result available as a dynamic
// value with its own type and constructor. A Regex is a handle to one Compiled object that holds
// the pattern text and the automaton, and copies go through that handle instead of compiling
// again. compile creates the object and hands out a Regex only if RE2 accepted the pattern, so the
// search methods need no check of their own. find_all is a loop over find_at, and both report byte
// offsets into the whole text.
struct Regex::Compiled {
    explicit Compiled(std::string_view text, const RE2::Options& options) : pattern(text), re(pattern, options) {}
    // Must stay declared before re, because members are initialized in declaration order and re is
    // built from this string.
    std::string pattern;
    RE2 re;
};

diag::StrResult<Regex> Regex::compile(std::string_view pattern)
{
    RE2::Options options;
    // A bad pattern is reported through the returned error, so RE2 need not log it too.
    options.set_log_errors(false);
    options.set_encoding(RE2::Options::EncodingUTF8);
    // Room for large alternations, still bounded: a pattern beyond it fails to compile.
    options.set_max_mem(64 << 20);
    auto compiled = utils::Rc<Compiled>::make(pattern, options);
    if (!compiled->re.ok())
        return std::unexpected(Str(compiled->re.error()));
    return Regex(std::move(compiled));
}

// The special members are defaulted here, where Compiled is a complete type.
Regex::Regex(utils::Rc<Compiled> compiled) noexcept : m_compiled(std::move(compiled)) {}
Regex::Regex(const Regex&) noexcept = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(const Regex&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

// The view points into the compiled object and must not outlive it.
std::string_view Regex::pattern() const noexcept { return m_compiled->pattern; }

// Leaves out the whole match, which is why find_at reserves one slot more.
std::size_t Regex::group_count() const noexcept
{
    return static_cast<std::size_t>(m_compiled->re.NumberOfCapturingGroups());
}

// The full text is passed along with a start position instead of a cut-off tail, so anchors and
// word boundaries still see what comes before `from`.
std::optional<RegexMatch> Regex::find_at(std::string_view text, std::size_t from) const
{
    // A start equal to the size is allowed, since an empty match can sit at the very end.
    if (from > text.size())
        return std::nullopt;
    std::size_t groups = group_count();
    std::vector<re2::StringPiece> found(groups + 1);
    if (!m_compiled->re.Match(re2::StringPiece(text.data(), text.size()), from, text.size(), RE2::UNANCHORED,
                              found.data(), static_cast<int>(found.size())))
        return std::nullopt;
    auto offset = [&](const re2::StringPiece& piece) { return static_cast<std::size_t>(piece.data() - text.data()); };
    RegexMatch m;
    m.start = offset(found[0]);
    m.end = m.start + found[0].size();
    m.groups.reserve(groups);
    for (std::size_t g = 1; g <= groups; ++g) {
        // Null data marks a group that took no part, as opposed to one that matched empty text.
        // For `(a)|(b)` on "b", group 1 gets an empty entry and group 2 gets 0 to 1, so entry g -
        // 1 always belongs to group g.
        if (found[g].data() == nullptr)
            m.groups.emplace_back();
        else
            m.groups.emplace_back(std::pair{offset(found[g]), offset(found[g]) + found[g].size()});
    }
    return m;
}

// Collects matches from left to right without overlap, at most `limit` of them. For `a*` on "baac"
// it returns 0-0, 1-3 and 4-4; the empty match at 3 is dropped.
std::vector<RegexMatch> Regex::find_all(std::string_view text, std::size_t limit) const
{
    std::vector<RegexMatch> out;
    std::size_t from = 0;
    std::optional<std::size_t> last_end;
    while (out.size() < limit && from <= text.size()) {
        auto m = find_at(text, from);
        if (!m)
            break;
        if (m->start == m->end) {
            // Step over one code point so that the search moves on.
            from = m->end + (m->end < text.size() ? code_point_length(text, m->end) : 1);
            // An empty match right where the previous match ended is skipped. `from` has already
            // moved on, so the loop still makes progress.
            if (last_end == m->end)
                continue;
        } else {
            from = m->end;
        }
        last_end = m->end;
        out.push_back(std::move(*m));
    }
    return out;
}

// The hooks a Regex needs to live inside a DynValue. The hash covers the pattern text alone, so
// regexes compiled separately from the same text hash alike.
template <>
struct DynTraits<Regex> {
    [[nodiscard]] static const TypeTable& type() noexcept { return regex_type(); }
    static void repr(const Regex& regex, std::string& out) { out += regex_repr(regex); }
    static void debug(const Regex&, std::string& out) { out += regex_type().title; }
    [[nodiscard]] static bool equal(const Regex& a, const Regex& b) noexcept { return a == b; }
    static void hash(const Regex& regex, platform::memo::SipHasher& hasher) { hasher.write_str(regex.pattern()); }
};

Value regex_value(Regex regex) { return Value(DynValue::of(std::move(regex))); }

// The kind is checked before the payload is read, so callers can pass any value and test for null.
const Regex* value_regex(const Value& value) noexcept
{
    return value.is(ValueKind::Dyn) ? value.as_dyn().get<Regex>() : nullptr;
}

std::string regex_repr(const Regex& regex) { return "regex(" + repr_str(regex.pattern()) + ")"; }

namespace {

diag::SourceResult<Value> regex_construct(EngineContext&, Arguments& args)
{
    // The compile error belongs to the pattern's value.
    auto pattern = TESSARY_TRY(args.expect<Spanned<Str>>("regex"));
    // Attaches the argument's span to the plain message from compile.
    Regex regex = TESSARY_TRY(diag::result_at(Regex::compile(pattern.value.view()), pattern.span));
    return regex_value(std::move(regex));
}


constexpr ParamSpec regex_construct_params[] = {
    {"regex", "The regular expression as a string.\n\nMost regex escape sequences just work because they are not "
              "valid string escapes either, but if you need to match on a backslash, escape it twice.",
     &describe_of<Str>, nullptr, true, false, false, true, false}};

} // namespace

const FuncTable regex_constructor{"regex", "Construct", "Create a regular expression from a string.", {},
                                  regex_construct_params, &describe_of<Regex>, &regex_construct};

const TypeTable& regex_type() noexcept
{
    // Built on the first call and kept from then on, so the returned reference stays valid.
    static const TypeTable table{
        "regex", "regex", "Regex",
        "A regular expression.\n\nCan be used as a show rule selector and with string methods like `find`, "
        "`split`, and `replace`.",
        &regex_constructor, &empty_scope};
    return table;
}

} // namespace tessary::foundations

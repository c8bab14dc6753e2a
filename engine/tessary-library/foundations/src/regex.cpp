// regex.cpp - regular expressions on an automaton engine (linear time, no backtracking).
#include "tessary/foundations/regex.hpp"

#include "graphemes.hpp"

#include "tessary/foundations/args_access.hpp"
#include "tessary/foundations/scope.hpp"

#include <re2/re2.h>

namespace tessary::foundations {

// Compiles patterns with RE2, searches text with them and exposes them to scripts. Regex::compile
// builds one constant compiled object that the Regex shares, and find_at runs a single search that
// find_all repeats along the text. Match positions are byte offsets into the searched text. For
// scripts, a Regex travels in a dynamic payload, and the type's constructor turns a string
// argument into such a value.
struct Regex::Compiled {
    explicit Compiled(std::string_view text, const RE2::Options& options) : pattern(text), re(pattern, options) {}
    // Must be declared before re, which is built from this member; members are initialised in
    // declaration order.
    std::string pattern;
    RE2 re;
};

diag::StrResult<Regex> Regex::compile(std::string_view pattern)
{
    RE2::Options options;
    // Keeps RE2 from logging bad patterns, since the error is returned to the caller instead.
    options.set_log_errors(false);
    options.set_encoding(RE2::Options::EncodingUTF8);
    // Room for large alternations, still bounded: a pattern beyond it fails to compile.
    options.set_max_mem(64 << 20);
    auto compiled = std::make_shared<const Compiled>(pattern, options);
    if (!compiled->re.ok())
        return std::unexpected(Str(compiled->re.error()));
    return Regex(std::move(compiled));
}

std::string_view Regex::pattern() const noexcept { return m_compiled->pattern; }

// Does not count the whole match. RE2 gives -1 for an invalid pattern, which the cast would turn
// into a huge number, but compile hands out only patterns that are ok.
std::size_t Regex::group_count() const noexcept
{
    return static_cast<std::size_t>(m_compiled->re.NumberOfCapturingGroups());
}

std::optional<RegexMatch> Regex::find_at(std::string_view text, std::size_t from) const
{
    // A start equal to the text size is allowed, because an empty match can lie at the very end.
    if (from > text.size())
        return std::nullopt;
    std::size_t groups = group_count();
    // Slot 0 receives the whole match and slot g the group g, hence one more than the number of
    // groups.
    std::vector<re2::StringPiece> found(groups + 1);
    // The full text is passed with a start offset, not a cut-off tail, so anchors and word
    // boundaries still see what comes before: ^a does not match in "aa" from offset 1.
    if (!m_compiled->re.Match(re2::StringPiece(text.data(), text.size()), from, text.size(), RE2::UNANCHORED,
                              found.data(), static_cast<int>(found.size())))
        return std::nullopt;
    auto offset = [&](const re2::StringPiece& piece) { return static_cast<std::size_t>(piece.data() - text.data()); };
    RegexMatch m;
    m.start = offset(found[0]);
    m.end = m.start + found[0].size();
    m.groups.reserve(groups);
    for (std::size_t g = 1; g <= groups; ++g) {
        // A null pointer marks a group that took no part, which differs from one that matched
        // nothing. For (a)|b on "b", group 1 gets an empty entry, and later groups keep their
        // index.
        if (found[g].data() == nullptr)
            m.groups.emplace_back();
        else
            m.groups.emplace_back(std::pair{offset(found[g]), offset(found[g]) + found[g].size()});
    }
    return m;
}

// Collects matches that do not overlap, from left to right, up to limit. For a* on "baac" it finds
// 0..0 and 1..3, drops the empty match at 3, and finds 4..4. The start then becomes 5, past the
// text size, which ends the loop.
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
            from = m->end + (m->end < text.size() ? detail::code_point_length(text, m->end) : 1);
            // An empty match right at the end of the previous match is dropped; from has already
            // moved on, so the loop cannot stall.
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

namespace {

class RegexPayload final : public DynPayload {
public:
    explicit RegexPayload(Regex regex) : m_regex(std::move(regex)) {}
    [[nodiscard]] const Regex& regex() const noexcept { return m_regex; }
    [[nodiscard]] const TypeTable& type() const noexcept override { return regex_type(); }
    [[nodiscard]] std::string repr() const override { return regex_repr(m_regex); }
    [[nodiscard]] bool equal(const DynPayload& other) const noexcept override
    {
        const auto* o = dynamic_cast<const RegexPayload*>(&other);
        return o != nullptr && o->m_regex == m_regex;
    }
    // Only the pattern text is hashed; the compiled automaton follows from it.
    void hash(platform::memo::SipHasher& hasher) const override { hasher.write_str(m_regex.pattern()); }

private:
    Regex m_regex;
};

} // namespace

Value regex_value(Regex regex) { return Value(DynValue(std::make_shared<const RegexPayload>(std::move(regex)))); }

// The pointer leads into the payload that the value holds, so it must not be used after that
// payload is gone. It is null for every other value.
const Regex* value_regex(const Value& value) noexcept
{
    if (!value.is(ValueKind::Dyn))
        return nullptr;
    const auto* payload = value.as_dyn().downcast<RegexPayload>();
    return payload != nullptr ? &payload->regex() : nullptr;
}

std::string regex_repr(const Regex& regex) { return "regex(" + repr_str(regex.pattern()) + ")"; }

namespace {

diag::SourceResult<Value> construct(EngineContext&, Arguments& args)
{
    // The compile error belongs to the pattern's argument, so find its span first.
    syntax::Span span = args.span();
    // Named arguments are skipped. If there is no positional one, the span stays that of the whole
    // argument list.
    for (const Arg& arg : args.items())
        if (!arg.name) {
            span = arg.value_span;
            break;
        }
    Str pattern = TESSARY_TRY(args.expect<Str>("regex"));
    // A compile error has no position of its own, so result_at gives it the span found above.
    Regex regex = TESSARY_TRY(diag::result_at(Regex::compile(pattern.view()), span));
    return regex_value(std::move(regex));
}


constexpr ParamSpec construct_params[] = {
    {"regex", "The regular expression as a string.\n\nMost regex escape sequences just work because they are not "
              "valid string escapes either, but if you need to match on a backslash, escape it twice.",
     &describe_of<Str>, nullptr, true, false, false, true, false}};

} // namespace

const FuncTable regex_constructor{"regex", "Construct", "Create a regular expression from a string.", {},
                                  construct_params, &describe_of<Regex>, &construct};

// Linking regex_constructor here is what lets scripts call the type to build a regex.
const TypeTable& regex_type() noexcept
{
    static const TypeTable table{
        "regex", "regex", "Regex",
        "A regular expression.\n\nCan be used as a show rule selector and with string methods like `find`, "
        "`split`, and `replace`.",
        &regex_constructor, &empty_scope};
    return table;
}

} // namespace tessary::foundations

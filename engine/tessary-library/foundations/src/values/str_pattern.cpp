// str_pattern.cpp - the pattern methods of strings.
#include "tessary/foundations/values/str_pattern.hpp"

#include "tessary/foundations/values/graphemes.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/alignment_value.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tessary::foundations {

diag::HintedResult<StrPattern> Cast<StrPattern>::cast(Value v)
{
    if (v.is(ValueKind::Str))
        return StrPattern{v.as_str()};
    return StrPattern{*value_regex(v)};
}

CastSpec Cast<StrPattern>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Str), Cast<Regex>::describe());
}

bool Cast<TrimSide>::is(const Value& v) noexcept { return value_alignment(v).has_value(); }

diag::HintedResult<TrimSide> Cast<TrimSide>::cast(Value v)
{
    layout::Alignment side = *value_alignment(v);
    if (side == layout::Alignment::horizontal(layout::HAlignment::Start))
        return TrimSide::Start;
    if (side == layout::Alignment::horizontal(layout::HAlignment::End))
        return TrimSide::End;
    return std::unexpected(diag::HintedString("expected either `start` or `end`"));
}

CastSpec Cast<TrimSide>::describe() { return CastSpec::of_type(alignment_type()); }

namespace {

std::vector<RegexMatch> plain_matches(std::string_view text, std::string_view pattern, std::size_t limit)
{
    std::vector<RegexMatch> out;
    if (pattern.empty()) {
        // At every character boundary, both ends included.
        for (std::size_t i = 0; out.size() < limit; i += code_point_length(text, i)) {
            out.push_back(RegexMatch{i, i, {}});
            if (i >= text.size())
                break;
        }
        return out;
    }
    for (std::size_t at = text.find(pattern); at != std::string_view::npos && out.size() < limit;
         at = text.find(pattern, at + pattern.size()))
        out.push_back(RegexMatch{at, at + pattern.size(), {}});
    return out;
}

bool is_white(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

// The code point at `i` and the offset after it.
UChar32 next_at(std::string_view text, std::size_t& i)
{
    UChar32 c;
    auto at = static_cast<std::int32_t>(i);
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), at, static_cast<std::int32_t>(text.size()), c);
    i = static_cast<std::size_t>(at);
    return c;
}

// The code point ending at `i` and the offset before it.
UChar32 prev_at(std::string_view text, std::size_t& i)
{
    UChar32 c;
    auto at = static_cast<std::int32_t>(i);
    U8_PREV(reinterpret_cast<const std::uint8_t*>(text.data()), 0, at, c);
    i = static_cast<std::size_t>(at);
    return c;
}

std::string_view trim_white(std::string_view text, bool start, bool end)
{
    std::size_t s = 0, e = text.size();
    while (start && s < e) {
        std::size_t next = s;
        if (!is_white(next_at(text, next)))
            break;
        s = next;
    }
    while (end && e > s) {
        std::size_t before = e;
        if (!is_white(prev_at(text, before)))
            break;
        e = before;
    }
    return text.substr(s, e - s);
}

std::string_view trim_plain(std::string_view text, std::string_view pattern, bool start, bool end, bool repeat)
{
    if (pattern.empty())
        return text;
    if (start)
        while (text.starts_with(pattern)) {
            text.remove_prefix(pattern.size());
            if (!repeat)
                break;
        }
    if (end)
        while (text.ends_with(pattern)) {
            text.remove_suffix(pattern.size());
            if (!repeat)
                break;
        }
    return text;
}

std::string_view trim_regex(std::string_view text, const Regex& regex, bool start, bool end, bool repeat)
{
    std::size_t s = 0, e = text.size();
    std::optional<std::size_t> previous_end;
    for (const RegexMatch& m : regex.find_all(text)) {
        bool consecutive = previous_end == m.start;
        if (start) {
            if (m.start == 0 || consecutive) {
                s = m.end;
                start = repeat;
            } else {
                start = false;
            }
        }
        if (end && (!repeat || !consecutive))
            e = m.start;
        previous_end = m.end;
    }
    if (previous_end && *previous_end < text.size())
        e = text.size();
    return text.substr(s, std::max(s, e) - s);
}

} // namespace

std::vector<RegexMatch> pattern_matches(std::string_view text, const StrPattern& pattern, std::size_t limit)
{
    if (const auto* plain = std::get_if<Str>(&pattern.value))
        return plain_matches(text, plain->view(), limit);
    return std::get<Regex>(pattern.value).find_all(text, limit);
}

Dictionary match_dict(std::string_view text, const RegexMatch& match)
{
    Array captures;
    for (const auto& group : match.groups)
        captures.push(group ? Value(Str(text.substr(group->first, group->second - group->first))) : Value());
    Dictionary dict;
    dict.insert(Str("start"), Value(static_cast<std::int64_t>(match.start)));
    dict.insert(Str("end"), Value(static_cast<std::int64_t>(match.end)));
    dict.insert(Str("text"), Value(Str(text.substr(match.start, match.end - match.start))));
    dict.insert(Str("captures"), Value(std::move(captures)));
    return dict;
}

bool string_ends_with(std::string_view text, const StrPattern& pattern)
{
    if (const auto* plain = std::get_if<Str>(&pattern.value))
        return text.ends_with(plain->view());
    // Matches that overlap an earlier one are tried too: the search restarts one code
    // point after each match's start.
    const Regex& regex = std::get<Regex>(pattern.value);
    std::size_t from = 0;
    while (auto m = regex.find_at(text, from)) {
        if (m->end == text.size())
            return true;
        if (m->start >= text.size())
            return false;
        from = m->start + code_point_length(text, m->start);
    }
    return false;
}

Str string_trim(std::string_view text, const std::optional<StrPattern>& pattern, std::optional<TrimSide> side,
                bool repeat)
{
    bool start = side != TrimSide::End;
    bool end = side != TrimSide::Start;
    if (!pattern)
        return Str(trim_white(text, start, end));
    if (const auto* plain = std::get_if<Str>(&pattern->value))
        return Str(trim_plain(text, plain->view(), start, end, repeat));
    return Str(trim_regex(text, std::get<Regex>(pattern->value), start, end, repeat));
}

std::vector<Str> string_split(std::string_view text, const std::optional<StrPattern>& pattern)
{
    std::vector<Str> out;
    if (!pattern) {
        std::optional<std::size_t> word;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t at = i;
            bool white = is_white(next_at(text, i));
            if (white && word) {
                out.emplace_back(text.substr(*word, at - *word));
                word.reset();
            } else if (!white && !word) {
                word = at;
            }
        }
        if (word)
            out.emplace_back(text.substr(*word));
        return out;
    }
    std::size_t last = 0;
    for (const RegexMatch& m : pattern_matches(text, *pattern)) {
        out.emplace_back(text.substr(last, m.start - last));
        last = m.end;
    }
    out.emplace_back(text.substr(last));
    return out;
}

namespace {

// The replacement of `replace`: a string, or a function of the match dictionary.
struct Replacement {
    std::variant<Str, Func> value;
};

} // namespace

template <>
struct Cast<Replacement> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Str) || v.is(ValueKind::Function);
    }
    [[nodiscard]] static diag::HintedResult<Replacement> cast(Value v)
    {
        if (v.is(ValueKind::Str))
            return Replacement{v.as_str()};
        return Replacement{v.as_func()};
    }
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Function));
    }
};

namespace {

std::optional<RegexMatch> first_match(std::string_view text, const StrPattern& pattern)
{
    auto found = pattern_matches(text, pattern, 1);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

// The methods that take `self` and a pattern and nothing else.
template <Value (*Body)(std::string_view text, const StrPattern& pattern)>
diag::SourceResult<Value> searching(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    StrPattern pattern = TESSARY_TRY(args.expect<StrPattern>("pattern"));
    return Body(self.view(), pattern);
}

Value str_pattern_contains(std::string_view text, const StrPattern& pattern) { return Value(first_match(text, pattern).has_value()); }

Value starts_with(std::string_view text, const StrPattern& pattern)
{
    if (const auto* plain = std::get_if<Str>(&pattern.value))
        return Value(text.starts_with(plain->view()));
    auto m = std::get<Regex>(pattern.value).find_at(text, 0);
    return Value(m && m->start == 0);
}

Value ends_with(std::string_view text, const StrPattern& pattern) { return Value(string_ends_with(text, pattern)); }

Value str_pattern_find(std::string_view text, const StrPattern& pattern)
{
    auto m = first_match(text, pattern);
    return m ? Value(Str(text.substr(m->start, m->end - m->start))) : Value();
}

Value str_pattern_position(std::string_view text, const StrPattern& pattern)
{
    auto m = first_match(text, pattern);
    return m ? Value(static_cast<std::int64_t>(m->start)) : Value();
}

Value match(std::string_view text, const StrPattern& pattern)
{
    auto m = first_match(text, pattern);
    return m ? Value(match_dict(text, *m)) : Value();
}

Value matches(std::string_view text, const StrPattern& pattern)
{
    Array out;
    for (const RegexMatch& m : pattern_matches(text, pattern))
        out.push(Value(match_dict(text, m)));
    return Value(std::move(out));
}

diag::SourceResult<Value> replace(EngineContext& engine, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    StrPattern pattern = TESSARY_TRY(args.expect<StrPattern>("pattern"));
    Replacement replacement = TESSARY_TRY(args.expect<Replacement>("replacement"));
    std::optional<std::uint64_t> count = TESSARY_TRY(args.named<std::uint64_t>("count"));
    std::string_view text = self.view();
    std::string out;
    std::size_t last = 0;
    for (const RegexMatch& m : pattern_matches(text, pattern, count.value_or(SIZE_MAX))) {
        out.append(text.substr(last, m.start - last));
        last = m.end;
        if (const auto* plain = std::get_if<Str>(&replacement.value)) {
            out.append(plain->view());
            continue;
        }
        const Func& func = std::get<Func>(replacement.value);
        Arguments call(func.span());
        call.push_positional(Value(match_dict(text, m)), func.span());
        Value result = TESSARY_TRY(func_call(func, engine, std::move(call)));
        Str piece = TESSARY_TRY(diag::result_at(cast_value<Str>(std::move(result)), func.span()));
        out.append(piece.view());
    }
    out.append(text.substr(last));
    return Value(Str(out));
}

diag::SourceResult<Value> trim(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    std::optional<std::optional<StrPattern>> pattern = TESSARY_TRY(args.eat<std::optional<StrPattern>>());
    std::optional<TrimSide> side = TESSARY_TRY(args.named<TrimSide>("at"));
    bool repeat = TESSARY_TRY(args.named<bool>("repeat")).value_or(true);
    return Value(string_trim(self.view(), pattern ? *pattern : std::nullopt, side, repeat));
}

diag::SourceResult<Value> str_pattern_split(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    std::optional<std::optional<StrPattern>> pattern = TESSARY_TRY(args.eat<std::optional<StrPattern>>());
    Array out;
    for (Str& part : string_split(self.view(), pattern ? *pattern : std::nullopt))
        out.push(Value(std::move(part)));
    return Value(std::move(out));
}

Value str_pattern_none_default() { return Value(); }
Value str_pattern_true_default() { return Value(true); }

constexpr ParamSpec str_pattern_self_param{"self", "", &describe_of<Str>, nullptr, true, false, false, true, false};
constexpr ParamSpec str_pattern_search_params[] = {
    str_pattern_self_param, {"pattern", "The pattern to search for.", &describe_of<StrPattern>, nullptr, true, false, false, true, false}};
constexpr ParamSpec starts_params[] = {
    str_pattern_self_param,
    {"pattern", "The pattern the string might start with.", &describe_of<StrPattern>, nullptr, true, false, false, true, false}};
constexpr ParamSpec ends_params[] = {
    str_pattern_self_param,
    {"pattern", "The pattern the string might end with.", &describe_of<StrPattern>, nullptr, true, false, false, true, false}};
constexpr ParamSpec replace_params[] = {
    str_pattern_self_param,
    {"pattern", "The pattern to search for.", &describe_of<StrPattern>, nullptr, true, false, false, true, false},
    {"replacement", "The string to replace the matches with or a function that gets a\ndictionary for each match and "
                    "can return individual replacement\nstrings.\n\nThe dictionary has the same shape as the one "
                    "returned by `match`.",
     &describe_of<Replacement>, nullptr, true, false, false, true, false},
    {"count", "If given, only the first `count` matches of the pattern are placed.", &describe_of<std::int64_t>, nullptr, false, true,
     false, false, false}};
constexpr ParamSpec trim_params[] = {
    str_pattern_self_param,
    {"pattern", "The pattern to search for. If `{none}`, trims white spaces.", &describe_of<std::optional<StrPattern>>, &str_pattern_none_default,
     true, false, false, false, false},
    {"at", "Can be `{start}` or `{end}` to only trim the start or end of the\nstring. If omitted, both sides are "
           "trimmed.",
     &describe_of<TrimSide>, nullptr, false, true, false, false, false},
    {"repeat", "Whether to repeatedly removes matches of the pattern or just once.\nDefaults to `{true}`.", &describe_of<bool>,
     &str_pattern_true_default, false, true, false, false, false}};
constexpr ParamSpec str_pattern_split_params[] = {
    str_pattern_self_param,
    {"pattern", "The pattern to split at. Defaults to whitespace.", &describe_of<std::optional<StrPattern>>, &str_pattern_none_default, true, false,
     false, false, false}};

const FuncTable contains_fn{"contains", "Contains", "Whether the string contains the specified pattern.", {},
                            str_pattern_search_params, &describe_of<bool>, &searching<&str_pattern_contains>};
const FuncTable starts_with_fn{"starts-with", "Starts With", "Whether the string starts with the specified pattern.",
                               {}, starts_params, &describe_of<bool>, &searching<&starts_with>};
const FuncTable ends_with_fn{"ends-with", "Ends With", "Whether the string ends with the specified pattern.", {},
                             ends_params, &describe_of<bool>, &searching<&ends_with>};
const FuncTable find_fn{"find", "Find",
                        "Searches for the specified pattern in the string and returns the first match as a string or "
                        "`{none}` if there is no match.",
                        {}, str_pattern_search_params, &describe_of<std::optional<Str>>, &searching<&str_pattern_find>};
const FuncTable position_fn{"position", "Position",
                            "Searches for the specified pattern in the string and returns the index of the first "
                            "match as an integer or `{none}` if there is no match.",
                            {}, str_pattern_search_params, &describe_of<std::optional<std::int64_t>>, &searching<&str_pattern_position>};
const FuncTable match_fn{"match", "Match",
                         "Searches for the specified pattern in the string and returns a dictionary with details "
                         "about the first match or `{none}` if there is no match.",
                         {}, str_pattern_search_params, &describe_of<std::optional<Dictionary>>, &searching<&match>};
const FuncTable matches_fn{"matches", "Matches",
                           "Searches for the specified pattern in the string and returns an array of dictionaries "
                           "with details about all matches.",
                           {}, str_pattern_search_params, &describe_of<Array>, &searching<&matches>};
const FuncTable replace_fn{"replace", "Replace", "Replace at most `count` occurrences of the given pattern with a "
                           "replacement string or function (beginning from the start).",
                           {}, replace_params, &describe_of<Str>, &replace};
const FuncTable trim_fn{"trim", "Trim",
                        "Removes matches of a pattern from one or both sides of the string, once or repeatedly and "
                        "returns the resulting string.",
                        {}, trim_params, &describe_of<Str>, &trim};
const FuncTable split_fn{"split", "Split",
                         "Splits a string at matches of a specified pattern and returns an array of the resulting "
                         "parts.",
                         {}, str_pattern_split_params, &describe_of<Array>, &str_pattern_split};

} // namespace

void define_str_pattern_methods(Scope& scope)
{
    for (const FuncTable* f : {&contains_fn, &starts_with_fn, &ends_with_fn, &find_fn, &position_fn, &match_fn,
                               &matches_fn, &replace_fn, &trim_fn, &split_fn})
        scope.define_func(*f);
}

} // namespace tessary::foundations

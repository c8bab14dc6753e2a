// str_type.cpp - the string type: constructor and the text methods.
#include "tessary/foundations/values/str_type.hpp"

#include "tessary/foundations/values/graphemes.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/display.hpp"
#include "tessary/foundations/casts/named_choice.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/str_pattern.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/unicode/utf8.hpp"

#include <fmt/format.h>

#include <unicode/unistr.h>
#include <unicode/unorm2.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

namespace tessary::foundations {

bool Cast<ToStr>::is(const Value& v) noexcept
{
    switch (v.kind()) {
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Decimal:
    case ValueKind::Version:
    case ValueKind::Bytes:
    case ValueKind::Label:
    case ValueKind::Type:
    case ValueKind::Str: return true;
    default: return false;
    }
}

diag::HintedResult<ToStr> Cast<ToStr>::cast(Value v)
{
    switch (v.kind()) {
    case ValueKind::Int: return ToStr{v.as_int(), Str()};
    case ValueKind::Float: return ToStr{std::nullopt, Str(float_to_display_text(v.as_float()))};
    case ValueKind::Version: return ToStr{std::nullopt, Str(version_text(v.as_version()))};
    case ValueKind::Bytes: {
        const Bytes& bytes = v.as_bytes();
        if (const Str* original = bytes.original_str())
            return ToStr{std::nullopt, *original};
        if (validate_utf8(bytes.view()))
            return std::unexpected(diag::HintedString("bytes are not valid utf-8"));
        auto data = bytes.view();
        return ToStr{std::nullopt, Str(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()))};
    }
    case ValueKind::Type: return ToStr{std::nullopt, Str(v.as_type().table->long_name)};
    case ValueKind::Str: return ToStr{std::nullopt, v.as_str()};
    case ValueKind::Label: return ToStr{std::nullopt, Str(label_name(v.as_label()))};
    default:
        return std::unexpected(cast_mismatch<ToStr>(v));
    }
}

CastSpec Cast<ToStr>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Float),
                            CastSpec::of_kind(ValueKind::Decimal), CastSpec::of_kind(ValueKind::Version),
                            CastSpec::of_kind(ValueKind::Bytes), CastSpec::of_kind(ValueKind::Label),
                            CastSpec::of_kind(ValueKind::Type), CastSpec::of_kind(ValueKind::Str)});
}

diag::HintedResult<OneChar> Cast<OneChar>::cast(Value v)
{
    std::string_view text = str_or_symbol_text(v);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 8));
    std::int32_t i = 0;
    UChar32 c = -1;
    if (!text.empty())
        U8_NEXT(bytes, i, length, c);
    if (c < 0 || static_cast<std::size_t>(i) != text.size())
        return std::unexpected(diag::HintedString("expected exactly one character"));
    return OneChar{static_cast<char32_t>(c)};
}

namespace {

std::string str_out_of_bounds(std::int64_t index, std::size_t str_len)
{
    return fmt::format("string index out of bounds (index: {}, len: {})", index, str_len);
}

std::string not_boundary(std::int64_t index) { return fmt::format("string index {} is not a character boundary", index); }

// n + index for a negative index; none below 0 or above n.
std::optional<std::size_t> locate(std::int64_t index, std::size_t n)
{
    std::int64_t resolved = index;
    if (index < 0 && __builtin_add_overflow(static_cast<std::int64_t>(n), index, &resolved))
        return std::nullopt;
    if (resolved < 0 || static_cast<std::uint64_t>(resolved) > n)
        return std::nullopt;
    return static_cast<std::size_t>(resolved);
}

Str sub(std::string_view text, std::size_t from, std::size_t to) { return Str(text.substr(from, to - from)); }

} // namespace

diag::StrResult<std::size_t> string_resolve_index(std::string_view text, std::int64_t index)
{
    auto str_at = locate(index, text.size());
    if (!str_at)
        return std::unexpected(Str(str_out_of_bounds(index, text.size())));
    if (!is_char_boundary(text, *str_at))
        return std::unexpected(Str(not_boundary(index)));
    return *str_at;
}

diag::StrResult<std::optional<Str>> string_at(std::string_view text, std::int64_t index)
{
    auto str_at = locate(index, text.size());
    if (!str_at || *str_at == text.size())
        return std::optional<Str>();
    if (!is_char_boundary(text, *str_at))
        return std::unexpected(Str(not_boundary(index)));
    std::string_view rest = text.substr(*str_at);
    return std::optional<Str>(Str(rest.substr(0, first_grapheme_end(rest))));
}

diag::StrResult<Str> string_slice(std::string_view text, std::int64_t start, std::optional<std::int64_t> end,
                                  std::optional<std::int64_t> count)
{
    std::size_t from = TESSARY_TRY(string_resolve_index(text, start));
    std::int64_t chosen = static_cast<std::int64_t>(text.size());
    if (end) {
        chosen = *end;
    } else if (count) {
        // start + count beyond the range is out of bounds like any other end.
        if (__builtin_add_overflow(static_cast<std::int64_t>(from), *count, &chosen))
            return std::unexpected(Str(str_out_of_bounds(*count, text.size())));
    }
    std::size_t to = TESSARY_TRY(string_resolve_index(text, chosen));
    return sub(text, from, std::max(from, to));
}

std::vector<Str> string_clusters(std::string_view text)
{
    auto bounds = grapheme_boundaries(text);
    std::vector<Str> out;
    out.reserve(bounds.size() - 1);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        out.push_back(sub(text, bounds[i], bounds[i + 1]));
    return out;
}

std::vector<Str> string_codepoints(std::string_view text)
{
    std::vector<Str> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = code_point_length(text, i);
        out.push_back(sub(text, i, i + n));
        i += n;
    }
    return out;
}

diag::StrResult<Str> string_from_unicode(std::uint32_t value)
{
    if (value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return std::unexpected(Str(fmt::format("{:#x} is not a valid codepoint", value)));
    char buffer[4];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), length, static_cast<UChar32>(value));
    return Str(std::string_view(buffer, static_cast<std::size_t>(length)));
}

Str string_normalize(std::string_view text, NormalForm form)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = nullptr;
    switch (form) {
    case NormalForm::Nfc: normalizer = unorm2_getNFCInstance(&status); break;
    case NormalForm::Nfd: normalizer = unorm2_getNFDInstance(&status); break;
    case NormalForm::Nfkc: normalizer = unorm2_getNFKCInstance(&status); break;
    case NormalForm::Nfkd: normalizer = unorm2_getNFKDInstance(&status); break;
    }
    if (normalizer == nullptr || U_FAILURE(status))
        throw utils::InternalFault("the normalization data is missing");
    // Through UTF-16 and the C interface: a program that loads ICU at its first call may
    // hold none of ICU's sink classes.
    const icu::UnicodeString units
        = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::u16string normal(static_cast<std::size_t>(units.length()), u'\0');
    std::int32_t length = 0;
    for (;;) {
        status = U_ZERO_ERROR;
        length = unorm2_normalize(normalizer, units.getBuffer(), units.length(), normal.data(),
                                  static_cast<std::int32_t>(normal.size()), &status);
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        normal.resize(static_cast<std::size_t>(length));
    }
    if (U_FAILURE(status))
        throw utils::InternalFault("the normalization data is missing");
    normal.resize(static_cast<std::size_t>(length));
    std::string out;
    out.reserve(text.size());
    platform::unicode::append_utf8(normal, out);
    return Str(out);
}

Str string_rev(std::string_view text)
{
    auto bounds = grapheme_boundaries(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = bounds.size() - 1; i > 0; --i)
        out.append(text.substr(bounds[i - 1], bounds[i] - bounds[i - 1]));
    return Str(out);
}

template <>
struct ChoiceTable<NormalForm> {
    static constexpr std::array<Choice<NormalForm>, 4> choices{{
        {"nfc", "Canonical composition where e.g. accented letters are turned into a\nsingle Unicode codepoint.",
         NormalForm::Nfc},
        {"nfd", "Canonical decomposition where e.g. accented letters are split into a\nseparate base and diacritic.",
         NormalForm::Nfd},
        {"nfkc", "Like NFC, but using the Unicode compatibility decompositions.", NormalForm::Nfkc},
        {"nfkd", "Like NFD, but using the Unicode compatibility decompositions.", NormalForm::Nfkd},
    }};
};

namespace {

Array array_of(std::vector<Str> items)
{
    Array out;
    for (auto& item : items)
        out.push(Value(std::move(item)));
    return out;
}

diag::SourceResult<Value> str_construct(EngineContext&, Arguments& args)
{
    ToStr value = TESSARY_TRY(args.expect<ToStr>("value"));
    auto [base, base_span] = TESSARY_TRY(args.named<Spanned<std::int64_t>>("base"))
                                 .value_or(Spanned<std::int64_t>{10, args.span()});
    if (value.integer) {
        if (base < 2 || base > 36)
            return std::unexpected(diag::error_at(base_span, Str("base must be between 2 and 36")));
        return Value(Str(int_to_text(*value.integer, static_cast<unsigned>(base))));
    }
    if (base != 10)
        return std::unexpected(diag::error_at(base_span, Str("base is only supported for integers")));
    return Value(std::move(value.text));
}

diag::SourceResult<Value> str_len(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    return Value(static_cast<std::int64_t>(self.size()));
}

// first and last: one end's cluster, or the default for the empty string.
template <bool First>
diag::SourceResult<Value> end_cluster(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    std::optional<Str> fallback = TESSARY_TRY(args.named<Str>("default"));
    std::string_view text = self.view();
    if (text.empty()) {
        if (fallback)
            return Value(std::move(*fallback));
        return std::unexpected(diag::error_at(span, Str("string is empty")));
    }
    if constexpr (First)
        return Value(Str(text.substr(0, first_grapheme_end(text))));
    else
        return Value(Str(text.substr(last_grapheme_start(text))));
}

diag::SourceResult<Value> str_at(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    std::int64_t index = TESSARY_TRY(args.expect<std::int64_t>("index"));
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    std::optional<Str> cluster = TESSARY_TRY(diag::result_at(string_at(self.view(), index), span));
    if (cluster)
        return Value(std::move(*cluster));
    if (fallback)
        return std::move(*fallback);
    return std::unexpected(diag::error_at(
        span, Str("no default value was specified and " + str_out_of_bounds(index, self.size()))));
}

diag::SourceResult<Value> str_slice(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    std::int64_t start = TESSARY_TRY(args.expect<std::int64_t>("start"));
    // An explicit none for `end` counts as absent.
    std::optional<std::optional<std::int64_t>> end = TESSARY_TRY(args.eat<std::optional<std::int64_t>>());
    std::optional<std::int64_t> count = TESSARY_TRY(args.named<std::int64_t>("count"));
    Str out = TESSARY_TRY(diag::result_at(string_slice(self.view(), start, end ? *end : std::nullopt, count), span));
    return Value(std::move(out));
}

diag::SourceResult<Value> clusters(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    return Value(array_of(string_clusters(self.view())));
}

diag::SourceResult<Value> codepoints(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    return Value(array_of(string_codepoints(self.view())));
}

diag::SourceResult<Value> to_unicode(EngineContext&, Arguments& args)
{
    OneChar c = TESSARY_TRY(args.expect<OneChar>("character"));
    return Value(static_cast<std::int64_t>(c.value));
}

diag::SourceResult<Value> from_unicode(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    std::uint32_t value = TESSARY_TRY(args.expect<std::uint32_t>("value"));
    Str out = TESSARY_TRY(diag::result_at(string_from_unicode(value), span));
    return Value(std::move(out));
}

diag::SourceResult<Value> normalize(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    NormalForm form = TESSARY_TRY(args.named<NormalForm>("form")).value_or(NormalForm::Nfc);
    return Value(string_normalize(self.view(), form));
}

diag::SourceResult<Value> str_rev(EngineContext&, Arguments& args)
{
    Str self = TESSARY_TRY(args.expect<Str>("self"));
    return Value(string_rev(self.view()));
}

CastSpec str_or_any() { return cast_info_union(describe_of<Str>(), describe_of<Value>()); }
Value str_none_default() { return Value(); }
Value ten_default() { return Value(10); }
Value nfc_default() { return Value("nfc"); }

constexpr ParamSpec str_self_param{"self", "", &describe_of<Str>, nullptr, true, false, false, true, false};
constexpr ParamSpec str_self_only[] = {str_self_param};
constexpr ParamSpec str_construct_params[] = {
    {"value", "The value that should be converted to a string.", &describe_of<ToStr>, nullptr, true, false, false,
     true, false},
    {"base", "The base (radix) to display integers in, between 2 and 36.", &describe_of<std::int64_t>, &ten_default, false, true, false,
     false, false}};
constexpr ParamSpec first_params[] = {
    str_self_param,
    {"default", "A default value to return if the string is empty.", &describe_of<Str>, nullptr, false, true, false, false,
     false}};
constexpr ParamSpec str_at_params[] = {
    str_self_param,
    {"index", "The byte index. If negative, indexes from the back.", &describe_of<std::int64_t>, nullptr, true, false, false, true,
     false},
    {"default", "A default value to return if the index is out of bounds.", &describe_of<Value>, nullptr, false, true, false,
     false, false}};
constexpr ParamSpec str_slice_params[] = {
    str_self_param,
    {"start", "The start byte index (inclusive). If negative, indexes from the\nback.", &describe_of<std::int64_t>, nullptr, true, false,
     false, true, false},
    {"end", "The end byte index (exclusive). If omitted, the whole slice until\nthe end of the string is extracted. "
            "If negative, indexes from the back.",
     &describe_of<std::optional<std::int64_t>>, &str_none_default, true, false, false, false, false},
    {"count", "The number of bytes to extract. This is equivalent to passing\n`start + count` as the `end` position. "
              "Mutually exclusive with `end`.",
     &describe_of<std::int64_t>, nullptr, false, true, false, false, false}};
constexpr ParamSpec to_unicode_params[] = {{"character", "The character that should be converted.",
                                            &describe_of<OneChar>, nullptr, true, false, false, true, false}};
constexpr ParamSpec from_unicode_params[] = {{"value", "The code point that should be converted.", &describe_of<std::int64_t>, nullptr,
                                              true, false, false, true, false}};
constexpr ParamSpec normalize_params[] = {
    str_self_param,
    {"form", "The Unicode normalization form to use.", &describe_of<NormalForm>, &nfc_default, false, true, false,
     false, false}};

const FuncTable len_fn{"len", "Length", "The length of the string in UTF-8 encoded bytes.", {}, str_self_only, &describe_of<std::int64_t>,
                       &str_len};
const FuncTable first_fn{"first", "First",
                         "Extracts the first grapheme cluster of the string.\n\nReturns the provided default value if "
                         "the string is empty or fails with an error if no default value was specified.",
                         {}, first_params, &describe_of<Str>, &end_cluster<true>};
const FuncTable last_fn{"last", "Last",
                        "Extracts the last grapheme cluster of the string.\n\nReturns the provided default value if "
                        "the string is empty or fails with an error if no default value was specified.",
                        {}, first_params, &describe_of<Str>, &end_cluster<false>};
const FuncTable at_fn{"at", "At",
                      "Extracts the first grapheme cluster after the specified index. Returns the default value if "
                      "the index is out of bounds or fails with an error if no default value was specified.",
                      {}, str_at_params, &str_or_any, &str_at};
const FuncTable slice_fn{"slice", "Slice",
                         "Extracts a substring of the string. Fails with an error if the start or end index is out of "
                         "bounds.",
                         {}, str_slice_params, &describe_of<Str>, &str_slice};
const FuncTable clusters_fn{"clusters", "Clusters",
                            "Returns the grapheme clusters of the string as an array of substrings.", {}, str_self_only,
                            &describe_of<Array>, &clusters};
const FuncTable codepoints_fn{"codepoints", "Codepoints",
                              "Returns the Unicode codepoints of the string as an array of substrings.", {}, str_self_only,
                              &describe_of<Array>, &codepoints};
const FuncTable to_unicode_fn{"to-unicode", "To Unicode",
                              "Converts a character into its corresponding code point.", {}, to_unicode_params,
                              &describe_of<std::int64_t>, &to_unicode};
const FuncTable from_unicode_fn{"from-unicode", "From Unicode",
                                "Converts a unicode code point into its corresponding string.", {},
                                from_unicode_params, &describe_of<Str>, &from_unicode};
const FuncTable normalize_fn{"normalize", "Normalize",
                             "Normalizes the string to the given Unicode normal form.\n\nThis is useful when "
                             "manipulating strings containing Unicode combining characters.",
                             {}, normalize_params, &describe_of<Str>, &normalize};
const FuncTable rev_fn{"rev", "Reverse", "Reverses the grapheme clusters of the string.", {}, str_self_only, &describe_of<Str>,
                       &str_rev};

} // namespace

const FuncTable str_constructor{
    "str", "Construct",
    "Converts a value to a string.\n\n- Integers are formatted in base 10. This can be overridden with the optional "
    "`base` parameter.\n- Floats are formatted in base 10 and never in exponential notation.\n- Negative integers "
    "and floats are formatted with the Unicode minus sign (\"\u2212\" U+2212) instead of the ASCII minus sign "
    "(\"-\" U+002D).\n- From labels the name is extracted.\n- Bytes are decoded as UTF-8.",
    {}, str_construct_params, &describe_of<Str>, &str_construct};

const Scope& str_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        for (const FuncTable* f : {&len_fn, &first_fn, &last_fn, &at_fn, &slice_fn, &clusters_fn, &codepoints_fn,
                                   &to_unicode_fn, &from_unicode_fn, &normalize_fn})
            s.define_func(*f);
        define_str_pattern_methods(s);
        s.define_func(rev_fn);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations

// text_props.cpp - casts, read-back forms and folds of the text properties.
#include "tessary/text_elements/text_props.hpp"

#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/values/regex.hpp"
#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/tiling.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary::text {

namespace fnd = foundations;

// Symbols pass wherever a property takes text; str_or_symbol_text then reads either kind.
bool is_str_like(const fnd::Value& v) noexcept { return v.is(fnd::ValueKind::Str) || v.is(fnd::ValueKind::Symbol); }

using fnd::CastSpec;
using fnd::Value;
using fnd::ValueKind;

namespace {

// Call it only with a failed result, as it reads the error without a test.
diag::HintedString missing_or_extra(diag::StrResult<void> failure) { return diag::HintedString(failure.error()); }

// --- the shape of a coverage pattern ---
//
// A pattern covers characters one at a time, so only a pattern that is one item as a
// whole is taken: a literal character, the dot, a Unicode property class, a Perl class
// or a bracketed class. A repeated item, two letters, an alternation, a group, an anchor
// or nothing at all are refused, even though their parts would do alone.

std::size_t utf8_length(unsigned char lead) noexcept
{
    // Gives the length that a lead byte announces, for example 2 for 0xC3. It does not check the
    // bytes that follow, so it expects the start of a well-formed character.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The end of a bracketed class starting at `at` ('['); npos when it does not close.
std::size_t class_end(std::string_view p, std::size_t at) noexcept
{
    // Walks the class by hand to find the bracket that really closes it. In "[^]]" the caret moves
    // i to 2, the literal ']' moves it to 3, and the ']' there closes the class, giving 4.
    std::size_t i = at + 1;
    if (i < p.size() && p[i] == '^')
        ++i;
    // A ']' first in the class is a literal.
    if (i < p.size() && p[i] == ']')
        ++i;
    while (i < p.size()) {
        // Skips the escaped character too, so the first ']' in "[\]]" doesn't close the class. A
        // backslash at the very end moves i past the text, which ends the loop with npos.
        if (p[i] == '\\') {
            i += 2;
            continue;
        }
        // A named class has a ']' of its own that must not close the outer one. In "[[:alpha:]]"
        // the ":]" is found at 8, i jumps to 10, and the last ']' gives 11, the whole length.
        if (p[i] == '[' && i + 1 < p.size() && p[i + 1] == ':') {
            const std::size_t close = p.find(":]", i + 2);
            if (close == std::string_view::npos)
                return std::string_view::npos;
            i = close + 2;
            continue;
        }
        if (p[i] == ']')
            return i + 1;
        ++i;
    }
    return std::string_view::npos;
}

// The end of the escape at `at` ('\\') when it stands for one character or a class of
// them; npos for an anchor or a malformed escape.
std::size_t escape_end(std::string_view p, std::size_t at) noexcept
{
    // A lone backslash at the end escapes nothing.
    if (at + 1 >= p.size())
        return std::string_view::npos;
    const char c = p[at + 1];
    switch (c) {
    case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
    case 'n': case 't': case 'r': case 'f': case 'v': case 'a':
        return at + 2;
    // Either a braced name, as in \p{Greek}, or a single letter, as in \pL, which ends 3 bytes
    // after the backslash.
    case 'p': case 'P':
        if (at + 2 < p.size() && p[at + 2] == '{') {
            const std::size_t close = p.find('}', at + 3);
            // An unclosed brace passes npos on as it is, since adding 1 would wrap it to 0.
            return close == std::string_view::npos ? close : close + 1;
        }
        return at + 3 <= p.size() ? at + 3 : std::string_view::npos;
    case 'x':
        if (at + 2 < p.size() && p[at + 2] == '{') {
            const std::size_t close = p.find('}', at + 3);
            return close == std::string_view::npos ? close : close + 1;
        }
        // Without braces the escape takes two more bytes, as in \x41, and must not run past the
        // end of the pattern.
        return at + 4 <= p.size() ? at + 4 : std::string_view::npos;
    default:
        // An escaped punctuation character is that character; letters and digits are
        // anchors (\A, \b, \z), back-references or unknown escapes.
        if (static_cast<unsigned char>(c) < 0x80 && !std::isalnum(static_cast<unsigned char>(c)))
            return at + 2;
        return std::string_view::npos;
    }
}

// Measures the first item and asks whether it reaches the end of the pattern. "a+" gives 1 of 2
// bytes and is refused, "\p{L}" gives 5 of 5 and is taken. An item that doesn't close gives npos,
// which never equals the size.
bool is_single_item(std::string_view p) noexcept
{
    if (p.empty())
        return false;
    std::size_t end = 0;
    switch (p[0]) {
    case '[': end = class_end(p, 0); break;
    case '\\': end = escape_end(p, 0); break;
    // These have a meaning of their own at the start of a pattern and don't stand for a character.
    // The dot isn't among them: it falls to the default case as one byte.
    case '^': case '$': case '|': case '(': case ')': case '*': case '+': case '?': case '{': case '}':
        return false;
    default: end = utf8_length(static_cast<unsigned char>(p[0])); break;
    }
    return end == p.size();
}

// Describes what `covers` accepts, for the error message. It is built on first use and then
// shared, so the reference stays valid.
const CastSpec& covers_info()
{
    static const CastSpec info = fnd::cast_info_union(
        CastSpec::one_value(Value(fnd::Str("latin-in-cjk")),
                            "Covers all codepoints except those used both in Latin and CJK fonts."),
        CastSpec::of_type(fnd::regex_type()));
    return info;
}

// The thousandths of a ratio held to 50%..200%, truncated.
std::uint16_t stretch_thousandths(double r) noexcept
{
    // A ratio can be NaN (`float.nan * 1%`): it stretches nothing. An infinite one is
    // held like any other.
    const double held = std::isnan(r) ? 1000.0 : std::clamp(r, 0.5, 2.0) * 1000.0;
    // The value lies between 500 and 2000, so it fits 16 bits: 30% is held to 500, 300% to 2000.
    // NaN had to be sorted out beforehand, since clamp would pass it through and converting it to
    // an integer is undefined.
    return static_cast<std::uint16_t>(std::trunc(held));
}

// Keeps infinities and NaN out of the sizes that text_size_fold computes.
double finite_or_zero(double x) noexcept { return std::isfinite(x) ? x : 0.0; }

// Whether the bytes are well-formed UTF-8 (overlong forms and surrogates refused).
bool is_valid_utf8(std::string_view s) noexcept
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The length by lead byte, with 0 for a byte that can't start a character: a continuation
        // byte, 0xC0 and 0xC1, which would only begin overlong forms, and 0xF5 upwards, which lies
        // beyond the last code point.
        std::size_t n = b < 0x80 ? 1 : (b >= 0xC2 && b < 0xE0) ? 2 : (b >= 0xE0 && b < 0xF0) ? 3 : (b >= 0xF0 && b < 0xF5) ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        std::uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length, indexed by that length. E0 80 80 decodes
        // to 0, which is below 0x800, and is refused as overlong.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

} // namespace

// --- casts ---

diag::HintedResult<FontCovers> cast_font_covers(Value value)
{
    // Just this one string is known. Any other string goes on to the error at the end, which lists
    // what would be accepted.
    if (value.is(ValueKind::Str) && value.as_str().view() == "latin-in-cjk")
        return FontCovers::latin_in_cjk();
    if (const fnd::Regex* regex = fnd::value_regex(value)) {
        if (!is_single_item(regex->pattern()))
            return std::unexpected(diag::HintedString("coverage regex may only use dot, letters, and character classes",
                                                      {"the regex is applied to each letter individually"}));
        return FontCovers::matching(*regex);
    }
    return std::unexpected(fnd::cast_info_error(covers_info(), value));
}

// Takes a plain name, or a dictionary with a required "name" and an optional "covers".
diag::HintedResult<FontFamily> cast_font_family(Value value)
{
    if (is_str_like(value))
        return font_family_new(fnd::str_or_symbol_text(value));
    if (!value.is(ValueKind::Dictionary))
        return std::unexpected(fnd::cast_info_error(
            fnd::cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Dictionary)), value));
    // A copy, since taking the keys out needs a mutable dictionary.
    fnd::Dictionary dict = value.as_dict();
    auto name = fnd::dict_extract(dict, "name");
    if (!name)
        return std::unexpected(diag::HintedString(name.error()));
    if (!is_str_like(*name))
        return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Str), *name));
    std::optional<FontCovers> covers;
    // Asking first keeps a family without "covers" apart from one with a bad value: the first
    // covers every character, the second is an error. It also means the extraction below finds its
    // key.
    if (dict.contains("covers")) {
        auto taken = fnd::dict_extract(dict, "covers");
        covers = TESSARY_TRY(cast_font_covers(std::move(*taken)));
    }
    static constexpr std::string_view valid[] = {"name", "covers"};
    // Runs once both known keys are taken, so whatever remains is unexpected.
    if (auto done = fnd::dict_finish(dict, valid); !done)
        return std::unexpected(missing_or_extra(std::move(done)));
    // A view into `name`, which therefore has to live until the family is built.
    const std::string_view text = fnd::str_or_symbol_text(*name);
    return covers ? font_family_with_covers(text, std::move(*covers)) : font_family_new(text);
}

// A single family, given as text or as a dictionary, becomes a list of one. An array keeps its
// order, and the first item that fails ends the cast with its error.
diag::HintedResult<FontList> cast_font_list(Value value)
{
    if (!value.is(ValueKind::Array)) {
        if (!is_str_like(value) && !value.is(ValueKind::Dictionary))
            return std::unexpected(fnd::cast_info_error(fnd::text_casts::font_list_info(), value));
        FontList list;
        list.families.push_back(TESSARY_TRY(cast_font_family(std::move(value))));
        return list;
    }
    const fnd::Array& items = value.as_array();
    // An empty array is refused here, so no cast yields a list without families.
    if (items.empty())
        return std::unexpected(diag::HintedString("font fallback list must not be empty"));
    FontList list;
    list.families.reserve(items.size());
    for (const Value& item : items.items())
        list.families.push_back(TESSARY_TRY(cast_font_family(item)));
    return list;
}

FontStretch font_stretch_of(layout::Ratio ratio) noexcept { return FontStretch{stretch_thousandths(ratio.value)}; }

// Reads the value as text without testing its kind; script_cast gets here after script_is has let
// through only auto, strings and symbols.
diag::HintedResult<WritingScript> cast_writing_script(Value value)
{
    const std::string_view text = fnd::str_or_symbol_text(value);
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // The size is in bytes, and the ASCII test is what makes that the number of characters. It
    // doesn't check that the code exists or that it is made of letters.
    if (text.size() < 3 || text.size() > 4 || !ascii)
        return std::unexpected(diag::HintedString("expected three or four letter script code (ISO 15924 or 'math')"));
    WritingScript script;
    // Stored in lower case, so "Latn" and "latn" become the same script; len tells three-letter
    // codes from four-letter ones.
    for (std::size_t i = 0; i < text.size(); ++i)
        script.bytes[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    script.len = static_cast<std::uint8_t>(text.size());
    return script;
}

diag::HintedResult<Costs> cast_costs(Value value)
{
    if (!value.is(ValueKind::Dictionary))
        return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Dictionary), value));
    fnd::Dictionary dict = value.as_dict();
    Costs costs;
    // Pairs each key with the field it fills. A new cost needs an entry here, in `valid` below, in
    // costs_value and in costs_fold.
    const std::pair<std::string_view, std::optional<layout::Ratio>*> keys[] = {
        {"hyphenation", &costs.hyphenation}, {"runt", &costs.runt}, {"widow", &costs.widow}, {"orphan", &costs.orphan}};
    for (const auto& [key, slot] : keys) {
        // A missing key leaves its cost unset, which lets costs_fold take it from the outer
        // styles.
        if (!dict.contains(key))
            continue;
        Value given = *fnd::dict_extract(dict, key);
        *slot = TESSARY_TRY(fnd::cast_value<layout::Ratio>(std::move(given)));
    }
    static constexpr std::string_view valid[] = {"hyphenation", "runt", "widow", "orphan"};
    if (auto done = fnd::dict_finish(dict, valid); !done)
        return std::unexpected(missing_or_extra(std::move(done)));
    return costs;
}

diag::HintedResult<StylisticSets> cast_stylistic_sets(Value value)
{
    // Turns a set's number into its bit: set 3 gives 1 << 3 = 8, and bit 0 stays unused. The range
    // is checked before the shift, because shifting 32 bits by a negative or too large number is
    // undefined.
    auto one = [](const Value& v) -> diag::HintedResult<std::uint32_t> {
        if (!v.is(ValueKind::Int))
            return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Int), v));
        const std::int64_t n = v.as_int();
        if (n < 1 || n > 20)
            return std::unexpected(diag::HintedString("stylistic set must be between 1 and 20"));
        return std::uint32_t{1} << n;
    };
    if (value.is(ValueKind::None))
        return StylisticSets{};
    if (value.is(ValueKind::Int))
        return StylisticSets{TESSARY_TRY(one(value))};
    if (!value.is(ValueKind::Array))
        return std::unexpected(fnd::cast_info_error(fnd::text_casts::stylistic_sets_info(), value));
    StylisticSets sets;
    // Joining with OR makes order and repetition irrelevant: 1, 3, 3 gives 2 | 8 | 8 = 10.
    for (const Value& item : value.as_array().items())
        sets.bits |= TESSARY_TRY(one(item));
    return sets;
}

// An array switches each named feature on with the value 1, while a dictionary gives each feature
// its own number. Both keep the order in which the features were written.
diag::HintedResult<FontFeatures> cast_font_features(Value value)
{
    FontFeatures features;
    if (value.is(ValueKind::Array)) {
        for (const Value& item : value.as_array().items()) {
            if (!is_str_like(item))
                return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Str), item));
            features.pairs.push_back({feature_tag(fnd::str_or_symbol_text(item)), 1});
        }
        return features;
    }
    if (!value.is(ValueKind::Dictionary))
        return std::unexpected(fnd::cast_info_error(fnd::text_casts::features_info(), value));
    const fnd::Dictionary& dict = value.as_dict();
    for (std::size_t i = 0; i < dict.size(); ++i) {
        const Value& given = dict.value_at(i);
        if (!given.is(ValueKind::Int))
            return std::unexpected(fnd::cast_info_error(CastSpec::of_kind(ValueKind::Int), given));
        const std::int64_t n = given.as_int();
        // Both limits are tested on the 64-bit number, before the cast to 32 bits could wrap it:
        // 4294967296 would otherwise become 0.
        if (n < 0)
            return std::unexpected(diag::HintedString("number must be at least zero"));
        if (n > std::int64_t{std::numeric_limits<std::uint32_t>::max()})
            return std::unexpected(diag::HintedString("number too large"));
        features.pairs.push_back({feature_tag(dict.key_at(i).view()), static_cast<std::uint32_t>(n)});
    }
    return features;
}

// --- read-back forms ---

Value font_list_value(const FontList& list)
{
    // One family reads back as a bare string, several as an array. Only names are given, so
    // coverage is lost here, and the hash of a font list has to add it separately.
    if (list.families.size() == 1)
        return Value(fnd::Str(list.families.front().name));
    fnd::Array names;
    for (const FontFamily& family : list.families)
        names.push(Value(fnd::Str(family.name)));
    return Value(std::move(names));
}

// A weight with a name reads back as that name, any other as its number.
Value text_weight_value(TextWeight weight)
{
    for (const auto& named : text_weight_names)
        if (named.value == weight.value)
            return Value(fnd::Str(named.name));
    return Value(std::int64_t{weight.value});
}

Value costs_value(const Costs& costs)
{
    fnd::Dictionary dict;
    const std::pair<const char*, std::optional<layout::Ratio>> keys[] = {
        {"hyphenation", costs.hyphenation}, {"runt", costs.runt}, {"widow", costs.widow}, {"orphan", costs.orphan}};
    // An unset cost reads back as 100%. The stored field stays unset and can still be filled by
    // costs_fold.
    for (const auto& [key, cost] : keys)
        dict.insert(fnd::Str(key), Value(cost.value_or(layout::Ratio{1.0})));
    return Value(std::move(dict));
}

Value stylistic_sets_value(StylisticSets sets)
{
    fnd::Array numbers;
    // Reads the bits back in rising order, whatever order they were given in: 10 gives the array
    // 1, 3. The bounds match the range that cast_stylistic_sets accepts.
    for (std::int64_t n = 1; n <= 20; ++n)
        if ((sets.bits >> n) & 1U)
            numbers.push(Value(n));
    return Value(std::move(numbers));
}

Value font_features_value(const FontFeatures& features)
{
    fnd::Dictionary dict;
    for (const FontFeature& pair : features.pairs) {
        std::string key(4, ' ');
        // Unpacks the tag from its highest byte down, with shifts of 24, 16, 8 and 0, so the
        // characters come out in reading order.
        for (std::size_t i = 0; i < 4; ++i)
            key[i] = static_cast<char>((pair.tag >> (24 - 8 * i)) & 0xFF);
        // The four bytes come out of a number and need not form UTF-8, so they are tested before
        // they become a string value.
        dict.insert(fnd::Str(is_valid_utf8(key) ? key : std::string()), Value(std::int64_t{pair.value}));
    }
    return Value(std::move(dict));
}

// A named metric wins over the length; edge_cast sets only one of the two.
template <typename Metric>
Value edge_value(const EdgeSetting<Metric>& edge)
{
    if (edge.metric)
        return Value(fnd::Str(fnd::choice_name(*edge.metric)));
    return Value(edge.length);
}
// The template's body is in this file, so other files can link only against the metrics
// instantiated here.
template Value edge_value(const EdgeSetting<TopMetric>&);
template Value edge_value(const EdgeSetting<BottomMetric>&);

// --- folds ---

TextSize text_size_fold(TextSize inner, TextSize outer) noexcept
{
    // The inner size's em part is measured in the outer size: 1.5em + 2pt inside 10pt gives 2 +
    // 1.5 * 10 = 17pt and no em. If the outer size still has an em part of its own, that is scaled
    // by the same factor and kept.
    const double e = inner.length.em.get();
    // The product is checked before it is added, so an em part that overflows or gives NaN counts
    // as 0 and doesn't take the absolute part with it. The sum is checked again in the return.
    const double abs = inner.length.abs.to_raw() + finite_or_zero(e * outer.length.abs.to_raw());
    const double em = finite_or_zero(e * outer.length.em.get());
    return TextSize{layout::Length{layout::AbsLength::raw(finite_or_zero(abs)), layout::Em(em)}};
}

Costs costs_fold(Costs inner, Costs outer) noexcept
{
    // Each cost is chosen alone, and by whether it is set, not by its size: an inner 0% still
    // overrides an outer 100%.
    return Costs{inner.hyphenation ? inner.hyphenation : outer.hyphenation, inner.runt ? inner.runt : outer.runt,
                 inner.widow ? inner.widow : outer.widow, inner.orphan ? inner.orphan : outer.orphan};
}

FontFeatures font_features_fold(FontFeatures inner, FontFeatures outer)
{
    // Outer features come first and inner ones follow. A tag set in both appears twice, so the
    // order is what tells the inner setting from the outer one.
    outer.pairs.insert(outer.pairs.end(), inner.pairs.begin(), inner.pairs.end());
    return outer;
}

// Refuses gradients and tilings that are explicitly relative to the text itself.
diag::HintedResult<void> check_text_fill(const visualize::Paint& paint)
{
    std::optional<visualize::RelativeTo> relative;
    if (paint.kind() == visualize::Paint::Kind::Gradient) {
        if (const visualize::GradientData* gradient = visualize::value_gradient(paint.value()))
            relative = gradient->relative;
    } else if (paint.kind() == visualize::Paint::Kind::Tiling) {
        if (const visualize::TilingData* tiling = visualize::value_tiling(paint.value()))
            relative = tiling->relative;
    }
    // For a plain color, or a gradient or tiling left at auto, `relative` is empty, and an empty
    // optional never equals Self_, so these pass.
    const bool own_box = relative == visualize::RelativeTo::Self_;
    if (!own_box)
        return {};
    return std::unexpected(diag::HintedString("gradients and tilings on text must be relative to the parent",
                                              {"make sure to set `relative: auto` on your text fill"}));
}

} // namespace tessary::text

namespace tessary::foundations::text_casts {

namespace {

template <typename T>
CastSpec choice_or_auto()
{
    return cast_info_union(Cast<T>::describe(), CastSpec::of_kind(ValueKind::Auto));
}

// Call it only after the matching edge test has passed: a value that isn't a length is looked up
// as a metric, and the result is used without a check.
template <typename E, typename Setting>
diag::HintedResult<Setting> edge_cast(Value v)
{
    Setting edge;
    if (v.is(ValueKind::Length))
        edge.length = v.as_length();
    else
        edge.metric = Cast<E>::lookup(v)->value;
    return edge;
}

} // namespace

// Looks at the kind alone, so an empty array passes here and is refused later by cast_font_list.
// The `_is` functions below work alike, and most `_cast` functions rely on them having been asked
// first.
bool font_list_is(const Value& v)
{
    return text::is_str_like(v) || v.is(ValueKind::Dictionary) || v.is(ValueKind::Array);
}
CastSpec font_list_info()
{
    return cast_info_union(
        {CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Dictionary), CastSpec::of_kind(ValueKind::Array)});
}

bool font_stretch_is(const Value& v) { return v.is(ValueKind::Ratio); }
// as_ratio is called straight away, which is why font_stretch_is has to come first.
diag::HintedResult<text::FontStretch> font_stretch_cast(Value v) { return text::font_stretch_of(v.as_ratio()); }
CastSpec font_stretch_info() { return CastSpec::of_kind(ValueKind::Ratio); }

bool text_size_is(const Value& v) { return v.is(ValueKind::Length); }
diag::HintedResult<text::TextSize> text_size_cast(Value v) { return text::TextSize{v.as_length()}; }
CastSpec text_size_info() { return CastSpec::of_kind(ValueKind::Length); }

bool cjk_is(const Value& v) { return v.is(ValueKind::None) || v.is(ValueKind::Auto); }
// The two accepted kinds fit in one flag: auto is true, none is false.
diag::HintedResult<text::CjkLatinSpacing> cjk_cast(Value v) { return text::CjkLatinSpacing{v.is(ValueKind::Auto)}; }
CastSpec cjk_info() { return cast_info_union(CastSpec::of_kind(ValueKind::None), CastSpec::of_kind(ValueKind::Auto)); }

bool top_edge_is(const Value& v) { return v.is(ValueKind::Length) || Cast<text::TopMetric>::is(v); }
diag::HintedResult<text::TopEdgeSetting> top_edge_cast(Value v)
{
    return edge_cast<text::TopMetric, text::TopEdgeSetting>(std::move(v));
}
CastSpec top_edge_info()
{
    return cast_info_union(Cast<text::TopMetric>::describe(), CastSpec::of_kind(ValueKind::Length));
}

bool bottom_edge_is(const Value& v) { return v.is(ValueKind::Length) || Cast<text::BottomMetric>::is(v); }
diag::HintedResult<text::BottomEdgeSetting> bottom_edge_cast(Value v)
{
    return edge_cast<text::BottomMetric, text::BottomEdgeSetting>(std::move(v));
}
CastSpec bottom_edge_info()
{
    return cast_info_union(Cast<text::BottomMetric>::describe(), CastSpec::of_kind(ValueKind::Length));
}

bool script_is(const Value& v) { return v.is(ValueKind::Auto) || text::is_str_like(v); }
diag::HintedResult<text::TextScript> script_cast(Value v)
{
    // Auto becomes a TextScript without a script, which the read-back form turns into auto again.
    if (v.is(ValueKind::Auto))
        return text::TextScript{};
    return text::TextScript{TESSARY_TRY(text::cast_writing_script(std::move(v)))};
}
CastSpec script_info() { return cast_info_union(CastSpec::of_kind(ValueKind::Str), CastSpec::of_kind(ValueKind::Auto)); }

bool dir_is(const Value& v) { return Cast<Smart<layout::Direction>>::is(v); }
diag::HintedResult<text::TextDir> dir_cast(Value v)
{
    Smart<layout::Direction> dir = TESSARY_TRY(Cast<Smart<layout::Direction>>::cast(std::move(v)));
    // Any direction passes dir_is, so vertical ones are sorted out here. Auto has no axis and must
    // be tested first, before custom() is read.
    if (!dir.is_auto() && layout::direction_axis(dir.custom()) != layout::Axis::X)
        return std::unexpected(diag::HintedString("text direction must be horizontal"));
    return text::TextDir{dir};
}
CastSpec dir_info() { return Cast<Smart<layout::Direction>>::describe(); }

bool costs_is(const Value& v) { return v.is(ValueKind::Dictionary); }
CastSpec costs_info() { return CastSpec::of_kind(ValueKind::Dictionary); }

bool stylistic_sets_is(const Value& v)
{
    // None is accepted as well and stands for no sets at all.
    return v.is(ValueKind::None) || v.is(ValueKind::Int) || v.is(ValueKind::Array);
}
CastSpec stylistic_sets_info()
{
    return cast_info_union(
        {CastSpec::of_kind(ValueKind::None), CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Array)});
}

bool number_type_is(const Value& v) { return v.is(ValueKind::Auto) || Cast<text::NumeralStyle>::is(v); }
diag::HintedResult<text::NumberType> number_type_cast(Value v)
{
    if (v.is(ValueKind::Auto))
        return text::NumberType{};
    // number_type_is has already found this name, so the lookup is used without a test.
    return text::NumberType{Cast<text::NumeralStyle>::lookup(v)->value};
}
CastSpec number_type_info() { return choice_or_auto<text::NumeralStyle>(); }

bool number_width_is(const Value& v) { return v.is(ValueKind::Auto) || Cast<text::NumeralWidth>::is(v); }
diag::HintedResult<text::NumberWidth> number_width_cast(Value v)
{
    if (v.is(ValueKind::Auto))
        return text::NumberWidth{};
    return text::NumberWidth{Cast<text::NumeralWidth>::lookup(v)->value};
}
CastSpec number_width_info() { return choice_or_auto<text::NumeralWidth>(); }
bool features_is(const Value& v) { return v.is(ValueKind::Array) || v.is(ValueKind::Dictionary); }
CastSpec features_info()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Array), CastSpec::of_kind(ValueKind::Dictionary));
}

bool stroke_is(const Value& v) { return Cast<std::optional<visualize::StrokeValue>>::is(v); }
diag::HintedResult<text::TextStroke> stroke_cast(Value v)
{
    auto stroke = TESSARY_TRY(Cast<std::optional<visualize::StrokeValue>>::cast(std::move(v)));
    // None is a valid stroke setting and is kept as an empty optional, which reads back as none.
    return text::TextStroke{std::move(stroke)};
}
CastSpec stroke_info() { return Cast<std::optional<visualize::StrokeValue>>::describe(); }

} // namespace tessary::foundations::text_casts

namespace tessary::foundations::text_values {

Value font_list(const text::FontList& v) { return text::font_list_value(v); }
Value font_style(const text::FontStyle& v) { return Value(Str(choice_name(v))); }
Value text_weight(const text::TextWeight& v) { return text::text_weight_value(v); }
// Undoes the storage in thousandths: 1250 becomes 1.25, which is 125%. Dividing by a double keeps
// the fraction.
Value font_stretch(const text::FontStretch& v) { return Value(layout::Ratio{v.thousandths / 1000.0}); }
Value text_size(const text::TextSize& v) { return Value(v.length); }
Value cjk(const text::CjkLatinSpacing& v) { return v.automatic ? Value::auto_() : Value::none(); }
Value top_edge(const text::TopEdgeSetting& v) { return text::edge_value(v); }
Value bottom_edge(const text::BottomEdgeSetting& v) { return text::edge_value(v); }
// An unset region reads back as none, whereas an unset script reads back as auto, since these are
// the values their fields accept.
Value region(const std::optional<text::Region>& v) { return v ? Value(Str(v->as_str())) : Value::none(); }
Value script(const text::TextScript& v) { return v.script ? Value(Str(v.script->as_str())) : Value::auto_(); }
Value dir(const text::TextDir& v) { return v.dir.is_auto() ? Value::auto_() : direction_value(v.dir.custom()); }
Value costs(const text::Costs& v) { return text::costs_value(v); }
Value stylistic_sets(const text::StylisticSets& v) { return text::stylistic_sets_value(v); }
Value number_type(const text::NumberType& v) { return v.style ? Value(Str(choice_name(*v.style))) : Value::auto_(); }
Value number_width(const text::NumberWidth& v) { return v.width ? Value(Str(choice_name(*v.width))) : Value::auto_(); }
Value features(const text::FontFeatures& v) { return text::font_features_value(v); }
Value stroke(const text::TextStroke& v)
{
    return v.stroke ? visualize::stroke_into_value(*v.stroke) : Value::none();
}

} // namespace tessary::foundations::text_values

namespace tessary::foundations {

// The names as before, so a list without covers hashes as it always did; then, for each
// family that covers some characters only, its place in the list and what it covers.
void FieldTraits<text::FontList>::hash(platform::memo::SipHasher& h, const text::FontList& v)
{
    value_hash(h, text_values::font_list(v));
    for (std::size_t i = 0; i < v.families.size(); ++i) {
        const std::optional<text::FontCovers>& covers = v.families[i].covers;
        if (!covers)
            continue;
        // The index tells apart two lists with the same names in which a different family has the
        // coverage.
        h.write_u64(i);
        const Regex* regex = covers->regex();
        // The tag separates the built-in coverage, which has no pattern, from a regex, whose
        // pattern follows.
        h.write_u8(regex == nullptr ? 1 : 2);
        if (regex != nullptr)
            h.write_str(regex->pattern());
    }
}

} // namespace tessary::foundations

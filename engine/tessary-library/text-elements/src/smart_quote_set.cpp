// smart_quote_set.cpp - casting custom quote marks and giving them back as values.
#include "tessary/text_elements/smart_quote_set.hpp"

#include "tessary/foundations/values/array.hpp"
#include "tessary/foundations/values/dict.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <vector>

namespace tessary::text {

namespace fnd = tessary::foundations;
using fnd::Str;
using fnd::Value;
using fnd::ValueKind;

namespace {

// The keys that dict_finish accepts in a quote dictionary. A key added here also needs its own
// take_set call in smart_quote_dict_from_value, or its value would never be read.
constexpr std::array<std::string_view, 2> dict_keys = {"double", "single"};

// Builds the message for a wrong count, with the noun's plural made by adding an "s": counted(3,
// "character") gives "expected 2 characters, found 3 characters", and counted(1, "quote") ends in
// "found 1 quote".
std::string counted(std::size_t n, std::string_view noun)
{
    return "expected 2 " + std::string(noun) + "s, found " + std::to_string(n) + " " + std::string(noun) +
           (n > 1 ? "s" : "");
}

// The extended grapheme clusters of a text, as byte ranges of it.
std::vector<std::string_view> graphemes(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the splitting independent of the document's language.
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        throw utils::InternalFault("the grapheme rules could not be loaded");
    // Reading the UTF-8 in place makes the iterator's positions byte offsets, which is what substr
    // needs below; a UTF-16 copy would give other offsets. The returned views point into the
    // caller's bytes and must not outlive them.
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status);
    breaks->setText(utext, status);
    std::vector<std::string_view> out;
    std::int32_t start = breaks->first();
    // Two neighbouring boundaries enclose one cluster. For "«»", 4 bytes long, the boundaries are
    // 0, 2 and 4, which gives two views of 2 bytes each. An empty text gives DONE at once and so
    // no clusters.
    for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next())
        out.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    // Opened with a null first argument, the UText was allocated by ICU and has to be closed here.
    utext_close(utext);
    return out;
}

// Gives a custom set back as an array of two strings, a form that cast_smart_quote_set accepts
// again.
Value set_value(const fnd::Smart<SmartQuoteSet>& set)
{
    if (set.is_auto())
        return Value::auto_();
    fnd::Array pair;
    pair.push(Value(set.custom().open));
    pair.push(Value(set.custom().close));
    return Value(std::move(pair));
}

// A key that can't be taken out leaves its set auto, so a dictionary with "single" alone keeps the
// language's double marks.
diag::HintedResult<fnd::Smart<SmartQuoteSet>> take_set(fnd::Dictionary& dict, std::string_view key)
{
    auto taken = fnd::dict_extract(dict, key);
    if (!taken)
        return fnd::Smart<SmartQuoteSet>();
    return fnd::cast_value<fnd::Smart<SmartQuoteSet>>(std::move(*taken));
}

} // namespace

// Takes either an array of two strings or one text of exactly two characters, the opening mark
// first. The array form is the one that allows a mark of several characters, such as a guillemet
// with a space.
diag::HintedResult<SmartQuoteSet> cast_smart_quote_set(Value value)
{
    if (value.is(ValueKind::Array)) {
        const auto items = value.as_array().items();
        if (items.size() != 2)
            return std::unexpected(diag::HintedString(Str(counted(items.size(), "quote"))));
        Str open = TESSARY_TRY(fnd::cast_value<Str>(items[0]));
        Str close = TESSARY_TRY(fnd::cast_value<Str>(items[1]));
        return SmartQuoteSet{std::move(open), std::move(close)};
    }
    if (value.is(ValueKind::Str) || value.is(ValueKind::Symbol)) {
        // Kept in a local because the clusters are views into its bytes, which must live until
        // both marks are built from them.
        const Str text = TESSARY_TRY(fnd::cast_value<Str>(std::move(value)));
        const auto clusters = graphemes(text.view());
        // Clusters are counted, not bytes or code points, so a letter with a combining accent is
        // one mark.
        if (clusters.size() != 2)
            return std::unexpected(diag::HintedString(Str(counted(clusters.size(), "character"))));
        return SmartQuoteSet{Str(clusters[0]), Str(clusters[1])};
    }
    return std::unexpected(fnd::cast_mismatch<SmartQuoteSet>(value));
}

// Reads the `quotes` setting: a dictionary may set both kinds of quote, while a bare string or
// array sets the double ones.
diag::HintedResult<SmartQuoteDict> smart_quote_dict_from_value(Value value)
{
    if (value.is(ValueKind::Dictionary)) {
        // A copy of its own, since the extraction works on a mutable dictionary.
        fnd::Dictionary dict = value.as_dict();
        SmartQuoteDict quotes;
        quotes.double_ = TESSARY_TRY(take_set(dict, "double"));
        quotes.single = TESSARY_TRY(take_set(dict, "single"));
        // Runs after both sets are taken, so a bad value under a known key is reported before an
        // unknown key is.
        if (auto finished = fnd::dict_finish(dict, dict_keys); !finished)
            return std::unexpected(diag::HintedString(finished.error()));
        return quotes;
    }
    if (fnd::Cast<SmartQuoteSet>::is(value)) {
        SmartQuoteSet set = TESSARY_TRY(cast_smart_quote_set(std::move(value)));
        // The single set stays auto and so follows the language: "«»" changes double quotes and
        // leaves single ones alone.
        return SmartQuoteDict{fnd::Smart<SmartQuoteSet>(std::move(set)), {}};
    }
    return std::unexpected(fnd::cast_mismatch<SmartQuoteDict>(value));
}

// Writes both keys even when a set is auto, so the value has the same shape for any setting.
Value smartquote_quotes_value(const SmartQuoteDict& quotes)
{
    fnd::Dictionary dict;
    dict.insert(Str("double"), set_value(quotes.double_));
    dict.insert(Str("single"), set_value(quotes.single));
    return Value(std::move(dict));
}

} // namespace tessary::text

namespace tessary::foundations {

// A symbol is cast as text too, but the description names just the array and the string.
CastSpec Cast<text::SmartQuoteSet>::describe()
{
    return cast_info_union(CastSpec::of_kind(ValueKind::Array), CastSpec::of_kind(ValueKind::Str));
}

CastSpec Cast<text::SmartQuoteDict>::describe()
{
    return cast_info_union({CastSpec::of_kind(ValueKind::Dictionary), CastSpec::of_kind(ValueKind::Array),
                            CastSpec::of_kind(ValueKind::Str)});
}

void FieldTraits<text::SmartQuoteDict>::hash(platform::memo::SipHasher& h, const text::SmartQuoteDict& v)
{
    for (const Smart<text::SmartQuoteSet>* set : {&v.double_, &v.single}) {
        // The byte tells an auto set from a custom one. With it and the fixed order, a custom pair
        // given for double quotes feeds the hasher 1, open, close, 0, and the same pair given for
        // single quotes feeds it 0, 1, open, close.
        h.write_u8(set->is_auto() ? 0 : 1);
        if (!set->is_auto()) {
            h.write_str(set->custom().open.view());
            h.write_str(set->custom().close.view());
        }
    }
}

// Prints the same dictionary that reading the field gives back, so the two forms can't drift
// apart.
void FieldTraits<text::SmartQuoteDict>::debug(std::string& out, const text::SmartQuoteDict& v)
{
    out += value_repr(text::smartquote_quotes_value(v));
}

} // namespace tessary::foundations

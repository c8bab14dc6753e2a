// smart_quote_set.hpp - SmartQuoteSet and SmartQuoteDict: quote marks a document gives in
// place of its language's.
//
// A set is an opening and a closing text, each possibly longer than one character. The
// `quotes` field of smartquote holds a dictionary of a double and a single set, each
// auto where the language's marks stay.
#pragma once

#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/values/str.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <string>

namespace tessary::text {

struct SmartQuoteSet {
    foundations::Str open;
    foundations::Str close;

    friend bool operator==(const SmartQuoteSet&, const SmartQuoteSet&) = default;
};

struct SmartQuoteDict {
    foundations::Smart<SmartQuoteSet> double_;
    foundations::Smart<SmartQuoteSet> single;

    friend bool operator==(const SmartQuoteDict&, const SmartQuoteDict&) = default;
};

// An array of exactly two strings, or a string of exactly two grapheme clusters; other
// lengths fail with "expected 2 quotes, found N quotes" or "expected 2 characters, found
// N characters" ("quote" and "character" for N of 0 and 1), other values with the cast
// error naming array and string.
[[nodiscard]] diag::HintedResult<SmartQuoteSet> cast_smart_quote_set(foundations::Value value);

// A dictionary of "double" and "single" (each auto or a set; others keys fail naming
// these two), or a set alone, which gives the double quotes.
[[nodiscard]] diag::HintedResult<SmartQuoteDict> smart_quote_dict_from_value(foundations::Value value);

// The value form: a dictionary of "double" then "single", each auto or an array of the
// opening and the closing text.
[[nodiscard]] foundations::Value smartquote_quotes_value(const SmartQuoteDict& quotes);

} // namespace tessary::text

namespace tessary::foundations {

template <>
struct Cast<text::SmartQuoteSet> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Array) || v.is(ValueKind::Str) || v.is(ValueKind::Symbol);
    }
    [[nodiscard]] static diag::HintedResult<text::SmartQuoteSet> cast(Value v)
    {
        return text::cast_smart_quote_set(std::move(v));
    }
    [[nodiscard]] static CastSpec describe();
};

template <>
struct Cast<text::SmartQuoteDict> {
    [[nodiscard]] static bool is(const Value& v) noexcept
    {
        return v.is(ValueKind::Dictionary) || Cast<text::SmartQuoteSet>::is(v);
    }
    [[nodiscard]] static diag::HintedResult<text::SmartQuoteDict> cast(Value v)
    {
        return text::smart_quote_dict_from_value(std::move(v));
    }
    [[nodiscard]] static CastSpec describe();
};

template <typename T>
struct FieldTraits;

template <>
struct FieldTraits<text::SmartQuoteDict> {
    [[nodiscard]] static Value to_value(const text::SmartQuoteDict& v) { return text::smartquote_quotes_value(v); }
    [[nodiscard]] static bool equal(const text::SmartQuoteDict& a, const text::SmartQuoteDict& b) { return a == b; }
    static void hash(platform::memo::SipHasher& h, const text::SmartQuoteDict& v);
    static void debug(std::string& out, const text::SmartQuoteDict& v);
    [[nodiscard]] static CastSpec describe() { return Cast<text::SmartQuoteDict>::describe(); }
};

} // namespace tessary::foundations

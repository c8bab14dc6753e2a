// terms.cpp - a style's terms, date formats and options in one language, looked up
// through the style's own locales, the locale files and US English.
#include "render.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <fmt/format.h>

#include <algorithm>

namespace platform::csl::detail {

namespace {

// Gives the regional tag to try for a bare language, or an empty view for a language outside the
// table. The caller strips the region first, so "de-AT" arrives as "de" and gives "de-DE".
std::string_view primary_dialect(std::string_view lang)
{
    static const std::pair<std::string_view, std::string_view> table[] = {
        {"af", "af-ZA"}, {"ar", "ar"}, {"bg", "bg-BG"}, {"ca", "ca-AD"}, {"cs", "cs-CZ"}, {"cy", "cy-GB"},
        {"da", "da-DK"}, {"de", "de-DE"}, {"el", "el-GR"}, {"en", "en-US"}, {"es", "es-ES"}, {"et", "et-EE"},
        {"eu", "eu"},    {"fa", "fa-IR"}, {"fi", "fi-FI"}, {"fr", "fr-FR"}, {"he", "he-IL"}, {"hr", "hr-HR"},
        {"hu", "hu-HU"}, {"id", "id-ID"}, {"is", "is-IS"}, {"it", "it-IT"}, {"ja", "ja-JP"}, {"km", "km-KH"},
        {"ko", "ko-KR"}, {"la", "la"},    {"lt", "lt-LT"}, {"lv", "lv-LV"}, {"mn", "mn-MN"}, {"nb", "nb-NO"},
        {"nl", "nl-NL"}, {"nn", "nn-NO"}, {"pl", "pl-PL"}, {"pt", "pt-PT"}, {"ro", "ro-RO"}, {"ru", "ru-RU"},
        {"sk", "sk-SK"}, {"sl", "sl-SI"}, {"sr", "sr-RS"}, {"sv", "sv-SE"}, {"th", "th-TH"}, {"tr", "tr-TR"},
        {"uk", "uk-UA"}, {"vi", "vi-VN"}, {"zh", "zh-CN"}};
    for (const auto& [l, d] : table)
        if (l == lang)
            return d;
    return {};
}

// A tag without a hyphen comes back whole, as find then gives npos.
std::string_view language_of(std::string_view tag) { return tag.substr(0, tag.find('-')); }

} // namespace

// Builds the chain that the lookups walk from front to back, so its order is the order of
// precedence. It holds pointers into the style's locales and the files' data, which must outlive
// this object.
Terms::Terms(const StyleData& style, std::string_view lang, std::span<const Locale> files) : m_lang(lang)
{
    auto language = language_of(lang);
    // The style's own: exact tag, then the language, then those for every language.
    for (const auto& l : style.locales)
        if (!l.lang.empty() && l.lang == lang)
            m_chain.push_back(&l);
    for (const auto& l : style.locales)
        if (!l.lang.empty() && l.lang != lang && l.lang == language)
            m_chain.push_back(&l);
    for (const auto& l : style.locales)
        if (l.lang.empty())
            m_chain.push_back(&l);
    // Reports true only when a locale was really added. One already in the chain is not added
    // twice, which matters for the closing "en-US" when that was the wanted language.
    auto add_file = [&](std::string_view tag) {
        for (const auto& f : files)
            if (f.lang() == tag && std::find(m_chain.begin(), m_chain.end(), &f.data()) == m_chain.end()) {
                m_chain.push_back(&f.data());
                return true;
            }
        return false;
    };
    // Tries the exact tag, then the language's primary dialect, then the first file of the same
    // language. For "de-AT" with only "de-CH" and "en-US" at hand, the first two tries fail and
    // "de-CH" is taken.
    if (!add_file(lang)) {
        if (auto d = primary_dialect(language); d.empty() || !add_file(d)) {
            for (const auto& f : files)
                if (language_of(f.lang()) == language) {
                    add_file(f.lang());
                    break;
                }
        }
    }
    add_file("en-US");
    // The two options combine differently: for punctuation the first locale that states a value
    // decides, while the day limit holds as soon as one locale in the chain sets it.
    bool found_punct = false;
    for (const auto* l : m_chain) {
        if (!found_punct && l->has_punctuation_option) {
            m_punctuation_in_quote = l->punctuation_in_quote;
            found_punct = true;
        }
        m_limit_day_ordinals = m_limit_day_ordinals || l->limit_day_ordinals_to_day_1;
    }
}

// Matches name, form and gender form exactly; an empty gender_form asks for the neutral entry.
// Falling back to other forms is left to term().
const Term* Terms::find(std::string_view name, std::string_view form, std::string_view gender_form) const
{
    for (const auto* l : m_chain)
        for (const auto& t : l->terms)
            if (t.name == name && t.form == form && t.gender_form == gender_form)
                return &t;
    return nullptr;
}

namespace {

// The steps are verb-short, verb, long and symbol, short, long. The empty result after "long" is
// what ends the loop in term().
std::string_view fallback_form(std::string_view form)
{
    if (form == "verb-short")
        return "verb";
    if (form == "symbol")
        return "short";
    if (form == "verb" || form == "short")
        return "long";
    return {};
}

} // namespace

std::string Terms::term(std::string_view name, std::string_view form, bool plural) const
{
    // The whole chain is searched for one form before the next form is tried, so an exact form in
    // a later locale comes before a fallback form in an earlier one. A term that is found but
    // empty also ends the search.
    for (auto f = form; !f.empty(); f = fallback_form(f))
        if (const auto* t = find(name, f, ""))
            return plural ? t->multiple : t->single;
    return {};
}

std::string_view Terms::gender_of(std::string_view term_name) const
{
    for (const auto* l : m_chain)
        for (const auto& t : l->terms)
            if (t.name == term_name && t.gender_form.empty())
                return t.gender;
    return {};
}

std::string Terms::ordinal(long n, std::string_view gender, bool long_form) const
{
    auto pick = [&](std::string_view name) -> const Term* {
        if (!gender.empty())
            if (const auto* t = find(name, "long", gender))
                return t;
        if (const auto* t = find(name, "long", ""))
            return t;
        return nullptr;
    };
    // Spelled-out ordinals cover 1 to 10, with names padded to two digits such as
    // "long-ordinal-03". If none is found, the number falls through to digits with a suffix.
    if (long_form && n >= 1 && n <= 10)
        if (const auto* t = pick(fmt::format("long-ordinal-{:02}", n)))
            return t->single;
    // Suffixes are matched on the absolute value, while the digits keep their sign.
    long a = n < 0 ? -n : n;
    std::string digits = std::to_string(n);
    // In each locale of the chain: a term for the last two digits, then for the last one,
    // then the general suffix; a term of the wanted gender before a neutral one.
    for (const auto* l : m_chain) {
        const Term* best = nullptr;
        int best_rank = 0;
        for (const auto& t : l->terms) {
            if (t.form != "long")
                continue;
            int rank = 0;
            if (t.name == "ordinal") {
                rank = 1;
            } else if (t.name.size() == 10 && t.name.starts_with("ordinal-")) {
                int k = std::atoi(t.name.c_str() + 8);
                std::string_view match = t.match;
                // Without a match attribute, "ordinal-00" to "ordinal-09" test the last digit and
                // higher ones the last two.
                if (match.empty())
                    match = k < 10 ? "last-digit" : "last-two-digits";
                bool ok = match == "whole-number" ? a == k : match == "last-two-digits" ? a % 100 == k : a % 10 == k;
                if (!ok)
                    continue;
                rank = match == "last-digit" ? 2 : 3;
            } else {
                continue;
            }
            if (!t.gender_form.empty() && t.gender_form != gender)
                continue;
            // Doubling the rank makes the closeness of the match count before gender, which only
            // breaks ties. With "ordinal", "ordinal-02" and "ordinal-12" all neutral, 22 ranks the
            // first two 2 and 4 and takes "ordinal-02"; 12 ranks all three 2, 4 and 6 and takes
            // "ordinal-12".
            rank = rank * 2 + (t.gender_form.empty() ? 0 : 1);
            if (rank > best_rank) {
                best = &t;
                best_rank = rank;
            }
        }
        // The first locale with a fitting term settles the suffix, so a general "ordinal" there
        // hides closer matches in later locales.
        if (best)
            return digits + best->single;
    }
    return digits;
}

namespace {

// The terms a locator's label may be; "sub verbo" is the older spelling of "sub-verbo".
constexpr std::string_view locator_terms[] = {
    "act", "appendix", "article-locator", "book", "canon", "chapter", "column", "elocation", "equation",
    "figure", "folio", "issue", "line", "note", "opus", "page", "paragraph", "part", "rule", "scene",
    "section", "sub verbo", "sub-verbo", "supplement", "table", "title-locator", "verse", "volume"};

icu::UnicodeString folded(std::string_view text)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    u.foldCase();
    return u;
}

} // namespace

std::optional<std::pair<std::string, std::size_t>> Terms::locator_label_at(std::string_view text) const
{
    std::optional<std::pair<std::string, std::size_t>> best;
    // Only a short prefix is folded, once, so that the many comparisons below don't grow with the
    // length of the text.
    const icu::UnicodeString whole = folded(text.substr(0, std::min<std::size_t>(text.size(), 64)));
    for (const auto* l : m_chain)
        for (const auto& t : l->terms) {
            if (!t.gender_form.empty() || std::find(std::begin(locator_terms), std::end(locator_terms), t.name) == std::end(locator_terms))
                continue;
            for (const std::string* spelling : {&t.single, &t.multiple}) {
                // A spelling must be longer than the best so far, so between equal lengths the
                // earlier locale wins. The size check also keeps the slices below within the text.
                if (spelling->empty() || spelling->size() <= (best ? best->second : 0) || spelling->size() > text.size())
                    continue;
                // Compared folded, then measured in the text itself: folding keeps these
                // short words' lengths.
                const icu::UnicodeString term = folded(*spelling);
                if (!whole.startsWith(term))
                    continue;
                std::size_t length = spelling->size();
                if (folded(text.substr(0, length)) != term)
                    continue;
                bool ends_in_letter = u_isalpha(term.char32At(term.length() - 1)) != 0;
                // A label may be followed by the end of the text, a space or a no-break space.
                // With "page" and "pages" as spellings, "pages 3" rejects the first because an "s"
                // follows it, and "page12" matches neither; a spelling such as "p." needs no
                // space.
                bool spaced = length == text.size() || text[length] == ' ' || text.substr(length).starts_with("\u00a0");
                if (ends_in_letter && !spaced)
                    continue;
                best = std::pair{t.name, length};
            }
        }
    return best;
}

// The first locale that has the form supplies the whole format. The pointer leads into that
// locale's data, and is null when no locale has it.
const XmlNode* Terms::date_format(std::string_view form) const
{
    for (const auto* l : m_chain)
        if (auto it = l->dates.find(form); it != l->dates.end())
            return &it->second;
    return nullptr;
}

} // namespace platform::csl::detail

// smart_quotes_lang.cpp - the quote marks of each language.
#include "tessary/text_elements/smart_quotes_lang.hpp"

#include "tessary/text/lang_dir.hpp"

namespace tessary::text {

namespace fnd = tessary::foundations;

namespace {

// Views of string literals, which live as long as the program, so pairs can be copied freely.
struct Pair {
    std::string_view open;
    std::string_view close;
};

// The single pair comes first. The tables below fill this by position, so swapping the two fields
// would silently swap the marks of every language.
struct Marks {
    Pair single;
    Pair double_;
};

// The marks, by their characters.
constexpr Pair lsquo_rsquo{"\u2018", "\u2019"};   // ‘ ’
constexpr Pair rsquo_lsquo{"\u2019", "\u2018"};   // ’ ‘
constexpr Pair rsquo_rsquo{"\u2019", "\u2019"};   // ’ ’
constexpr Pair sbquo_lsquo{"\u201A", "\u2018"};   // ‚ ‘
constexpr Pair ldquo_rdquo{"\u201C", "\u201D"};   // “ ”
constexpr Pair rdquo_ldquo{"\u201D", "\u201C"};   // ” “
constexpr Pair rdquo_rdquo{"\u201D", "\u201D"};   // ” ”
constexpr Pair bdquo_ldquo{"\u201E", "\u201C"};   // „ “
constexpr Pair bdquo_rdquo{"\u201E", "\u201D"};   // „ ”
constexpr Pair laquo_raquo{"\u00AB", "\u00BB"};   // « »
constexpr Pair raquo_laquo{"\u00BB", "\u00AB"};   // » «
constexpr Pair raquo_raquo{"\u00BB", "\u00BB"};   // » »
constexpr Pair lsaquo_rsaquo{"\u2039", "\u203A"}; // ‹ ›
constexpr Pair rsaquo_lsaquo{"\u203A", "\u2039"}; // › ‹
// The French marks hold a narrow no-break space on their inner side.
constexpr Pair laquo_raquo_spaced{"\u00AB\u202F", "\u202F\u00BB"};
constexpr Pair lsaquo_rsaquo_spaced{"\u2039\u202F", "\u202F\u203A"};

// What a language uses by default, and what it uses when the `alternative` setting is on.
struct LangMarks {
    Marks normal;
    Marks alternative;
};

// For a language without a second style: turning `alternative` on then changes nothing.
constexpr LangMarks same(Marks marks) { return {marks, marks}; }

// The marks for a language without an entry of its own. Right-to-left text gets each pair with its
// two marks exchanged.
LangMarks default_marks(const Lang& lang) noexcept
{
    const Marks marks = lang_dir(lang) == layout::Direction::Rtl ? Marks{rsquo_lsquo, rdquo_ldquo}
                                                                 : Marks{lsquo_rsquo, ldquo_rdquo};
    return same(marks);
}

bool in(std::string_view code, std::initializer_list<std::string_view> codes) noexcept
{
    for (std::string_view c : codes)
        if (c == code)
            return true;
    return false;
}

// The tests run from top to bottom and the first match returns, so a rule that also looks at the
// region has to stand above the rule for the bare language.
LangMarks marks_of(const Lang& lang, const std::optional<Region>& region) noexcept
{
    // Only two-letter codes have entries; a longer code is compared as empty, matches none of them
    // and ends at the default marks.
    const std::string_view code = lang.len() == 2 ? lang.as_str() : std::string_view();
    // A missing region is compared as empty too, so it fails the "CH" and "LI" tests but passes
    // the Spanish one.
    const std::string_view r = region ? region->as_str() : std::string_view();
    // Above the general German rule, which would otherwise catch these regions. Guillemets are the
    // normal marks here and „ “ the alternative; for other German text „ “ is normal and » « the
    // alternative.
    if (code == "de" && in(r, {"CH", "LI"}))
        return {{lsaquo_rsaquo, laquo_raquo}, {sbquo_lsquo, bdquo_ldquo}};
    if (in(code, {"de", "cs", "sk", "sl"}))
        return {{sbquo_lsquo, bdquo_ldquo}, {rsaquo_lsaquo, raquo_laquo}};
    if (code == "da")
        return {{lsquo_rsquo, ldquo_rdquo}, {rsaquo_lsaquo, raquo_laquo}};
    // Differs from the next rule in its normal single marks: spaced ‹ › here, “ ” there.
    if (code == "fr" && r == "CH")
        return {{lsaquo_rsaquo_spaced, laquo_raquo_spaced}, {lsquo_rsquo, ldquo_rdquo}};
    if (code == "fr")
        return {{ldquo_rdquo, laquo_raquo_spaced}, {lsquo_rsquo, ldquo_rdquo}};
    if (in(code, {"et", "is", "lt", "lv"}))
        return same({sbquo_lsquo, bdquo_ldquo});
    if (in(code, {"fi", "sv"}))
        return {{rsquo_rsquo, rdquo_rdquo}, {rsquo_rsquo, raquo_raquo}};
    if (code == "bs")
        return same({rsquo_rsquo, rdquo_rdquo});
    if (code == "it")
        return {{ldquo_rdquo, laquo_raquo}, {lsquo_rsquo, ldquo_rdquo}};
    if (code == "la")
        return {{ldquo_rdquo, laquo_raquo}, {ldquo_rdquo, laquo_raquo_spaced}};
    // Spanish with another region, such as MX, matches nothing further down either and gets the
    // default “ ” and ‘ ’.
    if (code == "es" && (r.empty() || r == "ES"))
        return same({ldquo_rdquo, laquo_raquo});
    if (in(code, {"hu", "pl", "ro"}))
        return same({rsquo_rsquo, bdquo_rdquo});
    if (in(code, {"no", "nb", "nn"}))
        return {{rsquo_rsquo, laquo_raquo}, {sbquo_lsquo, bdquo_ldquo}};
    if (code == "ru")
        return same({bdquo_ldquo, laquo_raquo});
    if (code == "uk")
        return same({ldquo_rdquo, laquo_raquo});
    if (code == "el")
        return same({lsquo_rsquo, laquo_raquo});
    if (code == "he")
        return same({rsquo_rsquo, rdquo_rdquo});
    if (code == "hr")
        return same({lsquo_rsquo, bdquo_rdquo});
    if (code == "bg")
        return same({rsquo_rsquo, bdquo_ldquo});
    // The alternative drops the guillemets for the default pairs of the language's direction.
    if (code == "ar")
        return {{rsquo_lsquo, laquo_raquo}, default_marks(lang).normal};
    return default_marks(lang);
}

} // namespace

// Starts from the language's marks and lays the custom ones over them, so whatever `custom` leaves
// auto still follows the language and `alternative`.
LanguageQuotes smart_quotes_for_lang(const std::optional<SmartQuoteDict>& custom, const Lang& lang,
                                     const std::optional<Region>& region, bool alternative)
{
    const LangMarks marks = marks_of(lang, region);
    const Marks& chosen = alternative ? marks.alternative : marks.normal;
    LanguageQuotes quotes{fnd::Str(chosen.single.open), fnd::Str(chosen.single.close), fnd::Str(chosen.double_.open),
                          fnd::Str(chosen.double_.close)};
    // The two kinds are replaced independently, but open and close of one kind always together, so
    // a custom opening mark is never paired with a language's closing one.
    if (custom && !custom->double_.is_auto()) {
        quotes.double_open = custom->double_.custom().open;
        quotes.double_close = custom->double_.custom().close;
    }
    if (custom && !custom->single.is_auto()) {
        quotes.single_open = custom->single.custom().open;
        quotes.single_close = custom->single.custom().close;
    }
    return quotes;
}

} // namespace tessary::text

// lang_test.cpp - language and region codes, their casts, directions and locale texts.
#include "tessary/text/lang.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text/lang_locale.hpp"
#include "tessary/text/region.hpp"

#include "tessary/foundations/values/symbol.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;
using layout::Direction;

// "ok: <code>" or "error: <message> | <hint>..." for compact tables.
template <typename T>
std::string outcome(const diag::HintedResult<T>& result)
{
    if (result)
        return "ok: " + std::string(result->as_str());
    std::string text = "error: " + result.error().message().str();
    for (const auto& hint : result.error().hints())
        text += " | " + hint.str();
    return text;
}

const std::string lang_error = "error: " + std::string(lang_code_message);
const std::string region_error = "error: " + std::string(region_code_message);

TEST(CastLang, Codes)
{
    struct Case {
        const char* input;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"en", "ok: en"},
        {"EN", "ok: en"},
        {"De", "ok: de"},
        {"deu", "ok: deu"},
        // Only the length and ASCII are checked, as for any ISO 639 code.
        {"x1", "ok: x1"},
        {"en-US", lang_error + " | you should leave only \"en\" in the `lang` parameter and specify \"US\" in the "
                               "`region` parameter"},
        // The hint quotes the parts as typed, before lowering.
        {"DE-ch", lang_error + " | you should leave only \"DE\" in the `lang` parameter and specify \"ch\" in the "
                               "`region` parameter"},
        {"zh-Hant", lang_error},
        {"engl-US", lang_error},
        {"x-US", lang_error},  // a one-letter language earns no hint
        {"-US", "ok: -us"},    // three ASCII bytes, whatever they are
        {"e", lang_error},
        {"engl", lang_error},
        {"", lang_error},
        {"\xc3\xa9", lang_error},  // é: two bytes, not ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(outcome(cast_lang(fnd::Value(fnd::Str(c.input)))), c.want);
    }
}

TEST(CastLang, SymbolsAndOtherValues)
{
    EXPECT_EQ(outcome(cast_lang(fnd::Value(fnd::Symbol::single("de")))), "ok: de");
    EXPECT_EQ(outcome(cast_lang(fnd::Value(std::int64_t{12}))), "error: expected string, found integer");
    auto cast = fnd::cast_value<Lang>(fnd::Value(true));
    ASSERT_FALSE(cast);
    EXPECT_EQ(cast.error().message().str(), "expected string, found boolean");
}

TEST(CastLang, StoredForm)
{
    const Lang en = *Lang::from_code("EN");
    EXPECT_EQ(en, Lang::english);
    EXPECT_EQ(en.len(), 2);
    EXPECT_EQ(lang_as_str(en), "en");
    const fnd::Value v = lang_into_value(*Lang::from_code("fra"));
    ASSERT_TRUE(v.is(fnd::ValueKind::Str));
    EXPECT_EQ(v.as_str().view(), "fra");
    static_assert(sizeof(Lang) == 4);
}

TEST(CastRegion, Codes)
{
    struct Case {
        fnd::Value input;
        std::string want;
    };
    const std::vector<Case> cases = {
        {fnd::Value("us"), "ok: US"},
        {fnd::Value("Gb"), "ok: GB"},
        {fnd::Value(fnd::Symbol::single("ch")), "ok: CH"},
        {fnd::Value("USA"), region_error},
        {fnd::Value("U"), region_error},
        {fnd::Value(""), region_error},
        {fnd::Value("\xc3\xa9"), region_error},
        {fnd::Value(2.5), "error: expected string, found float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(outcome(cast_region(c.input)));
        EXPECT_EQ(outcome(cast_region(c.input)), c.want);
    }
}

TEST(LangDir, RightToLeftOnlyForTheListedTwoLetterCodes)
{
    for (const char* code : {"ar", "dv", "fa", "he", "ks", "pa", "ps", "sd", "ug", "ur", "yi", "AR"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(lang_dir(*Lang::from_code(code)), Direction::Rtl);
    }
    // Three-letter codes are left to right even for right-to-left languages.
    for (const char* code : {"en", "de", "zh", "arb", "heb", "urd", "yid"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(lang_dir(*Lang::from_code(code)), Direction::Ltr);
    }
}

TEST(LangLocale, LanguageAndOptionalRegion)
{
    EXPECT_EQ(lang_to_eco_string(*Lang::from_code("pt"), Region::from_code("PT")).view(), "pt-PT");
    EXPECT_EQ(lang_to_eco_string(*Lang::from_code("pt"), std::nullopt).view(), "pt");
    EXPECT_EQ(lang_to_eco_string(*Lang::from_code("FR"), Region::from_code("ca")).view(), "fr-CA");
    EXPECT_EQ(lang_to_eco_string(*Lang::from_code("deu"), Region::from_code("at")).view(), "deu-AT");
}

} // namespace
} // namespace tessary::text

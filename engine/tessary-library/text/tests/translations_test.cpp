// The built-in translations: the file format and its errors, the words of the locales
// and the order in which a missing word falls back.
#include "tessary/text/translations.hpp"

#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tessary::text;

// Checks the translation parser on small texts, then the built-in files, then the lookup that
// combines them. The parser cases settle the format, the next tests apply it to each listed file
// and compare the words of selected locales, and the last walks the fallback from region to
// language to English. The small helpers turn codes and tables into values the case tables can
// hold.
Lang lang(std::string_view code)
{
    return *Lang::from_code(code);
}

// An empty code stands for a locale without a region, which lets the case tables use plain
// strings.
std::optional<Region> region(std::string_view code)
{
    return code.empty() ? std::nullopt : Region::from_code(code);
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the order of the entries, so comparisons with it check order as well as content.
Pairs pairs_of(const TranslationTable& table)
{
    Pairs out;
    for (const auto& [key, value] : table.entries)
        out.emplace_back(key, value);
    return out;
}

TEST(ParseTranslationFile, ReadsPairsAndReportsTheFirstError)
{
    // White space around the whole text is dropped, so blank lines at either end are harmless,
    // while one between pairs counts as a line without an equals sign. A line splits at its first
    // equals sign: "a = b = c" gives the key "a" and the value "b = c". Keys may be empty, values
    // may not.
    const struct {
        const char* what;
        std::string text;
        std::optional<Pairs> pairs; // none: fails with `error`
        // Where several lines are wrong, the earliest decides: in "a = x\na = y\nb =" the repeated
        // key on line two is reported, not the empty value on line three.
        std::string_view error;
    } cases[] = {
        {"pairs, trimmed", "  figure = Bild \n table=Tafel  \n", Pairs{{"figure", "Bild"}, {"table", "Tafel"}}, {}},
        {"comments and indented comments", "# figure =\n  # table = x\nraw = Code", Pairs{{"raw", "Code"}}, {}},
        {"a comment alone", "# figure =", Pairs{}, {}},
        {"nothing but white space", " \n\t\n ", Pairs{}, {}},
        {"further equals signs belong to the value", "a = b = c", Pairs{{"a", "b = c"}}, {}},
        {"an empty key", " = value", Pairs{{"", "value"}}, {}},
        {"CR LF line ends", "figure = A\r\ntable = B\r\n", Pairs{{"figure", "A"}, {"table", "B"}}, {}},
        {"Unicode white space around the text and the words", "\u3000figure =\u00a0Bild\u2003\n\u2029",
         Pairs{{"figure", "Bild"}}, {}},
        {"an empty line inside", "figure = A\n\ntable = B", std::nullopt, translation_line_without_equals},
        {"a line without equals", "figure = A\ntable", std::nullopt, translation_line_without_equals},
        {"an empty value", "a =", std::nullopt, translation_empty_value},
        {"a value of white space", "a = \u00a0 ", std::nullopt, translation_empty_value},
        {"a key given twice", "a = x\nb = y\n a = z", std::nullopt, translation_duplicate_key},
        {"the first error wins", "a = x\na = y\nb =", std::nullopt, translation_duplicate_key},
    };
    for (const auto& c : cases) {
        const TranslationResult result = parse_translation_file(c.text);
        if (c.pairs) {
            // An assertion rather than an expectation, because the table is dereferenced next; a
            // failure also ends the remaining cases.
            ASSERT_TRUE(result) << c.what << ": " << result.error();
            EXPECT_EQ(pairs_of(*result), *c.pairs) << c.what;
        } else {
            ASSERT_FALSE(result) << c.what;
            EXPECT_EQ(result.error(), c.error) << c.what;
        }
    }
    // The cases compare errors with the named constants, so a change of wording would pass them;
    // this line fixes the text of one.
    EXPECT_EQ(translation_line_without_equals, "malformed translation file: line without \"=\"");
}

TEST(BuiltinTranslations, EveryFileParsesUnderAValidLocaleName)
{
    std::vector<std::string_view> seen;
    for (const TranslationFile& file : builtin_translation_files()) {
        const std::string_view locale = file.locale;
        const std::size_t dash = locale.find('-');
        // Without a dash the position is npos and the substring is the whole name. "pt-PT" splits
        // into "pt" and "PT".
        const auto l = Lang::from_code(locale.substr(0, dash));
        ASSERT_TRUE(l) << locale;
        // Reading the code back and comparing it shows that the name is already in normal form,
        // since the parser of codes also takes other letter cases.
        EXPECT_EQ(l->as_str(), locale.substr(0, dash)) << "the language code is stored lower case";
        if (dash != std::string_view::npos) {
            const auto r = Region::from_code(locale.substr(dash + 1));
            ASSERT_TRUE(r) << locale;
            EXPECT_EQ(r->as_str(), locale.substr(dash + 1)) << "the region code is stored upper case";
        }
        const TranslationResult table = parse_translation_file(file.text);
        EXPECT_TRUE(table) << locale << ": " << (table ? "" : table.error());
        // Counted before the name is added, so a first appearance gives 0.
        EXPECT_EQ(std::ranges::count(seen, locale), 0) << locale << " is listed twice";
        seen.push_back(locale);
    }
}

TEST(BuiltinTranslations, HoldTheWordsOfTheirLocales)
{
    // The order matters: words are matched to keys by position, and the expected pairs are
    // compared in this order with the entries of the table.
    const std::vector<std::string> keys = {"figure",  "table", "equation", "bibliography", "heading",  "outline",
                                           "raw",     "page",  "footnote", "email",        "telephone"};
    // Each locale's own file; "-" for a key it leaves out.
    const struct {
        const char* lang;
        const char* region;
        // Needs one word or "-" for each key, since the loop below indexes it without a check.
        std::vector<std::string> words;
    } rows[] = {
        {"en", "", {"Figure", "Table", "Equation", "Bibliography", "Section", "Contents", "Listing", "page",
                    "Footnote", "Email", "Telephone"}},
        {"de", "", {"Abbildung", "Tabelle", "Gleichung", "Bibliografie", "Abschnitt", "Inhaltsverzeichnis", "Listing",
                    "Seite", "Fußnote", "E-Mail", "Telefon"}},
        {"fr", "", {"Fig.", "Tableau", "Équation", "Bibliographie", "Chapitre", "Table des matières", "Liste", "page",
                    "Note", "E-mail", "Téléphone"}},
        {"fr", "CA", {"-", "-", "-", "-", "-", "-", "-", "-", "-", "Courriel", "-"}},
        {"pt", "", {"Figura", "Tabela", "Equação", "Bibliografia", "Seção", "Sumário", "Listagem", "página",
                    "Nota de rodapé", "-", "-"}},
        {"pt", "PT", {"-", "-", "-", "-", "Secção", "Índice", "-", "página", "-", "-", "-"}},
        {"ru", "", {"Рис.", "Таблица", "Уравнение", "Библиография", "Раздел", "Содержание", "Листинг", "с.", "Сноска",
                    "Электронная почта", "Телефон"}},
        {"zh", "", {"图", "表", "式", "参考文献", "小节", "目录", "代码", "页", "脚注", "电子邮件", "电话"}},
        {"zh", "TW", {"圖", "表", "式", "書目", "小節", "目錄", "程式", "頁", "註腳", "電子郵件", "電話"}},
        {"ar", "", {"شكل", "جدول", "معادلة", "المراجع", "الفصل", "المحتويات", "قائمة", "صفحة", "-", "-", "-"}},
    };
    for (const auto& row : rows) {
        // Gives the locale's own entries without any fallback: fr-CA yields a single pair, for
        // "email", and nothing from the French file.
        const TranslationResult table = translation_table_for(lang(row.lang), region(row.region));
        ASSERT_TRUE(table) << row.lang;
        Pairs expected;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (row.words[i] != "-")
                expected.emplace_back(keys[i], row.words[i]);
        EXPECT_EQ(pairs_of(*table), expected) << row.lang << "-" << row.region;
    }
}

TEST(LocalNameLookup, FallsBackFromRegionToLanguageToEnglish)
{
    // The fallback works per key, not per file: for pt-PT, "heading" comes from the region's file,
    // "figure" from the Portuguese one and "email" from English. An unknown language or region
    // simply skips its step.
    const struct {
        const char* key;
        const char* lang;
        const char* region;
        const char* expected;
    } cases[] = {
        {"figure", "de", "", "Abbildung"},
        {"email", "fr", "CA", "Courriel"},   // the region's file
        {"figure", "fr", "CA", "Fig."},      // the language's file
        {"heading", "pt", "PT", "Secção"},
        {"figure", "pt", "PT", "Figura"},
        {"email", "pt", "", "Email"},        // neither file: English
        {"email", "pt", "PT", "Email"},
        {"heading", "xx", "", "Section"},    // a language without a file
        {"outline", "de", "AT", "Inhaltsverzeichnis"}, // a region without a file
        {"page", "en", "US", "page"},
        {"table", "ZH", "tw", "表"},         // codes in any case name the same locale
        {"page", "zh", "TW", "頁"},
    };
    for (const auto& c : cases) {
        const Lang l = lang(c.lang);
        const std::optional<Region> r = region(c.region);
        EXPECT_EQ(local_name_lookup(c.key, l, r), c.expected) << c.key << " " << c.lang << " " << c.region;
        // The cached and uncached lookups must agree on every row, so a cache that mixed up keys
        // or locales would show here.
        EXPECT_EQ(local_name_uncached(c.key, l, r), c.expected) << c.key << " " << c.lang << " " << c.region;
    }
    // A locale without a file has an empty table, not an error.
    const TranslationResult none = translation_table_for(lang("xx"), std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->entries.empty());
    // A key English lacks is a fault of the program, not of the document.
    EXPECT_THROW((void)local_name_uncached("chapter", Lang::english, std::nullopt), tessary::utils::InternalFault);
}

} // namespace

// lang_dir_test.cpp - resolving a text `dir` setting through the language in the styles.
#include "style_fixtures.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text/lang_text_fields.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessary::text {
namespace {

namespace fnd = tessary::foundations;
using fnd::testing::ChainBuilder;
using layout::Direction;

// A text element table with its fields at their places; only the names matter here.
struct FakeText {
    struct Fields {
        [[no_unique_address]] fnd::ByName by_name{};
        static constexpr auto members = std::tuple{};
    };
    static constexpr std::string_view debug_name = "FakeText";
    static const fnd::ElementTable table;
};

constexpr std::array<fnd::FieldTableEntry, 19> fake_fields = [] {
    std::array<fnd::FieldTableEntry, 19> f{};
    f[text_lang_field].name = "lang";
    f[text_dir_field].name = "dir";
    return f;
}();
const fnd::ElementTable FakeText::table = fnd::element_table<FakeText>("text", "Text", "", fake_fields);

fnd::Styles lang_list(const char* code)
{
    return fnd::styles_from_entry(fnd::StyleProperty::make(FakeText::table, text_lang_field, *Lang::from_code(code)));
}

using Dir = fnd::Smart<Direction>;

TEST(ResolveTextDirSetting, AutoFollowsTheInnermostLanguage)
{
    struct Case {
        const char* name;
        Dir setting;
        std::vector<const char*> langs;  // outermost first
        Direction want;
    };
    std::vector<Case> cases = {
        {"no lang anywhere", Dir(), {}, Direction::Ltr},
        {"three-letter rtl language", Dir(), {"ara"}, Direction::Ltr},
        {"three-letter hebrew", Dir(), {"heb"}, Direction::Ltr},
        {"inner en inside outer ar", Dir(), {"ar", "en"}, Direction::Ltr},
        {"inner ar inside outer en", Dir(), {"en", "ar"}, Direction::Rtl},
        {"explicit rtl with en", Dir(Direction::Rtl), {"en"}, Direction::Rtl},
        {"explicit ltr with ar", Dir(Direction::Ltr), {"ar"}, Direction::Ltr},
        {"explicit ttb unchanged", Dir(Direction::Ttb), {"ar"}, Direction::Ttb},
        {"explicit btt unchanged", Dir(Direction::Btt), {"en"}, Direction::Btt},
    };
    for (const char* code : {"he", "ar", "fa", "ur", "yi", "pa", "ks", "sd", "ps", "ug", "dv"})
        cases.push_back({code, Dir(), {code}, Direction::Rtl});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fnd::Styles> lists;
        for (const char* code : c.langs)
            lists.push_back(lang_list(code));
        ChainBuilder builder(lists);
        EXPECT_EQ(resolve_text_dir_setting(c.setting, builder.chain(), FakeText::table), c.want);
    }
}

TEST(ResolveTextDirSetting, OnlyTheTextLanguageCounts)
{
    // The same field index of another element, and other text fields, are passed over.
    ChainBuilder builder({lang_list("ar"),
                          fnd::styles_from_entry(fnd::StyleProperty::make(fnd::testing::par_elem, text_lang_field,
                                                                          *Lang::from_code("en"))),
                          fnd::styles_from_entry(fnd::StyleProperty::make(FakeText::table, text_dir_field,
                                                                          std::int64_t{0}))});
    EXPECT_EQ(resolve_text_dir_setting(Dir(), builder.chain(), FakeText::table), Direction::Rtl);
}

TEST(ResolveTextDirSetting, LangOfAnotherTypeIsAnInternalFault)
{
    ChainBuilder builder({fnd::styles_from_entry(fnd::StyleProperty::make(FakeText::table, text_lang_field,
                                                                          fnd::Str("ar")))});
    try {
        (void)resolve_text_dir_setting(Dir(), builder.chain(), FakeText::table);
        FAIL() << "no fault";
    } catch (const utils::InternalFault& fault) {
        EXPECT_STREQ(fault.what(), "attempted to read a value of a different type than was written text.lang: \"ar\"");
    }
    // An explicit direction never reads the language.
    EXPECT_EQ(resolve_text_dir_setting(Dir(Direction::Rtl), builder.chain(), FakeText::table), Direction::Rtl);
}

// A list setting the engine's own text element's `lang`.
fnd::Styles text_lang(const char* code)
{
    return fnd::styles_from_entry(
        fnd::StyleProperty::make(fnd::TextElem::table, text_lang_field, *Lang::from_code(code)));
}

TEST(ResolveTextDirSetting, TheTextElementOfTheEngine)
{
    // The text element's own table hosts `lang` and `dir` at their places; properties of
    // another table with the same indices are passed over.
    ChainBuilder builder({text_lang("he"), lang_list("en"),
                          fnd::styles_from_entry(
                              fnd::StyleProperty::make(fnd::TextElem::table, text_dir_field, std::int64_t{0}))});
    EXPECT_EQ(resolve_text_dir_setting(Dir(), builder.chain()), Direction::Rtl);
    EXPECT_EQ(resolve_text_dir_setting(Dir(Direction::Ttb), builder.chain()), Direction::Ttb);
    // The three-argument form still reads the table it is given.
    EXPECT_EQ(resolve_text_dir_setting(Dir(), builder.chain(), FakeText::table), Direction::Ltr);

    ChainBuilder inner_wins({text_lang("ar"), text_lang("de")});
    EXPECT_EQ(resolve_text_dir_setting(Dir(), inner_wins.chain()), Direction::Ltr);
    ChainBuilder none({lang_list("ar")});
    EXPECT_EQ(resolve_text_dir_setting(Dir(), none.chain()), Direction::Ltr);
}

TEST(LangStyleValue, DebugAndValue)
{
    const fnd::Styles styles = lang_list("DE");
    EXPECT_EQ(styles.entry(0).debug_text(), "Set(text.lang: Lang(\"de\"))");
    EXPECT_EQ(styles.entry(0).property()->value.to_value().as_str(), "de");
}

} // namespace
} // namespace tessary::text

// line_segmenter_test.cpp - the break positions of the two line segmenters.
#include "tessary/layout/inline/line_segmenter.hpp"

#include "line_iterator_build.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessary::layout::inline_ {
namespace {

std::vector<std::size_t> positions(LineSegmenterKind kind, const std::string& text)
{
    const Utf16Text units(text);
    auto cursor = LineBreakCursor::open(kind, units);
    EXPECT_TRUE(cursor.has_value());
    std::vector<std::size_t> out;
    if (!cursor)
        return out;
    while (auto at = cursor->next())
        out.push_back(*at);
    return out;
}

constexpr auto Default = LineSegmenterKind::Default;
constexpr auto Cjk = LineSegmenterKind::ChineseJapanese;

struct SegmentCase {
    const char* name;
    LineSegmenterKind kind;
    std::string text;
    std::vector<std::size_t> expected;
};

TEST(LineSegmenter, BreakPositions)
{
    const SegmentCase cases[] = {
        {"spaces", Default, "ab cd", {0, 3, 5}},
        {"line feed", Default, "a\nb", {0, 2, 3}},
        // Strict breaking: none before small kana or the prolonged sound mark, in either.
        {"small kana", Default, "\u3042\u3041\u3042", {0, 6, 9}},
        {"small kana, Chinese/Japanese", Cjk, "\u3042\u3041\u3042", {0, 6, 9}},
        {"prolonged sound mark", Default, "\u30AB\u30FC\u30AB", {0, 6, 9}},
        {"prolonged sound mark, Chinese/Japanese", Cjk, "\u30AB\u30FC\u30AB", {0, 6, 9}},
        // Curly double quotes are quotation marks by default: no break on either side.
        {"quotes", Default, "\u4E2D\u201C\u6587\u201D\u5B57", {0, 15}},
        // In Chinese and Japanese the opening one is an opening bracket and the closing one a
        // closing parenthesis: a break before the first and after the second.
        {"quotes, Chinese/Japanese", Cjk, "\u4E2D\u201C\u6587\u201D\u5B57", {0, 3, 12, 15}},
        {"space after a quote", Default, "\u4E2D\u201C \u6587", {0, 7, 10}},
        {"space after a quote, Chinese/Japanese", Cjk, "\u4E2D\u201C \u6587", {0, 3, 10}},
        // Scripts written without spaces break between words by the dictionaries.
        {"Thai", Default, "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35\u0E04\u0E23\u0E31\u0E1A", {0, 18, 30}},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(positions(c.kind, c.text), c.expected);
    }
}

TEST(LineSegmenter, ScriptsWithoutSpacesBreakInsideARun)
{
    const std::pair<const char*, std::string> runs[] = {
        {"Lao", "\u0EAA\u0EB0\u0E9A\u0EB2\u0E8D\u0E94\u0EB5\u0E82\u0EAD\u0E9A\u0EC3\u0E88"},
        {"Khmer", "\u179F\u17BD\u179F\u17D2\u178F\u17B8\u1796\u17B7\u1797\u1796\u179B\u17C4\u1780"},
        {"Burmese", "\u1019\u1004\u103A\u1039\u1002\u101C\u102C\u1015\u102B\u1000\u1019\u1039\u1018\u102C"},
    };
    for (const auto& [name, text] : runs) {
        SCOPED_TRACE(name);
        EXPECT_GT(positions(Default, text).size(), 2u);  // 0, the end, and at least one between
    }
}

TEST(LineSegmenter, NextFromSkipsEarlierPositions)
{
    const Utf16Text units("aaa bbb ccc");
    auto cursor = LineBreakCursor::open(Default, units);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->next_from(5), 8u);
    EXPECT_EQ(cursor->next(), 11u);
    EXPECT_EQ(cursor->next(), std::nullopt);
    EXPECT_EQ(cursor->next_from(0), 0u);
}

// The breaks of the strict root iterator itself, for texts of ASCII alone.
class IteratorBreaks {
public:
    IteratorBreaks() : m_iterator(std::move(*detail::build_line_iterator())) {}

    std::vector<std::size_t> of(const std::string& text)
    {
        set_text(text);
        std::vector<std::size_t> out;
        for (std::int32_t at = m_iterator->first(); at != icu::BreakIterator::DONE; at = m_iterator->next())
            out.push_back(static_cast<std::size_t>(at));
        return out;
    }
    std::optional<std::size_t> following(const std::string& text, std::size_t offset)
    {
        set_text(text);
        const std::int32_t at = offset == 0 ? m_iterator->first()
                                            : m_iterator->following(static_cast<std::int32_t>(offset - 1));
        if (at == icu::BreakIterator::DONE)
            return std::nullopt;
        return static_cast<std::size_t>(at);
    }

private:
    void set_text(const std::string& text)
    {
        m_units.assign(text.begin(), text.end());
        UErrorCode status = U_ZERO_ERROR;
        UText view = UTEXT_INITIALIZER;
        utext_openUChars(&view, reinterpret_cast<const UChar*>(m_units.data()),
                         static_cast<std::int64_t>(m_units.size()), &status);
        m_iterator->setText(&view, status);
        utext_close(&view);
        ASSERT_TRUE(U_SUCCESS(status));
    }

    std::unique_ptr<icu::BreakIterator> m_iterator;
    std::u16string m_units;
};

// Each text, from both segmenters, breaks where the iterator does.
void expect_iterator_breaks(IteratorBreaks& reference, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        const std::vector<std::size_t> expected = reference.of(text);
        for (LineSegmenterKind kind : {Default, Cjk})
            ASSERT_EQ(positions(kind, text), expected) << '"' << text << '"';
    }
}

// Text of ASCII letters, digits, spaces and the classes IS and EX is broken without the
// iterator, by its rule: every text of up to six characters of one of each kind (" .1"
// breaks before the point, " .a" does not), every pair of such characters, and longer
// mixes, at every start too.
TEST(LineSegmenter, PlainTextBreaksAsTheIterator)
{
    IteratorBreaks reference;
    std::string plain;
    for (char32_t c = 1; c < 128; ++c)
        if (const LineBreakClass k = line_break_class(c); k == LineBreakClass::AL || k == LineBreakClass::NU ||
                                                          k == LineBreakClass::SP || k == LineBreakClass::IS ||
                                                          k == LineBreakClass::EX)
            plain.push_back(static_cast<char>(c));
    for (const char c : std::string("aZ7 ,.:;!?"))
        ASSERT_NE(plain.find(c), std::string::npos) << c;

    std::vector<std::string> texts;
    const std::string kinds = "a1 .!";
    std::vector<std::string> shorter{""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string& text : shorter)
            for (const char c : kinds)
                longer.push_back(text + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
        shorter = std::move(longer);
    }
    for (const char a : plain)
        for (const char b : plain) {
            texts.push_back({a, b});
            texts.push_back(std::string("x") + a + b + "y");
        }
    texts.push_back("The, and river understanding the slowly walked wind.  Burned where: orchard grey; 42 homes!");
    texts.push_back("Wait!What?No.. 3.14, 1,000 , ;x !  !a  ?b #1 @home a*b=c ~ `q` $5 100%");
    expect_iterator_breaks(reference, texts);

    // From every start: the first break after it, then the ones after that.
    for (const std::string& text : {texts[texts.size() - 2], texts.back()}) {
        const Utf16Text units(text);
        const std::vector<std::size_t> all = reference.of(text);
        for (std::size_t offset = 0; offset <= text.size(); ++offset) {
            auto cursor = LineBreakCursor::open(Default, units);
            ASSERT_TRUE(cursor.has_value());
            const std::optional<std::size_t> first = cursor->next_from(offset);
            ASSERT_EQ(first, reference.following(text, offset)) << offset;
            std::vector<std::size_t> rest;
            while (auto at = cursor->next())
                rest.push_back(*at);
            std::vector<std::size_t> expected;
            for (const std::size_t at : all)
                if (first && at > *first)
                    expected.push_back(at);
            ASSERT_EQ(rest, expected) << offset;
        }
    }
}

TEST(LineSegmenter, SelectedByExactTwoLetterCode)
{
    const std::pair<const char*, LineSegmenterKind> cases[] = {
        {"zh", Cjk}, {"ja", Cjk}, {"ZH", Cjk}, {"zho", Default}, {"jpn", Default}, {"en", Default}, {"ko", Default},
    };
    for (const auto& [code, kind] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(select_line_segmenter(text::Lang::from_code(code)), kind);
    }
    EXPECT_EQ(select_line_segmenter(std::nullopt), Default);
}

TEST(LineSegmenter, ABuildFailureIsAnInternalError)
{
    auto failing = [](const icu::Locale&, UErrorCode& status) -> icu::BreakIterator* {
        status = U_MISSING_RESOURCE_ERROR;
        return nullptr;
    };
    auto built = detail::build_line_iterator(failing);
    ASSERT_FALSE(built.has_value());
    EXPECT_TRUE(built.error().message().view().starts_with(
        "internal error: the line segmenter cannot be built (U_MISSING_RESOURCE_ERROR) (occurred at "))
        << built.error().message().view();
    ASSERT_EQ(built.error().hints().size(), 1u);
    EXPECT_EQ(built.error().hints()[0], "please report this as a bug");
}

TEST(LineSegmenter, ConcurrentFirstUsesBuildEachSegmenterOnce)
{
    auto work = [] {
        // A line feed: plain text would be broken without the segmenter.
        for (LineSegmenterKind kind : {Cjk, Default})
            EXPECT_EQ(positions(kind, "ab\ncd"), (std::vector<std::size_t>{0, 3, 5}));
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    EXPECT_EQ(detail::line_segmenter_builds(), 2u);
}

TEST(LineSegmenter, LineBreakClasses)
{
    const std::pair<char32_t, LineBreakClass> cases[] = {
        {U'a', LineBreakClass::AL},      {U'\n', LineBreakClass::LF},      {U'\r', LineBreakClass::CR},
        {U'\u000B', LineBreakClass::BK}, {U'\u0085', LineBreakClass::NL},  {U'\u00AD', LineBreakClass::BA},
        {U'\u00A0', LineBreakClass::GL}, {U'\u2060', LineBreakClass::WJ},  {U'\u200D', LineBreakClass::ZWJ},
        {U'\u3041', LineBreakClass::CJ}, {U'\u201C', LineBreakClass::QU},  {U'\u0301', LineBreakClass::CM},
        {U'\u300C', LineBreakClass::OP}, {U')', LineBreakClass::CP},       {U'\u0E01', LineBreakClass::SA},
    };
    for (auto [c, expected] : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(line_break_class(c), expected);
    }
    // The ASCII ones, kept in a table, are the library's, and so is the first one above.
    for (char32_t c = 0; c <= 128; ++c)
        EXPECT_EQ(static_cast<int>(line_break_class(c)),
                  u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK))
            << static_cast<unsigned>(c);
}

} // namespace
} // namespace tessary::layout::inline_

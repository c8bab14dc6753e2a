// Slugs of titles and the names of export files.
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/slugify.hpp"

#include <gtest/gtest.h>

namespace folvane::utils {
namespace {

TEST(Slugify, TitlesToSlugs)
{
    // The cut counts bytes: 150 a's, a hyphen and 49 b's make exactly 200. After 199 a's and a
    // hyphen there is no room for é, so the hyphen is left last and goes too. Without the space,
    // the two bytes of é would end at 201, so the whole character is dropped.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Chapter One", "chapter-one"},
        {"  Part 2: The End!  ", "part-2-the-end"},
        {"Über Alles", "Über-alles"}, // capitals outside ASCII keep their case
        {"Glück_und__Glas", "glück-und-glas"},
        {"a--b", "a-b"},
        {"Tom & Jerry <2>", "tom-jerry-2"},
        {"Война и мир", "Война-и-мир"},
        {"½ Ⅻ 漢字", "½-Ⅻ-漢字"},
        {"***", ""},
        {"", ""},
        // Cut at 200 bytes, never inside a character, and no hyphen left at the end.
        {std::string(150, 'a') + " " + std::string(100, 'b'), std::string(150, 'a') + "-" + std::string(49, 'b')},
        {std::string(199, 'a') + " é", std::string(199, 'a')},
        {std::string(199, 'a') + "é", std::string(199, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slugify(c.in), c.out) << c.in;
}

TEST(ExportFileName, SlugDashDate)
{
    // A title that leaves an empty slug still gets the hyphen before the date, so its name begins
    // with one.
    const struct {
        const char* title;
        const char* name;
    } cases[] = {
        {"Chapter One", "chapter-one-2025-03-14"},
        {"My Novel", "my-novel-2025-03-14"},
        {"***", "-2025-03-14"},
        {"", "-2025-03-14"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(export_file_name(c.title, "2025-03-14"), c.name) << c.title;
    // The slug is cut before the date is joined on: 11 is the hyphen plus the ten characters of
    // the date.
    EXPECT_EQ(export_file_name(std::string(300, 'x'), "2025-03-14").size(), max_name_bytes + 11);
}

TEST(ExportFileName, TodayIsTheLocalDate)
{
    const auto today = local_date_today();
    // Ends the test on a wrong length, since the indexing below could read past a shorter string.
    ASSERT_EQ(today.size(), 10u);
    EXPECT_EQ(today[4], '-');
    EXPECT_EQ(today[7], '-');
}

} // namespace
} // namespace folvane::utils

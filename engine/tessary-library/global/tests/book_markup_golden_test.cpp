// The page set-up, breaks, spacing and centred blocks that the book export writes
// evaluate to the content and style lists of a golden debug text. Run with
// UPDATE_GOLDEN=1 to write the file anew after a deliberate change.
#include "library_outcomes.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {

using namespace tessary;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BookMarkup, EvaluatesToTheGoldenStyleLists)
{
    const std::string dir = LIBRARY_GOLDEN_DIR;
    const std::string source = read_file(dir + "/book_markup.tsr");
    ASSERT_FALSE(source.empty()) << "missing fixture " << dir << "/book_markup.tsr";
    auto run = eval::testing::run_files_with(library::testing::global_library(), source);
    ASSERT_TRUE(run->module) << run->errors_text();
    const std::string actual = foundations::value_debug(foundations::Value(run->module->content())) + "\n";
    const std::string golden_path = dir + "/book_markup.debug.txt";
    if (std::getenv("UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden_path, std::ios::binary) << actual;
        GTEST_SKIP() << "wrote " << golden_path;
    }
    EXPECT_EQ(actual, read_file(golden_path));
}

// Pages whose margins exceed them and repeats of no width evaluate; the layout issues
// take these files as their fixtures.
TEST(BookMarkup, DegenerateLayoutFixturesEvaluate)
{
    const std::string dir = LIBRARY_GOLDEN_DIR;
    for (const char* name : {"/oversized_margins.tsr", "/zero_width_repeat.tsr"}) {
        const std::string source = read_file(dir + name);
        ASSERT_FALSE(source.empty()) << "missing fixture " << dir << name;
        auto run = eval::testing::run_files_with(library::testing::global_library(), source);
        EXPECT_TRUE(run->module) << name << ": " << run->errors_text();
    }
}

} // namespace

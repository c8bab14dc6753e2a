// Font slots: a given font answers at once; a file slot loads on first use, once, for
// every thread, and a file that cannot be read or parsed answers none for good.
#include "tessary/kit/lazy_font.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace tessary::kit {
namespace {

namespace fs = std::filesystem;
const fs::path sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LazyFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(sans)) << "the DejaVu fonts are missing: install the package fonts-dejavu-core";
    }
};

TEST_F(LazyFontTest, FileSlots)
{
    const fs::path garbage = fs::temp_directory_path() / ("lazy-font-garbage-" + std::to_string(::getpid()));
    std::ofstream(garbage) << "not a font";
    struct Case {
        const char* name;
        fs::path path;
        std::uint32_t index;
        const char* family;  // none: the slot answers none
    };
    const Case cases[] = {
        {"a face of a file", sans, 0, "DejaVu Sans"},
        {"a face index the file does not hold", sans, 1, nullptr},
        {"a file that is not a font", garbage, 0, nullptr},
        {"a missing file", "/nonexistent/font.ttf", 0, nullptr},
        {"a folder", "/usr/share/fonts", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LazyFont slot = LazyFont::in_file(c.path, c.index);
        EXPECT_FALSE(slot.loaded());
        ASSERT_NE(slot.file_path(), nullptr);
        EXPECT_EQ(*slot.file_path(), c.path);
        auto font = slot.get();
        EXPECT_TRUE(slot.loaded());
        if (!c.family) {
            EXPECT_FALSE(font.has_value());
            continue;
        }
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->description().family, c.family);
    }
    fs::remove(garbage);
}

TEST_F(LazyFontTest, OneLoadSharedByEveryThread)
{
    const LazyFont slot = LazyFont::in_file(sans, 0);
    std::vector<std::optional<text::Font>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = slot.get(); });
    for (auto& t : threads)
        t.join();
    for (const auto& font : seen) {
        ASSERT_TRUE(font.has_value());
        // The same loaded record: the same bytes, not an equal copy.
        EXPECT_EQ(font->data().view().data(), seen[0]->data().view().data());
    }
}

TEST_F(LazyFontTest, GivenFont)
{
    auto loaded = load_font(sans, 0);
    ASSERT_TRUE(loaded.has_value());
    const LazyFont slot = LazyFont::given(*loaded);
    EXPECT_TRUE(slot.loaded());
    EXPECT_EQ(slot.file_path(), nullptr);
    ASSERT_TRUE(slot.get().has_value());
    EXPECT_TRUE(text::font_eq(*slot.get(), *loaded));
}

} // namespace
} // namespace tessary::kit

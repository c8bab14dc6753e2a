// Fonts handed over as buffers: every face that parses, in buffer and face order, with a
// collection's face count believed only when its offset table fits the buffer.
#include "font_collections.hpp"
#include "host_fixtures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace tessary::as_lib {
namespace {

using namespace testing;

// Tests how font buffers become faces and how those faces fill an engine's book and slots. The
// fixture loads three DejaVu files; one test passes them singly, packed into collections or
// damaged through both collect_fonts overloads, and another checks that host, book and slots agree
// index by index. The last test searches a temporary folder, alone and together with a given font.
// Faces are mostly compared as family/weight text, so one comparison covers both content and
// order.
std::string families(const std::vector<text::Font>& fonts)
{
    std::string out;
    for (const text::Font& font : fonts) {
        if (!out.empty())
            out += ", ";
        out += font.description().family + "/" + std::to_string(font.description().variant.weight);
    }
    return out;
}

class CollectFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        sans = read_file(dejavu_folder / "DejaVuSans.ttf");
        bold = read_file(dejavu_folder / "DejaVuSans-Bold.ttf");
        serif = read_file(dejavu_folder / "DejaVuSerif.ttf");
        // A fatal failure in SetUp keeps the test body from running, so a missing font is reported
        // here and not as a list of mismatches.
        ASSERT_FALSE(sans.empty() || bold.empty() || serif.empty())
            << "the DejaVu fonts are missing: install the package fonts-dejavu-core";
    }
    ByteList sans, bold, serif;
};

TEST_F(CollectFonts, BuffersAndCollections)
{
    ByteList damaged = build_collection({sans, bold, serif});
    // The collection header takes 12 bytes and 4-byte face offsets follow it, so the offset of
    // face 1 sits at 12 + 4 = 16. Only that face is broken; faces 0 and 2 keep their offsets.
    set32(damaged, 16, static_cast<std::uint32_t>(damaged.size()) + 64);  // face 1 starts past the end
    // These 10 bytes start with the collection tag but end inside the 4-byte face count, which
    // would fill bytes 8 to 11.
    const ByteList short_collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0};
    const std::string not_font = "hello, this is not a font at all";

    struct Case {
        const char* name;
        std::vector<ByteList> buffers;
        const char* expected;
    };
    const Case cases[] = {
        {"one face", {sans}, "DejaVu Sans/400"},
        {"a collection of three faces, in face order", {build_collection({sans, bold, serif})},
         "DejaVu Sans/400, DejaVu Sans/700, DejaVu Serif/400"},
        {"a collection whose second face is damaged", {damaged}, "DejaVu Sans/400, DejaVu Serif/400"},
        {"under 12 bytes", {short_collection}, ""},
        {"not a font", {ByteList(not_font.begin(), not_font.end())}, ""},
        {"a collection counting 0 faces", {build_collection({sans, bold}, 0)}, ""},
        // Refused, not cut: a count whose offsets cannot fit gives no face at all, and
        // costs no attempt per claimed face.
        {"a collection claiming 0xFFFFFFFF faces", {build_collection({sans, bold, serif}, 0xFFFFFFFF)}, ""},
        {"buffers in the given order", {serif, build_collection({bold, sans})},
         "DejaVu Serif/400, DejaVu Sans/700, DejaVu Sans/400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spans only view the case's buffers, which stay intact; the other overload gets its
        // own copies to consume.
        std::vector<std::span<const std::uint8_t>> spans(c.buffers.begin(), c.buffers.end());
        EXPECT_EQ(families(collect_fonts(spans)), c.expected);
        // Files handed over whole give the same faces.
        std::vector<std::vector<std::uint8_t>> files(c.buffers.begin(), c.buffers.end());
        EXPECT_EQ(families(collect_fonts(std::move(files))), c.expected);
    }
}

TEST_F(CollectFonts, GivenFontsFillTheBookAndTheSlotsInOrder)
{
    // This order puts the serif between the two DejaVu Sans faces, so the checks can tell the
    // given order from one grouped by family.
    const std::vector<std::span<const std::uint8_t>> buffers = {bold, serif, sans};
    auto builder = new_engine_builder("");
    ASSERT_TRUE(builder.has_value());
    builder->fonts = collect_fonts(buffers);
    const EmbeddedEngine engine = build_engine(std::move(*builder));
    const EmbeddedHost host(engine, std::chrono::system_clock::now());

    const auto descriptions = engine.font_book().descriptions();
    ASSERT_EQ(descriptions.size(), 3u);
    ASSERT_EQ(engine.fonts().size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        auto font = host.font(i);
        ASSERT_TRUE(font.has_value());
        EXPECT_EQ(font->description().family, descriptions[i].family);
        EXPECT_EQ(font->description().variant.weight, descriptions[i].variant.weight);
        // A font given as a buffer has no file behind it, so its slot reports a null path.
        EXPECT_EQ(engine.fonts()[i].file_path(), nullptr);
    }
    EXPECT_EQ(descriptions[0].variant.weight, 700);
    EXPECT_EQ(descriptions[1].family, "DejaVu Serif");
    // The name is asked for in lower case and must match both DejaVu Sans faces, weights 700 and
    // 400.
    EXPECT_EQ(engine.font_book().family("dejavu sans").size(), 2u);
    EXPECT_FALSE(host.font(3).has_value());

    // Layout sees the host only as the compile's world, and finds its fonts through it.
    const foundations::World& world = host;
    // This casts from one base of the host to another, which needs the run-time type; null would
    // mean the host is not a FontHost.
    const auto* fonts = dynamic_cast<const text::FontHost*>(&world);
    ASSERT_NE(fonts, nullptr);
    // Addresses are compared, so the host must hand out the engine's own book and not an equal
    // copy.
    EXPECT_EQ(&fonts->font_book(), &engine.font_book());
    ASSERT_TRUE(fonts->font(text::FontId{1}).has_value());
    EXPECT_EQ(fonts->font(text::FontId{1})->description().family, "DejaVu Serif");
    EXPECT_FALSE(fonts->font(text::FontId{3}).has_value());
}

} // namespace
} // namespace tessary::as_lib

namespace tessary::as_lib {
namespace {

using namespace testing;

TEST(BuildEngine, GivenFontsComeBeforeTheSearchedOnes)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const fs::path folder = fs::temp_directory_path() / ("build-engine-fonts-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // Overwriting matters when a folder of the same name is left over: a failed ASSERT returns
    // before the remove_all at the end.
    fs::copy_file(dejavu_folder / "DejaVuSerif.ttf", folder / "DejaVuSerif.ttf", fs::copy_options::overwrite_existing);
    const ByteList bold = read_file(dejavu_folder / "DejaVuSans-Bold.ttf");
    ASSERT_FALSE(bold.empty()) << "the DejaVu fonts are missing: install the package fonts-dejavu-core";

    struct Case {
        const char* name;
        bool given;
        const char* expected;  // family/weight and the kind of slot, in book order
    };
    const Case cases[] = {
        {"given fonts, then the search's", true, "DejaVu Sans/700 given, DejaVu Serif/400 file"},
        {"the search alone", false, "DejaVu Serif/400 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto builder = new_engine_builder("");
        ASSERT_TRUE(builder.has_value());
        if (c.given) {
            const std::span<const std::uint8_t> buffers[] = {bold};
            builder->fonts = collect_fonts(buffers);
        }
        // With system fonts left out, the search sees only this folder and its one serif file, so
        // the result does not depend on the machine.
        builder->font_search = FontSearchSettings{{folder}, false};
        const EmbeddedEngine engine = build_engine(std::move(*builder));
        std::string listed;
        for (std::size_t i = 0; i < engine.fonts().size(); ++i) {
            const auto& d = engine.font_book().descriptions()[i];
            // The slot's path tells where the face came from: null for a given font, set for one
            // the search found.
            listed += (listed.empty() ? "" : ", ") + d.family + "/" + std::to_string(d.variant.weight) +
                      (engine.fonts()[i].file_path() ? " file" : " given");
        }
        EXPECT_EQ(listed, c.expected);
        EXPECT_EQ(engine.font_book().descriptions().size(), engine.fonts().size());
        const EmbeddedHost host(engine, std::chrono::system_clock::now());
        // The serif is in the last slot in both cases: index 1 of 2 after the given bold face,
        // index 0 of 1 when the search is alone.
        const auto count = static_cast<std::uint32_t>(engine.fonts().size());
        auto last = host.font(count - 1);
        ASSERT_TRUE(last.has_value());
        EXPECT_EQ(last->description().family, "DejaVu Serif");
        // The host tells the file of a searched face, none for a given one or past the end.
        ASSERT_TRUE(host.font_file_or_none(count - 1).has_value());
        EXPECT_EQ(*host.font_file_or_none(count - 1), (folder / "DejaVuSerif.ttf").native());
        // Slot 0 holds the given font in the first case, which has no file, and the searched serif
        // in the second, hence the negation.
        EXPECT_EQ(host.font_file_or_none(0).has_value(), !c.given);
        EXPECT_FALSE(host.font_file_or_none(count).has_value());
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace tessary::as_lib

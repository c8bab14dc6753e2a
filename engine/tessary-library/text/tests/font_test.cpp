// Loading a face as a Font: its metrics from hand-made tables and from the bundled faces
// (expected values as FreeType reads the same files), faces whose tables are cut short,
// the identity of fonts, advances and the edges of a run of text.
#include "tessary/text/font.hpp"

#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_index.hpp"
#include "tessary/text/font_listing.hpp"

#include "sfnt_builder.hpp"

#include <gtest/gtest.h>


#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>

namespace {

using namespace tessary::text;
using namespace tessary::text::testing;
using tessary::foundations::Bytes;
using tessary::layout::AbsLength;
using tessary::layout::Em;
using tessary::layout::Length;

// Only the units per em, at offset 18, are set; the other fields of the 54-byte table stay zero,
// and a face loads with them so.
ByteList head_table(std::uint16_t units_per_em)
{
    ByteList head(54, 0);
    set16(head, 18, units_per_em);
    return head;
}

// Offsets 4 and 6 hold the ascender and descender, and 34 the number of long records in hmtx. That
// number must agree with the hmtx table of the same face. The casts keep the bits of negative
// values: -200 is stored as 0xFF38.
ByteList hhea_table(std::int16_t ascender, std::int16_t descender, std::uint16_t long_records)
{
    ByteList hhea(36, 0);
    set16(hhea, 4, static_cast<std::uint16_t>(ascender));
    set16(hhea, 6, static_cast<std::uint16_t>(descender));
    set16(hhea, 34, long_records);
    return hhea;
}

ByteList maxp_table(std::uint16_t glyphs)
{
    ByteList maxp(6, 0);
    set16(maxp, 2, 0x5000); // version 0.5: the glyph count alone
    set16(maxp, 4, glyphs);
    return maxp;
}

// Writes one four-byte long record per advance, with a side bearing of 0. Bearings for glyphs past
// the long records are left out, and the complete face below loads without them.
ByteList hmtx_table(std::initializer_list<std::uint16_t> advances)
{
    ByteList hmtx;
    for (std::uint16_t advance : advances) {
        put16(hmtx, advance);
        put16(hmtx, 0);
    }
    return hmtx;
}

// A face of 1000 units per em, 4 glyphs of which 3 have long records, and an OS/2
// version 2 table with every field the metrics read.
SfntBuilder complete_face()
{
    // Version 2 matters here: it is the first version of OS/2 that has the x-height and cap height
    // set below at 86 and 88.
    ByteList os2 = os2_table({.version = 2});
    // Pairs of a byte offset in OS/2 and a signed value in font units. The values are chosen to
    // differ from the defaults, so a field that was not read shows up in the metrics.
    const std::pair<std::size_t, std::int16_t> fields[] = {
        {10, 650}, {12, 600}, {14, 10}, {16, 150},  // subscript: sizes, offsets (down)
        {18, 700}, {20, 650}, {22, -20}, {24, 450}, // superscript
        {26, 50}, {28, 280},                       // strike-through size and position
        {86, 480}, {88, 690},                      // x-height, cap height
    };
    for (const auto& [at, value] : fields)
        set16(os2, at, static_cast<std::uint16_t>(value));
    // The underline: its position at offset 8, negative because it lies below the baseline, and
    // its thickness at 10.
    ByteList post = post_table(false);
    set16(post, 8, static_cast<std::uint16_t>(-90));
    set16(post, 10, 60);
    // Returned as a builder and not as bytes, so that a test can replace or drop one table before
    // building. The tests of failing faces rely on this face loading as it stands.
    SfntBuilder face;
    face.names({windows_name(1, u"Test Serif")})
        .table("head", head_table(1000))
        .table("hhea", hhea_table(800, -200, 3))
        .table("maxp", maxp_table(4))
        .table("hmtx", hmtx_table({500, 250, 600}))
        .table("OS/2", os2)
        .table("post", post);
    return face;
}

// Builds the file anew on each call, so two fonts loaded this way do not share their data. Empty
// when the face does not load.
std::optional<Font> load(const SfntBuilder& face, std::uint32_t index = 0)
{
    return Font::load(Bytes::from_vector(face.build()), index);
}

TEST(FontLoad, ReadsTheMetricsOfItsTables)
{
    const auto font = load(complete_face());
    ASSERT_TRUE(font);
    // The tables count in font units and the metrics in em, so each value is the table's divided
    // by 1000: the ascender 800 becomes 0.8.
    FontMetrics expected;
    expected.units_per_em = 1000;
    expected.ascender = 0.8;
    expected.descender = -0.2;
    expected.cap_height = 0.69;
    expected.x_height = 0.48;
    expected.underline = {-0.09, 0.06};
    expected.strikethrough = {0.28, 0.05};
    // No table gives an overline. It is placed as far above the cap height as the underline lies
    // below the baseline, 0.69 + 0.09, and has the underline's thickness.
    expected.overline = {0.69 + 0.09, 0.06};
    // OS/2 counts the subscript offset downwards but the metrics count upwards, so 150 becomes
    // -0.15. The superscript offset already points up and keeps its sign.
    expected.subscript = ScriptMetrics{0.65, 0.6, 0.01, -0.15};
    expected.superscript = ScriptMetrics{0.7, 0.65, -0.02, 0.45};
    EXPECT_EQ(font->metrics(), expected);
    EXPECT_EQ(font->description().family, "Test Serif");
    EXPECT_EQ(font->index(), 0u);
}

TEST(FontLoad, FillsInWhatTheTablesDoNotSay)
{
    // No OS/2 and no post table: the heights, lines and scripts come from the defaults.
    auto face = complete_face();
    // Both tables are optional: without them the face still loads, unlike a face that lacks hmtx
    // or its name.
    face.without("OS/2").without("post");
    const auto font = load(face);
    ASSERT_TRUE(font);
    const FontMetrics& m = font->metrics();
    // With no cap height to read, the ascender 0.8 of hhea stands in for it.
    EXPECT_DOUBLE_EQ(m.cap_height, 0.8);
    EXPECT_DOUBLE_EQ(m.x_height, 0.4);
    EXPECT_EQ(m.underline, (LineMetrics{-1.0 / 8, 1.0 / 14}));
    EXPECT_EQ(m.strikethrough, (LineMetrics{0.2, 1.0 / 14}));
    // The overline follows the same rule as with full tables, now from substitutes: the cap height
    // 0.8 plus the underline's default distance of 1/8.
    EXPECT_EQ(m.overline, (LineMetrics{0.8 + 1.0 / 8, 1.0 / 14}));
    // The scripts have no default values. They stay absent, so a user of the metrics has to handle
    // that case.
    EXPECT_FALSE(m.subscript);
    EXPECT_FALSE(m.superscript);
}

TEST(FontLoad, FacesWithRequiredTablesCutShortLoadAsNone)
{
    // Takes the table by value and keeps its first `length` bytes.
    const auto cut = [](ByteList bytes, std::size_t length) {
        bytes.resize(length);
        return bytes;
    };
    // The lengths sit at the edges of the fields. hhea cut to 5 bytes keeps half of the ascender
    // at 4; head cut to 18 ends just before the units per em. At 40 head still holds that field
    // but is refused all the same. The short hmtx has 8 bytes where the three long records that
    // hhea announces need 12.
    const struct {
        const char* what;
        const char* tag;
        ByteList table;
    } cases[] = {
        {"hhea cut before its long-record count", "hhea", cut(hhea_table(800, -200, 3), 20)},
        {"hhea cut before its ascender", "hhea", cut(hhea_table(800, -200, 3), 5)},
        {"head cut before its units per em", "head", cut(head_table(1000), 18)},
        {"head cut after its units per em", "head", cut(head_table(1000), 40)},
        {"maxp without its glyph count", "maxp", cut(maxp_table(4), 4)},
        {"hmtx shorter than its long records", "hmtx", hmtx_table({500, 250})},
        {"no long records", "hhea", hhea_table(800, -200, 0)},
        {"0 units per em", "head", head_table(0)},
        {"units per em past 16384", "head", head_table(20000)},
    };
    for (const auto& c : cases) {
        // Starts from a fresh complete face each time and changes one table, so a refusal can only
        // come from that table.
        auto face = complete_face();
        face.table(c.tag, c.table);
        EXPECT_FALSE(load(face)) << c.what;
    }
    auto without_hmtx = complete_face();
    without_hmtx.without("hmtx");
    EXPECT_FALSE(load(without_hmtx)) << "no hmtx table";
    auto nameless = complete_face();
    nameless.without("name");
    EXPECT_FALSE(load(nameless)) << "no family name";
    // Indices start at 0, so 1 is the first one past a file with a single face.
    EXPECT_FALSE(load(complete_face(), 1)) << "face index past the file's one face";
    EXPECT_FALSE(Font::load(Bytes(), 0)) << "no data";
}

// Advances come from hmtx divided by the units per em. Glyph 3 has no long record and repeats the
// 600 of glyph 2; glyph 4 equals the glyph count of maxp and is the first without an advance.
TEST(FontLoad, GivesAdvancesInEmUpToTheGlyphCount)
{
    const auto font = load(complete_face());
    ASSERT_TRUE(font);
    const struct {
        std::uint16_t glyph;
        std::optional<double> advance;
    } cases[] = {
        {0, 0.5},
        {2, 0.6},
        {3, 0.6},  // past the long records: the last one's advance
        {4, std::nullopt},
        {65535, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(font_glyph_advance(*font, c.glyph), c.advance) << c.glyph;
}

TEST(FontEq, IsTheSameDataAndFaceIndex)
{
    const ByteList file = complete_face().build();
    const auto a = Font::load(Bytes::from_vector(file), 0);
    // Puts the same content into a second buffer. Equality and hash must follow the bytes, not the
    // address they are held at.
    const auto same_content = Font::load(Bytes::copy_of(file), 0);
    auto other_face = complete_face();
    // One changed field, the ascender, is enough to make another font, even though family and
    // variant stay the same.
    other_face.table("hhea", hhea_table(810, -200, 3));
    const auto other = load(other_face);
    ASSERT_TRUE(a && same_content && other);
    const Font copy = *a;
    EXPECT_TRUE(font_eq(*a, copy));
    EXPECT_TRUE(font_eq(*a, *same_content));
    EXPECT_EQ(a->hash128(), same_content->hash128());
    EXPECT_FALSE(font_eq(*a, *other));
    EXPECT_NE(a->hash128(), other->hash128());

    // Two faces of one collection share the data and differ by index alone.
    const Bytes collection = Bytes::from_vector(SfntBuilder::build_collection({complete_face(), complete_face()}));
    const auto first = Font::load(collection, 0);
    const auto second = Font::load(collection, 1);
    ASSERT_TRUE(first && second);
    // Both faces are built from the same tables, so only the index can tell them apart; it has to
    // enter the comparison and the hash.
    EXPECT_FALSE(font_eq(*first, *second));
    EXPECT_NE(first->hash128(), second->hash128());
}

// --- the bundled faces ---

namespace fs = std::filesystem;

// Places where the Debian packages install these files. The tests assert that a file exists before
// using it, so a missing package fails with its name and does not pass unnoticed.
const fs::path libertine_regular = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf";
const fs::path libertine_bold_italic = "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RBI.otf";
const fs::path latin_modern_math = "/usr/share/texmf/fonts/opentype/public/lm-math/latinmodern-math.otf";
const fs::path dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A file that cannot be opened reads as no bytes and then loads as no font, which looks the same
// as a damaged face. Callers therefore check for the file first.
std::optional<Font> load_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Font::load(Bytes::from_vector(std::move(bytes)), 0);
}

// Expected values are kept as the integers of the font's own units and divided in the test. A new
// row must give the units per em that its other numbers are counted in.
struct BundledFace {
    const char* package;
    fs::path path;
    FontDescription description; // coverage not compared
    double units_per_em;
    double ascender, descender, cap_height, x_height; // font units
    LineMetrics underline, strikethrough;             // font units
    ScriptMetrics subscript, superscript;             // font units, offsets as in OS/2
    std::uint32_t traits;                             // monospace 1, serif 2, math 4
};

TEST(FontLoad, ReadsTheBundledFaces)
{
    // The rows take in both outline formats, upright and slanted faces, and two em sizes. With
    // 2048 units per em the last row would show a loader that assumed 1000.
    const BundledFace faces[] = {
        {"fonts-linuxlibertine", libertine_regular, {"Linux Libertine O", {FontStyle::Normal, 400, 1000}}, 1000,
         894, -246, 658, 429, {-78, 40}, {258, 49}, {650, 700, 0, 140}, {650, 700, 0, 480}, 4},
        {"fonts-linuxlibertine", libertine_bold_italic, {"Linux Libertine O", {FontStyle::Italic, 700, 1000}}, 1000,
         894, -246, 645, 429, {-78, 40}, {258, 49}, {650, 700, 29, 140}, {650, 700, -99, 480}, 0},
        {"fonts-lmodern", latin_modern_math, {"Latin Modern Math", {FontStyle::Normal, 400, 1000}}, 1000, 806, -194,
         683, 431, {-220, 40}, {258, 49}, {650, 699, 0, 140}, {650, 699, 0, 479}, 4},
        // OS/2 version 1: cap height and x-height from the boxes of "H" and "x"; the
        // face asks for its hhea metrics.
        {"fonts-dejavu-core", dejavu_mono, {"DejaVu Sans Mono", {FontStyle::Normal, 400, 1000}}, 2048, 1901, -483,
         1493, 1120, {-40, 90}, {530, 102}, {1331, 1433, 0, 286}, {1331, 1433, 0, 983}, 1},
    };
    for (const BundledFace& f : faces) {
        ASSERT_TRUE(fs::exists(f.path)) << f.path << " is missing: install the Debian package " << f.package;
        const auto font = load_file(f.path);
        ASSERT_TRUE(font) << f.path;
        const double u = f.units_per_em;
        const FontMetrics& m = font->metrics();
        EXPECT_EQ(font->description().family, f.description.family) << f.path;
        EXPECT_EQ(font->description().variant, f.description.variant) << f.path;
        // The mask keeps the three traits the rows record; further bits may be set without failing
        // the test.
        EXPECT_EQ(font->description().traits.bits & 7u, f.traits) << f.path;
        EXPECT_EQ(m.units_per_em, u) << f.path;
        EXPECT_DOUBLE_EQ(m.ascender, f.ascender / u) << f.path;
        EXPECT_DOUBLE_EQ(m.descender, f.descender / u) << f.path;
        EXPECT_DOUBLE_EQ(m.cap_height, f.cap_height / u) << f.path;
        EXPECT_DOUBLE_EQ(m.x_height, f.x_height / u) << f.path;
        // Compared without tolerance, so the loader has to divide the font units directly.
        // Multiplying by a rounded reciprocal could differ in the last bit.
        EXPECT_EQ(m.underline, (LineMetrics{f.underline.position / u, f.underline.thickness / u})) << f.path;
        EXPECT_EQ(m.strikethrough, (LineMetrics{f.strikethrough.position / u, f.strikethrough.thickness / u}))
            << f.path;
        // Brings a row's script values to em. The offsets are noted as OS/2 stores them, so the
        // subscript's is turned round: 140 at 1000 units per em becomes -0.14, while for a
        // superscript it stays 0.14.
        const auto in_em = [u](ScriptMetrics s, bool down) {
            return ScriptMetrics{s.width / u, s.height / u, s.horizontal_offset / u,
                                 (down ? -s.vertical_offset : s.vertical_offset) / u};
        };
        EXPECT_EQ(m.subscript, in_em(f.subscript, true)) << f.path;
        EXPECT_EQ(m.superscript, in_em(f.superscript, false)) << f.path;
        EXPECT_NE(font->hb_font(), nullptr);
    }
}

TEST(FontLoad, MapsCharactersToGlyphsWithAdvancesAndBoxes)
{
    ASSERT_TRUE(fs::exists(libertine_regular)) << "install the Debian package fonts-linuxlibertine";
    const auto font = load_file(libertine_regular);
    ASSERT_TRUE(font);
    const auto g = font->glyph_of(U'g');
    ASSERT_EQ(g, std::optional<std::uint16_t>(72));
    EXPECT_EQ(font_glyph_advance(*font, *g), std::optional<double>(0.5));
    // The box is in font units, not in em, and reaches below the baseline: the g goes from -238 to
    // 462.
    const auto box = font->glyph_box(*g);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->y_max, 462);
    EXPECT_EQ(box->y_min, -238);
    // The space does have a glyph, as dereferencing the lookup requires; it is the box that is
    // absent.
    EXPECT_FALSE(font->glyph_box(*font->glyph_of(U' '))) << "a space has no outline";
    // A character that the face does not map gives no glyph at all, not glyph 0.
    EXPECT_FALSE(font->glyph_of(U'\U0010FFFD'));
}

TEST(BundledFontBook, ServesTheDefaultFamiliesFromTheirStandIns)
{
    // Every face of the bundled packages' files, as the program's fonts folder holds them.
    const std::pair<const char*, fs::path> folders[] = {
        {"fonts-linuxlibertine", libertine_regular.parent_path()},
        {"fonts-lmodern", latin_modern_math.parent_path()},
        {"fonts-dejavu-core", dejavu_mono.parent_path()},
    };
    // Filled from all three packages before anything is chosen, so each choice below is made among
    // the faces of several families.
    FontIndex book;
    std::vector<fs::path> files;
    for (const auto& [package, folder] : folders) {
        ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing: install the Debian package " << package;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order, but ids follow the order of pushing and decide
    // between equally near faces. Sorting makes the book the same on each run.
    std::ranges::sort(files);
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file may hold several faces, so each index is tried, and a face that cannot be
        // described is left out of the book.
        for (std::uint32_t i = 0; i < FontFace::count_in(bytes); ++i)
            if (auto description = describe_font_data(bytes, i))
                book.push(std::move(*description));
    }

    const struct {
        const char* family;
        FontVariant wanted;
        const char* expected_family;
        FontVariant expected;
    } cases[] = {
        {"libertinus serif", {FontStyle::Italic, 700, 1000}, "Linux Libertine O", {FontStyle::Italic, 700, 1000}},
        {"libertinus serif", {FontStyle::Normal, 400, 1000}, "Linux Libertine O", {FontStyle::Normal, 400, 1000}},
        {"new computer modern math", {FontStyle::Normal, 400, 1000}, "Latin Modern Math",
         {FontStyle::Normal, 400, 1000}},
        {"dejavu sans mono", {FontStyle::Normal, 700, 1000}, "DejaVu Sans Mono", {FontStyle::Normal, 700, 1000}},
    };
    for (const auto& c : cases) {
        // The family is known, so choosing it warns of nothing.
        const auto id = font_book_select_family(book, c.family, c.wanted);
        ASSERT_TRUE(id) << c.family;
        EXPECT_EQ(book.description(*id).family, c.expected_family) << c.family;
        EXPECT_EQ(book.description(*id).variant, c.expected) << c.family;
    }
}

TEST(FontTextEdges, ResolveMetricsLengthsAndBounds)
{
    ASSERT_TRUE(fs::exists(libertine_regular)) << "install the Debian package fonts-linuxlibertine";
    const auto font = load_file(libertine_regular);
    ASSERT_TRUE(font);
    const std::uint16_t g = *font->glyph_of(U'g');
    const AbsLength size = AbsLength::pt(10);
    const double inf = std::numeric_limits<double>::infinity();
    // Both edges are distances from the baseline, the bottom one counted downwards. At 10 pt the
    // descender of -246 units gives 2.46, and the bounds of g, 462 and -238, give 4.62 and 2.38.
    // The lengths are 2 + 0.5 × 10 = 7 on top and -1 - 0.1 × 10 = -2 below, which becomes 2.
    // Bounds without a glyph or outline, and infinite lengths, give 0.
    const struct {
        const char* what;
        TopEdgeSetting top;
        BottomEdgeSetting bottom;
        std::optional<std::uint16_t> glyph;
        double top_pt, bottom_pt;
    } cases[] = {
        {"ascender, descender", TopEdgeSetting::of_metric(TopMetric::Ascender),
         BottomEdgeSetting::of_metric(BottomMetric::Descender), std::nullopt, 8.94, 2.46},
        {"cap height, baseline", TopEdgeSetting::of_metric(TopMetric::CapHeight),
         BottomEdgeSetting::of_metric(BottomMetric::Baseline), std::nullopt, 6.58, 0},
        {"x-height", TopEdgeSetting::of_metric(TopMetric::XHeight),
         BottomEdgeSetting::of_metric(BottomMetric::Baseline), std::nullopt, 4.29, 0},
        {"baseline on top", TopEdgeSetting::of_metric(TopMetric::Baseline),
         BottomEdgeSetting::of_metric(BottomMetric::Baseline), g, 0, 0},
        {"bounds of g", TopEdgeSetting::of_metric(TopMetric::Bounds),
         BottomEdgeSetting::of_metric(BottomMetric::Bounds), g, 4.62, 2.38},
        {"bounds without a glyph", TopEdgeSetting::of_metric(TopMetric::Bounds),
         BottomEdgeSetting::of_metric(BottomMetric::Bounds), std::nullopt, 0, 0},
        {"bounds of a space", TopEdgeSetting::of_metric(TopMetric::Bounds),
         BottomEdgeSetting::of_metric(BottomMetric::Bounds), *font->glyph_of(U' '), 0, 0},
        {"lengths: a height for both", TopEdgeSetting::of_length({AbsLength::pt(2), Em(0.5)}),
         BottomEdgeSetting::of_length({AbsLength::pt(-1), Em(-0.1)}), std::nullopt, 7, 2},
        {"an infinite length", TopEdgeSetting::of_length({AbsLength::raw(inf), Em()}),
         BottomEdgeSetting::of_length({AbsLength(), Em(inf)}), std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        const TextEdges edges = font_text_edges(*font, c.top, c.bottom, size, c.glyph);
        // The tolerance allows for rounding in the conversion between em, points and the stored
        // length.
        EXPECT_NEAR(edges.top.to_pt(), c.top_pt, 1e-9) << c.what;
        EXPECT_NEAR(edges.bottom.to_pt(), c.bottom_pt, 1e-9) << c.what;
    }
}

// --- listing the faces of a file from the parts that describe them ---

struct ReadRange {
    // Counted from the start of the file, also when the reader is serving a single face of a
    // collection.
    std::uint64_t offset;
    std::size_t length;
};

// The faces Font::load gives from the whole of `bytes`, as a listing names them: their
// coverage apart, in `coverages`.
std::vector<ListedFace> faces_loaded(const std::vector<std::uint8_t>& bytes,
                                     std::vector<CodepointRuns>* coverages = nullptr)
{
    // This is the reference that the listing is compared with. A face that does not load is
    // skipped, but the others keep their index in the file, so the indices in the result can have
    // gaps.
    std::vector<ListedFace> faces;
    const Bytes data = Bytes::from_vector(bytes);
    for (std::uint32_t index = 0; index < FontFace::count_in(bytes); ++index)
        if (auto font = Font::load(data, index)) {
            // The description is taken whole and its coverage then split off. It has to be copied
            // into `coverages` before it is cleared, because a listed face carries an empty one.
            faces.push_back({index, font->description()});
            if (coverages)
                coverages->push_back(faces.back().description.coverage);
            faces.back().description.coverage = {};
        }
    return faces;
}

// A reader of `bytes` that notes the ranges it reads.
FontFileRead reader_of(const std::vector<std::uint8_t>& bytes, std::vector<ReadRange>* ranges)
{
    // The reader refers to `bytes` without owning them, so they have to outlive it; `ranges` may
    // be null when nobody wants the record.
    return [&bytes, ranges](std::uint64_t offset, std::span<std::uint8_t> into) {
        // Reading past the end would be a mistake of the listing, not of the file: it is told the
        // size beforehand, and damaged tables must not lead it further.
        EXPECT_LE(offset + into.size(), bytes.size());
        if (ranges)
            ranges->push_back({offset, into.size()});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        // Zero reports success. Another value is an error number, which the listing hands on to
        // its caller.
        return 0;
    };
}

// The listing of `bytes`, with the ranges it read.
std::expected<std::vector<ListedFace>, int> faces_listed(const std::vector<std::uint8_t>& bytes,
                                                         std::vector<ReadRange>* ranges = nullptr)
{
    // The listing gets a size and a reader instead of the data, which is what lets these tests see
    // exactly what it asks for.
    return list_font_faces(bytes.size(), reader_of(bytes, ranges));
}

// Every listed face's coverage as read_face_coverage reads it, with the ranges read.
std::vector<CodepointRuns> coverages_read(const std::vector<std::uint8_t>& bytes,
                                          const std::vector<ListedFace>& faces,
                                          std::vector<ReadRange>* ranges = nullptr)
{
    std::vector<CodepointRuns> coverages;
    for (const ListedFace& face : faces) {
        const auto coverage = read_face_coverage(bytes.size(), reader_of(bytes, ranges), face.index);
        EXPECT_TRUE(coverage) << "face " << face.index;
        // A failed read is reported above and still adds an empty coverage, so the results stay in
        // step with `faces`.
        coverages.push_back(coverage.value_or(CodepointRuns()));
    }
    return coverages;
}

TEST(FontListing, GivesTheFacesAndDescriptionsThatLoadingTheWholeFileGives)
{
    auto covered = complete_face();
    // The delta -0x40 takes 0x41 to glyph 1 and 0x5A to glyph 26. The face has only 4 glyphs, yet
    // the coverage is expected to hold the whole range: it follows the character map, not the
    // glyph count.
    covered.table("cmap", cmap_table({{3, 1, cmap_format4({{0x41, 0x5A, -0x40}})}}));
    auto other = covered;
    other.names({windows_name(1, u"Other Sans")});
    auto nameless = complete_face();
    nameless.without("name");
    auto short_hmtx = complete_face();
    short_hmtx.table("hmtx", hmtx_table({500, 250}));
    auto big_em = complete_face();
    big_em.table("head", head_table(20000));
    const auto cut = [](std::vector<std::uint8_t> bytes, std::size_t length) {
        bytes.resize(length);
        return bytes;
    };
    const ByteList whole = covered.build();
    // No expected result is written down: each row is compared with what loading the same bytes
    // gives, so a new row needs only its bytes.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } made[] = {
        {"a face with a character map", whole},
        {"a collection of three, the middle one without a name",
         SfntBuilder::build_collection({covered, nameless, other})},
        {"a collection whose count runs past its data", cut(SfntBuilder::build_collection({covered, other}), 14)},
        {"hmtx shorter than its long records", short_hmtx.build()},
        {"units per em past 16384", big_em.build()},
        {"cut short in its last table", cut(whole, whole.size() - 3)},
        {"cut short after its directory", cut(whole, 12 + 16 * 3)},
        {"a compressed web font", {'w', 'O', 'F', '2', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"three bytes", {0, 1, 0}},
        {"empty", {}},
    };
    for (const auto& c : made) {
        const auto listed = faces_listed(c.bytes);
        // Damaged or foreign bytes are not an error for the listing. It succeeds with fewer faces
        // or none, and fails only when a read does.
        ASSERT_TRUE(listed) << c.what;
        std::vector<CodepointRuns> coverages;
        // This call also fills `coverages`, which the next check needs, so the two must stay in
        // this order.
        EXPECT_EQ(*listed, faces_loaded(c.bytes, &coverages)) << c.what;
        EXPECT_EQ(coverages_read(c.bytes, *listed), coverages) << c.what;
    }
    // The comparisons above would also hold if both ways were wrong alike. This one ties the
    // coverage to a known range.
    EXPECT_EQ(coverages_read(whole, *faces_listed(whole)).front(), codepoint_runs_from_ranges({{0x41, 0x5A}}));
    EXPECT_EQ(faces_listed(made[1].bytes)->size(), 2u) << "the collection's named faces";

    // Packaged files: TrueType and CFF outlines, a math face, and a collection of faces
    // sharing tables. Their outlines are never read, nor the glyph names that follow the
    // header of post; the listing reads no character map, and a coverage no more than
    // the character map of the tables.
    const std::pair<const char*, fs::path> files[] = {
        {"fonts-linuxlibertine", libertine_regular},
        {"fonts-linuxlibertine", libertine_bold_italic},
        {"fonts-lmodern", latin_modern_math},
        {"fonts-dejavu-core", dejavu_mono},
        {"fonts-wqy-microhei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
    };
    for (const auto& [package, path] : files) {
        ASSERT_TRUE(fs::exists(path)) << path << " is missing: install the Debian package " << package;
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Kept apart from the ranges of the coverage read further down, since the two steps may
        // touch different tables.
        std::vector<ReadRange> ranges;
        const auto listed = faces_listed(bytes, &ranges);
        ASSERT_TRUE(listed) << path;
        EXPECT_FALSE(listed->empty()) << path;
        std::vector<CodepointRuns> coverages;
        EXPECT_EQ(*listed, faces_loaded(bytes, &coverages)) << path;
        std::vector<ReadRange> coverage_ranges;
        EXPECT_EQ(coverages_read(bytes, *listed, &coverage_ranges), coverages) << path;
        // Used only to find where the tables lie in the file. The positions are those of face 0,
        // also for the collection.
        const auto face = FontFace::parse(bytes, 0);
        ASSERT_TRUE(face) << path;
        // Checks that no read touched the listed tables beyond the first `kept` bytes of each; a
        // count of 0 forbids the whole table.
        const auto expect_unread = [&](const std::vector<ReadRange>& read, const char* what,
                                       std::span<const std::pair<const char*, std::uint64_t>> unread_past) {
            for (const auto& [tag, kept] : unread_past) {
                // A face has glyf or CFF outlines, so one of the tags is usually absent and is
                // skipped, as is a table that ends within its kept bytes.
                const auto table = face->table(tag);
                if (!table || table->size() <= kept)
                    continue;
                // The table is a view into `bytes`, so the difference of the pointers is its
                // offset in the file. A table that had been copied would make this meaningless.
                const auto start = static_cast<std::uint64_t>(table->data() - bytes.data()) + kept;
                const auto end = start - kept + table->size();
                // Passes when the read ends at or before the forbidden part or begins at or after
                // its end. For a post table of 100 bytes at 1000 with 32 kept, that part is 1032
                // to 1100: reading 32 bytes from 1000 passes, reading 40 does not.
                for (const ReadRange& range : read)
                    EXPECT_TRUE(range.offset + range.length <= start || range.offset >= end)
                        << path << ": the " << what << " read " << range.offset << "+" << range.length << " of " << tag;
            }
        };
        // Tags have four characters, hence the space that ends "CFF ". Of post the listing may
        // read the 32 bytes of the header.
        const std::pair<const char*, std::uint64_t> unread_by_listing[] = {
            {"glyf", 0}, {"CFF ", 0}, {"post", 32}, {"cmap", 0}};
        // Stricter on post, name, OS/2 and hmtx, which the listing did need: a coverage has no use
        // for descriptions.
        const std::pair<const char*, std::uint64_t> unread_by_coverage[] = {
            {"glyf", 0}, {"CFF ", 0}, {"post", 0}, {"name", 0}, {"OS/2", 0}, {"hmtx", 0}};
        expect_unread(ranges, "listing", unread_by_listing);
        expect_unread(coverage_ranges, "coverage", unread_by_coverage);
    }
}

// A thread lists its files one after the other in the same pages: what a file leaves
// unread (the file cut short since it was looked at) is zero, as in a thread's first file,
// whatever the file before it held there.
TEST(FontListing, AFileSeesNothingOfTheFileListedBeforeIt)
{
    const ByteList whole = complete_face().build();
    // Bytes 4 and 5 hold the number of tables, high byte first. The header takes 12 bytes and each
    // record 16, so this is where the directory ends and the tables can begin.
    const std::size_t directory = 12 + 16 * (std::size_t{whole[4]} << 8 | whole[5]);
    const auto list_directory_only = [&] {
        return list_font_faces(whole.size(), [&](std::uint64_t offset, std::span<std::uint8_t> into) {
            // Stops at the end of the directory and still reports success. The rest of `into` is
            // left as it was handed over, so whatever the pages held before would be taken for
            // table data.
            for (std::size_t i = 0; i < into.size() && offset + i < directory; ++i)
                into[i] = whole[offset + i];
            return 0;
        });
    };
    std::optional<std::expected<std::vector<ListedFace>, int>> fresh;
    // Earlier listings may already have used the pages of the test's own thread. A new thread
    // supplies the result of a first file.
    std::thread([&] { fresh = list_directory_only(); }).join();
    ASSERT_TRUE(fresh && *fresh);
    // Besides its check, this call fills the thread's pages with valid tables of the very same
    // layout. If they were not cleared, the next listing would find a complete face there.
    ASSERT_EQ(faces_listed(whole)->size(), 1u);
    const auto after = list_directory_only();
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, **fresh);
    EXPECT_TRUE(after->empty()) << "a face of zero tables";
}

TEST(FontListing, FailsWithTheErrorOfAReadThatFails)
{
    auto covered = complete_face();
    covered.table("cmap", cmap_table({{3, 1, cmap_format4({{0x41, 0x5A, -0x40}})}}));
    const ByteList bytes = covered.build();
    // The header, the directory, then the tables.
    for (const int failing : {0, 1, 2, 3}) {
        // The counter belongs to the closure, and `failing_read` itself is const, so each use
        // below works on a copy that starts from 0. That is why the same object can serve the
        // listing and then the coverage.
        const auto failing_read = [&, reads = 0](std::uint64_t offset, std::span<std::uint8_t> into) mutable {
            if (reads++ == failing)
                return EIO;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
            return 0;
        };
        const auto listed = list_font_faces(bytes.size(), failing_read);
        ASSERT_FALSE(listed) << "read " << failing;
        // The reader's own number has to come back unchanged, whichever step it struck, and no
        // faces found until then are returned in its place.
        EXPECT_EQ(listed.error(), EIO) << "read " << failing;
        if (failing < 3) {  // the coverage reads header, directory and cmap
            const auto coverage = read_face_coverage(bytes.size(), failing_read, 0);
            ASSERT_FALSE(coverage) << "read " << failing;
            EXPECT_EQ(coverage.error(), EIO) << "read " << failing;
        }
    }
    // An index past the file's faces is not a failure: no read went wrong, so the answer is an
    // empty coverage and not an error.
    EXPECT_EQ(read_face_coverage(bytes.size(), reader_of(bytes, nullptr), 1), CodepointRuns()) << "no such face";
}

} // namespace

// Describing faces from their tables, over hand-made font files that hold only the
// tables and fields the description reads.
#include "tessary/text/font_describe.hpp"

#include "tessary/text/font_face.hpp"
#include "tessary/text/font_name_exceptions.hpp"

#include "font_records.hpp"
#include "sfnt_builder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

using namespace tessary::text;
using namespace tessary::text::testing;


// A face with a family name, a full name and a PostScript name, an OS/2 table and a
// cmap for "A".
SfntBuilder plain_face(std::u16string_view family = u"Libra Serif Text", std::u16string_view full = u"Libra Serif Text",
                       std::u16string_view postscript = u"LibraSerifText-Regular", Os2Fields os2 = {})
{
    // Name id 1 is the family, 4 the full name and 6 the PostScript name. Each feeds a different
    // part of the description: the family text, the slant words and the exception lookup.
    SfntBuilder face;
    face.names({windows_name(1, family), windows_name(4, full), windows_name(6, postscript)});
    face.os2(os2);
    // A format 4 segment is first, last and delta, and the glyph is the code point plus the delta:
    // 0x41 - 0x40 gives glyph 1. A delta of -0x41 would give glyph 0, which counts as not covered.
    face.table("cmap", cmap_table({{3, 1, cmap_format4({{0x41, 0x41, -0x40}})}}));
    return face;
}

// Keeps the three names free of style words, so that whatever style, weight or stretch a test sees
// comes from the OS/2 fields it set.
SfntBuilder face_with(const Os2Fields& os2)
{
    return plain_face(u"Libra Serif Text", u"Libra Serif Text", u"LibraSerifText-Regular", os2);
}

// For faces that must be describable. It returns a value, so it can't use ASSERT_TRUE, which needs
// a void function. A missing description is recorded as a failure and an empty one handed back, so
// the caller's own checks still run. Tests that expect no description call describe_font_data
// themselves.
FontDescription describe(const SfntBuilder& face, std::uint32_t index = 0)
{
    const ByteList data = face.build();
    auto description = describe_font_data(data, index);
    EXPECT_TRUE(description.has_value());
    return description.value_or(FontDescription{});
}

TEST(DescribeFontFace, ReadsTheStyle)
{
    struct Case {
        const char* name;
        std::u16string_view full_name;
        std::uint16_t version;
        std::uint16_t selection;
        FontStyle expected;
    };
    // Bit 0 of the selection means italic and bit 9 oblique, the latter from table version 4 on.
    // Italic is decided first, from the bit or the name, so 1 << 0 | 1 << 9 is Italic. The last
    // case sets the 14 other bits, 0xFDFE, and stays Normal.
    const Case cases[] = {
        {"nothing slanted", u"Libra Serif Text", 4, 0, Normal},
        {"italic by fsSelection", u"Libra Serif Text", 4, 1 << 0, Italic},
        {"italic by name", u"Libra Serif Text ITALIC", 4, 0, Italic},
        {"oblique by fsSelection", u"Libra Serif Text", 4, 1 << 9, Oblique},
        {"the oblique bit before version 4 means nothing", u"Libra Serif Text", 3, 1 << 9, Normal},
        {"oblique by name", u"Libra Serif Text Oblique", 4, 0, Oblique},
        {"slanted by name", u"Foo Slanted", 4, 0, Oblique},
        {"italic wins over slanted", u"Foo Italic Slanted", 4, 0, Italic},
        {"italic wins over the oblique bit", u"Libra Serif Text", 4, 1 << 0 | 1 << 9, Italic},
        {"other bits mean nothing", u"Libra Serif Text", 4, 0xFFFF & ~(1 << 0 | 1 << 9), Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Os2Fields os2;
        os2.version = c.version;
        os2.selection = c.selection;
        SfntBuilder face = face_with(os2);
        // Replaces the names with a family and the full name under test. No PostScript name is
        // left, so the exception table has nothing to match and the style rests on the full name
        // and the OS/2 bits.
        face.names({windows_name(1, u"Libra Serif Text"), windows_name(4, c.full_name)});
        EXPECT_EQ(describe(face).variant.style, c.expected);
    }
}

TEST(DescribeFontFace, ReadsWeightAndStretch)
{
    struct Case {
        const char* name;
        std::uint16_t weight;
        std::uint16_t width;
        std::size_t length; // of the OS/2 table; 0 for none at all
        std::uint16_t expected_weight;
        std::uint16_t expected_stretch;
    };
    // Weights are clamped to 100 to 900, and width classes outside 1 to 9 count as 5, a stretch of
    // 1000. The weight sits at bytes 4 and 5 and the width at 6 and 7, so a table of 5 bytes cuts
    // the weight and one of 7 the width. A cut weight yields 100, as a weight of 0 would after
    // clamping, whereas a face without the table yields 400.
    const Case cases[] = {
        {"regular", 400, 5, 96, 400, 1000},
        {"a weight between the hundreds", 450, 5, 96, 450, 1000},
        {"too heavy", 1000, 5, 96, 900, 1000},
        {"too light", 50, 5, 96, 100, 1000},
        {"the width classes 1", 400, 1, 96, 400, 500},
        {"2", 400, 2, 96, 400, 625},
        {"3", 400, 3, 96, 400, 750},
        {"4", 400, 4, 96, 400, 875},
        {"6", 400, 6, 96, 400, 1125},
        {"7", 400, 7, 96, 400, 1250},
        {"8", 400, 8, 96, 400, 1500},
        {"9", 400, 9, 96, 400, 2000},
        {"width class 0", 400, 0, 96, 400, 1000},
        {"width class 10", 400, 10, 96, 400, 1000},
        {"no OS/2 table", 700, 3, 0, 400, 1000},
        {"a table too short for the weight", 700, 3, 5, 100, 1000},
        {"a table too short for the width", 700, 3, 7, 700, 1000},
        {"a table that just holds the width", 700, 3, 8, 700, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Os2Fields os2;
        os2.weight = c.weight;
        os2.width = c.width;
        os2.length = c.length;
        SfntBuilder face = face_with(os2);
        // Length 0 stands for a face without the table, which is a different case from a table
        // that is there but too short, so the table is taken out altogether.
        if (c.length == 0)
            face.without("OS/2");
        const FontDescription description = describe(face);
        EXPECT_EQ(description.variant.weight, c.expected_weight);
        EXPECT_EQ(description.variant.stretch, c.expected_stretch);
    }
}

TEST(DescribeFontFace, ReadsTraits)
{
    struct Case {
        const char* name;
        bool fixed_pitch;
        std::uint8_t panose_kind;
        std::uint8_t panose_serif;
        std::size_t os2_length;
        std::vector<std::string> extra_tables;
        std::uint32_t expected;
    };
    // The serif trait needs PANOSE family kind 2 together with a serif style from 2 to 10; styles
    // 1 and 11 are the nearest values outside. The cases of 45 and 44 bytes differ in length alone
    // and pin the shortest table whose PANOSE counts.
    const Case cases[] = {
        {"none", false, 2, 11, 96, {}, 0},
        {"fixed pitch", true, 2, 11, 96, {}, FontTraits::monospace},
        {"serif style 2", false, 2, 2, 96, {}, FontTraits::serif},
        {"serif style 10", false, 2, 10, 96, {}, FontTraits::serif},
        {"serif style 11 is sans", false, 2, 11, 96, {}, 0},
        {"serif style 1 is any", false, 2, 1, 96, {}, 0},
        {"a family kind other than text", false, 3, 5, 96, {}, 0},
        {"PANOSE of a table of 45 bytes", false, 2, 5, 45, {}, FontTraits::serif},
        {"PANOSE of a table of 44 bytes does not count", false, 2, 5, 44, {}, 0},
        {"math", false, 2, 11, 96, {"MATH"}, FontTraits::math},
        {"variable", false, 2, 11, 96, {"fvar"}, FontTraits::variable},
        {"all of them", true, 2, 3, 96, {"MATH", "fvar"},
         FontTraits::monospace | FontTraits::serif | FontTraits::math | FontTraits::variable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Os2Fields os2;
        os2.panose_kind = c.panose_kind;
        os2.panose_serif = c.panose_serif;
        os2.length = c.os2_length;
        SfntBuilder face = face_with(os2);
        face.table("post", post_table(c.fixed_pitch));
        // Eight zero bytes are enough, because these two traits depend on the table being present
        // and not on what it holds.
        for (const std::string& tag : c.extra_tables)
            face.table(tag, ByteList(8, 0));
        EXPECT_EQ(describe(face).traits.bits, c.expected);
    }
}

TEST(DescribeFontFace, TakesTheFamilyFromTheNameTable)
{
    struct Case {
        const char* name;
        std::vector<NameRecord> records;
        std::optional<std::string> expected; // none: the face is left out
    };
    // A record is platform, encoding, name id and bytes. The walk takes the first record with id 1
    // that it can decode: Windows encodings 0 and 1 and the Unicode platform as big-endian UTF-16,
    // and Macintosh encoding 0 as Mac Roman, where 0x8E is U+00E9 and 0xDB is U+20AC. Records that
    // fail to decode are passed over without ending the walk.
    const Case cases[] = {
        {"style words trimmed", {windows_name(1, u"Libra Serif Text Bold")}, "Libra Serif Text"},
        {"the first record that decodes",
         {{3, 1, 1, ByteList{0xDC, 0x00}}, // a lone trailing surrogate
          {3, 10, 1, utf16be(u"Wrong Encoding")},
          {2, 0, 1, bytes_of("ISO Platform")},
          {3, 0, 1, utf16be(u"Symbol Encoding")}},
         "Symbol Encoding"},
        {"an odd length is not UTF-16", {{0, 3, 1, ByteList{0, 0x41, 0}}, {0, 3, 1, utf16be(u"Unicode")}}, "Unicode"},
        {"a lone leading surrogate", {{3, 1, 1, ByteList{0xD8, 0x00, 0x00, 0x41}}, windows_name(1, u"Next")}, "Next"},
        {"a surrogate pair", {windows_name(1, u"Libra \U0001D400")}, "Libra \U0001D400"},
        {"Macintosh Roman", {{1, 0, 1, ByteList{'C', 'a', 'f', 0x8E, ' ', 0xDB, ' ', 0xF0}}}, "Caf\u00E9 \u20AC \uF8FF"},
        {"Macintosh other than Roman", {{1, 1, 1, bytes_of("Japanese")}, windows_name(1, u"Windows")}, "Windows"},
        {"table order, not platform order", {windows_name(1, u"Windows First"), {1, 0, 1, bytes_of("Mac")}},
         "Windows First"},
        {"other name ids are not the family", {windows_name(2, u"Bold"), windows_name(16, u"Typographic")},
         std::nullopt},
        {"no record decodes", {{3, 10, 1, utf16be(u"Wrong Encoding")}}, std::nullopt},
        {"white space only", {windows_name(1, u" \u3000 ")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SfntBuilder face = plain_face();
        face.names(c.records);
        const ByteList data = face.build();
        const auto description = describe_font_data(data, 0);
        // Without a usable family there is no description at all, rather than one with an empty
        // family.
        if (!c.expected) {
            EXPECT_EQ(description, std::nullopt);
            continue;
        }
        // The next line dereferences the optional, so a missing description has to stop here. This
        // ends the whole test, including the cases still to come.
        ASSERT_TRUE(description.has_value());
        EXPECT_EQ(description->family, *c.expected);
    }
}

TEST(DescribeFontFace, NameRecordsOutsideTheTableArePassedOver)
{
    ByteList names = name_table({windows_name(1, u"Lost"), windows_name(1, u"Found")});
    // The name table has a header of 6 bytes and records of 12, whose last two bytes are the
    // offset of the text. Byte 6 + 10 is therefore the offset of record 0, and \"Lost\" can no
    // longer be reached.
    set16(names, 6 + 10, 0x7000); // the first record's offset points past the table
    const ByteList data = plain_face().table("name", names).build();
    ASSERT_TRUE(FontFace::parse(data, 0));
    EXPECT_EQ(font_face_name(*FontFace::parse(data, 0), 1), "Found");

    // A record list longer than the table ends the walk.
    ByteList cut = name_table({windows_name(1, u"Only")});
    // Bytes 2 and 3 of the header hold the record count. Forty records would take 480 bytes, far
    // more than the table has, yet the one real record must still be found.
    set16(cut, 2, 40);
    EXPECT_EQ(describe(plain_face().table("name", cut)).family, "Only");
}

TEST(DescribeFontFace, AppliesTheNameExceptions)
{
    // Both values differ from what the exception or the defaults would give, so the result shows
    // its source: the weight 450 can't come from this 700, and the stretch 750 can come from
    // nothing but width class 3.
    Os2Fields os2;
    os2.weight = 700;
    os2.width = 3;
    // The tables call it a normal bold face of another family.
    const FontDescription sans =
        describe(plain_face(u"NewCMSans10", u"NewCMSans10 Book", u"NewCMSans10-BookOblique", os2));
    EXPECT_EQ(sans.family, "New Computer Modern Sans");
    EXPECT_EQ(sans.variant, (FontVariant{Oblique, 450, 750})); // the stretch still from OS/2

    // An entry with a weight only keeps the family from the name table.
    const FontDescription kaiti = describe(plain_face(u"Kaiti Bold", u"Kaiti Bold", u"STKaitiSC-Bold", {}));
    EXPECT_EQ(kaiti.family, "Kaiti");
    EXPECT_EQ(kaiti.variant, (FontVariant{Normal, 700, 1000}));

    // Weight, stretch and style together, over a family from the name table.
    EXPECT_EQ(describe(plain_face(u"LM Mono Lt Cond 10", u"LM Mono Lt Cond 10 Regular", u"LMMonoLtCond10-Oblique"))
                  .variant,
              (FontVariant{Oblique, 300, 666}));

    // An exception family holds even without a family record; an exception without a
    // family does not make up for one.
    SfntBuilder roman;
    // Holds no record with id 1, so the family can come from nowhere but the exception found by
    // the PostScript name.
    roman.names({windows_name(6, u"LMRoman12-Italic")});
    EXPECT_EQ(describe(roman).family, "Latin Modern Roman 12");
    SfntBuilder nameless;
    // The entry for this name gives style, weight and stretch, as the check on the same name above
    // shows, but no family, so the face is left out.
    nameless.names({windows_name(6, u"LMMonoLtCond10-Oblique")});
    EXPECT_EQ(describe_font_data(nameless.build(), 0), std::nullopt);

    EXPECT_EQ(find_font_name_exception("lmroman12-italic"), nullptr); // exact case only
    EXPECT_EQ(find_font_name_exception("NotoSans-DisplayThinItalic")->family, "Noto Sans Display");
    EXPECT_EQ(find_font_name_exception("ArchivoNarrow-Bold")->family, "Archivo Narrow");
    EXPECT_EQ(find_font_name_exception("Arial-Black")->weight, 900);
}

TEST(DescribeFontFace, GathersCoverageFromTheUnicodeMaps)
{
    struct Case {
        const char* name;
        std::vector<CmapSubtable> subtables;
        std::vector<std::uint32_t> expected;
    };
    // The expected counts alternate gap and run, gap first. Format 4 deltas work modulo 65536:
    // with -0x31, 0x30 becomes glyph 0xFFFF, 0x31 glyph 0 and 0x32 glyph 1, so 0x30 and 0x32 are
    // covered and 0x31 is not. In overlapping segments the earlier one decides: 0x44 would be
    // glyph 0 in the segment 0x43 to 0x48, but 0x41 to 0x45 has already covered it, which leaves
    // one run of 8.
    const std::vector<Case> cases = {
        {"format 4 by delta", {{3, 1, cmap_format4({{0x41, 0x43, -0x40}})}}, {0x41, 3}},
        {"format 4 by glyph array, zeros left out",
         {{0, 3, cmap_format4({{0x61, 0x64, 0}}, {{0, ByteList{0, 5, 0, 0, 0, 7, 0, 8}}})}},
         {0x61, 1, 1, 2}},
        {"format 4 by a glyph array the table cuts short",
         {{3, 1, cmap_format4({{0x61, 0x66, 0}}, {{0, ByteList{0, 5, 0, 6, 0, 7, 0}}})}}, {0x61, 3}},
        {"format 4: the delta that reaches glyph 0", {{3, 1, cmap_format4({{0x30, 0x32, -0x31}})}}, {0x30, 1, 1, 1}},
        {"format 4: the delta that takes the first code point to glyph 0", {{3, 1, cmap_format4({{0x30, 0x32, -0x30}})}},
         {0x31, 2}},
        {"format 4: the delta that takes the last code point to glyph 0", {{3, 1, cmap_format4({{0x30, 0x32, -0x32}})}},
         {0x30, 2}},
        {"format 4: glyph 0 among the points an earlier segment decided",
         {{3, 1, cmap_format4({{0x41, 0x45, 1}, {0x43, 0x48, -0x44}})}}, {0x41, 8}},
        {"format 4: a segment below the decided points",
         {{3, 1, cmap_format4({{0x41, 0x45, 1}, {0x42, 0x43, 1}, {0x50, 0x50, 1}})}}, {0x41, 5, 10, 1}},
        {"format 0", {{0, 0, cmap_format0({{0x20, 3}, {0x21, 4}, {0x7E, 0}})}}, {0x20, 2}},
        {"format 6", {{3, 1, cmap_format6(0x100, {1, 0, 2})}}, {0x100, 1, 1, 1}},
        {"format 10", {{0, 4, cmap_format10(0x10000, {1, 2})}}, {0x10000, 2}},
        {"format 12, a first glyph 0 leaves its code point out",
         {{3, 10, cmap_groups(12, {{0x1F600, 0x1F602, 0}, {0x20, 0x21, 5}})}}, {0x20, 2, 0x1F600 - 0x22 + 1, 2}},
        {"format 12 past the last code point", {{3, 10, cmap_groups(12, {{0x10FFFE, 0x20000000, 3}})}},
         {0x10FFFE, 2}},
        {"format 13", {{3, 10, cmap_groups(13, {{0x30, 0x39, 9}, {0x40, 0x49, 0}})}}, {0x30, 10}},
        {"maps of several subtables merge",
         {{0, 3, cmap_format4({{0x41, 0x42, 1}})}, {3, 1, cmap_format4({{0x42, 0x44, 1}})},
          {3, 10, cmap_groups(12, {{0x3B1, 0x3B1, 9}})}},
         {0x41, 4, 0x3B1 - 0x45, 1}},
        // Maps of other platforms and encodings do not count.
        {"Macintosh", {{1, 0, cmap_format6(0x41, {1})}}, {}},
        {"Windows symbol", {{3, 0, cmap_format4({{0xF041, 0xF041, 1}})}}, {}},
        {"Windows full repertoire in format 4", {{3, 10, cmap_format4({{0x41, 0x41, 1}})}}, {}},
        {"variation sequences map no code point", {{0, 5, ByteList{0, 14, 0, 0, 0, 10, 0, 0, 0, 0}}}, {}},
        {"a subtable offset past the table", {{3, 1, {}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SfntBuilder face = plain_face();
        ByteList cmap = cmap_table(c.subtables);
        // A single subtable without bytes marks the case of the bad offset. The cmap header takes
        // 4 bytes and a record is platform, encoding and a 4-byte offset, so the offset fills
        // bytes 8 to 11. Writing 0x4000 to its low half points it past the end.
        if (c.subtables.size() == 1 && c.subtables.front().bytes.empty())
            set16(cmap, 10, 0x4000); // the offset's low half
        face.table("cmap", cmap);
        const FontDescription description = describe(face);
        const auto counts = description.coverage.counts();
        EXPECT_EQ(std::vector<std::uint32_t>(counts.begin(), counts.end()), c.expected);
    }

    // No cmap at all: nothing covered.
    EXPECT_TRUE(describe(plain_face().without("cmap")).coverage.counts().empty());
}

// Records that share one subtable, and maps the table cuts short: a shared subtable is named
// by the second record's offset (bytes 16 to 19) copied from the first's (bytes 8 to 11).
TEST(DescribeFontFace, ReadsSharedAndCutShortMapsAsTheyStand)
{
    struct Case {
        const char* name;
        std::vector<CmapSubtable> subtables;
        bool second_record_shares_first = false;
        std::size_t cut_to = 0; // the cmap's length; 0: as built
        std::vector<std::uint32_t> expected;
    };
    // The two subtables cover sets that don't touch, so the coverage tells which of them was read.
    // If 0x30 turns up in a case with a shared subtable, the second record's own offset was
    // followed.
    const ByteList letters = cmap_format4({{0x41, 0x43, 1}});
    const ByteList digits = cmap_format4({{0x30, 0x31, 1}});
    // Two segments and the closing one: the header, then four arrays of three entries
    // (and the pad), the idRangeOffset array from byte 34 of the subtable on.
    const ByteList two_segments = cmap_format4({{0x41, 0x42, 1}, {0x50, 0x51, 1}});
    // Cut lengths are counted from here, where the subtable starts. The idRangeOffset entries take
    // bytes 34-35, 36-37 and 38-39 of it, so a cut at header + 38 keeps the second entry whole and
    // one at header + 37 loses its last byte. Format 12 has 16 bytes of header and 12 for each
    // group, so 16 + 12 + 11 falls one byte short of the second group.
    const std::size_t header = 4 + 8; // of a one-record cmap
    const ByteList two_groups = cmap_groups(12, {{0x41, 0x42, 5}, {0x50, 0x50, 6}});
    // The symbol case guards the order of checks: a subtable may be marked as read when a Unicode
    // record leads to it, but not when a skipped symbol record does. In the cut maps, whole
    // segments or groups before the cut still count, so the first run 0x41 to 0x42 survives alone.
    const std::vector<Case> cases = {
        {"two Unicode records, one subtable", {{0, 3, letters}, {3, 1, digits}}, true, 0, {0x41, 3}},
        {"a subtable a symbol record names first is read for the Unicode one",
         {{3, 0, letters}, {3, 1, digits}}, true, 0, {0x41, 3}},
        {"two Unicode records, two subtables", {{0, 3, letters}, {3, 1, digits}}, false, 0,
         {0x30, 2, 0x41 - 0x32, 3}},
        {"format 4 cut within the second segment's idRangeOffset", {{3, 1, two_segments}}, false, header + 37,
         {0x41, 2}},
        {"format 4 holding the second segment's idRangeOffset", {{3, 1, two_segments}}, false, header + 38,
         {0x41, 2, 0x50 - 0x43, 2}},
        {"format 4 cut before its first idRangeOffset", {{3, 1, two_segments}}, false, header + 35, {}},
        {"format 12 cut within its second group", {{3, 10, two_groups}}, false, header + 16 + 12 + 11, {0x41, 2}},
        {"format 12 holding both groups", {{3, 10, two_groups}}, false, header + 16 + 24, {0x41, 2, 0x50 - 0x43, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteList cmap = cmap_table(c.subtables);
        // Makes the second record name the first subtable. The bytes of the second stay in the
        // table with no record pointing to them.
        if (c.second_record_shares_first)
            std::copy_n(cmap.begin() + 8, 4, cmap.begin() + 16);
        // Cuts the finished table, so the segment or group count inside the subtable still claims
        // what was built, and the reader has to check against the table's real end.
        if (c.cut_to != 0)
            cmap.resize(c.cut_to);
        SfntBuilder face = plain_face();
        face.table("cmap", cmap);
        const FontDescription description = describe(face);
        const auto counts = description.coverage.counts();
        EXPECT_EQ(std::vector<std::uint32_t>(counts.begin(), counts.end()), c.expected);
    }
}

TEST(FontFace, ParsesFilesAndCollections)
{
    // A plain font file counts as one face at index 0, and any higher index is refused.
    const ByteList single = plain_face(u"Libra Sans").build();
    EXPECT_EQ(FontFace::count_in(single), 1u);
    EXPECT_TRUE(FontFace::parse(single, 0));
    EXPECT_FALSE(FontFace::parse(single, 1));

    // The faces differ in family name, so each index has to reach its own tables. The second also
    // shows \"Italic\" being trimmed from the family.
    const ByteList collection =
        SfntBuilder::build_collection({plain_face(u"Libra Sans"), plain_face(u"Libra Serif Text Italic")});
    EXPECT_EQ(FontFace::count_in(collection), 2u);
    EXPECT_EQ(describe_font_data(collection, 0)->family, "Libra Sans");
    EXPECT_EQ(describe_font_data(collection, 1)->family, "Libra Serif Text");
    EXPECT_EQ(describe_font_data(collection, 2), std::nullopt);

    SfntBuilder cff = plain_face(u"Libra Sans");
    // Fonts with CFF outlines carry this tag in place of the version number and must be accepted
    // as well.
    cff.version = 0x4F54544F; // "OTTO"
    EXPECT_TRUE(describe_font_data(cff.build(), 0));
}

TEST(FontFace, RefusesWhatIsNotAFace)
{
    struct Case {
        const char* name;
        ByteList data;
    };
    // The cut leaves a table whose recorded extent runs past the end of the file, and that refuses
    // the whole face. Damage inside the name or cmap table is milder: the tests above show the bad
    // record or segment being dropped and the face kept.
    ByteList truncated = plain_face().build();
    truncated.resize(truncated.size() - 10);
    ByteList bad_version = plain_face().build();
    bad_version[0] = 0x7F;
    ByteList many_faces = SfntBuilder::build_collection({plain_face()}, true);
    // The face count of a collection is at bytes 8 to 11, so its high half becomes 0x7FFF and the
    // claim runs to more than two thousand million faces.
    set16(many_faces, 8, 0x7FFF); // claims far more faces than it holds offsets for
    const Case cases[] = {
        {"no bytes", {}},
        {"too short for a header", {0, 1, 0}},
        {"text", bytes_of("Libra Serif Text, a book face")},
        {"an unknown version", bad_version},
        {"a table cut short", truncated},
        {"no head table", plain_face().without("head").build()},
        {"no hhea table", plain_face().without("hhea").build()},
        {"no maxp table", plain_face().without("maxp").build()},
        {"a collection's face offsets cut short", many_faces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe_font_data(c.data, 0), std::nullopt);
        // Accepts either way of refusing: a count of 0, or a count above 0 with parse giving
        // nothing. The && keeps parse from running when the count is already 0.
        EXPECT_EQ(FontFace::count_in(c.data) > 0 && FontFace::parse(c.data, 0).has_value(), false);
    }
}

} // namespace

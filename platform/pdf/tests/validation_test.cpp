// validation_test.cpp - documents checked against the archival and accessibility
// standards: each rule on a small document that breaks it, and what a passing document
// carries (version, identification, output intent, associated files).
#include "platform/pdf/document.hpp"

#include "platform/pdf/testing/checkers.hpp"
#include "platform/pdf/testing/shaping.hpp"

#include "validate.hpp"
#include "writer_fixtures.hpp"
#include "writer_state.hpp"

#include <gtest/gtest.h>
#include <hb.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

namespace platform::pdf {
namespace {

using testing::expect_qpdf_clean;
using testing::dejavu;
using testing::load_font;
using testing::bytes_of;
using testing::tool_output;
using testing::write_temp_pdf;
using K = ValidationError::Kind;

// What a case may act on: the open page and the document it belongs to. Both are references to
// locals of check and hold only during the call.
struct Drawn {
    Document& document;
    Surface& page;
};

const Date dated{2024, 1, 2, 3, 4, 5, Date::Offset{0, 0}};

// One page under the standard, drawn by `draw`; the errors, or none when it passes.
std::optional<std::vector<ValidationError>> check(Standard standard, const std::function<void(Drawn)>& draw,
                                                  Version version = Version::Pdf17)
{
    Settings settings{version, true, std::nullopt, false, standard};
    Document document(settings);
    Surface page = document.start_page(*PageSettings::make(200, 200));
    // The metadata is complete and set before the case draws, so a case about a missing title,
    // language or date can replace it with its own, and the others report nothing about it.
    Metadata m;
    m.title = "Title";
    m.language = "en";
    m.creator = "Tessary 0.14.2";
    m.date = dated;
    document.set_metadata(m);
    draw({document, page});
    // The page is finished after the case has run, so a case can draw and open tagged sections but
    // must leave the page itself open.
    document.finish_page(std::move(page));
    auto bytes = std::move(document).finish();
    // No value means that the document passed. When it fails, the list of errors is given and the
    // failure must be one of validation, not of some other kind.
    if (bytes)
        return std::nullopt;
    EXPECT_EQ(bytes.error().kind, WriterError::Kind::Validation);
    return bytes.error().validation;
}

// Takes glyph numbers as they are, without shaping, so that a case can pair a glyph with text it
// would never get from a font, or with none. Without a font of its own the run uses DejaVu Sans.
void glyphs(Drawn d, std::vector<Glyph> run, std::string_view text, const Font* with = nullptr)
{
    static const Font font = load_font(dejavu);
    d.page.set_fill(Fill{Color{Grey{0}}});
    d.page.draw_glyphs({10, 50}, run, with != nullptr ? *with : font, text, 12, false);
}

// Each element owns one tagged section of the page, all of them under one part.
void tagged(Drawn d, std::vector<StructElement> elements)
{
    StructTree tree;
    StructElement part{.type = StructType::Part};
    for (StructElement& e : elements) {
        // The section is ended at once: an empty one is enough to give the element some content.
        const auto section = d.page.begin_tagged();
        d.page.end_marked();
        if (section)
            e.children.push_back(*section);
        // The element is moved in first and its index taken afterwards. With one element the
        // paragraph is 0 and the part, added last, is 1, which is also the root.
        tree.elements.push_back(std::move(e));
        part.children.push_back(static_cast<std::uint32_t>(tree.elements.size() - 1));
    }
    tree.elements.push_back(std::move(part));
    tree.roots.push_back(static_cast<std::uint32_t>(tree.elements.size() - 1));
    d.document.set_structure(std::move(tree));
}

// A lone paragraph, for cases under the accessible standard that test something else and would
// otherwise also report missing tags.
void tagged(Drawn d) { tagged(d, {{.type = StructType::P}}); }

// A one-page file drawn at the location 50, as a drawing of our own unless told otherwise.
void embedded(Drawn d, const std::string& page_entries, const std::string& content,
              const std::vector<std::string>& extra = {}, EmbeddedPage origin = EmbeddedPage::Drawing)
{
    // The objects in `extra` are numbered from 5 on, so page entries refer to the first as 5 0 R
    // and the second as 6 0 R. Their order in the list matters.
    testing::Source source(testing::source_pdf("/MediaBox [0 0 100 100] " + page_entries, content, extra));
    // Errors found in the embedded page carry the location in force while it is drawn, which the
    // cases expect back as 50. It is reset afterwards so that it does not reach later drawing.
    d.page.set_location(50);
    EXPECT_TRUE(d.page.draw_pdf_page(*source.pdf, memo::Hash128{7, 7}, 0, 50, 50, origin));
    d.page.reset_location();
}

// A face whose tables say what no packaged font says: a restrictive licence, or a
// PostScript name of 130 letters.
Font restricted_font()
{
    return testing::load_changed_font(dejavu, [](hb_tag_t tag, std::string& table) {
        // The callback sees tables by their tag and changes just this one. The size is checked
        // because bytes 8 and 9 are written.
        if (tag == HB_TAG('O', 'S', '/', '2') && table.size() >= 10) {
            // The field is a big-endian number of 16 bits, so 0 followed by 2 gives the value 2.
            table[8] = 0;
            table[9] = 2;  // fsType: restricted licence embedding
        }
    });
}

Font long_named_font()
{
    return testing::load_changed_font(dejavu, [](hb_tag_t tag, std::string& table) {
        if (tag != HB_TAG('n', 'a', 'm', 'e'))
            return;
        // 130 letters pass the limit of 127 bytes for a PDF name.
        const std::string name(130, 'N');
        std::string utf16;
        // In big-endian UTF-16 an ASCII letter is a zero byte and then the letter, so 130 letters
        // take 260 bytes. The braces build the string from two characters, which keeps the zero.
        for (const char c : name)
            utf16 += std::string{'\0', c};
        // One record: Windows, Unicode BMP, US English, the PostScript name.
        const auto u16 = [](unsigned v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xff)}; };
        // Replaces the whole table. The text starts at 18, after 6 bytes of header and 12 of the
        // one record, and the record gives its length as 260 and its offset within the text as 0.
        table = u16(0) + u16(1) + u16(18) + u16(3) + u16(1) + u16(0x409) + u16(6) +
                u16(static_cast<unsigned>(utf16.size())) + u16(0) + utf16;
    });
}

// Runs the rows through check and compares the complete list of error kinds in order, so an
// unexpected extra error fails a row just as a missing one does. Rows often come in pairs: one
// breaks a rule, the other shows where the rule does not apply.
TEST(PdfValidation, Rules)
{
    // Static, so that the lambdas below can use it without a capture. As a destination's name its
    // 40000 bytes exceed the 32767 allowed for a string.
    static const std::string long_title(40000, 'x');
    static const std::string csv = "a,b\n";
    struct Case {
        const char* name;
        Standard standard;
        std::function<void(Drawn)> draw;
        // The expected errors in the order they are reported; an empty list means that the
        // document must pass.
        std::vector<K> kinds;
        // Compared with the first error alone, and just in the rows that give it.
        std::optional<std::uint64_t> first_location = std::nullopt;
        std::optional<ValidationError::FileIssue> first_issue = std::nullopt;
    };
    // Lines of the same glyph: 8200 glyphs are an array of 8200 strings on one line.
    static const std::string long_text(8200, 'a');
    // Glyph i stands for byte i of the text, so the run maps cleanly and nothing but its length is
    // at issue. Part 1 allows 8191 elements in an array.
    std::vector<Glyph> long_line;
    for (std::uint32_t i = 0; i < 8200; ++i)
        long_line.push_back({68, 0.6F, 0, 0, 0, i, i + 1, 0});
    // Builds " /P0 0 /P1 1" and so on up to /P4095, which is 4096 entries, one more than part 1
    // allows in a dictionary.
    std::string properties;
    for (int i = 0; i < 4096; ++i)
        properties += fmt::format(" /P{} {}", i, i);
    // An axial shading whose colours come from object 5, the function below.
    const std::string ps_shading = "/Resources << /Shading << /Sh << /ShadingType 2 /ColorSpace /DeviceGray "
                                   "/Coords [0 0 1 0] /Function 5 0 R >> >> >>";
    // Function type 4 is the PostScript kind. The length of 5 counts the bytes of {dup}.
    const std::string ps_function = "<< /FunctionType 4 /Domain [0 1] /Range [0 1] /Length 5 >>\nstream\n{dup}\nendstream";
    const std::string smooth = "/Resources << /XObject << /Im 5 0 R >> >>";
    // A single grey pixel, valid in itself: /Interpolate true is what the standard refuses.
    const std::string smooth_image = "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                     "/BitsPerComponent 8 /Interpolate true /Length 1 >>\nstream\nX\nendstream";
    const std::string see_through = "/Group << /Type /Group /S /Transparency /CS /DeviceRGB >> "
                                    "/Resources << /ExtGState << /G << /ca 0.5 >> >> >>";
    // The font has no /ToUnicode entry, so a code drawn with it leads to no text, which matters at
    // level U.
    const std::string helvetica = "/Resources << /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    // Six capitals and a plus sign mark a subset. Object 5 is the font program and object 6 the
    // text map, matching the order of the streams below.
    const std::string subset = "/Resources << /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Foo "
                               "/FontDescriptor << /Type /FontDescriptor /FontName /ABCDEF+Foo /FontFile3 5 0 R >> "
                               "/ToUnicode 6 0 R >> >> >>";
    // One byte is no readable font program, so the glyph names cannot be taken from it. Part 1
    // reports that, while part 2 lets the same drawing through.
    const std::vector<std::string> subset_streams = {"<< /Subtype /Type1C /Length 1 >>\nstream\nX\nendstream",
                                                     "<< /Length 1 >>\nstream\nX\nendstream"};
    // The compact program of a real face, whose glyph names the copy lists.
    static const std::string cff = [] {
        hb_blob_t* file = hb_blob_create_from_file(testing::libertine);
        hb_face_t* face = hb_face_create(file, 0);
        hb_blob_t* table = hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' '));
        unsigned length = 0;
        const char* data = hb_blob_get_data(table, &length);
        // The length is passed because the program holds zero bytes, and the copy is made before
        // the blob that owns the data is destroyed.
        std::string out(data, length);
        hb_blob_destroy(table);
        hb_face_destroy(face);
        hb_blob_destroy(file);
        return out;
    }();
    // Differs from the streams above in the program alone; the text map is the same, so the
    // program is what makes the drawing pass under part 1.
    const std::vector<std::string> readable_subset = {
        fmt::format("<< /Subtype /Type1C /Length {} >>\nstream\n{}\nendstream", cff.size(), cff), subset_streams[1]};
    // Static for the same reason as the strings: the cases take its address without a capture, and
    // the font must last as long as they do.
    static const Font restricted = restricted_font();
    static const Font long_named = long_named_font();
    const Case cases[] = {
        {"a plain page passes", Standard::PdfA2b, [](Drawn) {}, {}},
        {"opacity under part 1", Standard::PdfA1b,
         [](Drawn d) {
             PathBuilder b;
             b.push_rect(0, 0, 10, 10);
             // Set before the path is drawn, as the error takes the location in force at that
             // moment.
             d.page.set_location(77);
             d.page.set_fill(Fill{Color{Grey{0}}, 0.5F, FillRule::NonZero});
             d.page.draw_path(*std::move(b).finish());
         },
         {K::TransparencyUsed}, 77},
        {"opacity under part 2 is allowed", Standard::PdfA2b,
         [](Drawn d) {
             PathBuilder b;
             b.push_rect(0, 0, 10, 10);
             d.page.set_fill(Fill{Color{Grey{0}}, 0.5F, FillRule::NonZero});
             d.page.draw_path(*std::move(b).finish());
         },
         {}},
        {"CMYK without a CMYK output intent", Standard::PdfA2b,
         [](Drawn d) {
             PathBuilder b;
             b.push_rect(0, 0, 10, 10);
             // One fill in CMYK is enough to call for a matching profile, which these settings do
             // not lead to.
             d.page.set_fill(Fill{Color{Cmyk{0, 255, 0, 0}}});
             d.page.draw_path(*std::move(b).finish());
         },
         {K::CmykWithoutProfile}},
        {"29 nested states", Standard::PdfA2b,
         [](Drawn d) {
             // An identity transform counts as well, and none of the 29 is popped. The standard
             // allows 28.
             for (int i = 0; i < 29; ++i)
                 d.page.push_transform(Transform{});
         },
         {K::GraphicsNestingTooDeep}},
        {"a string beyond 32767 bytes", Standard::PdfA3b,
         [](Drawn d) { d.document.set_named_destinations({{long_title, 0, {0, 0}}}); }, {K::PdfStringTooLong}},
        {"files under part 2", Standard::PdfA2b,
         [](Drawn d) {
             (void)d.document.embed_file({"a.csv", MimeType::parse("text/csv"), "d", Relationship::Data,
                                          {bytes_of(csv), nullptr}, false, 42, Date{2024}});
         },
         {K::EmbeddedFileIssue}, 42},
        {"a file without date and type under part 3", Standard::PdfA3b,
         [](Drawn d) {
             (void)d.document.embed_file({"a.csv", std::nullopt, std::nullopt, Relationship::Data,
                                          {bytes_of(csv), nullptr}, false, 43, std::nullopt});
         },
         {K::EmbeddedFileIssue, K::EmbeddedFileIssue}, 43},
        {"a dated, typed file under part 3", Standard::PdfA3b,
         [](Drawn d) {
             (void)d.document.embed_file({"a.csv", MimeType::parse("text/csv"), std::nullopt, Relationship::Data,
                                          {bytes_of(csv), nullptr}, false, 43, Date{2024}});
         },
         {}},
        {"the level A needs tags", Standard::PdfA2a, [](Drawn) {}, {K::TagsMissing}},
        {"untitled, untagged and an undescribed link", Standard::PdfUa1,
         [](Drawn d) {
             // Replaces the metadata from check with an empty one, so language and title are
             // missing. The link has no description and the document no tree, which makes four
             // errors, listed in the order of the checks.
             d.document.set_metadata(Metadata{});
             d.document.add_link(0, {{{0, 0, 5, 5}}, UriTarget{"https://a"}, std::nullopt, 9});
         },
         {K::LanguageMissing, K::TitleMissing, K::AnnotationAltTextMissing, K::TagsMissing}},
        {"text of the private use area under level U", Standard::PdfA2u,
         [](Drawn d) { glyphs(d, {{36, 0.6F, 0, 0, 0, 0, 3, 5}}, "\xee\x80\x80"); }, {K::PrivateUseCodepoint}, 5},
        {"a glyph standing for no text under level U", Standard::PdfA2u,
         [](Drawn d) { glyphs(d, {{36, 0.6F, 0, 0, 0, 0, 0, 6}}, ""); }, {K::GlyphWithoutCodepoint}, 6},
        {"a byte order mark in the text", Standard::PdfA4,
         [](Drawn d) { glyphs(d, {{36, 0.6F, 0, 0, 0, 0, 3, 0}}, "\xef\xbb\xbf"); }, {K::ForbiddenCodepoint}},
        {"the same glyphs under level B", Standard::PdfA2b,
         [](Drawn d) { glyphs(d, {{36, 0.6F, 0, 0, 0, 0, 0, 6}}, ""); }, {}},
        {"the missing glyph", Standard::PdfA2b,
         [](Drawn d) { glyphs(d, {{0, 0.6F, 0, 0, 0, 0, 1, 8}}, "\x01"); }, {K::TextNotDisplayable}, 8},
        {"the missing glyph in an accessible document", Standard::PdfUa1,
         [](Drawn d) {
             // Without a tree the missing tags would be reported beside the glyph.
             tagged(d);
             glyphs(d, {{0, 0.6F, 0, 0, 0, 0, 1, 8}}, "\x01");
         },
         {K::TextNotDisplayable}, 8},
        {"a font name beyond 127 bytes", Standard::PdfA2b,
         [](Drawn d) { glyphs(d, {{36, 0.6F, 0, 0, 0, 0, 1, 0}}, "A", &long_named); }, {K::PdfNameTooLong}},
        {"a long line under part 1", Standard::PdfA1b, [&](Drawn d) { glyphs(d, long_line, long_text); },
         {K::PdfArrayTooLong}},
        {"the same line under part 2", Standard::PdfA2b, [&](Drawn d) { glyphs(d, long_line, long_text); }, {}},
        {"a dictionary of 4096 entries under part 1", Standard::PdfA1b,
         [&](Drawn d) { embedded(d, "/Resources << /Properties <<" + properties + " >> >>", "0 0 1 1 re f"); },
         {K::PdfDictionaryTooLarge}},
        {"a coordinate beyond 32767 under part 1", Standard::PdfA1b,
         [](Drawn d) {
             PathBuilder b;
             // The fraction makes the coordinate a real number, to which the limit of 32767
             // applies; whole numbers have a far wider range.
             b.push_rect(40000.5F, 0, 10, 10);
             d.page.set_fill(Fill{Color{Grey{0}}});
             d.page.draw_path(*std::move(b).finish());
         },
         {K::PdfFloatTooLarge}},
        {"a restrictive font licence", Standard::PdfA2b,
         [](Drawn d) { glyphs(d, {{36, 0.6F, 0, 0, 0, 0, 1, 0}}, "A", &restricted); }, {K::FontLicenseRestricted}},
        {"the same font in an accessible document", Standard::PdfUa1,
         [](Drawn d) {
             // The embedding licence is a matter for the archival standards, so with tags in place
             // the same font passes here.
             tagged(d);
             glyphs(d, {{36, 0.6F, 0, 0, 0, 0, 1, 0}}, "A", &restricted);
         },
         {}},
        {"a drawing with a PostScript function", Standard::PdfA2b,
         [&](Drawn d) { embedded(d, ps_shading, "/Sh sh", {ps_function}); }, {K::PostScriptFunction}, 50},
        {"a drawing in CMYK", Standard::PdfA2b,
         [](Drawn d) { embedded(d, "/Resources << /ColorSpace << /C /DeviceCMYK >> >>", "/C cs 0 0 0 1 sc"); },
         {K::CmykWithoutProfile}},
        {"a drawing with a smoothed image", Standard::PdfA2b,
         [&](Drawn d) { embedded(d, smooth, "/Im Do", {smooth_image}); }, {K::SmoothImageScaling}, 50},
        {"a transparent drawing under part 1", Standard::PdfA1b,
         [&](Drawn d) { embedded(d, see_through, "/G gs 0 0 9 9 re f"); }, {K::TransparencyUsed}, 50},
        {"the same drawing under part 2", Standard::PdfA2b,
         [&](Drawn d) { embedded(d, see_through, "/G gs 0 0 9 9 re f"); }, {}},
        {"a drawing's font without a text map under level U", Standard::PdfA2u,
         [&](Drawn d) { embedded(d, helvetica, "BT /F 9 Tf (a) Tj ET"); }, {K::GlyphWithoutCodepoint}, 50},
        {"a drawing's subset without its glyph names under part 1", Standard::PdfA1b,
         [&](Drawn d) { embedded(d, subset, "BT /F 9 Tf (a) Tj ET", subset_streams); }, {K::PdfImageEmbedded}, 50},
        {"a drawing's subset with a readable program under part 1", Standard::PdfA1b,
         [&](Drawn d) { embedded(d, subset, "BT /F 9 Tf (a) Tj ET", readable_subset); }, {}},
        {"the same subset under part 2", Standard::PdfA2b,
         [&](Drawn d) { embedded(d, subset, "BT /F 9 Tf (a) Tj ET", subset_streams); }, {}},
        {"a page of a PDF file", Standard::PdfA2b,
         [](Drawn d) { embedded(d, "", "0 0 9 9 re f", {}, EmbeddedPage::File); }, {K::PdfImageEmbedded}, 50},
        {"a page of a PDF file in an accessible document", Standard::PdfUa1,
         [](Drawn d) {
             // The tree leaves the page's origin as the one error. Drawn as a drawing of our own,
             // the same content would not be refused for its origin.
             tagged(d);
             embedded(d, "", "0 0 9 9 re f", {}, EmbeddedPage::File);
         },
         {K::PdfImageEmbedded}, 50},
        {"the same page without a standard's check", Standard::PdfA2b,
         [](Drawn d) { embedded(d, "", "0 0 9 9 re f"); }, {}},
        {"figures and formulas without alternative text", Standard::PdfUa1,
         [](Drawn d) {
             // Two of the four fail. The figure at 31 has no alternative text and the formula at
             // 32 has an empty one, which counts as none. A description or an actual text, as in
             // the last two, satisfies the rule.
             tagged(d, {{.type = StructType::Figure, .location = 31},
                        {.type = StructType::Formula, .alt = "", .location = 32},
                        {.type = StructType::Figure, .alt = "A dot", .location = 33},
                        {.type = StructType::Formula, .actual_text = "x = 1", .location = 34}});
         },
         {K::AltTextMissing, K::AltTextMissing}, 31},
        {"a heading without a title", Standard::PdfUa1,
         [](Drawn d) { tagged(d, {{.type = StructType::H, .heading_level = 1}}); }, {K::HeadingTitleMissing}},
        {"an outline leading past the last page", Standard::PdfUa1,
         [](Drawn d) {
             tagged(d);
             // The document has one page, index 0. The outer entry leads there, but its child asks
             // for index 3, so nested entries are checked too.
             d.document.set_outline({{"One", 0, {0, 0}, {{"Two", 3, {0, 0}, {}}}}});
         },
         {K::OutlineMissing}},
        {"an undated archive of part 4", Standard::PdfA4, [](Drawn d) { d.document.set_metadata(Metadata{.title = "T"}); },
         {K::DateMissing}},
        {"an undescribed file in an accessible document", Standard::PdfUa1,
         [](Drawn d) {
             // The tree, type and date are all given, so the missing description is the one issue
             // left for the file.
             tagged(d);
             (void)d.document.embed_file({"a.csv", MimeType::parse("text/csv"), std::nullopt, Relationship::Data,
                                          {bytes_of(csv), nullptr}, false, 44, dated});
         },
         {K::EmbeddedFileIssue}, 44, ValidationError::FileIssue::DescriptionMissing},
        {"a tagged, described accessible document", Standard::PdfUa1,
         [](Drawn d) {
             // Differs from the case before in the description alone, which is what makes it pass.
             tagged(d);
             (void)d.document.embed_file({"a.csv", MimeType::parse("text/csv"), "Figures", Relationship::Data,
                                          {bytes_of(csv), nullptr}, false, 44, dated});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto errors = check(c.standard, c.draw);
        std::vector<K> kinds;
        if (errors)
            for (const auto& e : *errors)
                kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds);
        // Reading the first error needs a list that is not empty. A row that wrongly passed has
        // already failed on its kinds above.
        if (c.first_location && errors && !errors->empty()) {
            EXPECT_EQ(errors->front().location, c.first_location);
        }
        if (c.first_issue && errors && !errors->empty()) {
            EXPECT_EQ(errors->front().file_issue, *c.first_issue);
        }
    }
}

// Validation takes the number of objects as an argument, so the limit can be tested without
// writing a file. 8388607, which is 2 to the power 23 minus 1, is still allowed and one more is
// not; an empty state breaks no other rule here.
TEST(PdfValidation, TooManyObjects)
{
    DocumentState doc;
    const auto errors = detail::validate(doc, Standard::PdfA2b, 8388608);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].kind, K::IndirectObjectLimit);
    EXPECT_TRUE(detail::validate(doc, Standard::PdfA2b, 8388607).empty());
}

// Reads the finished files back with pdfinfo and qpdf to see what a standard adds to a document
// that meets it.
TEST(PdfValidation, PassingDocumentsCarryTheirStandard)
{
    struct Case {
        Standard standard;
        Version asked;
        const char* version;  // as pdfinfo shows it
        const char* identification;
    };
    // The standard decides the version, whatever was asked for: part 1 turns 1.7 into 1.4, part 4
    // raises it to 2.0 and part 3 brings 2.0 down to 1.7. Part 4 is identified by a revision year
    // where parts 1 and 2 show a conformance level.
    const Case cases[] = {
        {Standard::PdfA2b, Version::Pdf17, "1.7", "<pdfaid:part>2</pdfaid:part>\n   <pdfaid:conformance>B</pdfaid:conformance>"},
        {Standard::PdfA1b, Version::Pdf17, "1.4", "<pdfaid:part>1</pdfaid:part>\n   <pdfaid:conformance>B</pdfaid:conformance>"},
        {Standard::PdfA4, Version::Pdf17, "2.0", "<pdfaid:part>4</pdfaid:part>\n   <pdfaid:rev>2020</pdfaid:rev>"},
        {Standard::PdfA3b, Version::Pdf20, "1.7", "<pdfaid:part>3</pdfaid:part>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        Document document(Settings{c.asked, true, std::nullopt, false, c.standard});
        document.finish_page(document.start_page(*PageSettings::make(100, 100)));
        Metadata m;
        m.title = "T";
        m.language = "en";
        m.date = Date{2024, 1, 2, 3, 4, 5, Date::Offset{0, 0}};
        document.set_metadata(m);
        static const std::string csv = "a\n";
        // Of the standards listed, this is the one whose row carries a file. The file has the type
        // and date that part 3 asks for.
        if (c.standard == Standard::PdfA3b) {
            ASSERT_TRUE(document.embed_file({"a.csv", MimeType::parse("text/csv"), std::nullopt, Relationship::Data,
                                             {bytes_of(csv), nullptr}, false, 0, m.date}));
        }
        auto bytes = std::move(document).finish();
        ASSERT_TRUE(bytes) << (bytes ? "" : std::to_string(bytes.error().validation.size()));
        const auto file = write_temp_pdf(*bytes);
        expect_qpdf_clean(file);
        const std::string info = tool_output("pdfinfo", "poppler-utils", {file.string()});
        // The run of spaces follows the column layout of pdfinfo, so the text must match it
        // exactly.
        EXPECT_NE(info.find(std::string("PDF version:     ") + c.version), std::string::npos) << info;
        const std::string packet = tool_output("pdfinfo", "poppler-utils", {"-meta", file.string()});
        EXPECT_NE(packet.find(c.identification), std::string::npos) << packet;
        // In qpdf's JSON the "qpdf" entry is an array with a header first and the objects second.
        // The catalog is read as object 1, the number the writer gives it.
        const auto catalog = testing::qpdf_json(file, "qpdf")[1]["obj:1 0 R"]["value"];
        ASSERT_TRUE(catalog.contains("/OutputIntents")) << catalog.dump();
        // The name ends in 1 for all parts of PDF/A, so it is the same in the four rows.
        EXPECT_EQ(catalog["/OutputIntents"][0]["/S"], "/GTS_PDFA1");
        // The associated files entry must be there with the embedded file and absent without one.
        EXPECT_EQ(catalog.contains("/AF"), c.standard == Standard::PdfA3b);
    }
}

} // namespace
} // namespace platform::pdf

// validation_test.cpp - documents checked against the archival and accessibility
// standards: each rule on a small document that breaks it, and what a passing document
// carries (version, identification, output intent, associated files).
#include "platform/pdf/document.hpp"

#include "platform/pdf/testing/checkers.hpp"
#include "platform/pdf/testing/shaping.hpp"

#include "writer_fixtures.hpp"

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

struct Drawn {
    Document& document;
    Surface& page;
};

// One page under the standard, drawn by `draw`; the errors, or none when it passes.
std::optional<std::vector<ValidationError>> check(Standard standard, const std::function<void(Drawn)>& draw,
                                                  Version version = Version::Pdf17)
{
    Settings settings{version, true, std::nullopt, false, standard};
    Document document(settings);
    Surface page = document.start_page(*PageSettings::make(200, 200));
    Metadata m;
    m.title = "Title";
    m.language = "en";
    m.creator = "Tessary 0.14.2";
    document.set_metadata(m);
    draw({document, page});
    document.finish_page(std::move(page));
    auto bytes = std::move(document).finish();
    if (bytes)
        return std::nullopt;
    EXPECT_EQ(bytes.error().kind, WriterError::Kind::Validation);
    return bytes.error().validation;
}

void glyphs(Drawn d, std::vector<Glyph> run, std::string_view text)
{
    static const Font font = load_font(dejavu);
    d.page.set_fill(Fill{Color{Grey{0}}});
    d.page.draw_glyphs({10, 50}, run, font, text, 12, false);
}

TEST(PdfValidation, Rules)
{
    static const std::string long_title(40000, 'x');
    static const std::string csv = "a,b\n";
    struct Case {
        const char* name;
        Standard standard;
        std::function<void(Drawn)> draw;
        std::vector<K> kinds;
        std::optional<std::uint64_t> first_location = std::nullopt;
    };
    const Case cases[] = {
        {"a plain page passes", Standard::PdfA2b, [](Drawn) {}, {}},
        {"opacity under part 1", Standard::PdfA1b,
         [](Drawn d) {
             PathBuilder b;
             b.push_rect(0, 0, 10, 10);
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
             d.page.set_fill(Fill{Color{Cmyk{0, 255, 0, 0}}});
             d.page.draw_path(*std::move(b).finish());
         },
         {K::CmykWithoutProfile}},
        {"29 nested states", Standard::PdfA2b,
         [](Drawn d) {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto errors = check(c.standard, c.draw);
        std::vector<K> kinds;
        if (errors)
            for (const auto& e : *errors)
                kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds);
        if (c.first_location && errors && !errors->empty()) {
            EXPECT_EQ(errors->front().location, c.first_location);
        }
    }
}

TEST(PdfValidation, PassingDocumentsCarryTheirStandard)
{
    struct Case {
        Standard standard;
        Version asked;
        const char* version;  // as pdfinfo shows it
        const char* identification;
    };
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
        if (c.standard == Standard::PdfA3b) {
            ASSERT_TRUE(document.embed_file({"a.csv", MimeType::parse("text/csv"), std::nullopt, Relationship::Data,
                                             {bytes_of(csv), nullptr}, false, 0, m.date}));
        }
        auto bytes = std::move(document).finish();
        ASSERT_TRUE(bytes) << (bytes ? "" : std::to_string(bytes.error().validation.size()));
        const auto file = write_temp_pdf(*bytes);
        expect_qpdf_clean(file);
        const std::string info = tool_output("pdfinfo", "poppler-utils", {file.string()});
        EXPECT_NE(info.find(std::string("PDF version:     ") + c.version), std::string::npos) << info;
        const std::string packet = tool_output("pdfinfo", "poppler-utils", {"-meta", file.string()});
        EXPECT_NE(packet.find(c.identification), std::string::npos) << packet;
        const auto catalog = testing::qpdf_json(file, "qpdf")[1]["obj:1 0 R"]["value"];
        ASSERT_TRUE(catalog.contains("/OutputIntents")) << catalog.dump();
        EXPECT_EQ(catalog["/OutputIntents"][0]["/S"], "/GTS_PDFA1");
        EXPECT_EQ(catalog.contains("/AF"), c.standard == Standard::PdfA3b);
    }
}

} // namespace
} // namespace platform::pdf

// validation_test.cpp - violations of a PDF standard as diagnostics, and exports checked
// against the archival standards end to end.
#include "tessary/pdf_export/convert.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/validation.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/pdf/attach_element.hpp"
#include "tessary/visualize/gradient.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <array>

namespace tessary::pdf_export {
namespace {

using testing::document_of;
using testing::page;
using testing::pt;
namespace fnd = tessary::foundations;
namespace pdf = platform::pdf;
using K = pdf::ValidationError::Kind;
using Issue = pdf::ValidationError::FileIssue;

// Sets only the kind and, if given, the place. The font, text, codepoint and file issue keep their
// defaults, so a kind whose message depends on one of them needs it filled in through `with`
// below. Leaving the location empty matters too: several kinds word their message differently
// without one.
pdf::ValidationError error_of(K kind, std::optional<std::uint64_t> location = std::nullopt)
{
    pdf::ValidationError e;
    e.kind = kind;
    e.location = location;
    return e;
}

// Converts a table of hand-made errors in one call and compares severity, message, hints, span and
// trace for each. No PDF is exported here, so the context is filled by hand with just what the
// conversion looks up.
TEST(PdfExportValidation, EveryKindAsADiagnostic)
{
    const text::Font known = testing::load_font(testing::libertine);
    const auto known_pdf = load_pdf_font(known);
    ASSERT_TRUE(known_pdf);
    // This second font is loaded for the PDF but not entered in `font_origins`, which gives the
    // case where an error names a font the context can't trace back.
    const auto unknown_pdf = load_pdf_font(testing::load_font(testing::dejavu_mono));
    ASSERT_TRUE(unknown_pdf);
    const auto document = document_of({});
    const auto options = pdf_options_default();
    ConversionContext context;
    // The context keeps pointers to the document and the options, so both are named locals that
    // outlive it; a temporary in their place would leave it dangling.
    context.document = &document;
    context.options = &options;
    // The key is the address of the PDF font's record, not a font name. The cases that expect
    // "Linux Libertine O" therefore carry a copy of `known_pdf` itself.
    context.font_origins.emplace(&known_pdf->record(), known);
    // Marks 0x500 as the span of a placed image. It decides the wording for transparency: an error
    // at 0x500 speaks of the image, one at 0x20 of the fill or stroke, and one without a location
    // of the PDF as a whole.
    context.placed_image_spans.insert(0x500);

    // Takes the error by value and returns the changed copy, so a row of the table can fill in
    // extra fields within a single expression.
    auto with = [](pdf::ValidationError e, auto&& change) {
        change(e);
        return e;
    };
    struct Case {
        pdf::ValidationError error;
        std::string message;
        std::vector<std::string> hints;
        // The default fits errors without a location, whose diagnostics are expected to be
        // detached. A row built with a location repeats that number here, as 0x10 does for the
        // PostScript case.
        std::uint64_t span = 1;  // raw; 1 is detached
    };
    // Prefix of the expected messages. The embedded PDF case at the end of the table leaves it
    // out, since that message does not name the standard.
    const std::string p = "PDF/A-2b error: ";
    const char* bug = "please report this as a bug";
    const char* transparency = "try exporting with a different standard that supports transparency";
    // Kinds whose text depends on the location appear twice, once with and once without it. The
    // loop below walks this table and not the enumeration, so a new kind is tested only once it
    // has a row here.
    const Case cases[] = {
        {error_of(K::PdfStringTooLong), p + "a PDF string is longer than 32767 characters",
         {"ensure title and author names are short enough"}},
        {error_of(K::PdfNameTooLong), p + "a PDF name is longer than 127 characters", {"perhaps a font name is too long"}},
        {error_of(K::PdfArrayTooLong), p + "a PDF array is longer than 8191 elements",
         {"this can happen if you have a very long text in a single line"}},
        {error_of(K::PdfDictionaryTooLarge), p + "a PDF dictionary has more than 4095 entries",
         {"try reducing the complexity of your document"}},
        {error_of(K::PdfFloatTooLarge), p + "a PDF floating point number is larger than the allowed limit",
         {"try exporting with a higher PDF version"}},
        {error_of(K::IndirectObjectLimit), p + "the PDF has too many indirect objects", {"reduce the size of your document"}},
        {error_of(K::GraphicsNestingTooDeep), p + "the PDF has too high q nesting",
         {"reduce the number of nested containers"}},
        {error_of(K::PostScriptFunction, 0x10), p + "the PDF contains PostScript code",
         {"conic gradients are not supported in this PDF standard"}, 0x10},
        {error_of(K::CmykWithoutProfile), p + "the PDF is missing a CMYK profile",
         {"CMYK colors are not yet supported in this export mode"}},
        {with(error_of(K::TextNotDisplayable, 0x12),
              [&](auto& e) {
                  // The quote inside the text shows that the message prints an escaped string: the
                  // three characters a"b come out as "a\"b", with a backslash before the inner
                  // quote.
                  e.font = *known_pdf;
                  e.text = "a\"b";
              }),
         p + "the text `\"a\\\"b\"` could not be displayed with font `\"Linux Libertine O\"`",
         {"try using a different font"}, 0x12},
        {with(error_of(K::TextNotDisplayable),
              [&](auto& e) {
                  // Same kind as the row above, but this font has no entry in `font_origins`, so
                  // the message falls back to "a font" without a name.
                  e.font = *unknown_pdf;
                  e.text = "x";
              }),
         p + "the text `\"x\"` could not be displayed with a font", {"try using a different font"}},
        {error_of(K::GlyphWithoutCodepoint, 0x14), p + "the text was not mapped to a code point",
         {"for complex scripts like Arabic, it might not be possible to produce a compliant document"}, 0x14},
        {error_of(K::GlyphWithoutCodepoint), p + "the PDF contains text with missing codepoints",
         {"for complex scripts like Arabic, it might not be possible to produce a compliant document"}},
        {with(error_of(K::ForbiddenCodepoint, 0x16), [](auto& e) { e.codepoint = 0xFEFF; }),
         p + "the text contains the disallowed codepoint `\xef\xbb\xbf`", {}, 0x16},
        {with(error_of(K::ForbiddenCodepoint), [](auto& e) { e.codepoint = U'é'; }),
         p + "the PDF contains text with the disallowed codepoint `é`", {}},
        {with(error_of(K::PrivateUseCodepoint, 0x18), [](auto& e) { e.codepoint = 0xE000; }),
         p + "the PDF contains the codepoint `\xee\x80\x80`",
         {"codepoints from the Unicode private area are forbidden in this export mode"}, 0x18},
        {with(error_of(K::PrivateUseCodepoint), [](auto& e) { e.codepoint = 0x10FFFD; }),
         p + "the text contains the codepoint `\xf4\x8f\xbf\xbd`",
         {"codepoints from the Unicode private area are forbidden in this export mode"}},
        {with(error_of(K::FontLicenseRestricted), [&](auto& e) { e.font = *known_pdf; }),
         p + "license of font `\"Linux Libertine O\"` is too restrictive",
         {"the font has specified \"Restricted License embedding\" in its metadata",
          "restrictive font licenses are prohibited by PDF/A-2b because they limit the suitability for archival"}},
        {error_of(K::LanguageMissing), p + "missing document language", {"set the language of the document"}},
        {error_of(K::TitleMissing), p + "missing document title", {"set the title with `set document(title: [...])`"}},
        {error_of(K::AltTextMissing, 0x1a), p + "missing alt text", {"make sure your images and equations have alt text"},
         0x1a},
        {error_of(K::HeadingTitleMissing), p + "missing heading title", {bug}},
        {error_of(K::OutlineMissing), p + "missing document outline", {bug}},
        {error_of(K::AnnotationAltTextMissing, 0x1c), p + "missing annotation alt text", {bug}, 0x1c},
        {error_of(K::DateMissing), p + "missing document date", {"set the date of the document"}},
        {error_of(K::TransparencyUsed, 0x500), p + "the image contains transparency",
         {transparency, "or convert the image to a non-transparent one",
          "you might have to convert SVGs into non-transparent bitmap images"},
         0x500},
        {error_of(K::TransparencyUsed, 0x20), p + "the used fill or stroke has transparency",
         {transparency, "or don't use colors with transparency in this export mode"}, 0x20},
        {error_of(K::TransparencyUsed), p + "the PDF contains transparency", {transparency}},
        {error_of(K::SmoothImageScaling, 0x22), p + "the image has smooth scaling",
         {"set the `scaling` attribute to `pixelated`"}, 0x22},
        {error_of(K::SmoothImageScaling), p + "an image in the PDF has smooth scaling",
         {"set the `scaling` attribute of all images to `pixelated`"}},
        {with(error_of(K::EmbeddedFileIssue, 0x24), [](auto& e) { e.file_issue = Issue::NotAllowed; }),
         p + "document contains an attached file", {"file attachments are not supported in this export mode"}, 0x24},
        {with(error_of(K::EmbeddedFileIssue, 0x26), [](auto& e) { e.file_issue = Issue::DateMissing; }),
         p + "document date is missing",
         {"the document must have a date when attaching files",
          "`set document(date: none)` must not be used in this case"},
         0x26},
        {with(error_of(K::EmbeddedFileIssue), [](auto& e) { e.file_issue = Issue::DescriptionMissing; }),
         p + "the file description is missing", {}},
        {with(error_of(K::EmbeddedFileIssue), [](auto& e) { e.file_issue = Issue::MimeTypeMissing; }),
         p + "the file mime type is missing", {}},
        {error_of(K::TagsMissing), p + "missing document tags", {bug}},
        {error_of(K::PdfImageEmbedded, 0x28), "embedding PDFs is currently not supported in this export mode",
         {"try converting the PDF to an SVG before embedding it"}, 0x28},
    };
    // Filled in table order, because the results are matched to the rows by index.
    std::vector<pdf::ValidationError> errors;
    for (const auto& c : cases)
        errors.push_back(c.error);
    errors.push_back(cases[0].error);  // equal errors give equal diagnostics, in order
    const auto diagnostics = convert_validation_errors(errors, context, PdfValidator::PdfA2b);
    // One diagnostic for each error, the repeated one included. This has to be an ASSERT: the loop
    // below indexes `diagnostics` by row and would read past the end if some were dropped.
    ASSERT_EQ(diagnostics.size(), errors.size());
    // Bounded by the table and not by the diagnostics, which hold one more entry for the repeated
    // error; that one is compared after the loop.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto& d = diagnostics[i];
        // The checks below are EXPECTs in a loop, so the trace is what tells which row failed.
        SCOPED_TRACE(c.message);
        EXPECT_EQ(d.severity, diag::Severity::Error);
        EXPECT_EQ(d.message.view(), c.message);
        // Copied into plain strings so that one comparison covers the number, the order and the
        // text of the hints.
        std::vector<std::string> hints;
        for (const auto& h : d.hints)
            hints.emplace_back(h.view());
        EXPECT_EQ(hints, c.hints);
        EXPECT_EQ(d.span.raw(), c.span);
        EXPECT_TRUE(d.trace.empty());
    }
    EXPECT_EQ(diagnostics.back().message.view(), diagnostics.front().message.view());

    // The context is unchanged and only the validator argument differs, so the name of the
    // standard in the prefix must come from that argument.
    const auto other = convert_validation_errors({error_of(K::LanguageMissing)}, context, PdfValidator::PdfUa1);
    EXPECT_EQ(other[0].message.view(), "PDF/UA-1 error: missing document language");
}

// Runs the whole export, unlike the test above, because the reported place depends on the order in
// which runs are drawn and on what was drawn earlier.
TEST(PdfExportValidation, TextTheEngineMadeIsReportedWhereTheTextAroundItStands)
{
    // A run "xy" from the source at 0x775 and 0x776 is drawn first; then a run "abc" where
    // one glyph the engine made stands for no text and has no source of its own: it is
    // reported where the text before it in its run stands, else the text after it, else
    // the text drawn last; also when a gradient fills the run (its area is measured
    // before the run is drawn).
    constexpr std::uint64_t none = 0;  // detached
    // `spans` gives the source of each of the three glyphs, `made` is the index of the glyph
    // stripped of its text, and `expected` is the raw span the single error must carry.
    struct Case {
        const char* name;
        std::array<std::uint64_t, 3> spans;
        std::size_t made;
        bool gradient;
        std::uint64_t expected;
    };
    // With {0x701, none, 0x703} and glyph 1 stripped, both neighbours have a source and the
    // earlier one wins: 0x701. With {none, none, 0x703} and glyph 0 stripped, nothing stands
    // before it and glyph 1 has no source either, so the search goes on to glyph 2: 0x703. With
    // three times `none` the run offers nothing, and the last glyph of "xy" gives 0x776.
    const Case cases[] = {
        {"after text of its run", {0x701, 0x702, none}, 2, false, 0x702},
        {"between two texts of its run", {0x701, none, 0x703}, 1, false, 0x701},
        {"before text of its run", {none, 0x702, 0x703}, 0, false, 0x702},
        {"before text of its run, two glyphs on", {none, none, 0x703}, 0, false, 0x703},
        {"between two texts, the run filled with a gradient", {0x701, none, 0x703}, 1, true, 0x701},
        {"in a run of such glyphs alone", {none, none, none}, 1, false, 0x776},
        {"in a run of such glyphs alone, filled with a gradient", {none, none, none}, 2, true, 0x776},
        {"in a run of one source", {0x701, 0x701, 0x701}, 1, false, 0x701},
    };
    const text::Font serif = testing::load_font(testing::libertine);
    visualize::GradientData fade;
    fade.kind = visualize::GradientKind::Linear;
    fade.stops = {{visualize::Color::rgb(1, 0, 0, 1), 0.0}, {visualize::Color::rgb(0, 0, 1, 1), 1.0}};
    const visualize::Paint gradient = *visualize::Paint::from_value(visualize::gradient_value(std::move(fade)));
    for (const Case& c : cases) {
        // Shaped anew for each case, since both runs are moved into the page. The spans run
        // parallel to the glyphs, one for "x" and one for "y", which makes 0x776 the source of the
        // text drawn last.
        text::GlyphRun before = testing::shaped(serif, "xy");
        before.spans = {syntax::Span::from_raw(0x775), syntax::Span::from_raw(0x776)};
        text::GlyphRun run = testing::shaped(serif, "abc");
        // The case data assume one glyph per letter. If the font joined letters, `spans` would no
        // longer line up with the glyphs and `made` could point at the wrong one or past the end.
        ASSERT_EQ(run.glyphs.size(), 3U) << c.name;
        // A run of glyphs of one source keeps it for all.
        const auto span_of = [](std::uint64_t raw) {
            // Zero is only this table's mark for "no source"; it is turned into the real detached
            // span here and never passed to `from_raw`.
            return raw == none ? syntax::Span::detached() : syntax::Span::from_raw(raw);
        };
        // Three times `none` also takes this branch: the run then has one detached span for all
        // its glyphs. Only mixed sources are written per glyph.
        if (c.spans[0] == c.spans[1] && c.spans[1] == c.spans[2])
            run.span = span_of(c.spans[0]);
        else
            for (const std::uint64_t raw : c.spans)
                run.spans.push_back(span_of(raw));
        // Empties the glyph's text range while the glyph itself is still drawn. With `made` at 1,
        // the "b" of "abc" stays visible but stands for no characters, so nothing can be mapped to
        // it.
        run.glyphs[c.made].text_end = run.glyphs[c.made].text_start;
        if (c.gradient)
            run.fill = gradient;
        layout::pages::Page p = page(300, 200);
        // The order of the two pushes is the drawing order. The run "xy" has to come first, or the
        // runs without any source would have no earlier text to fall back on.
        layout::frame_push(p.frame, {pt(20), pt(40)}, layout::frame_item_of(std::move(before)));
        layout::frame_push(p.frame, {pt(20), pt(80)}, layout::frame_item_of(std::move(run)));
        auto options = pdf_options_default();
        // PDF/A-2u is the level that requires text to map to Unicode, which is what turns the
        // stripped glyph into an error.
        options.validator = PdfValidator::PdfA2u;
        const auto out = export_pdf(document_of({std::move(p)}), options);
        ASSERT_FALSE(out) << c.name;
        // Exactly one error: the glyphs that kept their text raise none, and measuring the
        // gradient's area must not report the same glyph a second time.
        ASSERT_EQ(out.error().size(), 1U) << c.name;
        // This is the wording for an error with a location; without one it would speak of "the PDF
        // contains text with missing codepoints".
        EXPECT_EQ(out.error()[0].message.view(), "PDF/A-2u error: the text was not mapped to a code point") << c.name;
        EXPECT_EQ(out.error()[0].span.raw(), c.expected) << c.name;
    }
}

// An attachment with a path, data and MIME type but no description. The dated PDF/A-3b export at
// the end still succeeds with it, so a missing description is no obstacle there.
fnd::Content csv_attachment(std::uint64_t n)
{
    const std::string data = "a,b\n1,2\n";
    fnd::Content c = fnd::content_new<tessary::pdf::AttachElem>(
        {.path = tessary::pdf::AttachPath{fnd::Str("tables/data.csv"), fnd::Str("tables/data.csv")},
         .data = fnd::Bytes::from_vector(std::vector<std::uint8_t>(data.begin(), data.end())),
         .mime_type = tessary::pdf::MimeType{fnd::Str("text/csv")}});
    // Location and span are set by hand because the element is made here and not read from a
    // source. The span 0x900 is where the refused attachment is expected to be reported.
    fnd::content_set_location(c, fnd::Location{n, 0xc5});
    c.set_span(syntax::Span::from_raw(0x900));
    return c;
}

// Both variants share the same page, title and author, so a different export result comes from the
// attachment alone. Each call builds a new document, which lets a test change one without touching
// the next.
layout::pages::LaidOutDocument book(bool attached)
{
    const text::Font serif = testing::load_font(testing::libertine);
    layout::pages::Page p = page(300, 200);
    layout::frame_push(p.frame, {pt(20), pt(40)}, layout::frame_item_of(testing::shaped(serif, "Chapter one")));
    // The exporter gets the attachment through a start tag in the page's frame; it is not listed
    // in the document's metadata.
    if (attached)
        layout::frame_push(p.frame, {pt(0), pt(0)},
                           layout::FrameItem::tag(introspection::Tag::start(csv_attachment(1), true)));
    auto document = document_of({std::move(p)});
    document.info.metadata.title = fnd::Str("A Book");
    document.info.metadata.author = {fnd::Str("An Author")};
    return document;
}

// Four exports share one options object that changes on the way: a plain book and an attachment
// under PDF/A-2b, then an attachment without and with a date under PDF/A-3b.
TEST(PdfExportValidation, ArchivalExports)
{
    auto options = pdf_options_default();
    options.validator = PdfValidator::PdfA2b;
    // A fixed time keeps the output independent of the clock. It stays set for all the exports
    // below.
    options.creation_time = OffsetDateTime{2026, 12, 17, 8, 0, 0, UtcOffset{}};

    const auto plain = export_pdf(book(false), options);
    // The streamed message is evaluated only when the assertion fails, so `error()` is not touched
    // on a successful result.
    ASSERT_TRUE(plain) << plain.error()[0].message.view();
    const auto file = pdf::testing::write_temp_pdf(*plain);
    pdf::testing::expect_qpdf_clean(file);
    // In qpdf's JSON the "qpdf" entry is an array whose second element maps object names to
    // objects. The lookup relies on the exporter writing the catalog as object 1.
    const auto catalog = pdf::testing::qpdf_json(file, "qpdf")[1]["obj:1 0 R"]["value"];
    EXPECT_TRUE(catalog.contains("/OutputIntents")) << catalog.dump();
    // `pdfinfo -meta` prints the XMP packet. Part 2 and conformance B together are how a file
    // declares itself PDF/A-2b.
    const std::string packet = pdf::testing::tool_output("pdfinfo", "poppler-utils", {"-meta", file.string()});
    EXPECT_NE(packet.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << packet;
    EXPECT_NE(packet.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos) << packet;

    const auto attached = export_pdf(book(true), options);
    ASSERT_FALSE(attached);
    ASSERT_EQ(attached.error().size(), 1U);
    EXPECT_EQ(attached.error()[0].message.view(), "PDF/A-2b error: document contains an attached file");
    ASSERT_EQ(attached.error()[0].hints.size(), 1U);
    EXPECT_EQ(attached.error()[0].hints[0].view(), "file attachments are not supported in this export mode");
    // The error points at the span of the attached element itself, not at the text on the page.
    EXPECT_EQ(attached.error()[0].span.raw(), 0x900U);

    // PDF/A-3 permits attached files of any type, so the same book now gets past the check that
    // refused it above, and the date becomes the deciding point.
    options.validator = PdfValidator::PdfA3b;
    auto undated = book(true);
    // This is the explicit `date: none` that the second hint speaks of. The export must fail
    // although the options still hold a creation time: that time does not stand in for a date the
    // document has declined.
    undated.info.metadata.date = model::DocumentDate{false, std::nullopt};
    const auto no_date = export_pdf(undated, options);
    ASSERT_FALSE(no_date);
    ASSERT_EQ(no_date.error().size(), 1U);
    EXPECT_EQ(no_date.error()[0].message.view(), "PDF/A-3b error: document date is missing");
    ASSERT_EQ(no_date.error()[0].hints.size(), 2U);
    EXPECT_EQ(no_date.error()[0].hints[1].view(), "`set document(date: none)` must not be used in this case");

    // A new book, so its date is back at the default and not the explicit none of `undated`. With
    // the creation time in the options, that is enough for the attachment to be accepted.
    const auto dated = export_pdf(book(true), options);
    ASSERT_TRUE(dated) << dated.error()[0].message.view();
    const auto dated_file = pdf::testing::write_temp_pdf(*dated);
    pdf::testing::expect_qpdf_clean(dated_file);
    const std::string list = pdf::testing::tool_output("pdfdetach", "poppler-utils", {"-list", dated_file.string()});
    // The path given was tables/data.csv, but the listing must show the bare file name: an entry
    // reading "1: tables/data.csv" would not match.
    EXPECT_NE(list.find("1: data.csv"), std::string::npos) << list;
}

} // namespace
} // namespace tessary::pdf_export

// export_test.cpp - the export from hand-built pages: page selection and the page map,
// sizes, labels, named destinations, fonts, shapes and groups, read back by qpdf,
// poppler and mupdf; and the same bytes from the same input.
#include "tessary/pdf_export/context.hpp"
#include "tessary/pdf_export/convert.hpp"
#include "tessary/pdf_export/export.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/values/label.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/introspection/numbering_pattern.hpp"
#include "tessary/utils/timing_scopes.hpp"
#include "tessary/visualize/gradient.hpp"
#include "tessary/visualize/tiling.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <regex>

namespace tessary::pdf_export {
namespace {

using namespace testing;
namespace pdft = platform::pdf::testing;
namespace fnd = tessary::foundations;

// A failed export is reported here with its first message and gives back an empty vector, so the
// caller runs on with no bytes. Tests that expect a failure call export_pdf themselves and compare
// its error through first_message.
std::vector<std::uint8_t> exported(const layout::pages::LaidOutDocument& document,
                                   const PdfExportOptions& options = pdf_options_default())
{
    auto bytes = export_pdf(document, options);
    EXPECT_TRUE(bytes.has_value()) << (bytes ? "" : std::string(bytes.error()[0].message.view()));
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Gives an empty string for a successful export, so comparing it with an expected message fails as
// an ordinary mismatch instead of reading an error that does not exist.
std::string first_message(const diag::SourceResult<std::vector<std::uint8_t>>& result)
{
    return result ? std::string() : std::string(result.error()[0].message.view());
}

// --- pages ---

TEST(PdfExportPages, Selection)
{
    struct Case {
        const char* name;
        // Interval ends count from 1 and are inclusive, while `want` counts from 0: {2, 4} selects
        // indices 1, 2 and 3. An open end runs to the first or last page, so {5, nullopt} gives
        // index 4 alone.
        std::optional<std::vector<PageInterval>> ranges;
        std::vector<std::size_t> want;  // 0-based indices of five pages
    };
    const Case cases[] = {
        {"no ranges: every page", std::nullopt, {0, 1, 2, 3, 4}},
        {"an empty list: no page", std::vector<PageInterval>{}, {}},
        {"only a last number", std::vector<PageInterval>{{std::nullopt, 3}}, {0, 1, 2}},
        {"only a first number", std::vector<PageInterval>{{5, std::nullopt}}, {4}},
        {"2-2 and 2-4: each page once", std::vector<PageInterval>{{2, 2}, {2, 4}}, {1, 2, 3}},
        {"first above last", std::vector<PageInterval>{{4, 2}}, {}},
    };
    for (const auto& c : cases) {
        PdfExportOptions options;
        // Copied as it stands, since an absent list and an empty list mean opposite things:
        // everything against nothing.
        options.page_selection = c.ranges;
        std::vector<std::size_t> got;
        // The question is put once per page rather than once per range, so page 2, named by both
        // 2-2 and 2-4, is still entered a single time.
        for (std::size_t i = 0; i < 5; ++i)
            if (page_selected(options, i))
                got.push_back(i);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(PdfExportPages, MapSkipsUnselectedPages)
{
    const auto document = document_of({page(100, 100), page(100, 100), page(100, 100), page(100, 100), page(100, 100)});
    PdfExportOptions options;
    // Pages 2, 4 and 5 of five, that is indices 1, 3 and 4. The gaps at indices 0 and 2 make the
    // place in the file differ from the place in the document for all three.
    options.page_selection = std::vector<PageInterval>{{2, 2}, {4, 5}};
    // `options` has to outlive `made`, because the context keeps a pointer to the options it was
    // built with.
    auto made = new_conversion_context(document, options);
    ASSERT_TRUE(made);
    const ConversionContext& context = made->second;
    EXPECT_EQ(context.skipped_page_count, 2U);
    // Keys are indices in the document and values are indices in the written file, closed up over
    // the gaps: 1 goes to 0, 3 to 1 and 4 to 2. Skipped pages have no entry.
    EXPECT_EQ(context.page_index_map, (std::unordered_map<std::size_t, std::size_t>{{1, 0}, {3, 1}, {4, 2}}));
    // A skipped page answers with nullopt and not with 0, which would be a valid index, here that
    // of document page 1.
    EXPECT_EQ(exported_page_index(context, 0), std::nullopt);
    const auto file = pdft::write_temp_pdf(exported(document, options));
    pdft::expect_qpdf_clean(file);
    // The search text includes the padding pdfinfo puts between name and value, so it has to
    // follow that tool's layout exactly.
    EXPECT_NE(pdft::tool_output("pdfinfo", "poppler-utils", {file.string()}).find("Pages:           3"),
              std::string::npos);
}

TEST(PdfExportPages, SizesAreAtLeastThreePoints)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double width, height;  // points
        float want_width, want_height;
    };
    // NaN makes every ordering comparison false, so whether a lower limit catches it depends on
    // how the comparison is written; it is tried as width and as height. Zero and negative sides
    // are raised to 3 as well, and 595.5 shows that sizes above the limit are not rounded.
    const Case cases[] = {{2, 10, 3, 10}, {nan, 10, 3, 10}, {10, nan, 10, 3}, {595.5, 842, 595.5F, 842}, {0, -4, 3, 3}};
    for (const auto& c : cases) {
        // page_size_points takes lengths in raw units, 127 to the point, and answers in points:
        // 595.5 goes in as 75628.5 and comes back as 595.5.
        const auto [w, h] = page_size_points(c.width * 127, c.height * 127);
        EXPECT_FLOAT_EQ(w, c.want_width) << c.width;
        EXPECT_FLOAT_EQ(h, c.want_height) << c.height;
    }
    // The same limit seen in a written file: the width of 2 is raised to 3, while the height of
    // 200 is left alone, so the sides are limited independently.
    const auto file = pdft::write_temp_pdf(exported(document_of({page(2, 200)})));
    EXPECT_NE(pdft::tool_output("pdfinfo", "poppler-utils", {file.string()}).find("Page size:       3 x 200 pts"),
              std::string::npos);
}

// --- labels ---

introspection::RefNumbering pattern(std::string_view text) { return *model::parse_numbering_pattern(text); }

// A pattern of one piece: a prefix text that may hold counting letters, and its kind.
introspection::RefNumbering prefixed(std::string_view prefix, model::CountingKind kind)
{
    // Put together by hand rather than parsed, because the "a" in "Page " could be read as a
    // counting letter. No suffix is set, which matters: with one, the label would become plain
    // text instead of a style and a start.
    model::NumberingPattern p;
    p.pieces.push_back({fnd::Str(prefix), kind});
    return p;
}

TEST(PdfExportLabels, FromPatterns)
{
    using platform::pdf::LabelStyle;
    using platform::pdf::PageLabel;
    struct Case {
        const char* name;
        introspection::RefNumbering numbering;
        std::uint64_t page;
        PageLabel want;
    };
    // Where a PDF viewer can count the same way, the label is a style with a start, and a prefix
    // if there is one. Otherwise the finished text becomes the prefix and both style and start
    // stay empty, as with "4." or "B". A start must be at least 1 and fit 32 bits: 4294967296 is
    // one more than the largest such number, so it is left out rather than wrapped to 0.
    const Case cases[] = {
        {"i on 3", pattern("i"), 3, {LabelStyle::LowerRoman, std::nullopt, 3}},
        {"I on 4", pattern("I"), 4, {LabelStyle::UpperRoman, std::nullopt, 4}},
        {"\"Page \" 1 on 7", prefixed("Page ", model::CountingKind::Arabic), 7,
         {LabelStyle::Decimal, std::string("Page "), 7}},
        {"a on 26", pattern("a"), 26, {LabelStyle::LowerAlpha, std::nullopt, 26}},
        {"a on 27", pattern("a"), 27, {std::nullopt, std::string("aa"), std::nullopt}},  // viewers count otherwise
        {"A on 2", pattern("A"), 2, {std::nullopt, std::string("B"), std::nullopt}},
        {"1. on 4: a suffix gives the whole text", pattern("1."), 4, {std::nullopt, std::string("4."), std::nullopt}},
        {"1 on 0: no start", pattern("1"), 0, {LabelStyle::Decimal, std::nullopt, std::nullopt}},
        {"1 on 2^32: no start", pattern("1"), 4294967296ULL, {LabelStyle::Decimal, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        const auto got = page_label(c.numbering, c.page);
        // Stops before the optional is dereferenced below; page_label gives none for a pattern
        // without pieces.
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->style, c.want.style) << c.name;
        EXPECT_EQ(got->prefix, c.want.prefix) << c.name;
        EXPECT_EQ(got->start, c.want.start) << c.name;
    }
    EXPECT_FALSE(page_label(model::NumberingPattern{}, 1));  // a pattern without pieces
}

// Lets qpdf read the page label tree back and returns its JSON as text. The callers search that
// text directly, so indentation and line breaks inside an expected piece count too.
std::string labels_json(const std::vector<std::uint8_t>& bytes)
{
    return pdft::tool_output("qpdf", "qpdf", {"--json", "--json-key=pagelabels", pdft::write_temp_pdf(bytes).string()});
}

TEST(PdfExportLabels, InTheFile)
{
    // The number is set apart from the page's position, which lets a case restart the count: the
    // third page of "roman then arabic" carries number 1.
    auto numbered = [](introspection::RefNumbering numbering, std::uint64_t number) {
        layout::pages::Page p = page(100, 100);
        p.numbering = std::move(numbering);
        p.number = number;
        return p;
    };
    struct Case {
        const char* name;
        std::vector<layout::pages::Page> pages;
        std::optional<std::vector<PageInterval>> ranges;
        std::vector<std::string> want;  // pieces of the JSON, in order; empty: no labels
    };
    // "index" is the position in the written file, not in the document. Pages 3-4 exported alone
    // therefore start at index 0 but with /St 3, keeping their own numbers. In "roman then arabic"
    // the second page continues the range begun at index 0, so the next expected range is at index
    // 2. Parentheses delimit strings in PDF, so "(A) " comes back whole only if it was written
    // escaped.
    const Case cases[] = {
        {"unnumbered, all pages: no labels", {page(100, 100), page(100, 100)}, std::nullopt, {}},
        {"unnumbered, pages 3-4: their own numbers",
         {page(100, 100), page(100, 100), page(100, 100), page(100, 100)},
         std::vector<PageInterval>{{3, 4}},
         {"\"index\": 0", "\"/S\": \"/D\"", "\"/St\": 3"}},
        {"roman then arabic",
         {numbered(pattern("i"), 1), numbered(pattern("i"), 2), numbered(pattern("1"), 1)},
         std::nullopt,
         {"\"index\": 0", "\"/S\": \"/r\"", "\"index\": 2", "\"/S\": \"/D\"", "\"/St\": 1"}},
        {"an unnumbered title page has an empty label, not the first number",
         {page(100, 100), numbered(pattern("i"), 1), numbered(pattern("i"), 2), numbered(pattern("1"), 1)},
         std::nullopt,
         {"\"index\": 0,\n      \"label\": {\n        \"/St\": 1\n      }", "\"index\": 1", "\"/S\": \"/r\"", "\"index\": 3",
          "\"/S\": \"/D\"", "\"/St\": 1"}},
        {"a prefix with delimiters is escaped",
         {numbered(prefixed("(A) ", model::CountingKind::Arabic), 2)},
         std::nullopt,
         {"\"/P\": \"u:(A) \"", "\"/S\": \"/D\"", "\"/St\": 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PdfExportOptions options;
        options.page_selection = c.ranges;
        const auto bytes = exported(document_of(c.pages), options);
        pdft::expect_qpdf_clean(pdft::write_temp_pdf(bytes));
        const std::string json = labels_json(bytes);
        // An empty list would pass the loop below without checking anything, so the absence of
        // labels is checked on its own, against qpdf's empty array.
        if (c.want.empty()) {
            EXPECT_NE(json.find("\"pagelabels\": []"), std::string::npos) << json;
            continue;
        }
        // Each search begins where the last piece was found, which checks the order of the pieces
        // but not that nothing stands between them. Since it begins at that match and not after
        // it, two neighbouring pieces of a case must differ, or both would match at one place.
        std::size_t at = 0;
        for (const auto& piece : c.want) {
            at = json.find(piece, at);
            ASSERT_NE(at, std::string::npos) << piece << " in " << json;
        }
    }
}

// --- named destinations ---

fnd::Content heading(std::uint64_t n, std::optional<std::string_view> label)
{
    // The body is empty because the destinations depend on the location and the label alone. `n`
    // tells the headings apart: the second half of the location is the same for all of them. The
    // label text must be one label_new accepts, as its result is dereferenced unchecked.
    fnd::Content c = model::content_heading(1, fnd::content_empty());
    fnd::content_set_location(c, fnd::Location{n, 0x5eed});
    if (label)
        c = introspection::content_labelled(std::move(c), *fnd::label_new(*label));
    return c;
}

// Places the heading as a start tag, which draws nothing but gives the heading a position on the
// page. Call this before document_of, which builds the index from the frames as they are at that
// moment; a heading pushed later would not be in it.
void push_heading(layout::pages::Page& p, double y, fnd::Content c)
{
    layout::frame_push(p.frame, layout::Point{pt(20), pt(y)},
                       layout::FrameItem::tag(introspection::Tag::start(std::move(c), true)));
}

TEST(PdfExportDestinations, CandidatesAreTheFirstLocatedOfEachLabel)
{
    // Built without heading(), which always sets a location.
    const fnd::Content unlocated =
        introspection::content_labelled(model::content_heading(1, fnd::content_empty()), *fnd::label_new("a"));
    introspection::QueryResult headings;
    headings.push_back(unlocated);           // no location: skipped, its label not taken
    headings.push_back(heading(7, "a"));     // the candidate for "a"
    headings.push_back(heading(8, std::nullopt));
    headings.push_back(heading(9, "a"));     // "a" is taken
    headings.push_back(heading(10, "b"));
    // Five headings go in and two pairs of location and label come out, in the order of the input:
    // 7 for "a" and 10 for "b". Number 8 has no label, and 9 repeats one that 7 already holds.
    const auto got = labelled_headings(headings);
    ASSERT_EQ(got.size(), 2U);
    EXPECT_EQ(got[0].first, (fnd::Location{7, 0x5eed}));
    EXPECT_EQ(fnd::label_name(got[0].second), "a");
    EXPECT_EQ(got[1].first, (fnd::Location{10, 0x5eed}));
    EXPECT_TRUE(labelled_headings(introspection::QueryResult{}).empty());
}

TEST(PdfExportDestinations, LabelledHeadings)
{
    std::vector<layout::pages::Page> pages{page(200, 300), page(200, 300), page(200, 300)};
    push_heading(pages[0], 4, heading(1, "intro"));      // 4 pt below the top: clamped at 0
    push_heading(pages[0], 100, heading(2, "intro"));    // the same label again: none
    push_heading(pages[1], 50, heading(3, std::nullopt)); // no label: none
    push_heading(pages[1], 60, heading(4, "ch (1)"));
    push_heading(pages[2], 70, heading(5, "skipped"));   // on a page not exported
    // The index is built here, with the headings already in the frames; the export finds their
    // positions through it.
    const auto document = document_of(std::move(pages));
    PdfExportOptions options;
    options.page_selection = std::vector<PageInterval>{{1, 2}};

    auto made = new_conversion_context(document, options);
    ASSERT_TRUE(made);
    // A reference into `made`, so it is valid only as long as `made` is.
    const auto& dests = made->second.named_destinations;
    // Of the five headings, the repeated "intro", the unlabelled one and the one on the page left
    // out give no destination.
    ASSERT_EQ(dests.size(), 2U);
    EXPECT_EQ(dests[0].second.name, "intro");
    EXPECT_EQ(dests[0].second.page, 0U);
    EXPECT_FLOAT_EQ(dests[0].second.x, 20);
    EXPECT_FLOAT_EQ(dests[0].second.y, 0);
    EXPECT_EQ(dests[1].second.name, "ch (1)");
    EXPECT_EQ(dests[1].second.page, 1U);
    // A destination lies 10 points above its heading, to leave some space over it: 60 gives 50.
    // For "intro" 4 - 10 would be -6, hence the clamp to 0.
    EXPECT_FLOAT_EQ(dests[1].second.y, 50);

    const auto file = pdft::write_temp_pdf(exported(document, options));
    pdft::expect_qpdf_clean(file);
    // Relies on the writer giving the catalog object number 1. The text expected below likewise
    // fixes 3 and 5 as the numbers of the two pages, so a change in the order in which objects are
    // numbered shows up here.
    const std::string catalog = pdft::tool_output("qpdf", "qpdf", {"--show-object=1", file.string()});
    // PDF measures y from the bottom of the page, so on a height of 300 the 50 becomes 250 and the
    // 0 becomes 300. "ch (1)" comes before "intro" although it stands later in the document,
    // because a name tree must be sorted by key. Its parentheses are escaped inside the string.
    EXPECT_NE(catalog.find("(ch \\(1\\)) [ 5 0 R /XYZ 20 250 null ] (intro) [ 3 0 R /XYZ 20 300 null ]"),
              std::string::npos)
        << catalog;

    // The same document with its labelled headings, but no page exported: a destination needs a
    // page in the file to point to, so none may be left.
    PdfExportOptions none;
    none.page_selection = std::vector<PageInterval>{};
    auto empty = new_conversion_context(document, none);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->second.named_destinations.empty());
}

// --- text and fonts ---

layout::pages::LaidOutDocument text_document()
{
    // Each face is loaded once and the serif one serves two runs, so the number of fonts in the
    // file can be told apart from the number of runs.
    const text::Font serif = load_font(libertine);
    const text::Font mono = load_font(dejavu_mono);
    layout::pages::Page p = page(300, 200);
    // Mixes ligatures with accented letters: the line can be read back unchanged only if the file
    // maps a single glyph to several characters and also maps characters outside ASCII.
    layout::frame_push(p.frame, {pt(20), pt(40)}, layout::frame_item_of(shaped(serif, "A fine office floor, déjà", 14)));
    layout::frame_push(p.frame, {pt(20), pt(70)}, layout::frame_item_of(shaped(serif, "Second line of serif")));
    layout::frame_push(p.frame, {pt(20), pt(100)}, layout::frame_item_of(shaped(mono, "let x = 1;")));
    return document_of({std::move(p)});
}

TEST(PdfExportText, FontsAreEmbeddedSubsetAndMapped)
{
    // The serif face sets "ffi" and "fl" as ligatures: one glyph for several characters.
    EXPECT_LT(shaped(load_font(libertine), "office floor").glyphs.size(), std::string_view("office floor").size());
    const auto document = text_document();
    const auto bytes = exported(document);
    const auto file = pdft::write_temp_pdf(bytes);
    pdft::expect_qpdf_clean(file);
    // pdftotext recovers the characters from the mapping stored with each font, so this checks
    // that mapping and not how the glyphs look.
    const std::string text = pdft::pdftotext(file);
    for (const char* line : {"A fine office floor, déjà", "Second line of serif", "let x = 1;"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    // One PDF font per face, however many runs use it; each embedded, subset and mapped.
    const auto rows = pdft::pdffonts_subset_rows(file);
    // Three runs in two faces.
    EXPECT_EQ(rows.size(), 2U);
    // The three words are pdffonts' columns for embedded, subset and with a Unicode map.
    for (const auto& row : rows)
        EXPECT_NE(row.find("yes yes yes"), std::string::npos) << row;
    const std::string mu = pdft::tool_output("mutool", "mupdf-tools", {"show", file.string(), "trailer"});
    EXPECT_NE(mu.find("/ID"), std::string::npos) << mu;
    // The comparison covers the /ID as well, so nothing in the file may depend on the clock, on
    // chance or on the order in which work happens to finish.
    EXPECT_EQ(exported(document), bytes);  // the same document, the same bytes
}

TEST(PdfExportText, StrokedRunsAreFilledAndStrokedAndTheOthersOnlyFilled)
{
    const text::Font serif = load_font(libertine);
    text::GlyphRun stroked = shaped(serif, "Outlined");
    visualize::FixedStroke stroke;
    stroke.thickness = pt(1.5);
    // The black fill from shaped() stays in place beside the stroke, which is why filling and
    // stroking are expected together rather than stroking alone.
    stroked.stroke = stroke;
    const text::GlyphRun copy = stroked;  // a copy keeps the stroke
    ASSERT_TRUE(copy.stroke);
    EXPECT_EQ(copy.stroke->thickness, pt(1.5));
    layout::pages::Page p = page(300, 200);
    layout::frame_push(p.frame, {pt(20), pt(40)}, layout::frame_item_of(shaped(serif, "Plain")));
    layout::frame_push(p.frame, {pt(20), pt(70)}, layout::frame_item_of(stroked));
    layout::frame_push(p.frame, {pt(20), pt(100)}, layout::frame_item_of(copy));
    const auto file = pdft::write_temp_pdf(exported(document_of({std::move(p)})));
    pdft::expect_qpdf_clean(file);
    // Page content is normally compressed; the operators can be counted as text only after qpdf
    // has decoded the streams.
    const std::string content = expanded_pdf(file, "stroked-qdf.pdf");
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(count_in(content, " 0 Tr"), 1U) << content;  // the plain run, filled
    // Tr sets the text rendering mode: 0 fills, 2 fills and then strokes. Two hits for two
    // neighbouring runs show that the mode is written for each run, even where the one before
    // already had it.
    EXPECT_EQ(count_in(content, " 2 Tr"), 2U) << content;  // the stroked run and its copy, filled and stroked
    // At least one, which leaves open whether the width is repeated for the copy.
    EXPECT_GE(count_in(content, "1.5 w"), 1U) << content;
}

TEST(PdfExportText, RisingGlyphsRiseAlsoWhenTheyAreKnown)
{
    // "x2 y" twice, its second glyph raised (the first keeps a rise of none): the first
    // run draws every glyph new to the document, the second none. Each text object moves
    // to the line, up to the raised glyph and back down to the line: three text matrices,
    // and the raised one up by the rise of 0.3 em at 10 points.
    const text::Font serif = load_font(libertine);
    layout::pages::Page p = page(300, 200);
    for (const double y : {40.0, 80.0}) {
        text::GlyphRun run = shaped(serif, "x2 y", 10);
        // One glyph per character, with no ligature, so that index 1 in the rises below is the
        // "2".
        ASSERT_EQ(run.glyphs.size(), 4U);
        // The list may be shorter than the glyphs: the last two have no entry and stay on the
        // line. The offset is in em, so it scales with the font size.
        run.rises = {{}, {.offset_y = 0.3F}};
        layout::frame_push(p.frame, {pt(20), pt(y)}, layout::frame_item_of(std::move(run)));
    }
    const auto file = pdft::write_temp_pdf(exported(document_of({std::move(p)})));
    pdft::expect_qpdf_clean(file);
    const std::string content = expanded_pdf(file, "rising-qdf.pdf");
    ASSERT_FALSE(content.empty());
    // These are views into `content`, one per text object from BT up to its ET, so `content` must
    // stay alive and unchanged while they are used.
    std::vector<std::string_view> objects;
    for (std::size_t at = content.find("BT\n"); at != std::string::npos; at = content.find("BT\n", at + 1))
        objects.push_back(std::string_view(content).substr(at, content.find("ET\n", at) - at));
    ASSERT_EQ(objects.size(), 2U) << content;
    for (const std::string_view object : objects) {
        EXPECT_EQ(count_in(object, " Tm\n"), 3U) << object;
        EXPECT_EQ(count_in(object, "<"), 4U) << object;  // every glyph, once
        // The line's y and the raised glyph's, in the y-down space the page is drawn in.
        std::vector<double> ys;
        // `at` is the space before Tm, so searching back from at - 1 finds the space before the
        // last operand, which is the matrix's y. From "20 40 Tm" this reads 40.
        for (std::size_t at = object.find(" Tm\n"); at != std::string_view::npos; at = object.find(" Tm\n", at + 1))
            ys.push_back(std::stod(std::string(object.substr(object.rfind(' ', at - 1) + 1))));
        ASSERT_EQ(ys.size(), 3U);
        // 0.3 em at 10 points is 3 points. With y growing downwards the raised glyph has the
        // smaller y, hence first minus second. The tolerance covers the rounding of 0.3 as a
        // float.
        EXPECT_NEAR(ys[0] - ys[1], 3, 1e-3) << object;
        // Compared exactly: going back down must return to the line itself and not to a sum that
        // has drifted.
        EXPECT_EQ(ys[2], ys[0]) << object;
    }
}

TEST(PdfExportText, RunsOneAfterAnotherAreEachFilledWithTheirOwnPaint)
{
    // Black, red, red half covering, black, a gradient, black: each run sets its own fill,
    // also where the run before had another, and only the half covering one an opacity.
    const text::Font serif = load_font(libertine);
    visualize::GradientData fade;
    fade.kind = visualize::GradientKind::Linear;
    fade.stops = {{visualize::Color::rgb(1, 0, 0, 1), 0.0}, {visualize::Color::rgb(0, 0, 1, 1), 1.0}};
    // The gradient becomes a paint by way of a value, and that conversion can fail; the
    // dereference relies on it succeeding.
    const visualize::Paint gradient = *visualize::Paint::from_value(visualize::gradient_value(std::move(fade)));
    const visualize::Paint black(visualize::Color::luma(0));
    const std::vector<visualize::Paint> fills = {black, visualize::Paint(visualize::Color::rgb(1, 0, 0, 1)),
                                                 visualize::Paint(visualize::Color::rgb(1, 0, 0, 0.5F)), black,
                                                 gradient, black};
    layout::pages::Page p = page(300, 200);
    double y = 20;
    for (const visualize::Paint& fill : fills) {
        text::GlyphRun run = shaped(serif, "Ink");
        run.fill = fill;
        // y grows before it is used, so the six runs stand at 45, 70 and so on up to 170, inside
        // the page height of 200.
        layout::frame_push(p.frame, {pt(20), pt(y += 25)}, layout::frame_item_of(std::move(run)));
    }
    const auto file = pdft::write_temp_pdf(exported(document_of({std::move(p)})));
    pdft::expect_qpdf_clean(file);
    const std::string content = expanded_pdf(file, "fills-qdf.pdf");
    ASSERT_FALSE(content.empty());
    // Three kinds of operator are picked out in the order they are written: a plain fill, whose
    // colour components are captured; a pattern fill; and the use of a graphics state, which
    // carries the opacity.
    const std::regex op("/Cs[0-9]+ cs ([0-9. ]+) sc\n|/Pattern cs /P[0-9]+ scn\n| gs\n");
    std::vector<std::string> ops;
    // The capture is set only for a plain fill. The other two are told apart by their last four
    // characters: a pattern fill ends in "scn" and a line break, a graphics state in " gs" and a
    // line break.
    for (auto it = std::sregex_iterator(content.begin(), content.end(), op); it != std::sregex_iterator(); ++it)
        ops.push_back((*it)[1].matched ? (*it)[1].str() : (*it).str().substr((*it).str().size() - 4) == "scn\n" ? "pattern" : "gs");
    // Seven entries for six runs, since the half covering red gives both its colour and a gs. Grey
    // has one component and RGB three, so black reads "0" and red "1 0 0". Red stands there twice
    // because the second red run sets its colour again.
    const std::vector<std::string> expected = {"0", "1 0 0", "1 0 0", "gs", "0", "pattern", "0"};
    EXPECT_EQ(ops, expected) << content;
}

TEST(PdfExportText, UnreadableFontFailsOnceAndIsRemembered)
{
    // This font loads and shapes like the others; it is the export that cannot process it, so the
    // failure comes from export_pdf and not from load_font.
    const text::Font font = load_font(emoji);
    layout::pages::Page p = page(100, 100);
    layout::frame_push(p.frame, {pt(10), pt(10)}, layout::frame_item_of(shaped(font, "x")));
    const auto document = document_of({std::move(p)});
    for (int round = 0; round < 2; ++round) {  // the second export is served from the cache
        const auto result = export_pdf(document, pdf_options_default());
        ASSERT_FALSE(result);
        // One diagnostic in both rounds: the remembered failure must come back in the same form as
        // the fresh one, neither doubled nor empty.
        ASSERT_EQ(result.error().size(), 1U);
        EXPECT_EQ(first_message(result), "failed to process font `\"Noto Color Emoji\"`");
        EXPECT_TRUE(result.error()[0].span.is_detached());
        EXPECT_TRUE(result.error()[0].hints.empty());
    }
}

// --- shapes, groups and fills, as rendered ---

struct Raster {
    // Pixels lie row by row from the top, three bytes each. A width of 0 means that nothing was
    // rendered.
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Reads the red byte alone, which is enough for the black and grey these pages use. At width
    // 100, pixel (40, 15) starts at byte (15 * 100 + 40) * 3 = 4620. There is no range check, so
    // the point must lie inside the image.
    [[nodiscard]] int grey(int x, int y) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Raster render(const std::vector<std::uint8_t>& bytes)
{
    const auto file = pdft::write_temp_pdf(bytes);
    pdft::expect_qpdf_clean(file);
    Raster out;
    // Without the tool the raster stays empty; the caller's check of the width then stops it
    // before any pixel is read.
    if (!pdft::have_tool("pdftoppm", "poppler-utils"))
        return out;
    // At 72 dots per inch one pixel is one point, so the probes can use page coordinates directly.
    // -singlefile keeps the page number out of the output name, which is then the given name with
    // ".ppm" added.
    const auto run = pdft::run_tool({"pdftoppm", "-r", "72", "-singlefile", file.string(), file.string()});
    EXPECT_EQ(run.status, 0) << run.out;
    std::ifstream in(file.string() + ".ppm", std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> out.width >> out.height >> max;
    // Exactly one whitespace byte separates the header from the pixels. Reading the maximum value
    // stops in front of it, and leaving it there would shift every colour by one byte.
    in.get();
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(out.rgb.size()));
    return out;
}

const visualize::Paint black{visualize::Color::luma(0)};

TEST(PdfExportShapes, DrawnWhereTheyBelong)
{
    layout::pages::Page p = page(100, 100);
    // A grey ground tells three outcomes apart: something drawn in black, nothing drawn, and a
    // page whose fill was lost and shows as white.
    p.fill = layout::PageFill(std::optional<visualize::Paint>(visualize::Paint(visualize::Color::luma(0.5F))));
    // A negative width spans back from the position: (30..50, 10..20).
    layout::frame_push(p.frame, {pt(50), pt(10)}, layout::frame_item_of(rect(-20, 10, black)));
    // A side that is not finite: nothing.
    layout::frame_push(p.frame, {pt(60), pt(10)},
                       layout::frame_item_of(visualize::Shape{
                           visualize::RectGeometry{layout::Size{layout::AbsLength::raw(INFINITY), pt(10)}}, black,
                           visualize::FillRule::NonZero, std::nullopt, syntax::Span::detached()}));
    // A stroke of no thickness and no fill: nothing.
    visualize::Shape hairline{visualize::LineGeometry{layout::Point{pt(20), pt(0)}}, std::nullopt,
                              visualize::FillRule::NonZero, visualize::FixedStroke{}, syntax::Span::detached()};
    // In PDF a line width of 0 does not mean no line but the thinnest one the device can draw, so
    // this stroke has to be left out rather than written with its width.
    hairline.stroke->thickness = pt(0);
    layout::frame_push(p.frame, {pt(70), pt(50)}, layout::frame_item_of(hairline));
    // A group clipped to its left half, shifted by its transform.
    layout::Frame inner = layout::frame_new(layout::Size{pt(40), pt(20)});
    // Fills the whole inner frame, so that the clip alone decides which part of it can be seen.
    layout::frame_push(inner, {pt(0), pt(0)}, layout::frame_item_of(rect(40, 20, black)));
    layout::Curve clip;
    clip.items = {{layout::CurveItem::Kind::Move, {{pt(0), pt(0)}}},
                  {layout::CurveItem::Kind::Line, {{pt(20), pt(0)}}},
                  {layout::CurveItem::Kind::Line, {{pt(20), pt(20)}}},
                  {layout::CurveItem::Kind::Line, {{pt(0), pt(20)}}},
                  {layout::CurveItem::Kind::Close, {}}};
    // The translation moves the clip along with the content: 0..20 becomes 10..30 across the page,
    // and the position puts it at 60..80 down. Unclipped, the rectangle would reach to x = 50,
    // which is why x = 40 is the probe for the hidden half.
    layout::frame_push(p.frame, {pt(0), pt(60)},
                       layout::FrameItem::group(layout::GroupItem{inner, layout::Transform::translate(pt(10), pt(0)),
                                                                  clip, std::nullopt, std::nullopt}));
    // A group under a zero scale: its items cannot be placed and are left out.
    layout::Transform zero;
    zero.sx = layout::Ratio{0};
    zero.sy = layout::Ratio{0};
    // Placed at the origin on purpose of the probes' reach: drawn without its scale, the rectangle
    // would cover 0..40 by 0..20 and darken the point (25, 15), which is expected to be grey.
    layout::frame_push(p.frame, {pt(0), pt(0)},
                       layout::FrameItem::group(layout::GroupItem{inner, zero, std::nullopt, std::nullopt, std::nullopt}));

    const Raster r = render(exported(document_of({std::move(p)})));
    ASSERT_EQ(r.width, 100);
    struct Probe {
        const char* name;
        int x, y;
        bool dark;
    };
    // The points expected to be grey lie where a wrongly drawn item would show: x = 65 is just
    // inside the infinite rectangle starting at 60, and (80, 50) is the middle of the line from 70
    // to 90.
    const Probe probes[] = {
        {"inside the mirrored rectangle", 40, 15, true},   {"right of it: the infinite rectangle", 65, 15, false},
        {"left of it", 25, 15, false},                     {"the clipped group's visible half", 20, 70, true},
        {"the clipped group's hidden half", 40, 70, false}, {"the hairline", 80, 50, false},
    };
    for (const auto& probe : probes) {
        const int g = r.grey(probe.x, probe.y);
        if (probe.dark)
            EXPECT_LT(g, 40) << probe.name;
        else
            EXPECT_NEAR(g, 128, 20) << probe.name;  // the page's grey fill
    }
}

TEST(PdfExportShapes, FailedTilingLeavesTheSurfaceBalanced)
{
    // A tiling whose cell holds text in a font the writer cannot read fails the shape.
    layout::Frame cell = layout::frame_new(layout::Size{pt(10), pt(10)});
    layout::frame_push(cell, {pt(0), pt(8)}, layout::frame_item_of(shaped(load_font(emoji), "x")));
    visualize::TilingData tiling{cell, {}, layout::Size{pt(10), pt(10)}, layout::Size{}, std::nullopt};
    const auto paint = *visualize::Paint::from_value(visualize::tiling_value(std::move(tiling)));

    const auto document = document_of({page(100, 100)});
    const auto defaults = pdf_options_default();  // the context keeps a pointer to it
    auto made = new_conversion_context(document, defaults);
    ASSERT_TRUE(made);
    auto& [writer, context] = *made;
    // The page is opened by hand instead of through export_pdf, so that the surface can still be
    // examined after the shape has failed.
    platform::pdf::Surface surface = writer.start_page(*platform::pdf::PageSettings::make(100, 100));
    // The walk needs one graphics state to begin with: the next line changes the top of the stack,
    // which must not be empty.
    PageWalkContext walk{0, {GraphicsState{{}, {}, layout::Size{pt(100), pt(100)}}}, {}};
    walk.state_stack.back().transform = layout::Transform::translate(pt(5), pt(5));
    const auto result = handle_shape(walk, rect(20, 20, paint), surface, context, syntax::Span::detached());
    ASSERT_FALSE(result);
    // The error comes from the text inside the tiling's cell and reaches the caller of
    // handle_shape with its message unchanged.
    EXPECT_EQ(std::string(result.error()[0].message.view()), "failed to process font `\"Noto Color Emoji\"`");
    // Whatever was opened on the surface before the failure has been closed again, and no location
    // is left set.
    EXPECT_EQ(surface.depth(), 0U);
    EXPECT_EQ(surface.location(), 0U);
}

// --- the export as a whole ---

TEST(PdfExport, TimingScopesAlsoWhenTheExportFails)
{
    // The switch and the list of events are shared by the whole process. Hence the list is emptied
    // before the export and the switch turned off before the checks, so that later tests record
    // nothing.
    utils::set_timing_enabled(true);
    (void)utils::take_timing_events();  // events of earlier tests are not this test's
    PdfExportOptions options;
    options.validator = PdfValidator::PdfUa1;  // an untitled document fails
    const auto result = export_pdf(document_of({page(100, 100)}), options);
    const auto events = utils::take_timing_events();
    utils::set_timing_enabled(false);
    EXPECT_EQ(first_message(result), "PDF/UA-1 error: missing document title");
    // Adding the comparison counts 1 for a match and 0 otherwise. The names are compared as text,
    // not as pointers.
    int pdf = 0, convert = 0;
    for (const auto& e : events) {
        pdf += std::string_view(e.name) == "pdf";
        convert += std::string_view(e.name) == "convert document";
    }
    EXPECT_EQ(pdf, 2);  // one start, one end, also when the export fails
    // Also two, so the inner scope was both entered and closed in the failing export.
    EXPECT_EQ(convert, 2);
}

TEST(PdfExport, TheFirstPageThatFailsGivesTheError)
{
    // Pages are drawn ahead of their turns, several at once: the error is still the one
    // of the first page that fails, in page order.
    const text::Font serif = load_font(libertine);
    const text::Font unreadable = load_font(emoji);
    const std::string font_error = "failed to process font `\"Noto Color Emoji\"`";
    struct Case {
        // Indices from 0 into the fourteen pages. One page has the unreadable font and another the
        // impossible width, so two pages fail in every case and the lower index decides which
        // message is expected.
        std::size_t unreadable_font_page, too_wide_page;
        std::string error;
    };
    // The pairs cover both orders, far apart and side by side: with {12, 1} the font error comes
    // much later in the document, and with {0, 1} the very first page fails with the next one
    // close behind.
    const Case cases[] = {{3, 9, font_error}, {9, 3, "invalid page size"}, {0, 1, font_error}, {12, 1, "invalid page size"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error + " first");
        std::vector<layout::pages::Page> pages;
        for (std::size_t i = 0; i < 14; ++i) {
            // Too wide: its width in points is beyond what the file can say.
            layout::pages::Page p = page(i == c.too_wide_page ? 1e300 : 200, 100);
            const text::Font& font = i == c.unreadable_font_page ? unreadable : serif;
            layout::frame_push(p.frame, {pt(10), pt(40)}, layout::frame_item_of(shaped(font, "Page " + std::to_string(i))));
            pages.push_back(std::move(p));
        }
        const auto result = export_pdf(document_of(std::move(pages)), pdf_options_default());
        ASSERT_FALSE(result);
        // The other failing page must leave no trace: its error is dropped, not added after the
        // first.
        EXPECT_EQ(result.error().size(), 1U);
        EXPECT_EQ(first_message(result), c.error);
    }
}

TEST(PdfExport, VersionsAreWrittenAsAsked)
{
    // A document with text, so that each version is written with embedded fonts and not just an
    // empty page.
    const auto document = text_document();
    for (const auto version : {PdfOutputVersion::Pdf14, PdfOutputVersion::Pdf17, PdfOutputVersion::Pdf20}) {
        PdfExportOptions options;
        options.version = version;
        const auto bytes = exported(document, options);
        const auto file = pdft::write_temp_pdf(bytes);
        pdft::expect_qpdf_clean(file);
        const std::string info = pdft::tool_output("pdfinfo", "poppler-utils", {file.string()});
        const std::string name(pdf_version_name(version));
        // The first four characters of the version's name are cut off, leaving the bare number
        // that pdfinfo prints after its own label.
        EXPECT_NE(info.find("PDF version:     " + name.substr(4)), std::string::npos) << info;
    }
}

} // namespace
} // namespace tessary::pdf_export

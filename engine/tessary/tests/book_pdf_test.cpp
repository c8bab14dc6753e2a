// The generated book end to end: compiled with the program's own fonts, exported, and
// read back by the independent checkers. Each contents entry names a page label; the
// chapter's heading must be on the page that carries that label.
#include "compiled_pdf.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/compile/sample_book.hpp"
#include "tessary/pdf_export/export.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// A PDF text string of qpdf's JSON ("u:" followed by its text).
std::string json_text(const nlohmann::json& value)
{
    const std::string raw = value.is_string() ? value.get<std::string>() : std::string();
    if (raw.starts_with("u:"))
        return raw.substr(2);
    ADD_FAILURE() << "not a text string: " << value.dump();
    return {};
}

// The label of every page, from the number tree qpdf reads: a range starts at its index
// and counts from its start number in its style, after its prefix. Only decimal labels
// (or none) are expected here.
std::vector<std::string> page_labels(const std::filesystem::path& file, std::size_t pages)
{
    std::vector<std::string> labels(pages);
    const nlohmann::json ranges = pdft::qpdf_json(file, "pagelabels");
    if (!ranges.is_array() || ranges.empty()) {
        ADD_FAILURE() << "the PDF has no page labels";
        return labels;
    }
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const std::size_t begin = ranges[r].value("index", std::size_t{0});
        const std::size_t end = r + 1 < ranges.size() ? ranges[r + 1].value("index", pages) : pages;
        const nlohmann::json& label = ranges[r]["label"];
        const std::string prefix = label.contains("/P") ? json_text(label["/P"]) : std::string();
        const long start = label.value("/St", 1L);
        const bool decimal = label.value("/S", std::string()) == "/D";
        if (label.contains("/S") && !decimal)
            ADD_FAILURE() << "a page-label style the book does not use: " << label.dump();
        for (std::size_t i = begin; i < end && i < pages; ++i)
            labels[i] = prefix + (decimal ? std::to_string(start + static_cast<long>(i - begin)) : "");
    }
    return labels;
}

// What a contents line names: "3. The River and the Letters, part 3 . . . ⁠27" gives the
// title after the number and the label after the leader's dots (without the word
// joiner before it). Lines of other pages give nothing.
struct Entry {
    std::string heading;  // "3. The River and the Letters, part 3"
    std::string label;
};

std::optional<Entry> contents_entry(const std::string& line)
{
    const auto leader = line.find(" . ");
    if (leader == std::string::npos)
        return std::nullopt;
    std::string label = line.substr(line.rfind(' ') + 1);
    const std::string joiner = "\u2060";
    if (label.starts_with(joiner))
        label = label.substr(joiner.size());
    return Entry{line.substr(0, leader), label};
}

TEST(BookPdf, EveryContentsEntryNamesThePageOfItsChapter)
{
    // Ten chapters of about four pages: enough pages for the contents to point well past
    // the first ones, quick in a debug build. The benchmark compiles the full book.
    const SampleBook book = sample_book({.chapters = 10, .paragraphs_per_chapter = 16});
    auto builder = as_lib::new_engine_builder(book.markup);
    ASSERT_TRUE(builder.has_value());
    builder->font_slots = testing::fonts_folder_faces();
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    ASSERT_TRUE(result.output.has_value());
    EXPECT_TRUE(result.warnings.empty()) << std::string(result.warnings.front().message.view());
    const auto bytes = pdf_export::export_pdf(*result.output, pdf_export::pdf_options_default());
    ASSERT_TRUE(bytes.has_value());

    const auto file = pdft::write_temp_pdf(*bytes);
    pdft::expect_qpdf_clean(file);
    std::vector<std::string> pages = split(pdft::pdftotext(file), '\f');
    ASSERT_EQ(pages.size(), result.output->pages.size());
    ASSERT_GE(pages.size(), 30U);
    const std::vector<std::string> labels = page_labels(file, pages.size());

    // The justified paragraphs break words: a broken word's hyphen reads as a soft one.
    std::size_t hyphenated = 0;
    for (const std::string& page : pages)
        for (const std::string& line : split(page, '\n'))
            hyphenated += line.ends_with("\u00AD");
    EXPECT_GT(hyphenated, 0U);

    std::map<std::string, std::size_t> page_of_label;
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_TRUE(page_of_label.emplace(labels[i], i).second) << "label " << labels[i] << " twice";

    std::vector<Entry> entries;
    for (const std::string& line : split(pages[0], '\n'))
        if (auto entry = contents_entry(line))
            entries.push_back(*entry);
    ASSERT_EQ(entries.size(), book.titles.size()) << pages[0];
    std::size_t previous = 0;
    for (std::size_t c = 0; c < entries.size(); ++c) {
        const Entry& entry = entries[c];
        SCOPED_TRACE(entry.heading);
        EXPECT_EQ(entry.heading, std::to_string(c + 1) + ". " + book.titles[c]);
        const auto page = page_of_label.find(entry.label);
        ASSERT_NE(page, page_of_label.end()) << "no page is labelled " << entry.label;
        EXPECT_GT(page->second, previous);  // after the contents and the chapter before
        previous = page->second;
        const std::vector<std::string> lines = split(pages[page->second], '\n');
        EXPECT_NE(std::find(lines.begin(), lines.end(), entry.heading), lines.end()) << pages[page->second];
        // The footer carries the same label.
        EXPECT_NE(std::find(lines.begin(), lines.end(), entry.label), lines.end()) << pages[page->second];
    }
}

// The pictures of the book go in as one image each, in every chapter; the logo that
// every chapter shows is vector content, drawn once.
TEST(BookPdf, PicturesAreImagesAndTheLogoIsDrawn)
{
    const SampleBook book = sample_book({.chapters = 3, .paragraphs_per_chapter = 8, .images = true});
    ASSERT_EQ(book.files.size(), 4U);
    std::vector<as_lib::StaticFile> files;
    for (const auto& [name, bytes] : book.files)
        files.push_back({name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}});
    const auto file = testing::compile_markup_file(book.markup, files, testing::Warnings::Fail);
    ASSERT_FALSE(file.empty());
    pdft::expect_qpdf_clean(file);
    // "page num type width height color comp bpc enc ..." after two header lines: three
    // pictures of three 8-bit components, no soft mask (the pictures are opaque).
    const std::vector<std::string> rows =
        split(pdft::tool_output("pdfimages", "poppler-utils", {"-list", file.string()}), '\n');
    std::size_t images = 0;
    for (std::size_t i = 2; i < rows.size(); ++i) {
        std::istringstream row(rows[i]);
        std::vector<std::string> columns{std::istream_iterator<std::string>(row), std::istream_iterator<std::string>()};
        if (columns.empty())
            continue;
        ++images;
        ASSERT_GE(columns.size(), 8U) << rows[i];
        EXPECT_EQ(std::vector<std::string>(columns.begin() + 2, columns.begin() + 5),
                  (std::vector<std::string>{"image", "240", "160"}))
            << rows[i];
        EXPECT_EQ(columns[6] + " " + columns[7], "3 8") << rows[i];
    }
    EXPECT_EQ(images, 3U);
}

// The generated book under PDF/A-2b passes our validator and carries the output intent
// and the identification; with a file attached it fails, as PDF/A-2b allows none; under
// PDF/A-3b the attachment goes in, named as given.
TEST(BookPdf, ArchivalExportsOfTheBook)
{
    const SampleBook book = sample_book({.chapters = 3, .paragraphs_per_chapter = 6});
    const std::string dated = "#set document(author: \"A. Writer\", date: datetime(year: 2026, month: 12, day: 17))\n";
    const std::string attachment = "#pdf.attach(\"words.csv\", bytes(\"word,count\\nharbour,3\\n\"), mime-type: \"text/csv\")\n";
    const auto export_as = [&](const std::string& markup, pdf_export::PdfValidator validator) {
        auto builder = as_lib::new_engine_builder(markup);
        EXPECT_TRUE(builder.has_value());
        builder->font_slots = testing::fonts_folder_faces();
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        const CompileResult result = compile(engine);
        EXPECT_TRUE(result.output.has_value());
        pdf_export::PdfExportOptions options = pdf_export::pdf_options_default();
        options.validator = validator;
        return pdf_export::export_pdf(*result.output, options);
    };

    const auto archival = export_as(dated + book.markup, pdf_export::PdfValidator::PdfA2b);
    ASSERT_TRUE(archival.has_value()) << archival.error()[0].message.view();
    const auto file = pdft::write_temp_pdf(*archival);
    pdft::expect_qpdf_clean(file);
    const auto catalog = pdft::qpdf_json(file, "qpdf")[1];
    bool intent = false;
    for (const auto& [key, object] : catalog.items())
        intent = intent || (object.contains("value") && object["value"].contains("/OutputIntents"));
    EXPECT_TRUE(intent) << "no output intent";
    const std::string packet = pdft::tool_output("pdfinfo", "poppler-utils", {"-meta", file.string()});
    EXPECT_NE(packet.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << packet;
    EXPECT_NE(packet.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos) << packet;
    const std::string info = pdft::tool_output("pdfinfo", "poppler-utils", {file.string()});
    for (const char* line : {"Title:           The Generated Book", "Author:          A. Writer", "Creator:         Tessary 0.14.2"})
        EXPECT_NE(info.find(line), std::string::npos) << info;

    // Accessible: the contents, headings, lists, the table and the notes are tagged.
    const SampleBook full =
        sample_book({.chapters = 3, .paragraphs_per_chapter = 6, .notes = true, .lists_and_table = true, .table_rows = 12});
    const auto accessible = export_as(dated + full.markup, pdf_export::PdfValidator::PdfUa1);
    ASSERT_TRUE(accessible.has_value()) << accessible.error()[0].message.view();
    const auto tagged = pdft::write_temp_pdf(*accessible);
    pdft::expect_qpdf_clean(tagged);
    const std::string tree = pdft::struct_text(tagged);
    for (const char* needed : {"\n  TOC\n    TOCI\n", "H1 ", "L (block)", "Table (block)", "THead", "Note", "Figure"})
        EXPECT_NE(tree.find(needed), std::string::npos) << needed << "\n" << tree.substr(0, 2000);

    const auto attached = export_as(dated + attachment + book.markup, pdf_export::PdfValidator::PdfA2b);
    ASSERT_FALSE(attached.has_value());
    EXPECT_EQ(attached.error()[0].message.view(), "PDF/A-2b error: document contains an attached file");

    const auto third = export_as(dated + attachment + book.markup, pdf_export::PdfValidator::PdfA3b);
    ASSERT_TRUE(third.has_value()) << third.error()[0].message.view();
    const auto with_file = pdft::write_temp_pdf(*third);
    pdft::expect_qpdf_clean(with_file);
    EXPECT_NE(pdft::tool_output("pdfdetach", "poppler-utils", {"-list", with_file.string()}).find("words.csv"),
              std::string::npos);
}

} // namespace
} // namespace tessary::compile

namespace tessary::compile {
namespace {

// The left edge of each word pdftotext finds, by its text.
std::map<std::string, std::pair<double, double>> word_edges(const std::filesystem::path& file)
{
    std::map<std::string, std::pair<double, double>> edges;
    std::istringstream in(pdft::pdftotext(file, {"-bbox"}));
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("<word xMin=\"");
        if (at == std::string::npos)
            continue;
        const double x_min = std::stod(line.substr(at + 12));
        const auto max_at = line.find("xMax=\"");
        const double x_max = std::stod(line.substr(max_at + 6));
        const auto open = line.find('>', max_at);
        const auto close = line.find("</word>", open);
        edges[line.substr(open + 1, close - open - 1)] = {x_min, x_max};
    }
    return edges;
}

// An aligned body inside a tagged element (strong) and the page number keep their
// alignment: the lines of a block's inline body are laid out under the chain its
// children share, not the chain of the tag before them.
TEST(BookPdf, AlignedBodiesAndPageNumbersKeepTheirPlace)
{
    auto builder = as_lib::new_engine_builder(
        "#set page(numbering: \"1\", number-align: right)\n#block(width: 100%)[#strong[#align(center)[Mid]]]\nBody.");
    ASSERT_TRUE(builder.has_value());
    builder->font_slots = testing::fonts_folder_faces();
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    ASSERT_TRUE(result.output.has_value());
    const auto bytes = pdf_export::export_pdf(*result.output, pdf_export::pdf_options_default());
    ASSERT_TRUE(bytes.has_value());
    const auto edges = word_edges(pdft::write_temp_pdf(*bytes));
    ASSERT_TRUE(edges.contains("Mid") && edges.contains("Body.") && edges.contains("1"));
    const double page_width = 595.2756, margin = 70.8661;  // A4, 2.5 cm margins
    EXPECT_NEAR((edges.at("Mid").first + edges.at("Mid").second) / 2, page_width / 2, 0.5);
    EXPECT_NEAR(edges.at("Body.").first, margin, 0.5);
    EXPECT_NEAR(edges.at("1").second, page_width - margin, 0.5);
}

} // namespace
} // namespace tessary::compile

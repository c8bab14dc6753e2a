// pdf_session_test.cpp - a session's PDFs after edits are those of a fresh session, its
// failures name their places in order and keep nothing, and its fonts are read once.
#include "tessary/compile/pdf_session.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tessary::compile {
namespace pdf_session_test {

namespace fs = std::filesystem;
namespace pdft = platform::pdf::testing;

// The files of the test fonts folder, in name order.
std::vector<fs::path> font_paths()
{
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(TESSARY_FONTS_DIR))
        if (entry.path().filename().string().starts_with("LinLibertine"))
            paths.push_back(entry.path());
    std::ranges::sort(paths);
    return paths;
}

FontFilesRead read_fonts(int& reads)
{
    ++reads;
    FontFilesRead read{{}, true};
    for (const fs::path& path : font_paths()) {
        std::ifstream in(path, std::ios::binary);
        read.files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return read;
}

struct Document {
    std::string main;
    std::vector<IncludedMarkup> chapters;
};

std::vector<std::uint8_t> pdf_of(PdfSession& session, const Document& document)
{
    int reads = 0;
    PdfRequest request{document.main, document.chapters, {}, [&] { return session.fonts("test", [&] { return read_fonts(reads); }); }};
    PdfResult result = session.typeset(std::move(request));
    EXPECT_TRUE(result.pdf.has_value()) << (result.pdf ? "" : result.pdf.error().text);
    EXPECT_EQ(result.diagnostics, std::vector<std::string>{});
    return result.pdf ? *result.pdf : std::vector<std::uint8_t>{};
}

const std::string book_main = "#set page(height: 12cm, width: 9cm, numbering: \"1\")\n"
                              "#outline()\n#include \"/chapters/1.tsr\"\n#include \"/chapters/2.tsr\"\n";

Document book(std::string first, std::string second)
{
    return {book_main, {{"/chapters/1.tsr", "= One\n" + std::move(first)}, {"/chapters/2.tsr", "= Two\n" + std::move(second)}}};
}

std::string words(int n, std::string_view word)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::string(word) + (i % 40 == 39 ? "\n\n" : " ");
    return text;
}

// What one session keeps from call to call (sources numbered after the last, the last
// index, unchanged chapters) changes nothing in the bytes: after each edit, another
// document and a failure, the PDF is the one a fresh session makes of the same markup.
TEST(PdfSession, EveryPdfIsTheOneAFreshSessionMakes)
{
    const Document steps[] = {
        book(words(300, "harbour"), words(200, "orchard")),
        book(words(300, "harbour"), words(200, "orchard") + "One word more."),              // a word added
        book(words(300, "harbour") + "\n\nA new paragraph.\n", words(200, "orchard")),     // a paragraph added
        book(words(900, "harbour"), words(200, "orchard")),                                 // the pages move
        {"A note of one line.", {}},                                                        // another document
        {"#let x = 1\n#undefined-name", {}},                                                // fails
        book(words(300, "harbour"), words(200, "orchard")),
    };
    PdfSession kept;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        if (steps[i].main.find("undefined-name") != std::string::npos) {
            const PdfResult failed = kept.typeset({steps[i].main, {}, {}, {}});
            EXPECT_FALSE(failed.pdf);
            continue;
        }
        const std::vector<std::uint8_t> bytes = pdf_of(kept, steps[i]);
        PdfSession fresh;
        ASSERT_TRUE(bytes == pdf_of(fresh, steps[i])) << bytes.size() << " bytes";
        if (i == 3) {
            const fs::path file = pdft::write_temp_pdf(bytes);
            pdft::expect_qpdf_clean(file);
            const std::string text = pdft::pdftotext(file);
            EXPECT_NE(text.find("One"), std::string::npos) << text;
            EXPECT_NE(text.find("orchard"), std::string::npos) << text;
        }
    }
}

// A failed compile: the warnings, then the errors, each in the order of their places in
// the files (the main file's warning was reported first); the failure's text has the errors.
TEST(PdfSession, FailuresGiveTheirDiagnosticsInTheOrderOfTheirPlaces)
{
    PdfSession session;
    const std::string main = "Text $oo$\n#include \"/chapters/1.tsr\"\n";
    const PdfResult result = session.typeset(
        {main, {{"/chapters/1.tsr", "$oo$\n#first-missing\n"}}, {}, {}});
    ASSERT_FALSE(result.pdf);
    EXPECT_EQ(result.pdf.error().stage, PdfFailure::Stage::Compile);
    std::string all;
    for (const std::string& text : result.diagnostics)
        all += text.substr(0, text.find('\n')) + "\n";
    EXPECT_EQ(all, "chapters/1.tsr:1:2: warning: `oo` is deprecated, use `infinity` instead\n"
                   "main.tsr:1:7: warning: `oo` is deprecated, use `infinity` instead\n"
                   "chapters/1.tsr:2:2: error: unknown variable: first-missing\n");
    const std::string& text = result.pdf.error().text;
    EXPECT_TRUE(text.starts_with("Tessary source error: [")) << text;
    EXPECT_NE(text.find("first-missing"), std::string::npos) << text;

    // A path that climbs above the project's root is refused before anything is compiled.
    const std::vector<std::uint8_t> image{1, 2, 3};
    const BinaryFile outside{"../outside.png", image};
    const PdfResult refused = session.typeset({"x", {}, std::span(&outside, 1), {}});
    ASSERT_FALSE(refused.pdf);
    EXPECT_EQ(refused.pdf.error().stage, PdfFailure::Stage::Compile);
    EXPECT_NE(refused.pdf.error().text.find("access denied"), std::string::npos) << refused.pdf.error().text;
}

// The faces of a stamp are read once; an empty stamp, or a read that missed a file, keeps
// nothing; another stamp reads again.
TEST(PdfSession, FontsAreReadOncePerStamp)
{
    PdfSession session;
    int reads = 0;
    const auto complete = [&] { return read_fonts(reads); };
    const auto partial = [&] {
        FontFilesRead read = read_fonts(reads);
        read.files.pop_back();
        read.complete = false;
        return read;
    };
    const std::size_t faces = session.fonts("a", complete).size();
    EXPECT_EQ(faces, font_paths().size());
    EXPECT_EQ(session.fonts("a", complete).size(), faces);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(session.fonts("", complete).size(), faces);
    EXPECT_EQ(session.fonts("", complete).size(), faces);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(session.fonts("b", partial).size(), faces - 1);
    EXPECT_EQ(session.fonts("b", partial).size(), faces - 1);
    EXPECT_EQ(reads, 5);
    EXPECT_EQ(session.fonts("a", complete).size(), faces) << "b kept nothing, so a is still kept";
    EXPECT_EQ(reads, 5);
    EXPECT_TRUE(session.fonts("c", [] { return FontFilesRead{{}, true}; }).empty());
    EXPECT_EQ(session.fonts("a", complete).size(), faces) << "no files keep nothing";
    EXPECT_EQ(reads, 5);
}

} // namespace pdf_session_test
} // namespace tessary::compile

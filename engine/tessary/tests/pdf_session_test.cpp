// pdf_session_test.cpp - a session's PDFs after edits are those of a fresh session, its
// failures name their places in order and keep nothing, and its fonts are read once.
#include "tessary/compile/pdf_session.hpp"

#include "platform/memo/eviction.hpp"
#include "platform/pdf/testing/checkers.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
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

// The faces of the files (one each), listed as a program lists its fonts folder: each
// file read once for its face's book entry, its slot reading it again when first used.
FontFilesRead list_fonts(const std::vector<fs::path>& paths)
{
    FontFilesRead read{{}, true};
    for (const fs::path& path : paths) {
        // Read whole: read a character at a time, a few files of fonts took seconds.
        std::vector<std::uint8_t> bytes(fs::file_size(path));
        std::ifstream(path, std::ios::binary)
            .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto font = text::Font::load(foundations::Bytes::from_vector(std::move(bytes)), 0);
        if (!font)
            continue;
        read.faces.book.push(font->description());
        read.faces.slots.push_back(kit::LazyFont::in_file(path, 0));
    }
    return read;
}

FontFilesRead read_fonts(int& reads)
{
    ++reads;
    return list_fonts(font_paths());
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
        ++reads;
        std::vector<fs::path> paths = font_paths();
        paths.pop_back();
        FontFilesRead read = list_fonts(paths);
        read.complete = false;
        return read;
    };
    const auto count = [](const kit::FontSearch& faces) {
        EXPECT_EQ(faces.book.descriptions().size(), faces.slots.size());
        return faces.slots.size();
    };
    const std::size_t faces = count(session.fonts("a", complete));
    EXPECT_EQ(faces, font_paths().size());
    EXPECT_EQ(count(session.fonts("a", complete)), faces);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(count(session.fonts("", complete)), faces);
    EXPECT_EQ(count(session.fonts("", complete)), faces);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(count(session.fonts("b", partial)), faces - 1);
    EXPECT_EQ(count(session.fonts("b", partial)), faces - 1);
    EXPECT_EQ(reads, 5);
    EXPECT_EQ(count(session.fonts("a", complete)), faces) << "b kept nothing, so a is still kept";
    EXPECT_EQ(reads, 5);
    EXPECT_EQ(count(session.fonts("c", [] { return FontFilesRead{{}, true}; })), 0u);
    EXPECT_EQ(count(session.fonts("a", complete)), faces) << "no files keep nothing";
    EXPECT_EQ(reads, 5);
}

// A face is read from its file when a compile first uses it, and stays loaded for the
// calls after while its stamp is kept; the faces no compile used are never read.
// A face whose file is gone or holds another face by then fails the call with a text
// that names the file, and the next call lists the files afresh.
TEST(PdfSession, FacesAreReadWhenFirstUsedAndAFileGoneOrChangedFailsTheCall)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;  // the used face's file, after listing
        std::string error;                           // "" for none
    };
    const fs::path dejavu_sans = fs::path(TESSARY_FONTS_DIR) / "DejaVuSans.ttf";
    const Case cases[] = {
        {"left as it was", [](const fs::path&) {}, ""},
        {"removed", [](const fs::path& file) { fs::remove(file); },
         "Cannot read the font file '{}': No such file or directory"},
        {"a folder now", [](const fs::path& file) { fs::remove(file); fs::create_directory(file); },
         "Cannot read the font file '{}': not a file"},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, 1000); },
         "Cannot read the font file '{}': no face 0 that can be read"},
        {"another font now",
         [&](const fs::path& file) { fs::copy_file(dejavu_sans, file, fs::copy_options::overwrite_existing); },
         "The font file '{}' was changed while it was in use; export again"},
    };
    std::vector<fs::path> sources = font_paths();
    sources.push_back(dejavu_sans);  // a family the markup does not use
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::temp_directory_path() / ("tessary-session-fonts-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<fs::path> files;
        for (const fs::path& source : sources) {
            files.push_back(folder / source.filename());
            fs::copy_file(source, files.back());
        }
        // The cases' books are the same: a case after the first would find the face in the
        // caches of the compile before, without asking its slot.
        platform::memo::clear_all();
        PdfSession session;
        int reads = 0;
        const auto listed = [&] {
            ++reads;
            return list_fonts(files);
        };
        kit::FontSearch first = session.fonts("folder", listed);
        ASSERT_EQ(first.slots.size(), files.size());
        const std::string family = first.book.descriptions()[0].family;
        c.spoil(files[0]);
        const std::string markup = "#set text(font: \"" + family + "\")\nSalt on the wind.";
        PdfResult result = session.typeset({markup, {}, {}, [&] { return session.fonts("folder", listed); }});
        EXPECT_TRUE(first.slots[0].loaded()) << "the slots kept are the ones the compile used";
        EXPECT_FALSE(first.slots.back().loaded()) << "no compile used " << files.back();
        if (c.error.empty()) {
            ASSERT_TRUE(result.pdf) << result.pdf.error().text;
            EXPECT_EQ(reads, 1);
            continue;
        }
        ASSERT_FALSE(result.pdf);
        EXPECT_EQ(result.pdf.error().stage, PdfFailure::Stage::Font);
        std::string expected = c.error;
        expected.replace(expected.find("{}"), 2, files[0].string());
        EXPECT_EQ(result.pdf.error().text, expected);
        // Mended, the same stamp lists the folder again and the call succeeds.
        fs::remove_all(files[0]);
        fs::copy_file(sources[0], files[0]);
        result = session.typeset({markup, {}, {}, [&] { return session.fonts("folder", listed); }});
        EXPECT_TRUE(result.pdf) << result.pdf.error().text;
        EXPECT_EQ(reads, 2);
        fs::remove_all(folder);
    }
}

} // namespace pdf_session_test
} // namespace tessary::compile

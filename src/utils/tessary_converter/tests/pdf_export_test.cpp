// The PDF road: fonts folders, compile and write failures, and the fixture book's PDF
// read back by qpdf, pdffonts and pdftotext.
#include "book_fixture.hpp"

#include "folvane/utils/base64.hpp"
#include "folvane/utils/run_program.hpp"
#include "folvane/utils/tessary_converter/book_markup.hpp"
#include "folvane/utils/tessary_converter/pdf_export.hpp"
#include "folvane/utils/testing/output_checks.hpp"

#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_face.hpp"
#include "tessary/text/font_fallback.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <ranges>
#include <regex>
#include <span>
#include <sstream>

namespace folvane::utils::tessary_converter {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using markup_test::load_fixture_book;
using markup_test::read_file;

const fs::path resources = FOLVANE_RESOURCES; // the build's resource folder
const fs::path system_font = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "folvane-pdf-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(m_path); }
    [[nodiscard]] const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void write_bytes(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

Json paragraphs(std::initializer_list<std::string_view> texts)
{
    Json content = Json::array();
    for (auto text : texts)
        content.push_back({{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", text}}}}});
    return {{"type", "doc"}, {"content", content}};
}

struct Captured {
    std::expected<void, std::string> result;
    std::string console;
};

Captured run_captured(const std::function<std::expected<void, std::string>()>& export_call)
{
    ::testing::internal::CaptureStderr();
    auto result = export_call();
    return {std::move(result), ::testing::internal::GetCapturedStderr()};
}

TEST(PdfFonts, FoldersAreReadInNameOrderWithTheirConsoleLines)
{
    struct Case {
        const char* name;
        std::function<std::optional<fs::path>(const fs::path&)> make; // the resource folder
        std::vector<std::string> loaded;                                // "name faces", file by file
        std::string console;                                            // a regex over stderr
    };
    const std::string serif = read_file(system_font);
    const Case cases[] = {
        {"no resource folder", [](const fs::path&) { return std::nullopt; }, {}, "^$"},
        {"no fonts folder", [](const fs::path& dir) { return dir; }, {}, "^$"},
        {"an empty fonts folder",
         [](const fs::path& dir) {
             fs::create_directories(dir / "fonts");
             return dir;
         },
         {}, "^$"},
        {"extensions in any case, others passed over, a folder skipped",
         [&](const fs::path& dir) {
             write_bytes(dir / "fonts" / "c.txt", serif);
             write_bytes(dir / "fonts" / "b.woff2", "wOF2b");
             write_bytes(dir / "fonts" / "A.TTF", serif);
             write_bytes(dir / "fonts" / "noext", serif);
             fs::create_directories(dir / "fonts" / "x.otf");
             return dir;
         },
         {"A.TTF 1", "b.woff2 0"}, "^\\[folvane/fonts\\] Skipping '.*/fonts/x\\.otf': Is a directory.*\n$"},
        {"fonts is a file",
         [](const fs::path& dir) {
             write_bytes(dir / "fonts", "not a folder");
             return dir;
         },
         {}, "^\\[folvane/fonts\\] Cannot read fonts dir '.*/fonts': Not a directory.*\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto folder = c.make(dir.path());
        ::testing::internal::CaptureStderr();
        const auto files = load_fonts_dir(folder);
        const std::string console = ::testing::internal::GetCapturedStderr();
        std::vector<std::string> loaded;
        for (const auto& file : files)
            loaded.push_back(file.path.filename().string() + " " + std::to_string(file.faces));
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(std::regex_search(console, std::regex(c.console))) << console;
    }
}

TEST(PdfDocument, ExportsAndFailuresWithTheirTextsAndConsoleLines)
{
    std::string damaged_png = "\x89PNG\r\n\x1a\n";
    damaged_png += std::string(40, 'x');
    const Json damaged{{"type", "doc"},
                       {"content",
                        {{{"type", "image"},
                          {"attrs", {{"src", "data:image/png;base64," + base64_encode(damaged_png)}}}}}}};
    const std::string serif = read_file(system_font);

    struct Case {
        const char* name;
        std::function<std::optional<fs::path>(const fs::path&)> resources;
        Json document;
        const char* output;      // below the case's folder
        const char* before;      // the output's content before the export; null: none
        std::string error;       // a regex; empty: success
        std::string console;     // a regex over stderr
        const char* font;        // pdffonts names it, on success
    };
    const auto none = [](const fs::path&) { return std::optional<fs::path>(); };
    const Case cases[] = {
        {"system fonts without a resource folder", none, paragraphs({"Salt on the wind."}), "out.pdf", nullptr, "",
         "^$", "DejaVu"},
        {"one font restricts the engine to it",
         [&](const fs::path& dir) {
             write_bytes(dir / "res" / "fonts" / "DejaVuSerif.ttf", serif);
             return dir / "res";
         },
         paragraphs({"Salt on the wind."}), "out.pdf", nullptr, "", "", "DejaVuSerif"},
        {"a fonts folder with no usable face falls back to the system's",
         [](const fs::path& dir) {
             write_bytes(dir / "res" / "fonts" / "broken.ttf", "no font here");
             return dir / "res";
         },
         paragraphs({"Salt on the wind."}), "out.pdf", nullptr, "",
         "\\[folvane/fonts\\] No usable font in '.*/res/fonts'; using the system's fonts\n", "DejaVu"},
        {"a damaged image fails the compile", none, damaged, "out.pdf", "old",
         "^\\[pdf/tessary-compile\\] Tessary compilation failed: Tessary source error: ", "", nullptr},
        {"a missing folder fails the write", none, paragraphs({"x"}), "missing/out.pdf", nullptr,
         "^\\[pdf/write\\] Cannot write PDF to '.*/missing/out\\.pdf': No such file or directory", "", nullptr},
        {"an existing file is replaced", none, paragraphs({"Salt on the wind."}), "out.pdf", "old", "", "", "DejaVu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto folder = c.resources(dir.path());
        const fs::path output = dir.path() / c.output;
        if (c.before)
            write_bytes(output, c.before);
        records::LayoutSettings settings;
        settings.font_family = "DejaVu Serif";
        const auto run = run_captured([&] {
            return export_pdf_document(c.document, "Chapter One", "The Salt Road", output, folder, settings);
        });
        if (!c.console.empty())
            EXPECT_TRUE(std::regex_search(run.console, std::regex(c.console))) << run.console;
        if (!c.error.empty()) {
            ASSERT_FALSE(run.result);
            EXPECT_TRUE(std::regex_search(run.result.error(), std::regex(c.error))) << run.result.error();
            if (c.before)
                EXPECT_EQ(read_file(output), c.before); // a failed export leaves the file as it was
            else
                EXPECT_FALSE(fs::exists(output));
            continue;
        }
        ASSERT_TRUE(run.result) << run.result.error();
        testing::expect_qpdf_clean(output);
        const std::string text = testing::pdf_text(output);
        EXPECT_NE(text.find("Chapter One"), std::string::npos) << text;
        EXPECT_NE(text.find("Salt on the wind."), std::string::npos) << text;
        const std::string fonts = testing::pdf_fonts(output);
        EXPECT_NE(fonts.find(c.font), std::string::npos) << fonts;
        EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded:\n" << fonts;
    }
}

TEST(PdfDocument, WarningsOfASuccessfulCompileReachTheConsole)
{
    TempDir dir;
    records::LayoutSettings settings;
    settings.font_family = "No Such Face";
    const auto run = run_captured([&] {
        return export_pdf_document(paragraphs({"x"}), "A", "B", dir.path() / "out.pdf", resources, settings);
    });
    ASSERT_TRUE(run.result) << run.result.error();
    EXPECT_TRUE(std::regex_search(run.console, std::regex(R"(\[pdf/tessary-compile\] main\.tsr:\d+:\d+: warning: )"
                                                         R"(unknown font family: no such face\n)")))
        << run.console;
}

// The warnings of a book come in the order of their places, file by file and line by
// line, whatever order the layout found them in.
TEST(BookPdfs, WarningsAreInTheOrderOfTheirPlaces)
{
    TempDir dir;
    const auto styled = [](std::vector<std::string> families) {
        Json content = Json::array();
        for (const auto& family : families)
            content.push_back({{"type", "paragraph"},
                               {"content", {{{"type", "text"}, {"text", "Words in " + family + "."},
                                             {"marks", {{{"type", "textStyle"}, {"attrs", {{"fontFamily", family}}}}}}}}}});
        return Json{{"type", "doc"}, {"content", content}}.dump();
    };
    std::vector<records::ExportNode> nodes{
        markup_test::export_node("body", "chapter", "One", styled({"Zeta Face", "Alpha Face"})),
        markup_test::export_node("body", "chapter", "Two", styled({"Beta Face", "Omega Face"})),
    };
    records::LayoutSettings settings;
    settings.font_family = "No Such Face";
    const auto run = run_captured([&] {
        return render_book_pdf(nodes, "T", "A", (dir.path() / "out.pdf").string(), resources, settings, false);
    });
    ASSERT_TRUE(run.result) << run.result.error();
    struct Place {
        std::string file;
        int line, column;
        auto operator<=>(const Place&) const = default;
    };
    std::vector<Place> places;
    std::vector<std::string> faces;
    const std::regex warning(R"(\[pdf/tessary-compile\] ([^:\n]+):(\d+):(\d+): warning: unknown font family: ([a-z ]+))");
    for (std::sregex_iterator it(run.console.begin(), run.console.end(), warning), end; it != end; ++it) {
        places.push_back({(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3])});
        faces.push_back((*it)[4]);
    }
    std::vector<std::string> in_chapters;
    for (const auto& face : faces)
        if (face != "no such face")
            in_chapters.push_back(face);
    EXPECT_EQ(in_chapters, (std::vector<std::string>{"zeta face", "alpha face", "beta face", "omega face"}))
        << run.console;
    EXPECT_NE(std::find(faces.begin(), faces.end(), "no such face"), faces.end()) << run.console;
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << run.console;
}

// Every family the editor offers for book text is set in a face of its own, and in its
// italic where it has one, without a warning; the system fonts take the faces made to
// their metrics.
TEST(PdfDocument, EveryBookFontOfTheEditorHasItsFaces)
{
    struct Case {
        std::string_view family;
        std::string_view face;  // the embedded font's name, after the subset tag
        bool italic;
    } cases[] = {
        {"Crimson Pro", "CrimsonPro", true}, {"EB Garamond", "EBGaramond", true},
        {"Libre Baskerville", "LibreBaskerville", true}, {"Libre Caslon Text", "LibreCaslonText", true},
        {"Lora", "Lora", true}, {"Cardo", "Cardo", true}, {"Playfair Display", "PlayfairDisplay", true},
        {"Inter", "Inter", true}, {"Roboto", "Roboto", true}, {"Raleway", "Raleway", true},
        {"Montserrat", "Montserrat", true}, {"Oswald", "Oswald", false}, {"Fredoka", "Fredoka", false},
        {"Comic Neue", "ComicNeue", true}, {"JetBrains Mono", "JetBrainsMono", true},
        {"Arial", "LiberationSans", true}, {"helvetica", "LiberationSans", true},
        {"Times New Roman", "LiberationSerif", true},
    };
    const Json document = Json::parse(R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","text":"Plain and "},
        {"type":"text","text":"slanted","marks":[{"type":"italic"}]}]}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family));
        TempDir dir;
        records::LayoutSettings settings;
        settings.font_family = std::string(c.family);
        const auto run = run_captured([&] {
            return export_pdf_document(document, "A", "B", dir.path() / "out.pdf", resources, settings);
        });
        ASSERT_TRUE(run.result) << run.result.error();
        EXPECT_EQ(run.console.find("unknown font family"), std::string::npos) << run.console;
        const std::string fonts = testing::pdf_fonts(dir.path() / "out.pdf");
        bool upright = false;
        bool italic = false;
        std::istringstream lines(fonts);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("+" + std::string(c.face)) == std::string::npos)
                continue;
            (line.find("Italic") != std::string::npos ? italic : upright) = true;
        }
        EXPECT_TRUE(upright) << fonts;
        EXPECT_EQ(italic, c.italic) << fonts;
    }
}

// A word in letters that neither the book's face nor the engine's default family has
// is set in the fallback face that the font book of the whole files chooses for it: the
// export's book, which reads a face's coverage only when it is asked for, gives the same
// answer.
TEST(PdfDocument, LettersTheBookFaceLacksAreSetInTheFallbackOfTheWholeFiles)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(resources / "fonts"))
        files.push_back(entry.path());
    std::ranges::sort(files);
    tessary::text::FontIndex book;
    std::vector<std::string> postscript_names;
    for (const fs::path& file : files) {
        const std::string bytes = read_file(file);
        const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        for (std::uint32_t i = 0; i < tessary::text::FontFace::count_in(data); ++i) {
            const auto face = tessary::text::FontFace::parse(data, i);
            const auto description = face ? tessary::text::describe_font_face(*face) : std::nullopt;
            if (!description)
                continue;
            book.push(*description);
            postscript_names.push_back(tessary::text::font_face_name(*face, 6).value_or(""));
        }
    }
    const auto like = tessary::text::font_book_select_family(book, "crimson pro", {});
    ASSERT_TRUE(like);
    const struct {
        const char* word;
        char32_t first;
    } cases[] = {{"ქართ", U'ქ'}, {"Բարև", U'Բ'}, {"⊛", U'⊛'}};
    for (const auto& [word, first] : cases) {
        SCOPED_TRACE(word);
        for (const std::string_view family : {"crimson pro", "libertinus serif"})
            for (const tessary::text::FontId id : book.family(family))
                ASSERT_FALSE(book.coverage(id).contains(first)) << family << " has it: no fallback is asked for";
        const auto fallback = tessary::text::font_book_select_fallback(book, &book.description(*like), {}, word);
        ASSERT_TRUE(fallback) << "a face of the program's covers it";
        TempDir dir;
        records::LayoutSettings settings;
        settings.font_family = "Crimson Pro";
        const auto run = run_captured([&] {
            return export_pdf_document(paragraphs({std::string("Salt and ") + word}), "A", "B",
                                       dir.path() / "out.pdf", resources, settings);
        });
        ASSERT_TRUE(run.result) << run.result.error();
        const std::string fonts = testing::pdf_fonts(dir.path() / "out.pdf");
        EXPECT_NE(fonts.find("+" + postscript_names[fallback->index] + " "), std::string::npos)
            << postscript_names[fallback->index] << "\n" << fonts;
    }
}

// The fixture book through the program's fonts: chapters, running heads, page labels.
class BookPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_book = new markup_test::FixtureBook(load_fixture_book());
        const auto run = run_captured([] {
            return render_book_pdf(s_book->nodes, s_book->title, s_book->author, pdf().string(), resources,
                                   records::LayoutSettings{}, false);
        });
        s_console = new std::string(run.console);
        s_error = new std::string(run.result ? "" : run.result.error());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        delete s_book;
        delete s_console;
        delete s_error;
    }
    static fs::path pdf() { return s_dir->path() / "book.pdf"; }

    static inline TempDir* s_dir = nullptr;
    static inline markup_test::FixtureBook* s_book = nullptr;
    static inline std::string* s_console = nullptr;
    static inline std::string* s_error = nullptr;
};

// The pages' texts, split at form feeds.
std::vector<std::string> pages_of(const std::string& text)
{
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\f', start)) != std::string::npos; start = at + 1)
        pages.push_back(text.substr(start, at - start));
    return pages;
}

// The pictures' descriptions reach the figures of the tagged PDF, as qpdf reads them.
TEST_F(BookPdf, FiguresCarryTheDescriptionsOfTheirPictures)
{
    ASSERT_EQ(*s_error, "");
    const auto json = testing::checks_detail::run({"qpdf", "--json=1", "--json-key=objects", pdf().string()}, "qpdf",
                                                  std::chrono::seconds(60));
    ASSERT_TRUE(json.succeeded()) << json.errors;
    const Json objects = Json::parse(json.output).at("objects");
    std::vector<std::string> alts;
    for (const auto& [id, object] : objects.items())
        if (object.is_object() && object.value("/S", "") == "/Figure" && object.contains("/Alt"))
            alts.push_back(object.at("/Alt").get<std::string>());
    std::sort(alts.begin(), alts.end());
    EXPECT_EQ(alts, (std::vector<std::string>{"blue dot", "red dot"}));
}

TEST_F(BookPdf, IsSoundWithEmbeddedFontsAndEveryChapter)
{
    ASSERT_EQ(*s_error, "");
    testing::expect_qpdf_clean(pdf());
    const std::string fonts = testing::pdf_fonts(pdf());
    EXPECT_NE(fonts.find("CrimsonPro"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded:\n" << fonts;
    const std::string text = testing::pdf_text(pdf());
    for (const char* title : {"The Orchard", "Glass", "Acknowledgements", "Part One: Seeds", "The Glass Orchard"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
}

// The lines of a page that hold something.
std::vector<std::string> lines_of(const std::string& page)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// A verso that a recto start leaves empty (before a part, a chapter or the body) stays
// empty: no running head, no page number.
TEST_F(BookPdf, VersosLeftEmptyByARectoStartHaveNoHeadOrPageNumber)
{
    ASSERT_EQ(*s_error, "");
    const auto pages = pages_of(testing::pdf_text(pdf()));
    const std::vector<int> pictures = testing::pdf_image_pages(pdf());
    ASSERT_FALSE(pictures.empty()) << "the fixture's illustrations";
    std::size_t empty = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (std::ranges::find(pictures, static_cast<int>(i) + 1) != pictures.end())
            continue;  // a page of its picture with head and number
        const auto lines = lines_of(pages[i]);
        if (lines.empty()) {
            ++empty;
            continue;
        }
        const bool folio_last = lines.back().find_first_not_of("0123456789ivxlc ") == std::string::npos;
        EXPECT_FALSE(folio_last && lines.size() <= 2) << "page " << i + 1 << " holds only a head and a number:\n"
                                                      << pages[i];
    }
    EXPECT_GE(empty, 4u) << "the fixture's recto starts leave versos empty";
}

TEST_F(BookPdf, RunningHeadsShowTheBookTitleOnEvenPagesButNotOnAChaptersFirstPage)
{
    ASSERT_EQ(*s_error, "");
    const auto pages = pages_of(testing::pdf_text(pdf()));
    // Each chapter's opening page: its title first (no running head), its folio last.
    const std::pair<const char*, const char*> openings[] = {
        {"The Orchard", "It began with"}, {"Glass", "An indented paragraph"}, {"Acknowledgements", "Thanks to every"}};
    for (const auto& [title, words] : openings) {
        SCOPED_TRACE(title);
        const auto page = std::ranges::find_if(pages, [&](const std::string& p) { return p.find(words) != std::string::npos; });
        ASSERT_NE(page, pages.end());
        const auto lines = lines_of(*page);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), title) << *page;
        EXPECT_EQ(lines.back().find_first_not_of("0123456789"), std::string::npos) << "no folio on the opening:\n" << *page;
    }
    // Even pages of the body carry the book title in their head.
    bool even_head = false;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto lines = lines_of(pages[i]);
        if (lines.size() < 2 || lines.back().find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int number = std::stoi(lines.back());
        if (number % 2 == 0 && lines.front() == "The Glass Orchard")
            even_head = true;
    }
    EXPECT_TRUE(even_head) << "no even page carries the book title in its head";
}

TEST_F(BookPdf, PageLabelsAreRomanInTheFrontMatterThenStartAtOne)
{
    ASSERT_EQ(*s_error, "");
    const auto run = run_program({"qpdf", "--json", "--json-key=pagelabels", pdf().string()}, {});
    ASSERT_TRUE(run.succeeded()) << run.errors;
    const auto labels = Json::parse(run.output).at("pagelabels");
    ASSERT_GE(labels.size(), 2u) << labels.dump();
    EXPECT_EQ(labels.at(0).at("index"), 0);
    EXPECT_EQ(labels.at(0).at("label").at("/S"), "/r");
    bool arabic_from_one = false;
    for (const auto& label : labels)
        if (label.at("label").value("/S", "") == "/D" && label.at("label").value("/St", 1) == 1)
            arabic_from_one = true;
    EXPECT_TRUE(arabic_from_one) << labels.dump();
}

// The book's markup as one file, and with each content in a file of its own that the
// markup includes (as the export compiles it), set by the command in a project folder.
TEST_F(BookPdf, TheMarkupCompiledByTheCommandGivesTheSamePages)
{
    ASSERT_EQ(*s_error, "");
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "contents apart" : "one file");
        auto markup = book_layout_markup(s_book->nodes, s_book->title, s_book->author, records::LayoutSettings{},
                                         false, apart);
        ASSERT_TRUE(markup) << markup.error();
        EXPECT_EQ(markup->contents.empty(), !apart);
        const fs::path project = s_dir->path() / (apart ? "apart" : "project");
        write_bytes(project / "main.tsr", markup->markup);
        for (const auto& [name, bytes] : markup->images)
            write_bytes(project / name, bytes);
        for (const MarkupFile& file : markup->contents)
            write_bytes(project / fs::path(file.path).relative_path(), file.markup);
        const auto run = run_program({TESSARY_COMMAND, "compile", (project / "main.tsr").string(),
                                      (project / "main.pdf").string(), "--root", project.string(), "--font-path",
                                      (resources / "fonts").string()},
                                     {});
        ASSERT_TRUE(run.succeeded()) << run.errors;
        EXPECT_EQ(testing::pdf_text(project / "main.pdf"), testing::pdf_text(pdf()));
    }
}

// A book whose nodes are handed over, in a process where no call follows, lets its nodes
// go and keeps nothing of its pages, and gives the bytes of a book typeset as others are.
TEST_F(BookPdf, ABookTypesetAsTheLastCallIsTheSameFile)
{
    ASSERT_EQ(*s_error, "");
    std::vector<records::ExportNode> nodes = s_book->nodes;
    const fs::path out = s_dir->path() / "last.pdf";
    set_calls_follow(false);
    const auto run = run_captured([&] {
        return render_book_pdf(std::move(nodes), s_book->title, s_book->author, out.string(), resources,
                               records::LayoutSettings{}, false);
    });
    set_calls_follow(true);
    ASSERT_TRUE(run.result) << run.result.error();
    EXPECT_TRUE(nodes.empty());
    EXPECT_EQ(run.console, *s_console);
    EXPECT_EQ(read_file(out), read_file(pdf()));
}

// The running head asks in place whether its page holds a chapter's opening, where a
// call of `chapter-page()` would be kept with what it read. Asked both ways in the head
// of every body page, the answers agree, and they are not all the same.
TEST_F(BookPdf, AChapterPageAskedInPlaceAgreesWithItsFunction)
{
    ASSERT_EQ(*s_error, "");
    auto markup = book_layout_markup(s_book->nodes, s_book->title, s_book->author, records::LayoutSettings{}, false,
                                     false);
    ASSERT_TRUE(markup) << markup.error();
    std::string& text = markup->markup;
    const std::size_t header = text.find("  numbering: \"1\",\n  header: ");
    ASSERT_NE(header, std::string::npos);
    const std::size_t footer = text.find(",\n  footer: ", header);
    ASSERT_NE(footer, std::string::npos);
    const std::size_t from = header + std::string_view("  numbering: \"1\",\n").size();
    text.replace(from, footer - from,
                 "  header: context {\n"
                 "    let here-asked = is-chapter-start.get() or {\n"
                 "      let p = here().page()\n"
                 "      let marks = query(<chapter-opening>)\n"
                 "      let k = opening-count.get().first()\n"
                 "      (k > 0 and marks.at(k - 1).location().page() == p) or (k < marks.len() and marks.at(k).location().page() == p)\n"
                 "    }\n"
                 "    if here-asked == chapter-page() [agreed #here-asked] else [differed]\n"
                 "  }");
    const fs::path project = s_dir->path() / "asked";
    write_bytes(project / "main.tsr", text);
    for (const auto& [name, bytes] : markup->images)
        write_bytes(project / name, bytes);
    const auto run = run_program({TESSARY_COMMAND, "compile", (project / "main.tsr").string(),
                                  (project / "main.pdf").string(), "--root", project.string(), "--font-path",
                                  (resources / "fonts").string()},
                                 {});
    ASSERT_TRUE(run.succeeded()) << run.errors;
    std::size_t openings = 0;
    std::size_t others = 0;
    for (const std::string& page : pages_of(testing::pdf_text(project / "main.pdf"))) {
        EXPECT_EQ(page.find("differed"), std::string::npos) << page;
        openings += page.find("agreed true") != std::string::npos ? 1 : 0;
        others += page.find("agreed false") != std::string::npos ? 1 : 0;
    }
    EXPECT_GE(openings, 3u) << "the fixture's chapters open on pages of their own";
    EXPECT_GE(others, 1u);
}

TEST(BookPdfs, TwoBooksExportedAtOnceKeepTheirOwnText)
{
    TempDir dir;
    auto make = [](std::string title, std::string words) {
        markup_test::FixtureBook book{std::move(title), "Mara Quill", {}};
        records::ExportNode chapter = markup_test::export_node("body", "chapter", book.title + " chapter",
                                                               paragraphs({words}).dump());
        chapter.id = "c";
        book.nodes.push_back(std::move(chapter));
        return book;
    };
    const auto first = make("Harbour", "Gulls over the harbour wall.");
    const auto second = make("Orchard", "Apples under the orchard frost.");
    auto export_book = [&](const markup_test::FixtureBook& book, fs::path out) {
        return std::async(std::launch::async, [&book, out] {
            return render_book_pdf(book.nodes, book.title, book.author, out.string(), resources,
                                   records::LayoutSettings{}, false);
        });
    };
    auto a = export_book(first, dir.path() / "a.pdf");
    auto b = export_book(second, dir.path() / "b.pdf");
    ASSERT_TRUE(a.get());
    ASSERT_TRUE(b.get());
    const std::string text_a = testing::pdf_text(dir.path() / "a.pdf");
    const std::string text_b = testing::pdf_text(dir.path() / "b.pdf");
    EXPECT_NE(text_a.find("Gulls over the harbour wall."), std::string::npos) << text_a;
    EXPECT_EQ(text_a.find("Apples"), std::string::npos) << text_a;
    EXPECT_NE(text_b.find("Apples under the orchard frost."), std::string::npos) << text_b;
    EXPECT_EQ(text_b.find("Gulls"), std::string::npos) << text_b;
}

// The layout's line height puts the baselines of a paragraph's lines that far apart: 1.5
// at 12 points is 18 points, as in the other formats.
TEST(BookPdfs, LinesAreTheLineHeightApart)
{
    TempDir dir;
    std::string words;
    for (int i = 0; i < 12; ++i)
        words += "The lighthouse keeper counted the ships every night until the winter came. ";
    std::vector<records::ExportNode> nodes{markup_test::export_node("body", "chapter", "One", paragraphs({words}).dump())};
    records::LayoutSettings settings;
    settings.line_height = 1.5;
    const fs::path out = dir.path() / "lines.pdf";
    ASSERT_TRUE(render_book_pdf(nodes, "T", "A", out.string(), resources, settings, false));
    std::vector<double> tops; // of the lines that hold "keeper", one per line at most
    std::istringstream in(testing::pdf_text(out, {"-bbox"}));
    for (std::string line; std::getline(in, line);)
        if (line.find(">keeper</word>") != std::string::npos)
            tops.push_back(std::stod(line.substr(line.find("yMin=\"") + 6)));
    ASSERT_GE(tops.size(), 3u);
    std::sort(tops.begin(), tops.end());
    std::vector<double> gaps;
    for (std::size_t i = 1; i < tops.size(); ++i)
        gaps.push_back(tops[i] - tops[i - 1]);
    // Each gap is a whole number of lines of 18 points.
    for (const double gap : gaps)
        EXPECT_NEAR(std::fmod(gap + 1.0, 18.0), 1.0, 0.2) << gap;
}

using PlacedWord = testing::PdfWord;

std::vector<std::vector<PlacedWord>> placed_words(const fs::path& pdf) { return testing::pdf_words(pdf); }

// An imported novel, as the import stores it: chapters (or, from an older import, top-
// level sections) whose text is HTML with italics and scene breaks, letters of Latin
// Extended-A, and the copyright page the program writes for a new book.
std::vector<records::ExportNode> imported_novel(const std::string& type, int chapters, int paragraphs)
{
    static const char* words[] = {"the", "river", "Ořechov", "kept", "its", "quiet", "Łódź", "lamps", "burning",
                                  "while", "we", "walked", "home", "past", "źródło", "and", "the", "mill"};
    std::vector<records::ExportNode> nodes{
        markup_test::export_node("front_matter", "section", "Copyright",
                                 "<p>Copyright &copy; 2026 Ann Lee. All rights reserved.</p><p>No part of this "
                                 "publication may be reproduced.</p>",
                                 "copyright"),
        markup_test::export_node("front_matter", "section", "Contents", std::nullopt, "toc")};
    int n = 0;
    for (int c = 1; c <= chapters; ++c) {
        std::string html;
        for (int p = 0; p < paragraphs; ++p) {
            if (p == paragraphs / 2)
                html += "<hr><p>Afterbreak ";
            else
                html += p == 1 ? "<p>Indented " : "<p>";
            const int length = 20 + (p * 37 + c * 11) % 70; // paragraphs of two to eight lines
            for (int w = 0; w < length; ++w)
                html += std::string(w % 9 == 4 ? "<em>" : "") + words[(n++) % std::size(words)]
                      + (w % 9 == 4 ? "</em> " : " ");
            html += "end.</p>";
        }
        nodes.push_back(markup_test::export_node("body", type, "Chapter " + std::to_string(c), html));
    }
    return nodes;
}

// The default PDF of an imported novel, for both kinds its chapters may have.
TEST(BookPdfs, AnImportedNovelIsSetAsABook)
{
    for (const char* type : {"chapter", "section"}) {
        SCOPED_TRACE(type);
        TempDir dir;
        const fs::path out = dir.path() / "novel.pdf";
        records::LayoutSettings settings; // the defaults: 12pt on 1.3 lines, 5.5 x 8.5 inches
        settings.language = "cs";
        ASSERT_TRUE(render_book_pdf(imported_novel(type, 3, 40), "Řeka", "Ann Lee", out.string(), resources, settings,
                                    false));
        testing::expect_qpdf_clean(out);

        // The book's title, author and language.
        const auto info = run_program({"pdfinfo", out.string()}, {});
        EXPECT_TRUE(std::regex_search(info.output, std::regex("(^|\n)Title: +\u0158eka\n"))) << info.output;
        EXPECT_TRUE(std::regex_search(info.output, std::regex("\nAuthor: +Ann Lee\n"))) << info.output;
        // Every face is the book's: no letter of the text came from another font.
        const std::string fonts = testing::pdf_fonts(out);
        std::istringstream font_lines(fonts);
        std::string font_line;
        std::getline(font_lines, font_line), std::getline(font_lines, font_line); // the table's head
        for (; std::getline(font_lines, font_line);)
            EXPECT_NE(font_line.find("CrimsonPro"), std::string::npos) << fonts;

        const auto pages = placed_words(out);
        const auto text_pages = pages_of(testing::pdf_text(out));
        ASSERT_EQ(pages.size(), text_pages.size());
        // The copyright page as its writer wrote it.
        const auto copyright = std::ranges::find_if(text_pages, [](const auto& p) { return p.find("Copyright") != std::string::npos; });
        ASSERT_NE(copyright, text_pages.end());
        EXPECT_NE(copyright->find("Copyright \u00A9 2026 Ann Lee."), std::string::npos) << *copyright;

        // The text block's foot: 8.5in less the 0.75in margin.
        constexpr double foot = 612 - 54;
        constexpr double head = 54;
        constexpr double pitch = 12 * 1.3;
        std::size_t body_pages = 0;
        std::vector<double> full_feet;
        std::optional<double> grid_top; // the first line of the first page of text
        // Where a paragraph after a scene break and an indented one begin, against the
        // leftmost line of their page (versos and rectos have their own margins).
        std::optional<double> afterbreak_x, indented_x;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const auto& words = pages[i];
            const bool opening = std::ranges::any_of(words, [](const PlacedWord& w) {
                return w.text == "Chapter" && w.y_max - w.y_min > 18; // a chapter's title, 22pt
            });
            const bool body = std::ranges::any_of(words, [](const PlacedWord& w) { return w.text == "mill"; });
            if (!body)
                continue;
            ++body_pages;
            SCOPED_TRACE("page " + std::to_string(i + 1));
            // A folio at the foot of every page of text, and a running head above it but
            // on a chapter's first page.
            const bool folio = std::ranges::any_of(words, [&](const PlacedWord& w) {
                return w.y_min > foot && w.text.find_first_not_of("0123456789") == std::string::npos;
            });
            EXPECT_TRUE(folio);
            const bool running_head = std::ranges::any_of(words, [&](const PlacedWord& w) { return w.y_max < head; });
            EXPECT_EQ(running_head, !opening);
            // Where the page's text ends, and whether the chapter goes on after it.
            double first = foot, last = 0; // lines of words, not a scene break's mark
            for (const auto& w : words)
                if (w.y_min > head && w.y_max < foot && w.text.find_first_of("aeiou") != std::string::npos)
                    first = std::min(first, w.y_max), last = std::max(last, w.y_max);
            const bool chapter_goes_on = i + 1 < pages.size()
                && std::ranges::any_of(pages[i + 1], [](const PlacedWord& w) { return w.text == "mill"; })
                && !std::ranges::any_of(pages[i + 1], [](const PlacedWord& w) {
                       return w.text == "Chapter" && w.y_max - w.y_min > 18;
                   });
            if (chapter_goes_on && !opening)
                full_feet.push_back(last);
            if (!opening && !grid_top)
                grid_top = first;
            // The grid: every line of text a whole number of lines below the first line of
            // a full page, on a chapter's opening page as on any other.
            for (const auto& w : words)
                if (grid_top && w.y_min > head && w.y_max < foot && w.y_max - w.y_min < 16
                    && w.text.find_first_of("aeiou") != std::string::npos) {
                    const double lines = (w.y_max - *grid_top) / pitch;
                    EXPECT_NEAR(lines, std::round(lines), 0.05) << w.text << (opening ? " on an opening" : "");
                }
            double flush_x = 1e9;
            for (const auto& w : words)
                if (w.y_min > head && w.y_max < foot)
                    flush_x = std::min(flush_x, w.x_min);
            for (const auto& w : words) {
                if (w.text == "Afterbreak")
                    afterbreak_x = w.x_min - flush_x;
                if (w.text == "Indented")
                    indented_x = w.x_min - flush_x;
            }
        }
        EXPECT_GE(body_pages, 10u);
        // A page that runs on ends on the grid's last line, or a few lines above it when a
        // widow, an orphan or a scene break kept with its text leaves it short: no page
        // stretches its lines apart to reach the foot.
        ASSERT_GE(full_feet.size(), 4u);
        const double last_line = *std::ranges::max_element(full_feet);
        EXPECT_LT(foot - last_line, pitch);
        for (const double f : full_feet)
            EXPECT_LT(last_line - f, 3.5 * pitch);
        // First-line indents: 0.2in in a paragraph after a paragraph, none after a break.
        ASSERT_TRUE(afterbreak_x && indented_x);
        EXPECT_NEAR(*afterbreak_x, 0, 0.5);
        EXPECT_NEAR(*indented_x, 14.4, 0.5);

        // The contents lead to the chapters: a link for each (the text has none).
        const auto links = run_program({"qpdf", "--qdf", "--object-streams=disable", out.string(), "-"}, {});
        ASSERT_TRUE(links.succeeded()) << links.errors;
        std::size_t count = 0;
        for (auto at = links.output.find("/Subtype /Link"); at != std::string::npos;
             at = links.output.find("/Subtype /Link", at + 1))
            ++count;
        EXPECT_EQ(count, 3u);
    }
}

// The words of `page` in lines: those whose tops are within a point of one another.
std::vector<std::vector<PlacedWord>> lines_of(const std::vector<PlacedWord>& page, double min_height)
{
    std::vector<std::vector<PlacedWord>> lines;
    for (const auto& w : page) {
        if (w.y_max - w.y_min < min_height)
            continue;
        if (lines.empty() || std::abs(lines.back().front().y_min - w.y_min) > 1)
            lines.emplace_back();
        lines.back().push_back(w);
    }
    return lines;
}

// A title, a part's and a chapter's heading are display lines: centred on the text block,
// never justified (the words of a line a space apart), and a chapter's "Chapter 1: The
// Ledger" breaks after its colon when it needs two lines; a part's own text stands under
// its title on its page. Parts stand above their
// chapters in the bookmarks and the contents; a bold heading in Polish, Greek and Russian
// is set in the book's bold face, no letter of it from another font.
TEST(BookPdfs, TitlesAndHeadingsAreDisplayLinesAndPartsHoldTheirChapters)
{
    TempDir dir;
    const fs::path out = dir.path() / "display.pdf";
    std::vector<records::ExportNode> nodes{
        markup_test::export_node("front_matter", "section", "", std::nullopt, "title_page"),
        markup_test::export_node("front_matter", "section", "Contents", std::nullopt, "toc"),
        markup_test::export_node("body", "part", "Part One: The Harbour", "<p>Harbourwords of the part itself.</p>"),
        markup_test::export_node("body", "chapter", "Chapter 1: The Lighthouse Ledger", "<p>The keeper counted.</p>"),
        markup_test::export_node("body", "chapter", "Łódź, Κάτω από τη γέφυρα, Снег", "<p>Żółw.</p>"),
        markup_test::export_node("body", "chapter", "The Long and Winding Account Told by the Keepers of the Old Wall",
                                 "<p>The keepers told it.</p>")};
    nodes[3].parent_id = nodes[4].parent_id = nodes[5].parent_id = "part";
    records::LayoutSettings settings; // 5.5in wide, 0.88in inside and 0.6in outside
    settings.font_family = "EB Garamond";
    ASSERT_TRUE(render_book_pdf(nodes, "The Cartographer\u2019s Daughter", "Imogen Hartwell", out.string(), resources,
                                settings, false));
    const auto pages = placed_words(out);
    const double centre_recto = (0.88 + (5.5 - 0.6)) / 2 * 72;
    const auto expect_display = [&](const std::vector<std::vector<PlacedWord>>& lines, double size) {
        for (const auto& line : lines) {
            SCOPED_TRACE(line.front().text);
            EXPECT_NEAR((line.front().x_min + line.back().x_max) / 2, centre_recto, 1.5);
            for (std::size_t i = 1; i < line.size(); ++i)
                EXPECT_LT(line[i].x_min - line[i - 1].x_max, 0.4 * size) << line[i].text;
        }
    };
    const auto title = lines_of(pages.at(0), 30);
    ASSERT_GE(title.size(), 2u);
    expect_display(title, 36);

    const auto page_with = [&](std::string_view word) {
        return std::ranges::find_if(pages, [&](const auto& p) {
            return std::ranges::any_of(p, [&](const PlacedWord& w) { return w.text == word && w.y_max - w.y_min > 18; });
        });
    };
    const auto part = page_with("Harbour");
    ASSERT_NE(part, pages.end());
    expect_display(lines_of(*part, 18), 24);
    // The part's own text stands on its page, under its title.
    EXPECT_TRUE(std::ranges::any_of(*part, [](const PlacedWord& w) { return w.text == "Harbourwords"; }));
    const auto chapter = page_with("Ledger");
    ASSERT_NE(chapter, pages.end());
    const auto heading = lines_of(*chapter, 18);
    ASSERT_EQ(heading.size(), 2u);
    expect_display(heading, 22);
    EXPECT_EQ(heading[0].back().text, "1:");
    // A title of several lines without a colon is set in the narrowest measure that keeps
    // its number of lines, at its own size: its lines come out about as long as one another.
    const auto account = page_with("Winding");
    ASSERT_NE(account, pages.end());
    const auto account_lines = lines_of(*account, 18);
    expect_display(account_lines, 22);
    ASSERT_EQ(account_lines.size(), 3u);
    const auto line_width = [](const std::vector<PlacedWord>& line) { return line.back().x_max - line.front().x_min; };
    const auto [shortest, longest] = std::ranges::minmax(account_lines | std::views::transform(line_width));
    EXPECT_GT(shortest, 0.8 * longest) << shortest << " against " << longest;

    const auto outline = run_program({"qpdf", "--json", "--json-key=outlines", out.string()}, {});
    ASSERT_TRUE(outline.succeeded()) << outline.errors;
    const auto marks = Json::parse(outline.output).at("outlines");
    ASSERT_EQ(marks.size(), 1u) << marks.dump();
    EXPECT_EQ(marks[0].at("title"), "Part One: The Harbour");
    ASSERT_EQ(marks[0].at("kids").size(), 3u);
    EXPECT_EQ(marks[0].at("kids")[0].at("title"), "Chapter 1: The Lighthouse Ledger");
    // In the contents the chapters stand below their part, indented.
    const auto contents = page_with("Contents");
    ASSERT_NE(contents, pages.end());
    double part_x = 0, chapter_x = 0;
    for (const auto& w : *contents) {
        if (w.text == "Part")
            part_x = w.x_min;
        if (w.text == "Chapter")
            chapter_x = w.x_min;
    }
    EXPECT_GT(chapter_x, part_x + 5);

    const std::string fonts = testing::pdf_fonts(out);
    std::istringstream font_lines(fonts);
    std::string font_line;
    std::getline(font_lines, font_line), std::getline(font_lines, font_line);
    for (; std::getline(font_lines, font_line);)
        EXPECT_NE(font_line.find("+EBGaramond-"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("EBGaramond-Bold"), std::string::npos) << fonts;
}

// In a book of titled parts whose chapters start on any page, no break to a recto page
// follows a part's page: the pages after it are pages of text, each with its number, up
// to the next part, whose recto start leaves an empty verso as ever.
TEST(BookPdfs, PagesAfterAPartsPageKeepTheirNumbersWhereChaptersStartOnAnyPage)
{
    TempDir dir;
    const fs::path out = dir.path() / "parts.pdf";
    std::string paragraphs;
    for (int i = 0; i < 12; ++i) {
        paragraphs += "<p>";
        for (int w = 0; w < 90; ++w)
            paragraphs += "harbour lantern keeper ";
        paragraphs += "</p>";
    }
    std::vector<records::ExportNode> nodes{
        markup_test::export_node("body", "part", "Part One", std::nullopt),
        markup_test::export_node("body", "chapter", "The Ledger", paragraphs),
        markup_test::export_node("body", "chapter", "The Wall", paragraphs),
        markup_test::export_node("body", "part", "Part Two", std::nullopt),
        markup_test::export_node("body", "chapter", "The Tide", paragraphs)};
    nodes[1].parent_id = nodes[2].parent_id = "one";
    nodes[4].parent_id = "two";
    records::LayoutSettings settings;
    settings.recto_chapter_start = false;
    ASSERT_TRUE(render_book_pdf(nodes, "Harbour", "A. Keeper", out.string(), resources, settings, false));
    const auto pages = pages_of(testing::pdf_text(out));
    std::size_t text_pages = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const auto lines = lines_of(pages[i]);
        if (lines.size() <= 2)
            continue;  // the part pages, and the verso before the second part
        ++text_pages;
        EXPECT_EQ(lines.back().find_first_not_of("0123456789 "), std::string::npos)
            << "page " << i + 1 << " ends without its number:\n" << pages[i];
    }
    EXPECT_GE(text_pages, 8u) << "each chapter runs over several pages";
}

// Paragraphs of a page that ends its chapter are a line apart: a paragraph spacing of
// 0 adds nothing between them.
TEST(BookPdfs, AParagraphSpacingOfNoneAddsNothingBetweenParagraphs)
{
    TempDir dir;
    const fs::path out = dir.path() / "spacing.pdf";
    std::vector<records::ExportNode> nodes{markup_test::export_node(
        "body", "chapter", "One", "<p>First words.</p><p>Second words.</p><p>Third words.</p><p>Fourth words.</p>")};
    ASSERT_TRUE(render_book_pdf(nodes, "T", "A", out.string(), resources, records::LayoutSettings{}, false));
    std::vector<double> lines;
    for (const auto& page : placed_words(out))
        for (const auto& w : page)
            if (w.text == "words.")
                lines.push_back(w.y_max);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i] - lines[i - 1], 12 * 1.3, 0.2);
}

TEST(BookPdfs, AnUnconvertibleNodeFailsWithTheConvertersTextAndWritesNothing)
{
    TempDir dir;
    std::vector<records::ExportNode> nodes{
        markup_test::export_node("body", "chapter", "Broken", std::string("{\"type\":\"doc\",\"content\":[")),
    };
    const auto result = render_book_pdf(nodes, "T", "A", (dir.path() / "x.pdf").string(), resources,
                                        records::LayoutSettings{}, false);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().find("[pdf/"), std::string::npos) << result.error();
    EXPECT_FALSE(fs::exists(dir.path() / "x.pdf"));
}

} // namespace
} // namespace folvane::utils::tessary_converter

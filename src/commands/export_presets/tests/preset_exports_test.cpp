// export_with_preset and export_chapter on the fixture book, through the store's
// commands: EPUB through epubcheck, DOCX through pandoc and LibreOffice at the preset's
// page size, RTF, Markdown and HTML read back by pandoc, and the failures with their
// log lines.
#include "export_test_support.hpp"

#include "folvane/commands/export_presets.hpp"
#include "folvane/commands/pdf_job.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "platform/runtime/runtime.hpp"

#include <stdexcept>

namespace folvane::commands::export_presets {
namespace {

using namespace commands::testing;

// Adds only the preset commands to the store's own, so these tests cannot lean on the import or
// book export commands.
struct PresetApp : StoreApp {
    PresetApp()
        : StoreApp(true, {export_presets::commands()})
    {
    }
    std::string out(const std::string& name) const { return (outside.path() / "out" / name).string(); }
};

// Pandoc's name for Markdown differs from the command's "md"; other names pass through. The result
// may point into the argument, so it is valid only while that string lives and is unchanged.
const char* pandoc_format(const std::string& format)
{
    return format == "md" ? "markdown" : format.c_str();
}

// On success export_with_preset answers the path it was given, whereas export_chapter answers
// null. Each file is then read back by pandoc, which must find the book's title and every chapter
// title.
TEST(ExportWithPreset, EpubDocxAndRtfOfTheFixtureBook)
{
    PresetApp s;
    const auto book = load_fixture_book(s);
    for (const std::string format : {"epub", "docx", "rtf"}) {
        SCOPED_TRACE(format);
        const auto target = s.out("book." + format);
        EXPECT_EQ(s.call("export_with_preset", {{"bookId", book.id}, {"outputPath", target}, {"format", format},
                                                {"presetId", "kdp-6x9"}, {"typography", "fiction"}}),
                  Json(target));
        if (format == "epub")
            utils::testing::expect_epubcheck_clean(target);
        const auto text = pandoc_plain(target, format);
        EXPECT_NE(text.find(book.title), std::string::npos);
        for (const auto& title : book.chapter_titles)
            EXPECT_NE(text.find(title), std::string::npos) << title;
    }
    // The page size is not visible in pandoc's text, so LibreOffice turns the DOCX into a PDF to
    // measure it: 6 x 72 = 432 and 9 x 72 = 648 points.
    const auto pdf = utils::testing::soffice_pdf(s.out("book.docx"), s.outside.path() / "out");
    EXPECT_NE(utils::testing::pdf_page_size(pdf).find(" 432 x 648 pts"), std::string::npos); // 6 x 9 inches
}

TEST(ExportWithPreset, PdfAtEachPresetsSize)
{
    // The tests that lay out a PDF call this before they build the app; those for the other
    // formats do without it.
    use_build_resources();
    PresetApp s;
    const auto book = load_fixture_book(s);
    // An EPUB preset lays a PDF out too: its format is not compared with the one asked for.
    const std::pair<const char*, const char*> presets[] = {
        {"kdp-5x8", " 360 x 576 pts"},        {"kdp-5.5x8.5", " 396 x 612 pts"}, {"kdp-6x9", " 432 x 648 pts"},
        {"ingram-5.5x8.5", " 396 x 612 pts"}, {"ingram-6x9", " 432 x 648 pts"},  {"apple-epub", " 432 x 648 pts"},
    };
    // Sizes are the trim in inches times 72, so 5.5 x 8.5 gives 396 x 612. The leading space in
    // each expected text keeps a longer number that merely ends in the same digits from matching.
    for (const auto& [preset, size] : presets) {
        SCOPED_TRACE(preset);
        const auto target = s.out(std::string(preset) + ".pdf");
        EXPECT_EQ(s.call("export_with_preset", {{"bookId", book.id}, {"outputPath", target}, {"format", "pdf"},
                                                {"presetId", preset}, {"typography", "fiction"}}),
                  Json(target));
        utils::testing::expect_qpdf_clean(target);
        EXPECT_NE(utils::testing::pdf_page_size(target).find(size), std::string::npos);
        const auto fonts = utils::testing::pdf_fonts(target);
        // pdffonts prints yes or no in its embedded, subset and Unicode columns, so a "no" in any
        // of the three fails this, not just a font left out of the file.
        EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded:\n" << fonts;
        // The Apple preset asks for Georgia, so EB Garamond is expected only of the others. The
        // plus sign ends the tag that a subset font has before its name.
        if (std::string_view(preset) != "apple-epub")
            EXPECT_NE(fonts.find("+EBGaramond-"), std::string::npos) << "the preset's face:\n" << fonts;
        const auto text = utils::testing::pdf_text(target);
        for (const auto& title : book.chapter_titles)
            EXPECT_NE(text.find(title), std::string::npos) << title;
    }
}

TEST(ExportChapter, PdfOfOneChapterWithItsTitleInTheHeads)
{
    use_build_resources();
    PresetApp s;
    const auto book = load_fixture_book(s);
    // Looks the chapter up by title because export_chapter takes a node id. Rows with deleted_at
    // set are left out, so a deleted chapter of the same title cannot be picked.
    const auto chapter = s.pool().fetch_one("SELECT id, title FROM nodes WHERE book_id = ? AND type = 'chapter' "
                                            "AND deleted_at IS NULL AND title = ?",
                                            {book.id, book.chapter_titles.front()});
    ASSERT_TRUE(chapter);
    const auto target = s.out("chapter.pdf");
    // No presetId is sent, so the page size checked below is the one used by default.
    EXPECT_EQ(s.call("export_chapter", {{"chapterId", chapter->get<std::string>("id").value()},
                                        {"outputPath", target}, {"format", "pdf"}}),
              Json());
    utils::testing::expect_qpdf_clean(target);
    EXPECT_NE(utils::testing::pdf_page_size(target).find(" 396 x 612 pts"), std::string::npos); // kdp-5.5x8.5
    const auto text = utils::testing::pdf_text(target);
    EXPECT_NE(text.find(book.chapter_titles.front()), std::string::npos) << text;
    EXPECT_EQ(text.find(book.chapter_titles.back()), std::string::npos) << "only the one chapter:\n" << text;
    EXPECT_EQ(text.find(book.title), std::string::npos) << "the chapter's title stands for the book's:\n" << text;
}

// Three endings are told apart by their prefix: an error the renderer returns becomes "PDF export
// failed", while an exception, or a job that never ran, becomes "PDF task panicked". An exception
// must come back as an error and not leave run_pdf_job.
TEST(PdfJob, ARendererThatThrowsOrNeverRunsIsReportedAsAPanic)
{
    using Outcome = std::expected<void, std::string>;
    platform::runtime::Runtime runtime;
    EXPECT_TRUE(run_pdf_job(runtime, [] { return Outcome(); }));
    EXPECT_EQ(run_pdf_job(runtime, [] { return Outcome(std::unexpect, "[pdf/render] x"); }).error(),
              "PDF export failed: [pdf/render] x");
    EXPECT_EQ(run_pdf_job(runtime, []() -> Outcome { throw std::runtime_error("the renderer broke"); }).error(),
              "PDF task panicked: the renderer broke");
    // Shutdown has to come last: the cases above need a runtime that still takes jobs. After it
    // even a renderer that would succeed yields an error, so the caller gets an answer instead of
    // waiting.
    runtime.shutdown();
    EXPECT_EQ(run_pdf_job(runtime, [] { return Outcome(); }).error(),
              "PDF task panicked: the job was cancelled before it ran");
}

TEST(ExportChapter, FiveFormatsOfOneChapter)
{
    PresetApp s;
    const auto book = load_fixture_book(s);
    // The inner query keeps only chapters with a live section beneath them, so there is text under
    // the title to export. The chapter with no sections is tried in the failures test.
    const auto chapter = s.pool().fetch_one("SELECT id, title FROM nodes WHERE book_id = ? AND type = 'chapter' "
                                            "AND deleted_at IS NULL AND id IN (SELECT parent_id FROM nodes "
                                            "WHERE type = 'section' AND deleted_at IS NULL) ORDER BY position LIMIT 1",
                                            {book.id});
    ASSERT_TRUE(chapter);
    const auto id = chapter->get<std::string>("id").value();
    const auto title = chapter->get<std::string>("title").value();
    for (const std::string format : {"epub", "docx", "rtf", "md", "html"}) {
        SCOPED_TRACE(format);
        const auto target = s.out("chapter." + format);
        EXPECT_EQ(s.call("export_chapter", {{"chapterId", id}, {"outputPath", target}, {"format", format}}), Json());
        if (format == "epub")
            utils::testing::expect_epubcheck_clean(target);
        const auto text = pandoc_plain(target, pandoc_format(format));
        EXPECT_NE(text.find(title), std::string::npos) << text;
        // Looks for a chapter that was not exported: the book's last one, or the first when the
        // last is the one exported. With chapters A, B and C, exporting A looks for C and
        // exporting C looks for A. The fixture therefore needs at least two chapters with
        // different titles.
        EXPECT_EQ(text.find(book.chapter_titles.back() == title ? book.chapter_titles.front()
                                                                  : book.chapter_titles.back()),
                  std::string::npos)
            << "only the one chapter";
    }
}

// Each failing call must both answer its error and write the same text to the export log. Several
// cases fix the order of the checks: with a preset and a book that are both unknown, the preset is
// the one reported.
TEST(PresetExports, FailuresWithTheirLogLines)
{
    PresetApp s;
    s.create_book("b1", "Tiny", "");
    s.call("add_node", {{"id", "c1"}, {"nodeType", "chapter"}, {"title", "One"}, {"parentId", nullptr},
                        {"position", 0}, {"bookId", "b1"}, {"now", fixture_now}});
    // An empty output means the usual target in the out folder, so a case passes a path only when
    // the path itself is what fails.
    const auto preset = [&](const std::string& format, const std::string& id = "kdp-6x9", const std::string& book = "b1",
                            const std::string& output = "") {
        return Json{{"bookId", book}, {"outputPath", output.empty() ? s.out("p." + format) : output},
                    {"format", format}, {"presetId", id}, {"typography", "fiction"}};
    };
    // A null preset id means none was chosen and lets the export go on. An empty string counts as
    // a choice, is looked up and fails as unknown.
    const auto chapter = [&](const std::string& format, Json preset_id = nullptr, const std::string& id = "c1") {
        return Json{{"chapterId", id}, {"outputPath", s.out("c." + format)}, {"format", format}, {"presetId", preset_id}};
    };
    const auto a_file = s.outside.path() / "notes.txt";
    // The stream is a temporary that closes at the end of this statement, so the file exists
    // before a case uses it as the parent folder of x.rtf.
    std::ofstream(a_file) << "a file, not a folder";
    // The context is the format exactly as sent, capitals included, because the log line repeats
    // it after the command's name.
    const struct {
        const char* name;
        const char* command;
        Json args;
        std::string error;
        std::string context;
    } cases[] = {
        {"unknown preset first", "export_with_preset", preset("epub", "nope", "nobody"), "Unknown export preset: nope", "epub"},
        {"no book", "export_with_preset", preset("epub", "kdp-6x9", "nobody"), "Book not found: nobody", "epub"},
        {"capitals", "export_with_preset", preset("PDF"), "export_with_preset: unsupported format \"PDF\"", "PDF"},
        {"md is the book export's", "export_with_preset", preset("md"), "export_with_preset: unsupported format \"md\"", "md"},
        {"a PDF over a folder", "export_with_preset", preset("pdf", "kdp-6x9", "b1", s.outside.path().string()),
         s.outside.path().string() + " is a folder, not a regular file",
         "pdf"},
        {"a folder that cannot be made", "export_with_preset", preset("rtf", "kdp-6x9", "b1", (a_file / "x.rtf").string()),
         a_file.string() + " is not a folder", "rtf"},
        {"the database taken for a folder", "export_with_preset", preset("rtf", "kdp-6x9", "b1", (s.db_file() / "x.rtf").string()),
         (s.db_file() / "x.rtf").string() + " is one of the program's own files", "rtf"},
        {"an RTF over a folder", "export_with_preset", preset("rtf", "kdp-6x9", "b1", s.outside.path().string()),
         s.outside.path().string() + " is a folder, not a regular file", "rtf"},
        {"a DOCX over a folder", "export_with_preset", preset("docx", "kdp-6x9", "b1", s.outside.path().string()),
         s.outside.path().string() + " is a folder, not a regular file", "docx"},
        {"no chapter", "export_chapter", chapter("epub", nullptr, "nothing"), "Chapter node not found: nothing", "epub"},
        {"an empty preset id is given", "export_chapter", chapter("epub", ""), "Unknown export preset: ", "epub"},
        {"chapter in capitals", "export_chapter", chapter("EPUB"), "export_chapter: unsupported format \"EPUB\"", "EPUB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.fail(c.command, c.args), c.error);
        // The closing newline makes the error end the line, which matters for the empty preset id,
        // whose message stops after the colon and a space. No two cases share command, format and
        // error, so a line logged by an earlier case cannot satisfy a later one.
        EXPECT_NE(export_log(s).find("] [" + std::string(c.command) + "/" + c.context + "] " + c.error + "\n"),
                  std::string::npos)
            << export_log(s);
    }
    // A chapter without sections still writes each format.
    for (const std::string format : {"md", "html", "rtf"})
        EXPECT_EQ(s.call("export_chapter", chapter(format)), Json()) << format;
}

} // namespace
} // namespace folvane::commands::export_presets

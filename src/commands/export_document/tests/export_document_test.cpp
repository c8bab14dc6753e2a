// export_document through the command channel: the formats it writes, the targets, the
// refusals and failures with their log lines, and the book's settings read.
#include "export_test_support.hpp"

#include "folvane/commands/export_document/export_document.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "platform/zip/archive.hpp"

namespace folvane::commands::export_document {
namespace {

using namespace commands::testing;

// Starts the app with the export_document commands and one stored book, b1, so that the tests
// share one payload shape and vary the format, content, target and book. Tests may change the
// book's row, by SQL or save_book_settings, between this constructor and the export; the command
// reads the row as it then stands.
struct DocumentApp : StoreApp {
    DocumentApp()
        : StoreApp(true, {export_document::commands()})
    {
        create_book("b1", "The Long Road");
    }
    // Builds the command's whole argument object. output and book are Json rather than strings
    // because null has its own meaning for both: a null output_path sends the file to the export
    // folder, and a null book_id exports with the default settings.
    Json payload(const std::string& format, Json content, Json output = nullptr, Json book = "b1") const
    {
        return {{"payload",
                 {{"format", format}, {"book_title", "The Long Road"}, {"section_title", "Chapter One"},
                  {"content", std::move(content)}, {"output_path", std::move(output)}, {"book_id", std::move(book)}}}};
    }
    // Only puts a path together; no folder or file is made here. It lies under outside, not under
    // dir, whose exports folder takes the files that are sent without a target.
    std::string out(const std::string& name) const { return (outside.path() / "out" / name).string(); }
};

TEST(ExportDocument, WritesMarkdownAndHtml)
{
    DocumentApp s;
    const auto today = utils::local_date_today();
    // The Markdown rows show which content wins: md that is not empty is used, trimmed at its
    // start, and the html beside it is ignored; an empty md counts as not sent, so the HTML is
    // converted, <em> becoming _two_ and the ampersand gaining a backslash. HTML of blanks is
    // accepted and leaves an empty line where the body would stand.
    const struct {
        const char* name;
        std::string format;
        Json content;
        std::string body; // the file from its body line on
    } cases[] = {
        {"Markdown as sent", "md", {{"md", "  ## Scene\n\nText.\n"}, {"html", "<p>unused</p>"}},
         "# Chapter One\n\n## Scene\n\nText.\n"},
        {"Markdown from the HTML when none is sent", "md", {{"md", ""}, {"html", "<p>One <em>two</em> &amp; 3</p>"}},
         "# Chapter One\n\nOne _two_ \\& 3\n"},
        {"HTML", "html", {{"html", "<p>Dark.</p>"}}, "<p>Dark.</p>\n</body>\n</html>"},
        {"HTML of white space only passes", "html", {{"html", "   "}}, "2.5em\">The Long Road</p>\n\n</body>\n</html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of one format share a target, so the second Markdown row and the second HTML row
        // export over the file of the row before, which must succeed and leave the new ending.
        const auto target = s.out("section." + c.format);
        const auto answer = s.call("export_document", s.payload(c.format, c.content, target));
        // Comparing the dumped text holds the answer to exactly these two fields, with the path
        // returned as it was sent.
        EXPECT_EQ(answer.dump(), Json({{"path", target}, {"format", c.format}}).dump());
        const auto file = read_file(target);
        EXPECT_TRUE(file.ends_with(c.body)) << file;
        if (c.format == "md") {
            EXPECT_TRUE(file.starts_with("---\ntitle: \"Chapter One\"\nbook: \"The Long Road\"\ndate: " + today
                                         + "\n---\n\n"));
        }
        if (c.format == "html")
            EXPECT_EQ(html_faults(target), "");
        // A second reader checks that the file is well-formed enough to give its title back,
        // whatever the exact layout; Markdown needs pandoc's own name for the format, not the
        // extension.
        const auto plain = pandoc_plain(target, c.format == "md" ? "markdown" : "html");
        EXPECT_NE(plain.find("Chapter One"), std::string::npos) << plain;
    }
}

TEST(ExportDocument, WritesEpubDocxAndRtf)
{
    DocumentApp s;
    // Makes the row disagree with the payload: the payload says "The Long Road", the row now says
    // Saga, and its author is three blanks. The checks of the EPUB's package file at the end rest
    // on both values.
    s.sqlite("UPDATE books SET author = '   ', title = 'Saga' WHERE id = 'b1'");
    const Json tree = Json::parse(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"Before the first heading."}]},
        {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"The Crossing"}]},
        {"type":"paragraph","content":[{"type":"text","text":"Caf\u00e9 \u2014 ","marks":[{"type":"bold"}]},{"type":"text","text":"\ud83d\ude00"}]},
        {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"outer item"}]},
          {"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"nested item"}]}]}]}]}]},
        {"type":"horizontalRule"}]})");
    for (const std::string format : {"epub", "docx", "rtf"}) {
        SCOPED_TRACE(format);
        const auto target = s.out("section." + format);
        const auto answer = s.call("export_document", s.payload(format, {{"json", tree}}, target));
        EXPECT_EQ(answer.dump(), Json({{"path", target}, {"format", format}}).dump());
        if (format == "epub") {
            utils::testing::expect_epubcheck_clean(target);
            // The book row's title replaces the payload's; its blank author does not.
            const auto text = pandoc_plain(target, "epub");
            EXPECT_NE(text.find("nested item"), std::string::npos) << text;
            // The EPUB skips the word list below; its titles are read from the package file after
            // the loop, once section.epub is on disk.
            continue;
        }
        // The RTF of one section has no title of its own; pandoc's RTF reader keeps no
        // space after a \u escape, so the words are looked for one by one.
        const auto text = pandoc_plain(target, format);
        // The emoji is left out of this list, since pandoc's RTF reader does not join the two
        // halves in which RTF stores it.
        for (const char* expected : {"The Crossing", "Caf\xC3\xA9", "\xE2\x80\x94", "outer item", "nested item"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        if (format == "docx")
            EXPECT_NE(text.find("Chapter One"), std::string::npos) << text;
    }
    auto archive = platform::zip::Archive::open(read_file(s.out("section.epub")));
    ASSERT_TRUE(archive);
    const auto opf = archive->read(*archive->find("OEBPS/content.opf")).value();
    EXPECT_NE(opf.find("<dc:title>Saga</dc:title>"), std::string::npos) << opf;
    EXPECT_NE(opf.find(">Unknown Author</dc:creator>"), std::string::npos) << opf;
}

TEST(ExportDocument, WritesAPdfByTheBooksSettings)
{
    use_build_resources();
    DocumentApp s;
    // Saved under the same id that payload() sends by default; that id is how the export finds the
    // trim size, which is no part of the payload.
    s.call("save_book_settings", {{"id", "b1"}, {"settingsJson", R"({"trimSize":"trade"})"}});
    const Json tree = Json::parse(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"The road ran on."}]},
        {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"The Crossing"}]},
        {"type":"paragraph","content":[{"type":"text","text":"Caf\u00e9 at dusk.","marks":[{"type":"italic"}]}]}]})");
    const auto target = s.out("section.pdf");
    const auto answer = s.call("export_document", s.payload("pdf", {{"json", tree}}, target));
    EXPECT_EQ(answer.dump(), Json({{"path", target}, {"format", "pdf"}}).dump());
    utils::testing::expect_qpdf_clean(target);
    // PDF sizes are in points, 72 to the inch: 6 x 72 = 432 and 9 x 72 = 648.
    EXPECT_NE(utils::testing::pdf_page_size(target).find(" 432 x 648 pts"), std::string::npos); // trade: 6 x 9 inches
    const auto fonts = utils::testing::pdf_fonts(target);
    EXPECT_NE(fonts.find("CrimsonPro"), std::string::npos) << fonts;
    // The blanks around the word matter: they match a column that reads "no", not a font whose
    // name happens to contain those letters.
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded:\n" << fonts;
    const auto text = utils::testing::pdf_text(target);
    for (const char* expected : {"Chapter One", "The Long Road", "The road ran on.", "The Crossing", "Caf\xC3\xA9 at dusk."})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(ExportDocument, WithoutATargetIntoTheExportFolder)
{
    DocumentApp s;
    const auto answer = s.call("export_document", s.payload("html", {{"html", "<p>x</p>"}}, nullptr, nullptr));
    // The name is made from the section title, the local date and the format: "Chapter One"
    // becomes chapter-one, then the date, then .html.
    const auto expected = s.dir.path() / "exports" / ("chapter-one-" + utils::local_date_today() + ".html");
    EXPECT_EQ(answer.at("path"), expected.string());
    EXPECT_TRUE(fs::exists(expected));
    EXPECT_FALSE(fs::exists(s.dir.path() / "logs" / "export_errors.log")) << "a success writes no log line";
}

TEST(ExportDocument, RefusalsAndFailuresWithTheirLogLines)
{
    DocumentApp s;
    const Json tree = {{"type", "doc"}, {"content", Json::array()}};
    const auto in_new_folder = s.out("new/section.pdf");
    const auto a_file = s.outside.path() / "notes.txt";
    // The temporary stream closes at the end of this statement, so the file exists before a row
    // below uses it as if it were a folder.
    std::ofstream(a_file) << "a file, not a folder";
    // The error is what the caller gets, word for word; the context is the format as sent, so the
    // refused "PDF" keeps its capitals in the log. The md rows name either content field, while
    // html does not fall back on Markdown. A root that is an array or a string fails with the same
    // words as an object without content.
    const struct {
        const char* name;
        Json args;
        std::string error;
        std::string context;
    } cases[] = {
        {"a format in capitals", s.payload("PDF", {{"json", tree}}), 
         "Unsupported export format: \"PDF\". Expected one of: html, md, docx, pdf, epub, rtf", "PDF"},
        {"Markdown without content", s.payload("md", {{"md", ""}, {"html", ""}}, s.out("a.md")),
         "Export format \"md\" requires either content.md or content.html to be set", "md"},
        {"HTML without content", s.payload("html", {{"md", "# x"}}, s.out("a.html")),
         "Export format \"html\" requires content.html to be set", "html"},
        {"a PDF without its tree, in a folder made first", s.payload("pdf", {{"html", "<p>x</p>"}}, in_new_folder),
         "Export format \"pdf\" requires content.json (TipTap JSON AST) to be set", "pdf"},
        {"an empty EPUB", s.payload("epub", {{"json", tree}}, s.out("a.epub")),
         "EPUB export failed: The document is empty \xE2\x80\x93 no content to export as EPUB.", "epub"},
        {"an EPUB of a tree without content", s.payload("epub", {{"json", {{"type", "doc"}}}}, s.out("a.epub")),
         "EPUB export failed: AST root must have a 'content' array", "epub"},
        {"a DOCX of a tree without content", s.payload("docx", {{"json", Json::array()}}, s.out("a.docx")),
         "Failed to parse TipTap AST for DOCX export: AST root must have a 'content' array", "docx"},
        {"a DOCX over a folder", s.payload("docx", {{"json", tree}}, s.outside.path().string()),
         s.outside.path().string() + " is a folder, not a regular file", "docx"},
        {"an RTF of a tree without content", s.payload("rtf", {{"json", "text"}}, s.out("a.rtf")),
         "RTF export failed: AST root must have a 'content' array", "rtf"},
        {"an RTF over a folder", s.payload("rtf", {{"json", tree}}, s.outside.path().string()),
         s.outside.path().string() + " is a folder, not a regular file", "rtf"},
        {"a PDF over a folder", s.payload("pdf", {{"json", tree}}, s.outside.path().string()),
         s.outside.path().string() + " is a folder, not a regular file",
         "pdf"},
        {"a folder that cannot be made", s.payload("md", {{"md", "x"}}, (a_file / "a.md").string()),
         a_file.string() + " is not a folder", "md"},
        {"the database taken for a folder", s.payload("md", {{"md", "x"}}, (s.db_file() / "a.md").string()),
         (s.db_file() / "a.md").string() + " is one of the program's own files", "md"},
        {"a target that is a folder", s.payload("html", {{"html", "<p>x</p>"}}, s.outside.path().string()),
         s.outside.path().string() + " is a folder, not a regular file", "html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.fail("export_document", c.args), c.error);
        // The log grows over the whole loop, but no two rows share both context and error, so a
        // row cannot pass on an earlier row's line. The closing line feed proves that the message
        // ends the line.
        EXPECT_NE(export_log(s).find("] [export_document/" + c.context + "] " + c.error + "\n"), std::string::npos)
            << export_log(s);
    }
    // The target's folder is made before the content is checked, so it remains even though the PDF
    // was refused.
    EXPECT_TRUE(fs::is_directory(fs::path(in_new_folder).parent_path()));
    // Two EPUB rows aimed at this path and both failed, so neither may leave a file behind.
    EXPECT_FALSE(fs::exists(s.out("a.epub")));

    // A payload that does not read fails before the body: nothing is logged.
    const auto lines = export_log(s);
    // The arguments are decoded before the command runs, and book_title is the field reported
    // although others are absent too.
    EXPECT_EQ(s.fail("export_document", {{"payload", {{"format", "md"}}}}),
              "invalid args `payload` for command `export_document`: missing field \"book_title\"");
    // Comparing the whole log, rather than searching it, also catches a line with some other
    // context or wording.
    EXPECT_EQ(export_log(s), lines);
}

TEST(ExportDocument, TheBooksSettingsAreRead)
{
    DocumentApp s;
    s.call("save_book_settings", {{"id", "b1"}, {"settingsJson", R"({"trimSize":"trade"})"}});
    // A book that is not there, or no book, exports with the defaults.
    for (const Json& book : {Json("b1"), Json("nobody"), Json(nullptr)})
        EXPECT_EQ(s.call("export_document", s.payload("md", {{"md", "x"}}, s.out("a.md"), book)).at("format"), "md");

    // A settings read that fails is an error, not the defaults.
    s.sqlite("UPDATE books SET settings_json = x'00' WHERE id = 'b1'");
    // The blob written above cannot be read as settings. Markdown is enough to show it, because
    // the settings are read for this format as well.
    const auto error = s.fail("export_document", s.payload("md", {{"md", "x"}}, s.out("b.md")));
    EXPECT_TRUE(error.starts_with("DB error reading book: ")) << error;
    // The settings must be read before the file is written; in the other order a failed export
    // would leave b.md behind.
    EXPECT_FALSE(fs::exists(s.out("b.md")));
}

} // namespace
} // namespace folvane::commands::export_document

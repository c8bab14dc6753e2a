// export_book on the fixture book, through the store's commands: the program's own HTML
// and Markdown against their fixtures and read back by pandoc, the pandoc formats with
// the real program and with a stand-in, the targets, and the failures with their log
// lines.
#include "export_test_support.hpp"

#include "folvane/commands/export/export_commands.hpp"
#include "folvane/utils/export_folder.hpp"
#include "folvane/utils/run_program.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "test_server.hpp"

namespace folvane::commands::exports {
namespace {

using namespace commands::testing;

// A store with the export commands registered, so that the tests go through the command call with
// its arguments, answer and log, and not through the writers directly.
struct ExportApp : StoreApp {
    ExportApp()
        : StoreApp(true, {exports::commands()})
    {
    }
    // The folder that receives an export when no output path is given. It lies inside the data
    // folder, whose other places are refused as targets, as the failure cases show.
    fs::path exports_folder() const { return dir.path() / "exports"; }
    // The answer's path of a successful export.
    fs::path exported(const std::string& book, const std::string& format, Json output = nullptr)
    {
        // The output path is sent even when the test gives none; it is then null, and the command
        // chooses the file name itself.
        const auto answer = call("export_book", {{"bookId", book}, {"format", format}, {"outputPath", output}});
        EXPECT_EQ(answer.size(), 2u);
        EXPECT_EQ(answer.value("format", ""), format);
        // The first key tells the order of insertion from alphabetical order, in which "format"
        // would come before "path".
        EXPECT_EQ(answer.begin().key(), "path") << "the path comes first";
        return answer.value("path", "");
    }
};

// The Markdown with its date line set to the fixtures' date.
std::string with_fixture_date(std::string markdown)
{
    // The search text begins with a line feed, so a "date: " in the middle of a line is not taken
    // for the front block's date line.
    const auto at = markdown.find("\ndate: ");
    EXPECT_NE(at, std::string::npos);
    // The 7 skips the length of "\ndate: " and the 10 covers a date such as 2026-01-02, so the
    // rest of the line and all other text stay as exported.
    return markdown.replace(at + 7, 10, "2026-01-02");
}

std::vector<std::string> files_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared
    // with an expected list.
    std::sort(names.begin(), names.end());
    return names;
}

// Both of the program's own formats go to the default folder, are compared whole with their
// fixtures and are then read by pandoc. The fixtures pin the exact text, while the reading shows
// that another program understands it.
TEST(ExportBook, HtmlAndMarkdownOfTheFixtureBook)
{
    ExportApp s;
    const auto book = load_fixture_book(s);
    const auto today = utils::local_date_today();

    const auto html = s.exported(book.id, "html");
    // The name is the slug of the book's title, a hyphen and the local date, then the format as
    // the extension.
    EXPECT_EQ(html, s.exports_folder() / ("the-salt-road-" + today + ".html"));
    // The HTML page carries no date, so it is compared as it is. The Markdown needs its date
    // replaced first.
    EXPECT_EQ(read_file(html), read_file(export_fixture("book.html")));
    EXPECT_EQ(html_faults(html), "");

    const auto md = s.exported(book.id, "md");
    EXPECT_EQ(md, s.exports_folder() / ("the-salt-road-" + today + ".md"));
    const auto markdown = read_file(md);
    // The real date is checked before it is replaced, since with_fixture_date would put the
    // fixtures' date over a wrong one as well.
    EXPECT_NE(markdown.find("\ndate: " + today + "\n"), std::string::npos);
    EXPECT_EQ(with_fixture_date(markdown), read_file(export_fixture("book.md")));

    // An independent reader takes both, with every chapter and the texts of both forms.
    for (const auto& [file, from] : {std::pair{html, "html"}, std::pair{md, "markdown"}}) {
        SCOPED_TRACE(from);
        const auto plain = pandoc_plain(file, from);
        for (const auto& title : book.chapter_titles)
            EXPECT_NE(plain.find(title), std::string::npos) << title;
        for (const char* text : {"The chapter opens at the well.", "Tom & Jerry <2> met at", "The road remembers.",
                                 "Lanterns, one by one.", "For Anna, who walked it first."})
            EXPECT_NE(plain.find(text), std::string::npos) << text;
        EXPECT_EQ(plain.find("This was cut."), std::string::npos) << "a trashed section is never exported";
    }
    // Two exports leave two files: nothing temporary stays behind in the folder that the user
    // sees.
    EXPECT_EQ(files_in(s.exports_folder()).size(), 2u);
}

// Runs the real program for both formats and reads each result back with the matching pandoc
// reader, because these files are packed archives that cannot be compared as text.
TEST(ExportBook, DocxAndEpubThroughPandoc)
{
    if (!pandoc_installed())
        return;
    ExportApp s;
    const auto book = load_fixture_book(s);
    const auto out = s.outside.path() / "out";
    for (const auto& [format, reader] : {std::pair{"docx", "docx"}, std::pair{"epub", "epub"}}) {
        SCOPED_TRACE(format);
        const auto file = out / (std::string("book.") + format);
        EXPECT_EQ(s.exported(book.id, format, file.string()), file);
        const auto plain = pandoc_plain(file, reader);
        for (const auto& title : book.chapter_titles)
            EXPECT_NE(plain.find(title), std::string::npos) << title;
        EXPECT_NE(plain.find("The chapter opens at the well."), std::string::npos) << "a chapter's own text";
        EXPECT_NE(plain.find("Salt Flats"), std::string::npos);
    }
    // The exact listing shows that the folder for pandoc's input was not left beside the results.
    EXPECT_EQ(files_in(out), (std::vector<std::string>{"book.docx", "book.epub"})) << "nothing left beside them";
}

// Makes two PDFs with the real tools. The first has plain Latin text, the second holds characters
// that call for the other engine, so both ways through the PDF export are run.
TEST(ExportBook, PdfThroughPandocAndARealLatexEngine)
{
    if (!pandoc_installed())
        return;
    ExportApp s;
    const auto book = load_fixture_book(s);
    const auto pdf = s.outside.path() / "out" / "book.pdf";
    EXPECT_EQ(s.exported(book.id, "pdf", pdf.string()), pdf);
    // The structure of the file is checked by qpdf and its words by extracting the text, as a PDF
    // can open well and still lack its content, or the other way round.
    utils::testing::expect_qpdf_clean(pdf);
    const auto text = utils::testing::pdf_text(pdf);
    for (const auto& title : book.chapter_titles)
        EXPECT_NE(text.find(title), std::string::npos) << title;

    // A paragraph the default engine cannot set is done again with xelatex.
    s.create_book("cjk", "Snow", "");
    s.call("add_node", {{"id", "snow1"}, {"nodeType", "chapter"}, {"title", "Snow"}, {"parentId", nullptr},
                        {"position", 0}, {"bookId", "cjk"}, {"now", fixture_now}});
    // The characters outside ASCII are written as UTF-8 bytes, so the source file does not depend
    // on an encoding. The English sentence shares their paragraph, so finding it in the PDF below
    // shows that this paragraph was set.
    s.save("snow1", "<p>\xE9\x9B\xAA\xE3\x81\x8C\xE9\x99\x8D\xE3\x82\x8B\xE3\x80\x82 A quiet road.</p>", 10);
    const auto cjk = s.outside.path() / "out" / "cjk.pdf";
    EXPECT_EQ(s.exported("cjk", "pdf", cjk.string()), cjk);
    utils::testing::expect_qpdf_clean(cjk);
    EXPECT_NE(utils::testing::pdf_text(cjk).find("A quiet road."), std::string::npos);
}

// Replaces pandoc by a small shell script, which makes the arguments, the input and the failure
// visible and lets the test run on a machine without pandoc.
TEST(ExportBook, ThePandocRouteWithAStandIn)
{
    ExportApp s;
    const auto book = load_fixture_book(s);
    // A language other than the default shows that the book's setting reaches both pandoc's
    // metadata and the lang attribute of the input.
    s.call("save_book_settings", {{"id", book.id}, {"language", "fr"}});
    StandIns programs(s.dir.path());
    // The script below relies on the order of the arguments: the first is the input, the fifth the
    // format and the seventh the output file. Whoever changes the command line has to change these
    // numbers too.
    const auto record = s.dir.path() / "pandoc-args";
    // Records its arguments and a copy of its input, then writes the output or fails.
    programs.add("pandoc", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() + "'\n"
                           "cp \"$1\" '" + record.string() + ".input'\n"
                           "[ \"$5\" = rtf ] && { echo '  cannot write rtf  ' >&2; exit 1; }\n"
                           "printf 'converted' > \"$7\"\n");

    // Into the default folder: the input lies in a folder of the export's own there while
    // pandoc runs, which is pandoc's folder and the only one it takes pictures from.
    const auto epub = s.exported(book.id, "epub");
    EXPECT_EQ(read_file(epub), "converted");
    auto args = read_file(record);
    // The format "epub" is handed to pandoc as epub3, while the file and the answer keep the short
    // name.
    EXPECT_NE(args.find("\n--to\nepub3\n--output\n"), std::string::npos) << args;
    // The script writes one argument to a line and the input comes first, so the text before the
    // first line feed is the input's path.
    const auto input = fs::path(args.substr(0, args.find('\n')));
    EXPECT_NE(args.find("\n--standalone\n--metadata\ntitle=The Salt Road\n--metadata\nlang=fr\n--resource-path=" +
                        input.parent_path().string() + "\n"),
              std::string::npos)
        << args;
    // The input lies two levels below: exports folder, then the export's own folder, then the
    // file.
    EXPECT_EQ(input.parent_path().parent_path(), s.exports_folder());
    EXPECT_TRUE(input.parent_path().filename().string().starts_with("folvane_export_"));
    EXPECT_FALSE(fs::exists(input.parent_path())) << "the export's folder is removed afterwards";
    // The script's copy is read here, because the input itself is already gone with its folder.
    const auto sent = read_file(record.string() + ".input");
    EXPECT_NE(sent.find("<html lang=\"fr\">"), std::string::npos);
    // A chapter's own text must follow its heading directly, before the chapter's first section.
    EXPECT_NE(sent.find("<h3>The Well</h3>\n<p>The chapter opens at the well.</p>\n"), std::string::npos);
    EXPECT_NE(sent.find("<h4>Tom &amp; Jerry &lt;2&gt;</h4>\n<h3>Stored as HTML</h3>"), std::string::npos);
    EXPECT_EQ(sent.find("This was cut."), std::string::npos);

    // A failing run leaves the file that was there, and no input behind.
    const auto rtf = s.outside.path() / "given" / "book.rtf";
    fs::create_directories(rtf.parent_path());
    // An earlier export is put in the target's place, so the test can tell an untouched file from
    // one that was emptied or removed by the failed run.
    std::ofstream(rtf) << "the earlier export";
    // The script prints the message with spaces around it and exits with 1. The error shown has
    // the spaces trimmed and "Pandoc error: " in front.
    EXPECT_EQ(s.fail("export_book", {{"bookId", book.id}, {"format", "rtf"}, {"outputPath", rtf.string()}}),
              "Pandoc error: cannot write rtf");
    EXPECT_EQ(read_file(rtf), "the earlier export");
    EXPECT_EQ(files_in(rtf.parent_path()), std::vector<std::string>{"book.rtf"});
    args = read_file(record);
    // For a given output path the input goes to a folder under the system's temporary folder and
    // not beside the target, unlike the export to the default folder above.
    EXPECT_EQ(fs::path(args.substr(0, args.find('\n'))).parent_path().parent_path(), fs::temp_directory_path());
    EXPECT_FALSE(fs::exists(fs::path(args.substr(0, args.find('\n'))).parent_path()));
    EXPECT_NE(export_log(s).find("] [export_book/rtf] Pandoc error: cannot write rtf\n"), std::string::npos);

    ScopedEnv no_pandoc("PATH", (s.dir.path() / "nothing").string());
    EXPECT_EQ(s.fail("export_book", {{"bookId", book.id}, {"format", "docx"}}),
              "Pandoc not found. Install from pandoc.org");
}

// A one-pixel PNG, as the editor keeps a picture in a section's text.
constexpr const char* lamp_png =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";

TEST(ExportBook, PandocReadsOnlyTheBooksOwnPicturesAndFetchesNothing)
{
    // A web server that counts what it is asked, named by a picture of the book.
    platform::http::testing::TestServer far([](auto&) { return platform::http::testing::TestServer::respond(
                                                            200, "OK", "not a picture"); });
    ExportApp s;
    s.create_book("lamps", "Lamps", "A. W.");
    s.call("add_node", {{"id", "lamps1"}, {"nodeType", "chapter"}, {"title", "Lamps"}, {"parentId", nullptr},
                        {"position", 0}, {"bookId", "lamps"}, {"now", fixture_now}});
    // The words before and after the pictures frame them, so the check on the input can match the
    // whole run and notice anything left between. The ampersand in the third alt text shows that
    // it stays escaped when it becomes text.
    s.save("lamps1",
           "<p>Before the lamps.</p><img src=\"data:image/png;base64," + std::string(lamp_png) +
               "\" alt=\"A lamp\"><img src=\"" + far.url("/far.png") +
               "\" alt=\"A far light\"><img src=\"/etc/hostname\" alt=\"A file &amp; more\"><p>After the lamps.</p>",
           4);
    // A section in the editor's own form names a picture on the web too.
    s.call("add_node", {{"id", "lamps2"}, {"nodeType", "section"}, {"title", "Far"}, {"parentId", "lamps1"},
                        {"position", 0}, {"bookId", "lamps"}, {"now", fixture_now}});
    // Trees and stored HTML reach the page by different ways, so the rule about pictures on the
    // web is tried in both forms.
    s.save("lamps2",
           Json{{"type", "doc"},
                {"content", Json::array({Json{{"type", "image"},
                                              {"attrs", {{"src", far.url("/tree.png")}, {"alt", "A tree far off"}}}}})}}
               .dump(),
           0);

    {
        // What pandoc is given: the book's own picture as a file of its folder, the others
        // left out for their alt texts.
        StandIns programs(s.dir.path());
        // The records lie outside pandoc's working folder. If they were written inside it, the
        // listing would contain them.
        const auto record = s.dir.path() / "pandoc-seen";
        // The script runs ls and pwd without a path, so they report on the folder in which the
        // export started pandoc.
        programs.add("pandoc", "cp \"$1\" '" + record.string() + ".input'\nls > '" + record.string() +
                                   ".folder'\npwd > '" + record.string() + ".pwd'\nprintf 'converted' > \"$7\"\n");
        s.exported("lamps", "docx", (s.outside.path() / "stand-in.docx").string());
        const auto sent = read_file(record.string() + ".input");
        // The embedded picture now has a plain relative name, which pandoc finds in its folder.
        // The two that were left out become bare text with nothing added between them, hence "A
        // far light" running straight into "A file".
        EXPECT_NE(sent.find("<p>Before the lamps.</p><img src=\"picture-1.png\" alt=\"A lamp\">A far light"
                            "A file &amp; more<p>After the lamps.</p>"),
                  std::string::npos)
            << sent;
        EXPECT_NE(sent.find("A tree far off"), std::string::npos) << sent;
        EXPECT_EQ(sent.find("127.0.0.1"), std::string::npos) << "no address reaches pandoc";
        // The folder holds the input and the one extracted picture. The machine's file was not
        // copied in.
        EXPECT_EQ(read_file(record.string() + ".folder"), "book.html\npicture-1.png\n");
        EXPECT_TRUE(read_file(record.string() + ".pwd").find("/folvane_export_") != std::string::npos);
    }

    if (!pandoc_installed())
        return;
    const auto docx = s.outside.path() / "lamps.docx";
    EXPECT_EQ(s.exported("lamps", "docx", docx.string()), docx);
    // The server has been up since before the first export, so this covers both. The message reads
    // the first request, which is sound because it is evaluated just when the check fails and the
    // list is not empty.
    EXPECT_TRUE(far.requests().empty()) << "pandoc fetched " << far.requests().front().head;
    // Read back by pandoc: the one picture is in the file, the words of the others too.
    const auto html = utils::run_program({"pandoc", docx.string(), "--from", "docx", "--to", "html"}, {});
    // Stops the test here if the reading failed, since counting pictures in an empty output would
    // give a misleading second failure.
    ASSERT_TRUE(html.succeeded()) << html.errors;
    std::size_t pictures = 0;
    // Each search starts one character after the last hit, so it moves on to the next picture and
    // ends when none is left.
    for (auto at = html.output.find("<img"); at != std::string::npos; at = html.output.find("<img", at + 1))
        ++pictures;
    EXPECT_EQ(pictures, 1u) << html.output;
    EXPECT_NE(html.output.find("A far light"), std::string::npos) << html.output;
}

// Covers where the file goes and what the book's settings change: a path with new folders, the
// structure that hides parts, the language, and a title that leaves nothing for a file name.
TEST(ExportBook, TargetsStructureAndLanguage)
{
    ExportApp s;
    const auto book = load_fixture_book(s);
    // A given file: its missing folders are made and the answer is the text as given.
    const auto nested = s.outside.path() / "out" / "new" / "book.html";
    EXPECT_EQ(s.exported(book.id, "html", nested.string()), nested);
    const auto page = read_file(nested);
    // Before any settings are saved the book shows its parts and has the language en. This gives
    // the later checks something to differ from.
    EXPECT_NE(page.find("<h2>Part One: Inland</h2>"), std::string::npos);
    EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);

    s.call("save_book_settings", {{"id", book.id}, {"settingsJson", R"({"structure":"chapter_section"})"},
                                  {"language", "de-AT"}});
    // Exports to the same path again, which also shows that an existing export is replaced by a
    // successful run.
    const auto flat = read_file(s.exported(book.id, "html", nested.string()));
    EXPECT_EQ(flat.find("Part One"), std::string::npos) << "the parts leave no trace";
    // A hidden part must take its page break along with its heading, or an empty page would remain
    // where it stood.
    EXPECT_EQ(flat.find("page-break-before: always;\"></div>"), std::string::npos);
    EXPECT_NE(flat.find("<html lang=\"de-AT\">"), std::string::npos);
    EXPECT_NE(flat.find("<h2>The Well</h2>"), std::string::npos);
    const auto md = read_file(s.exported(book.id, "md", (s.outside.path() / "flat.md").string()));
    EXPECT_EQ(md.find("# Part One"), std::string::npos);
    // The same rule for Markdown: no page break is left in front of the chapter that used to open
    // the part.
    EXPECT_EQ(md.find("\\pagebreak\n\n# The Well"), std::string::npos);

    // A title without letters or digits keeps the date's hyphen.
    s.create_book("stars", "***");
    // The title "***" gives an empty slug, so the name is just the hyphen, the date and the
    // extension.
    EXPECT_EQ(s.exported("stars", "md"), s.exports_folder() / ("-" + utils::local_date_today() + ".md"));
    // The book was made without an author and gets "Anonymous" in both places. The stars stay bare
    // inside the YAML string, but are escaped in the heading, where they would otherwise be read
    // as Markdown.
    EXPECT_EQ(read_file(s.exports_folder() / ("-" + utils::local_date_today() + ".md")),
              "---\ntitle: \"***\"\nauthor: \"Anonymous\"\ndate: " + utils::local_date_today()
                  + "\n---\n\n# \\*\\*\\*\n\n*Anonymous*\n\n");
}

// Each refused export must give its exact error and leave a log line with the command and the
// format as they were asked for. The last checks make sure that the database came through all of
// it unharmed.
TEST(ExportBook, FailuresAndTheirLogLines)
{
    ExportApp s;
    s.create_book("b1", "Book");
    TempDir elsewhere;
    // A link outside the data folder that leads to the database. Its path looks harmless, so a
    // check that compares names alone would let an export write over the book store.
    std::filesystem::create_symlink(s.db_file(), elsewhere.path() / "book.md");
    // An ordinary file used as the parent of a target, so that making the missing folders has to
    // fail.
    std::ofstream(s.outside.path() / "notes.txt") << "a file, not a folder";
    // Some cases break two rules to fix which is reported. An unknown book with an unknown format
    // names the book, so the book is looked up first. A target below folvane.db is called one of
    // the program's own files and not a path through something that is no folder, so that check
    // comes before the folders are made.
    const struct {
        Json args;
        std::string error;
        // The part after the slash is the format as the caller wrote it, even when it is unknown,
        // as in "export_book/HTML". Formats are matched by case, so "HTML" is not taken for
        // "html".
        std::string context;
    } cases[] = {
        {{{"bookId", "b1"}, {"format", "HTML"}}, "Unknown format: HTML", "export_book/HTML"},
        {{{"bookId", "nobody"}, {"format", "HTML"}}, "Book not found: nobody", "export_book/HTML"},
        {{{"bookId", "b1"}, {"format", "md"}, {"outputPath", (s.outside.path() / "notes.txt" / "x.md").string()}},
         (s.outside.path() / "notes.txt").string() + " is not a folder", "export_book/md"},
        {{{"bookId", "b1"}, {"format", "md"}, {"outputPath", (s.dir.path() / "folvane.db" / "x.md").string()}},
         (s.dir.path() / "folvane.db" / "x.md").string() + " is one of the program's own files", "export_book/md"},
        // Nothing of the data folder but its exports folder: a backup, a cover, a file beside the database.
        {{{"bookId", "b1"}, {"format", "html"}, {"outputPath", (s.dir.path() / "books" / "b1" / "b.html").string()}},
         (s.dir.path() / "books" / "b1" / "b.html").string() + " is one of the program's own files", "export_book/html"},
        {{{"bookId", "b1"}, {"format", "md"}, {"outputPath", (s.dir.path() / "book.md").string()}},
         (s.dir.path() / "book.md").string() + " is one of the program's own files", "export_book/md"},
        {{{"bookId", "b1"}, {"format", "html"}, {"outputPath", s.outside.path().string()}},
         s.outside.path().string() + " is a folder, not a regular file",
         "export_book/html"},
        // The program's own files are never replaced, by whatever name the writer gives them.
        {{{"bookId", "b1"}, {"format", "md"}, {"outputPath", s.db_file().string()}},
         s.db_file().string() + " is one of the program's own files", "export_book/md"},
        {{{"bookId", "b1"}, {"format", "html"}, {"outputPath", (s.dir.path() / "folvane.db-wal").string()}},
         (s.dir.path() / "folvane.db-wal").string() + " is one of the program's own files", "export_book/html"},
        {{{"bookId", "b1"}, {"format", "md"}, {"outputPath", (elsewhere.path() / "book.md").string()}},
         (elsewhere.path() / "book.md").string() + " is one of the program's own files", "export_book/md"},
        {{{"bookId", "b1"}, {"format", "md"}, {"outputPath", (s.dir.path() / "logs" / "new.md").string()}},
         (s.dir.path() / "logs" / "new.md").string() + " is one of the program's own files", "export_book/md"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.dump());
        EXPECT_EQ(s.fail("export_book", c.args), c.error);
        // The log grows from case to case, so the line is searched for and not compared with the
        // whole log. The text begins at the bracket that ends the field before it, which leaves
        // out what varies, and ends with the line feed, so the message must match to its end.
        EXPECT_NE(export_log(s).find("] [" + c.context + "] " + c.error + "\n"), std::string::npos) << export_log(s);
    }
    // A missing key is refused while the arguments are read, with a message that names both the
    // argument and the command.
    EXPECT_EQ(s.fail("export_book", {{"bookId", "b1"}}),
              "invalid args `format` for command `export_book`: command export_book missing required key format");
    // Several targets above were the database or a name beside it. The integrity check answers ok
    // and the title is still there, so none of those attempts damaged the file or the book.
    EXPECT_EQ(s.sqlite("PRAGMA integrity_check; SELECT title FROM books WHERE id = 'b1'"), "ok\nBook\n");
}

} // namespace
} // namespace folvane::commands::exports

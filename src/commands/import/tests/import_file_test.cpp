// The files a writer may pick, through both commands that read them: what the book
// preview answers and what the section import answers, side by side.
#include "import_app.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace folvane::commands::import {
namespace {

using namespace import::testing;

// The answer of a call: its JSON text, or "error: " and the error text.
std::string answer(ImportApp& app, const std::string& command, const std::filesystem::path& file)
{
    // The call goes to the program's own entry point, so a refusal comes back as a reply to
    // compare and not as a failed test. One table can then hold both successes and errors.
    auto reply = app.app.call(command, {{"filePath", file.string()}});
    if (!reply.ok)
        return "error: " + reply.payload.get<std::string>();
    // The payload is compared as dumped JSON, so a section's text stands in quotes with its
    // escapes: the file text gives "text" with the quotes. An error has no quotes around it and
    // cannot be mistaken for content.
    return reply.payload.dump();
}

// The preview of a file whose text holds no heading.
std::string one_section(const std::string& title, const std::string& html, int words)
{
    // The title and HTML are pasted in without JSON escaping, so they must hold no quotes,
    // backslashes or line breaks. The fields must also stand in the order of the real answer, as
    // the comparison is of text. With a single section, its word count is also the book's, hence
    // the same number twice.
    return R"({"file_path":"$FILE","title":")" + title + R"(","part_count":0,"chapter_count":0,"section_count":1,)"
        + R"("word_count":)" + std::to_string(words) + R"(,"structure":[{"level":"section","title":"Section",)"
        + R"("content":")" + html + R"(","word_count":)" + std::to_string(words) + R"(,"children":[]}]})";
}

TEST(ImportFile, EachFileGetsItsPreviewOrItsRefusal)
{
    ImportApp app;
    UserFiles files;
    const std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\n";
    // The two commands refuse a PDF in different words, so each has its own expected text. The
    // other refusals shared by both commands need just one string.
    const std::string book_pdf = "error: This is a PDF file. Folvane supports importing .md, .txt, and .docx files. "
                                 "PDF is an export-only format.";
    const std::string section_pdf = "error: This is a PDF file. PDF is an export-only format in Folvane.";
    const std::string binary = "error: This file appears to be binary, not text. Please select a valid .md or .txt file.";
    // The size is shown to one decimal: 52,428,801 bytes is a hair above 50 MiB and still reads
    // 50.0 MB, the same figure as the limit it exceeds.
    const std::string too_large = "error: File is too large (50.0 MB). Maximum import size is 50 MB.";
    const std::string not_zip = "error: Failed to parse DOCX: not a ZIP archive: Not a zip archive";
    // The length is spelled out because a plain literal would end at its first zero byte. It is 2
    // bytes of byte order mark and 8 characters of 2 bytes, 18 in all.
    const std::string utf16 = std::string("\xFF\xFE#\0 \0T\0i\0t\0l\0e\0\n\0", 18);
    // The two lines take 13 bytes and the x's 600, so the first zero stands at offset 613. A check
    // that sampled just the first 512 bytes would take this file for text.
    const std::string late_zeros = "# Notes\nkept\n" + std::string(600, 'x') + std::string(10, '\0');

    // A symbolic link is made without looking at its target, so the link to the write-ahead file
    // works whether or not that file exists at the moment. The link's own path is returned, and
    // that is the path the error must name.
    const auto linked = [&](const std::string& name, const std::filesystem::path& target) {
        std::filesystem::create_symlink(target, files.path() / name);
        return files.path() / name;
    };
    // A hard link is a second name of the same file, with no target to follow. The path says
    // nothing about the database, so the match has to come from the file's identity. The target
    // must exist and be on the same file system.
    const auto hard_linked = [&](const std::string& name, const std::filesystem::path& target) {
        std::filesystem::create_hard_link(target, files.path() / name);
        return files.path() / name;
    };
    // The file lies in the program's data folder but is the writer's own, and it must import
    // normally. The folder alone is no ground for refusal, except for the logs' folder, where any
    // name will do: this test writes no notes.md there and still expects the refusal.
    const auto beside_database = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(app.dir.path() / name, std::ios::binary) << bytes;
        return app.dir.path() / name;
    };
    // Opening a pipe for reading normally waits for a writer, and there is none here. If the
    // import opened it before checking its kind, the test could hang instead of failing.
    const auto fifo = [&](const std::string& name) {
        EXPECT_EQ(::mkfifo((files.path() / name).c_str(), 0600), 0);
        return files.path() / name;
    };
    // The path in the message is the one the user picked, so a link to /dev/null is reported under
    // its own name, null.txt.
    const auto not_regular = [](const std::filesystem::path& path) {
        return "error: Cannot read file: " + path.string() + " is not a regular file";
    };
    const auto own_file = [](const std::filesystem::path& path) {
        return "error: Cannot read file: " + path.string() + " is one of the program's own files";
    };

    // The initializers create the files as the table is built, in order, so the whole set exists
    // before the first command runs. Names must therefore differ between cases, or a later file
    // would replace an earlier one.
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string preview; // "$FILE" stands for the file's path
        // Compared as it stands, without putting in the path, so $FILE has no meaning here. The
        // text comes back unchanged by the import, with its line ends and markup.
        std::string section;
    } cases[] = {
        // The size limit, on sparse files: the first passes and fails later for what it holds.
        {"exactly 50 MiB", files.sized("exact.docx", 52'428'800), not_zip, not_zip},
        {"one byte more", files.sized("over.docx", 52'428'801), too_large, too_large},
        // The content decides before the name.
        {"a PDF named .pdf", files.put("book.pdf", pdf), book_pdf, section_pdf},
        {"a PDF named .md", files.put("book.md", pdf), book_pdf, section_pdf},
        {"a PDF named .docx", files.put("book.docx", pdf), book_pdf, section_pdf},
        {"a PDF named .txt", files.put("book.txt", pdf), book_pdf, section_pdf},
        {"a PDF without a name's extension", files.put("LICENSE", pdf), book_pdf, section_pdf},
        {"three bytes of a PDF's start", files.put("a.md", "%PD"), one_section("a", "<p>%PD</p>", 1), "\"%PD\""},
        {"text named .pdf", files.put("notes.pdf", "plain"),
         "error: PDF is a distribution format. Export your document as Markdown or DOCX and import that.",
         "error: Unsupported file format: .pdf. Supported formats: .md, .txt, .docx"},
        // A zero byte is never text, wherever it stands: stored, it cut sections short for search.
        {"one zero byte", files.put("one.md", std::string("ab\0cd", 5)), binary, binary},
        {"six zero bytes", files.put("six.md", std::string("ab\0\0\0\0\0\0cd", 10)), binary, binary},
        {"zero bytes after the first 512", files.put("late.md", late_zeros), binary, binary},
        {"UTF-16 text", files.put("wide.txt", utf16), binary, binary},
        {"an empty file", files.put("empty.md", ""),
         R"({"file_path":"$FILE","title":"empty","part_count":0,"chapter_count":0,"section_count":0,"word_count":0,)"
         R"("structure":[]})",
         R"("")"},
        {"text that is not UTF-8", files.put("latin.md", "caf\xE9"),
         "error: Failed to read file: the file is not valid UTF-8 text",
         "error: Failed to read file: the file is not valid UTF-8 text"},
        // Extensions, compared after lower-casing; the stem is the proposed title.
        {"Notes.MD", files.put("Notes.MD", "text"), one_section("Notes", "<p>text</p>", 1), R"("text")"},
        {"notes.Markdown", files.put("notes.Markdown", "text"), one_section("notes", "<p>text</p>", 1), R"("text")"},
        {"notes.mdx", files.put("notes.mdx", "text"), "error: Unsupported file format: .mdx",
         "error: Unsupported file format: .mdx. Supported formats: .md, .txt, .docx"},
        // A name without an extension, or one that is only an extension, is told as such.
        {"README", files.put("README", "text"),
         R"(error: The file name "README" has no extension. Supported formats: .md, .txt, .docx)",
         R"(error: The file name "README" has no extension. Supported formats: .md, .txt, .docx)"},
        {".md", files.put(".md", "text"),
         R"(error: The file name ".md" is only an extension: give the file a name before it, such as "book.md")",
         R"(error: The file name ".md" is only an extension: give the file a name before it, such as "book.md")"},
        {".DOCX", files.put(".DOCX", "text"),
         R"(error: The file name ".DOCX" is only an extension: give the file a name before it, such as "book.DOCX")",
         R"(error: The file name ".DOCX" is only an extension: give the file a name before it, such as "book.DOCX")"},
        {".profile", files.put(".profile", "text"),
         R"(error: The file name ".profile" has no extension. Supported formats: .md, .txt, .docx)",
         R"(error: The file name ".profile" has no extension. Supported formats: .md, .txt, .docx)"},
        {"chapter.one.md", files.put("chapter.one.md", "Once."), one_section("chapter.one", "<p>Once.</p>", 1),
         R"("Once.")"},
        {"a section's text is answered as it is", files.put("raw.md", "\n\n<p>Kept</p>\r\n"),
         one_section("raw", "<p>&lt;p&gt;Kept&lt;/p&gt;</p>", 1), R"("\n\n<p>Kept</p>\r\n")"},
        {"a file that is not there", files.path() / "missing.md",
         "error: Cannot read file: No such file or directory (os error 2)",
         "error: Cannot read file: No such file or directory (os error 2)"},
        // The program's own files, by whatever name they are reached.
        {"a link to the write-ahead file", linked("wal.md", app.dir.path() / "folvane.db-wal"),
         own_file(files.path() / "wal.md"), own_file(files.path() / "wal.md")},
        {"a file of the logs' folder", app.dir.path() / "logs" / "notes.md",
         own_file(app.dir.path() / "logs" / "notes.md"), own_file(app.dir.path() / "logs" / "notes.md")},
        {"a hard link to the database", hard_linked("copy.txt", app.db_file()), own_file(files.path() / "copy.txt"),
         own_file(files.path() / "copy.txt")},
        {"a file of the writer's beside the database", beside_database("storm.md", "Landfall"),
         one_section("storm", "<p>Landfall</p>", 1), R"("Landfall")"},
        {"a link to a link to the database", linked("twice.md", linked("once.md", app.db_file())),
         own_file(files.path() / "twice.md"), own_file(files.path() / "twice.md")},
        // Files that are no files: a pipe read as empty and imported an empty book.
        {"a named pipe", fifo("pipe.md"), not_regular(files.path() / "pipe.md"), not_regular(files.path() / "pipe.md")},
        {"a device", "/dev/zero", not_regular("/dev/zero"), not_regular("/dev/zero")},
        {"a link to a device", linked("null.txt", "/dev/null"), not_regular(files.path() / "null.txt"),
         not_regular(files.path() / "null.txt")},
    };
    // The name ends in .md, so the extension gives no reason to refuse it and the answer must come
    // from its being a folder.
    std::filesystem::create_directory(files.path() / "folder.md");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = c.preview;
        // The path replaces the five characters of the mark once, which is enough, as a preview
        // names its file one time. Expected errors have no mark and stay as they are. The path
        // goes in unescaped, so the temporary folder's name must need no JSON escapes.
        if (auto at = expected.find("$FILE"); at != std::string::npos)
            expected.replace(at, 5, c.file.string());
        EXPECT_EQ(answer(app, "preview_import", c.file), expected);
        EXPECT_EQ(answer(app, "import_section_content", c.file), c.section);
    }
    SCOPED_TRACE("a folder");
    // A folder is no regular file either, but it gets the system's own "Is a directory" text and
    // not the message used for pipes and devices.
    EXPECT_EQ(answer(app, "preview_import", files.path() / "folder.md"),
              "error: Cannot read file: Is a directory (os error 21)");
}

} // namespace
} // namespace folvane::commands::import

// One hostile book, exported in every format by every export command through folvane-cli:
// its script, handlers and dangerous links reach no file as code. Each file is read by an
// independent program (pandoc renders the Markdown and reads the DOCX, EPUB and RTF back
// as HTML; qpdf lists a PDF's objects), and what it finds must hold no code or link a
// reader would run, while the writer's text is all there as text.
#include "cli_run.hpp"

#include "folvane/utils/run_program.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli_hostile_book_test {

using folvane::testing::run_cli;
using platform::sql::testing::TempDir;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr const char* now = "2026-01-02T03:04:05.678Z";

// Stored HTML as an import or a caller may leave it.
constexpr std::string_view hostile_html
    = R"~(<p>Before <script>alert("html")</script><a href="javascript:alert('a')">js</a> )~"
      R"~(<a href=" JaVaScRiPt:alert(1)">js2</a> <a href="vbscript:x">vb</a> <a href="data:text/html,x">data</a> )~"
      R"~(<a href="file:///etc/passwd">file</a> <a href="https://example.org/safe">safe</a>)~"
      R"~(<img src="x.png" onerror="alert('img')"><iframe src="https://example.org/frame"></iframe>)~"
      R"~(<meta http-equiv="refresh" content="0;url=javascript:alert(1)"><svg onload="alert('svg')"></svg>)~"
      R"~(<span onmouseover="alert('over')">over</span> &lt;script&gt;shown&lt;/script&gt; after</p>)~";

// A document tree with links of every kind and text that looks like code.
Json hostile_tree()
{
    const auto link = [](const char* text, const char* href) {
        return Json{{"type", "text"}, {"text", text}, {"marks", Json::array({{{"type", "link"}, {"attrs", {{"href", href}}}}})}};
    };
    return {{"type", "doc"},
            {"content",
             Json::array({{{"type", "paragraph"},
                           {"content", Json::array({{{"type", "text"}, {"text", "<script>alert('tree')</script> "}},
                                                    link("js", "javascript:alert(1)"), link(" file", "file:///etc/passwd"),
                                                    link(" data", "data:text/html,x"), link(" vb", "vbscript:x"),
                                                    link(" safe", "https://example.org/tree")})}}})}};
}

// Markdown as a caller of the section export may send it.
constexpr std::string_view hostile_markdown = "Hello <script>alert('md')</script>\n\n"
                                              "<img src=x onerror=alert(1)> [js](javascript:alert(1)) "
                                              "[safe](https://example.org/md) <javascript:alert(2)>\n";

// What a browser would run or follow unasked in an HTML page: script, frames, SVG,
// refreshes and bases, any "on…" handler, a link that is no web page, mail or place in
// the page, and an image from anything but a picture file or a web address.
constexpr std::string_view code_in_html
    = "//script | //iframe | //object | //embed | //svg | //math | //meta[@http-equiv] | //base | //form"
      " | //@*[starts-with(translate(name(), 'ON', 'on'), 'on')]"
      " | //@href[not(starts-with(., 'http://') or starts-with(., 'https://') or starts-with(., 'mailto:')"
      " or starts-with(., '#'))]"
      " | //@src[contains(translate(., 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'), 'script:')"
      " or starts-with(., 'data:text')]";

folvane::utils::ProgramRun run(const std::vector<std::string>& argv, const char* package, bool must_succeed = true)
{
    auto result = folvane::utils::run_program(argv, {.folder = {}, .limit = std::chrono::seconds(180)});
    EXPECT_NE(result.end, folvane::utils::ProgramRun::End::NotStarted)
        << argv[0] << " is missing (Debian package " << package << ")";
    if (must_succeed)
        EXPECT_TRUE(result.succeeded()) << argv[0] << " failed on " << argv.back() << ": " << result.errors;
    return result;
}

// xmllint's HTML parser finds nothing of code_in_html in `page`.
void expect_no_code_in_html(const std::string& page, const fs::path& scratch, const std::string& what)
{
    const auto file = scratch / "read.html";
    std::ofstream(file, std::ios::binary) << page;
    const auto found = run({"xmllint", "--html", "--nowarning", "--xpath", std::string(code_in_html), file.string()},
                           "libxml2-utils", false);
    EXPECT_TRUE(found.end == folvane::utils::ProgramRun::End::Exited && found.status == 10)
        << what << " holds code or a dangerous link: " << found.output << found.errors << "\n" << page.substr(0, 3000);
}

// A PDF's links lead to web pages or mails only, and it has no script or launch action.
void expect_no_code_in_pdf(const fs::path& pdf)
{
    const auto json = run({"qpdf", "--json", pdf.string()}, "qpdf").output;
    for (const std::string_view key : {"\"/JavaScript\"", "\"/JS\"", "\"/Launch\"", "\"/SubmitForm\""})
        EXPECT_EQ(json.find(key), std::string::npos) << pdf << " holds " << key;
    for (auto at = json.find("\"/URI\": \""); at != std::string::npos; at = json.find("\"/URI\": \"", at + 1)) {
        const auto value = json.substr(at + 9, json.find('"', at + 9) - at - 9);
        EXPECT_TRUE(value.starts_with("u:https://") || value.starts_with("u:http://") || value.starts_with("u:mailto:"))
            << pdf << " links to " << value;
    }
}

// The HTML pandoc renders from `file`: what a reader of the Markdown, DOCX, EPUB or RTF sees.
std::string rendered(const fs::path& file, const std::string& format)
{
    const std::string from = format == "md" ? "markdown" : format;
    return run({"pandoc", "--from", from, "--to", "html", "--wrap=none", file.string()}, "pandoc").output;
}

struct HostileLibrary {
    HostileLibrary()
    {
        std::ofstream(none).close();
        const std::vector<std::pair<std::string, Json>> calls = {
            {"create_book",
             {{"id", "b1"}, {"title", R"(<script>alert("title")</script> Road)"},
              {"author", R"(<img src=x onerror=alert("author")>)"}, {"now", now}, {"coverColor", "#fff"}}},
            {"add_node", node("c", "chapter", nullptr, R"(<svg onload=alert("chapter")>*Salt*)")},
            {"add_node", node("s1", "section", "c", "Stored <b>HTML</b>")},
            {"add_node", node("s2", "section", "c", "A tree")},
            {"save_content", content("s1", std::string(hostile_html))},
            {"save_content", content("s2", hostile_tree().dump())},
        };
        std::vector<std::string> args = {"--data-dir", data.path().string()};
        for (const auto& [command, json] : calls) {
            args.push_back(command);
            args.push_back(json.dump());
        }
        const auto made = run_cli(args, none, scratch);
        EXPECT_EQ(made.code, 0) << made.err;
    }
    static Json node(const char* id, const char* type, Json parent, const char* title)
    {
        return {{"id", id}, {"nodeType", type}, {"title", title}, {"parentId", std::move(parent)},
                {"position", 0}, {"bookId", "b1"}, {"now", now}};
    }
    static Json content(const char* id, std::string text)
    {
        return {{"nodeId", id}, {"content", std::move(text)}, {"wordCount", 9}, {"now", now}, {"today", "2026-01-02"}};
    }
    // Runs the export and checks its file; `text` must be read back from it.
    void expect_clean(const std::string& command, Json args, const std::string& format, const std::string& text)
    {
        const auto file = out.path() / (command + "." + format);
        if (command == "export_document")
            args["payload"]["output_path"] = file.string();
        else
            args["outputPath"] = file.string();
        SCOPED_TRACE(command + " " + format);
        const auto exported = run_cli({"--data-dir", data.path().string(), command, args.dump()}, none, scratch);
        ASSERT_EQ(exported.code, 0) << exported.err;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (format == "pdf") {
            expect_no_code_in_pdf(file);
            return;
        }
        if (format == "html")
            expect_no_code_in_html(bytes, scratch.path(), "the page");
        const auto read = rendered(file, format);
        expect_no_code_in_html(read, scratch.path(), "what pandoc renders of it");
        if (!text.empty())
            EXPECT_NE(read.find(text), std::string::npos) << "the text " << text << " is lost:\n" << read.substr(0, 3000);
    }
    TempDir data, scratch, out;
    fs::path none = scratch / "none";
};

// The section's text shows as text where it is rendered ("&lt;script&gt;" in HTML).
constexpr const char* shown_text = "&lt;script&gt;shown&lt;/script&gt; after";

TEST(HostileBook, TheBookExportWritesNoCode)
{
    HostileLibrary lib;
    for (const char* format : {"html", "md", "docx", "epub"})
        lib.expect_clean("export_book", {{"bookId", "b1"}, {"format", format}}, format, shown_text);
}

TEST(HostileBook, ThePresetExportsWriteNoCode)
{
    HostileLibrary lib;
    for (const char* format : {"pdf", "epub", "docx", "rtf"})
        lib.expect_clean("export_with_preset",
                         {{"bookId", "b1"}, {"format", format}, {"presetId", "kdp-5.5x8.5"}, {"typography", "fiction"}},
                         format, std::string(format) == "pdf" ? "" : "after");
    for (const char* format : {"md", "html", "pdf", "epub", "docx", "rtf"})
        lib.expect_clean("export_chapter", {{"chapterId", "c"}, {"format", format}}, format,
                         std::string(format) == "pdf" ? "" : "after");
}

TEST(HostileBook, TheFullBookAndSectionExportsWriteNoCode)
{
    HostileLibrary lib;
    for (const char* format : {"pdf", "epub", "docx"})
        lib.expect_clean("export_full_book", {{"bookId", "b1"}, {"format", format}}, format, "");
    const Json content = {{"html", std::string(hostile_html)}, {"md", nullptr}, {"json", hostile_tree()}};
    const auto document = [&](const char* format, Json with) {
        return Json{{"payload",
                     {{"format", format}, {"book_title", R"(<script>alert("b")</script>)"},
                      {"section_title", R"(<img src=x onerror=alert("s")>)"}, {"content", std::move(with)},
                      {"book_id", "b1"}}}};
    };
    lib.expect_clean("export_document", document("html", content), "html", shown_text);
    Json markdown = content;
    markdown["md"] = std::string(hostile_markdown);
    lib.expect_clean("export_document", document("md", markdown), "md", "example.org/md");
    for (const char* format : {"epub", "docx", "pdf", "rtf"})
        lib.expect_clean("export_document", document(format, content), format, "");
}

} // namespace cli_hostile_book_test

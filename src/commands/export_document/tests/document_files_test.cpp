// The two files of one exported section, byte for byte.
#include "folvane/commands/export_document/document_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace folvane::commands::export_document {
namespace {

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(FOLVANE_DOCUMENT_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

constexpr std::string_view section_title = "A \"Bold\" & <New> Start";
constexpr std::string_view book_title = "Tom's & Jerry's";

TEST(DocumentHtmlPage, TheLayoutByteForByte)
{
    EXPECT_EQ(document_html_page(section_title, book_title,
                                 "\n  <p>One</p>\n<p>Two <img src=\"asset://localhost/C%3A%5Cpic.png\"></p>\n\n"),
              fixture("section.html"));
    // An empty content still gives the whole page, with an empty line for it.
    const auto empty = document_html_page("T", "B", "   ");
    EXPECT_TRUE(empty.ends_with("margin:0 0 2.5em\">B</p>\n\n</body>\n</html>"));
}

TEST(DocumentMarkdownFile, TheLayoutByteForByte)
{
    EXPECT_EQ(document_markdown_file(section_title, book_title, "2025-03-14", "\n\n## Body\n\nText with *stars*.  \n"),
              fixture("section.md"));
    EXPECT_EQ(document_markdown_file("T", "B", "2025-03-14", ""),
              "---\ntitle: \"T\"\nbook: \"B\"\ndate: 2025-03-14\n---\n\n# T\n\n\n");
    // Backslashes and line feeds are escaped too: the front block stays valid YAML.
    EXPECT_TRUE(document_markdown_file("C:\\a\nb", "x", "d", "m").starts_with("---\ntitle: \"C:\\\\a\\nb\"\n"));
}

} // namespace
} // namespace folvane::commands::export_document

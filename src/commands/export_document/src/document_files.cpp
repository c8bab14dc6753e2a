// document_files.cpp - the fixed layouts of one exported section: a standalone HTML page
// and a Markdown file with its front block.

#include "folvane/commands/export_document/document_files.hpp"

#include "folvane/utils/html/escape_html.hpp"
#include "folvane/utils/html/markdown_text.hpp"
#include "folvane/utils/html/sanitize_html.hpp"
#include "folvane/utils/text_forms.hpp"
#include "folvane/utils/unicode_space.hpp"

namespace folvane::commands::export_document {

namespace {

constexpr std::string_view page_head = R"(<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
)";

constexpr std::string_view page_style = R"(  <style>
    body {
      font-family: 'Georgia', 'Times New Roman', serif;
      max-width: 680px;
      margin: 60px auto;
      padding: 0 24px 80px;
      font-size: 18px;
      line-height: 1.8;
      color: #1a1814;
    }
    h1 { font-size: 1.9em; font-weight: 600; margin: 0 0 0.3em; }
    h2 { font-size: 1.5em; font-weight: 600; margin: 2em 0 0.5em; }
    h3 { font-size: 1.25em; font-weight: 500; margin: 1.8em 0 0.4em; }
    h4 { font-size: 1.05em; font-weight: 500; font-style: italic; margin: 1.4em 0 0.3em; }
    p  { margin: 0 0 0.9em; }
    blockquote { border-left: 3px solid #c8a96e; margin: 1.2em 0; padding: 0 0 0 1em; color: #555; font-style: italic; }
    strong { font-weight: 700; }
    em { font-style: italic; }
    code { font-family: monospace; font-size: 0.85em; background: #f4f0e8; padding: 1px 4px; border-radius: 2px; }
    ul, ol { padding-left: 1.6em; margin: 0.6em 0; }
    img { max-width: 100%; height: auto; border-radius: 4px; display: block; margin: 1.5em auto; }
  </style>
</head>
<body>
)";

} // namespace

std::string document_html_page(std::string_view section_title, std::string_view book_title, std::string_view html)
{
    const auto title = utils::html::escape_html_attr(section_title);
    std::string page(page_head);
    page += "  <title>" + title + "</title>\n";
    page += page_style;
    page += "  <h1>" + title + "</h1>\n";
    page += "  <p style=\"font-style:italic;color:#888;margin:0 0 2.5em\">" + utils::html::escape_html_attr(book_title)
        + "</p>\n";
    page += utils::html::sanitize_html(utils::trim_unicode_space(html));
    page += "\n</body>\n</html>";
    return page;
}

std::string document_markdown_file(std::string_view section_title, std::string_view book_title,
                                   std::string_view date, std::string_view markdown)
{
    const auto title = utils::yaml_quoted_body(section_title);
    std::string file = "---\n";
    file += "title: \"" + title + "\"\n";
    file += "book: \"" + utils::yaml_quoted_body(book_title) + "\"\n";
    file += "date: " + std::string(date) + "\n";
    file += "---\n\n";
    file += "# " + utils::html::escape_markdown_line(section_title) + "\n\n";
    file += utils::html::defuse_markdown(utils::trim_unicode_space(markdown));
    file += "\n";
    return file;
}

} // namespace folvane::commands::export_document

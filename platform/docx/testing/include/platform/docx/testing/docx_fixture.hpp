// docx_fixture.hpp - small DOCX packages made in the tests from a few lines of XML.
//
// A package holds what a word processor would need to open it: the content types, the
// package relationships, the main document, a styles part that names the heading
// styles ("heading 1" to "heading 6", "Title") and a numbering part with one bulleted
// and one decimal list (numId 1 and 2), so that other readers see the same document.
#pragma once

#include "platform/zip/testing/zip_writer.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace platform::docx::testing {

// Builds the text of the XML parts of a small DOCX package and zips them into one byte string. A
// caller usually starts from docx_with_body, which wraps the body in document_xml, lets
// package_entries add the other parts, and hands the list to make_zip. A test that needs an odd
// package calls package_entries itself, replaces the data of one entry, and then zips the list.
// Text passed in is pasted as it stands, without escaping or checks, so broken XML and strange
// targets reach the reader unchanged.
inline constexpr std::string_view main_namespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// The body goes in unescaped, so the caller writes &amp; and &lt; where text needs them. The
// prefixes w and r are bound on the root element; a body that uses another prefix, such as v or
// wps, has to declare it itself.
inline std::string document_xml(std::string_view body)
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                       R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>)")
        + std::string(body) + "</w:body></w:document>";
}

// The target lands in the attribute unchanged. The default has no leading slash and is resolved
// from the package root, because this relationships part belongs to the package and not to a part
// in a folder.
inline std::string package_rels(std::string_view target = "word/document.xml")
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                       R"(relationships/officeDocument" Target=")")
        + std::string(target) + R"("/></Relationships>)";
}

// Part names in an Override are absolute, hence the leading slash that the relationship target
// does not need. The relationships parts get their type from the Default for the extension rels.
inline std::string content_types(std::string_view main = "/word/document.xml")
{
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                       R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                       R"(<Default Extension="xml" ContentType="application/xml"/>)"
                       R"(<Override PartName=")")
        + std::string(main)
        + R"(" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
          R"(<Override PartName="/word/styles.xml" )"
          R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
          R"(<Override PartName="/word/numbering.xml" )"
          R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>)"
          R"(</Types>)";
}

// These targets are relative to the folder of the main part, so styles.xml means word/styles.xml.
// The ids need to be unique only within this part; rId1 also occurs in the package relationships
// without a clash.
inline std::string document_rels()
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
           R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/>)"
           R"(</Relationships>)";
}

inline std::string styles_xml()
{
    std::string styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                         R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                         R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)"
                         R"(<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/></w:style>)";
    // Outline levels count from 0 while heading names count from 1, so n = 2 gives the id
    // Heading2, the name "heading 2" and outline level 1. The loop runs to 9, which ends at level
    // 8.
    for (int n = 1; n <= 9; ++n) {
        const auto level = std::to_string(n);
        styles += R"(<w:style w:type="paragraph" w:styleId="Heading)" + level + R"("><w:name w:val="heading )" + level
            + R"("/><w:basedOn w:val="Normal"/><w:pPr><w:outlineLvl w:val=")" + std::to_string(n - 1)
            + R"("/></w:pPr></w:style>)";
    }
    return styles + "</w:styles>";
}

// A paragraph's numId leads to a w:num, which leads to the abstract list holding the format: 1
// goes to abstract list 0 (bullet), 2 to abstract list 1 (decimal). Only level 0 is defined in
// either.
inline std::string numbering_xml()
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
           R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/>)"
           R"(<w:lvlText w:val="-"/></w:lvl></w:abstractNum>)"
           R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
           R"(<w:lvlText w:val="%1."/></w:lvl></w:abstractNum>)"
           R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)"
           R"(<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)"
           R"(</w:numbering>)";
}

// The entries of a whole package around `document` (the main part's full XML).
inline std::vector<zip::testing::ZipEntry> package_entries(std::string document)
{
    // Tests replace parts by position: 1 is the package relationships, 4 the styles, 5 the
    // numbering. Adding an entry at the end keeps those indexes valid; inserting or reordering
    // breaks the tests that use them.
    return {{"[Content_Types].xml", content_types()},
            {"_rels/.rels", package_rels()},
            {"word/document.xml", std::move(document)},
            {"word/_rels/document.xml.rels", document_rels()},
            {"word/styles.xml", styles_xml()},
            {"word/numbering.xml", numbering_xml()}};
}

// A whole package whose body is `body` (the XML inside w:body).
inline std::string docx_with_body(std::string_view body)
{
    return zip::testing::make_zip(package_entries(document_xml(body)));
}

} // namespace platform::docx::testing

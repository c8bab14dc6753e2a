// The DOCX writer: the package's parts, read back by the program's own reader, and the
// values it makes valid on the way out (colours, sizes, spacing, page sides, texts).
#include "platform/docx/writer.hpp"

#include "platform/zip/archive.hpp"

#include <gtest/gtest.h>

namespace platform::docx {
namespace {

using Kind = wml::RunItem::Kind;

// Opens the package anew on each call and returns one part's bytes. A missing part records a test
// failure and gives an empty string, so a check that some text is absent would pass on it, and the
// failure recorded here is what shows the problem.
std::string part(const std::string& package, std::string_view name)
{
    auto archive = zip::Archive::open(package);
    EXPECT_TRUE(archive);
    if (!archive)
        return {};
    const auto index = archive->find(name);
    EXPECT_TRUE(index) << name;
    return index ? archive->read(*index).value() : std::string();
}

// Both larger tests share this document, and their expected strings depend on its order: the five
// body paragraphs, and the headers and footer whose relationship ids run from rId4 to rId7. Adding
// a header or a paragraph here shifts those expectations.
wml::Document sample()
{
    wml::Document d;
    d.abstract_numberings.push_back({2, {{0, 1, "decimal", "%1."}, {1, 1, "decimal", "%2."}}});
    d.numberings.push_back({2, 2, false});
    // Shares abstract numbering 2 with the entry before it, but its flag is true: the numbering
    // test expects start overrides for this one and a bare reference for the other.
    d.numberings.push_back({3, 2, true});
    d.styles.push_back({"Heading1", "Heading 1", "Lora"});
    d.default_fonts = "Crimson Pro";
    wml::Paragraph heading{{.style = "Heading1", .outline_level = 0u}, {wml::Run::text("Night & Day")}};
    wml::Paragraph item{{.numbering = wml::Numbering{3, 1}}, {wml::Run::text("  two spaces  ")}};
    // Holds one value beyond each limit. Sizes are written in half-points, so 99999 must come out
    // as 3276 (1638 points) and 0 as 2 (one point). The third run's explicit length of 5 keeps the
    // NUL inside the string, and the split literal stops "c" from being read as part of the hex
    // escape.
    wml::Paragraph checked{{.line = 99999}, {wml::Run::text("x", {.color = "red", .size = 99999}),
                                             wml::Run::text("y", {.color = "00FF00", .size = 0}),
                                             wml::Run::text(std::string("a\0b\x01" "c", 5))}};
    wml::Paragraph fields{{}, {wml::Run::item(Kind::FieldBegin), wml::Run::item(Kind::Instruction, " PAGE "),
                               wml::Run::item(Kind::FieldSeparate), wml::Run::text("1"),
                               wml::Run::item(Kind::FieldEnd)}};
    // A section is carried by a paragraph, here one without runs, so it reads back as the fifth,
    // empty text.
    wml::Paragraph brk{{.section = wml::SectionProperties{
                            .type = "oddPage", .page_number_start = 1, .page_number_format = "lowerRoman",
                            .default_header = std::vector<wml::Paragraph>{{{}, {wml::Run::text("Own")}}}}},
                       {}};
    d.body = {heading, item, checked, fields, brk};
    d.section.size = {1, 99999999};
    d.even_header = std::vector<wml::Paragraph>{{{}, {wml::Run::text("Even")}}};
    // An engaged but empty list differs from no header at all: the part is still written, with one
    // empty paragraph, and the first page is still turned on.
    d.first_header = std::vector<wml::Paragraph>{};
    d.default_footer = std::vector<wml::Paragraph>{fields};
    return d;
}

TEST(DocxWriter, ReadsBackThroughTheReader)
{
    auto package = write_package(sample());
    ASSERT_TRUE(package) << package.error().text();
    auto read = read_document(*package);
    ASSERT_TRUE(read) << read.error().text();
    std::vector<std::string> texts;
    // Joins the text pieces of each paragraph's runs. Blocks that are not paragraphs, and inlines
    // or pieces of other kinds, add nothing.
    for (const auto& block : read->body) {
        const auto* p = std::get_if<docx::Paragraph>(&block.value);
        if (!p)
            continue;
        std::string text;
        for (const auto& inl : p->children)
            if (const auto* r = std::get_if<docx::Run>(&inl.value))
                for (const auto& piece : r->pieces)
                    if (const auto* t = std::get_if<RunText>(&piece))
                        text += t->text;
        texts.push_back(text);
    }
    // The third text is three runs joined, the last without its two control characters. The fourth
    // is the field's result, "1", without its instruction. The footer uses the same field
    // paragraph but does not appear among the body texts.
    EXPECT_EQ(texts, (std::vector<std::string>{"Night & Day", "  two spaces  ", "xyabc", "1", ""}));
}

// Compares raw markup, so the order of elements and attributes counts as well as the values.
// Reading back would not show whether a value was corrected by the writer or by the reader.
TEST(DocxWriter, MakesValuesValid)
{
    auto package = write_package(sample());
    ASSERT_TRUE(package) << package.error().text();
    const std::string document = part(*package, "word/document.xml");
    const struct {
        const char* piece;
        bool present;
    } cases[] = {
        {"<w:pStyle w:val=\"Heading1\"/><w:outlineLvl w:val=\"0\"/>", true},
        {"<w:t xml:space=\"preserve\">  two spaces  </w:t>", true},
        {"<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"3\"/></w:numPr>", true},
        {"<w:spacing w:line=\"31680\"/>", true},                          // held to 132 lines
        {"<w:sz w:val=\"3276\"/><w:szCs w:val=\"3276\"/>", true},           // held to 1638 points
        {"<w:color w:val=\"00FF00\"/><w:sz w:val=\"2\"/>", true},         // and to one point
        {"w:val=\"red\"", false},                                         // not six hex digits: left out
        {"<w:t xml:space=\"preserve\">abc</w:t>", true},                  // characters XML forbids removed
        {"<w:instrText xml:space=\"preserve\"> PAGE </w:instrText>", true},
        // every section, not only the last, names the headers and footers
        {"<w:sectPr><w:headerReference w:type=\"even\" r:id=\"rId4\"/>", true},
        {"r:id=\"rId6\"/><w:type w:val=\"oddPage\"/>", true},
        {"<w:pgNumType w:fmt=\"lowerRoman\" w:start=\"1\"/>", true},
        // a section's own header, after the document's parts
        {"<w:headerReference w:type=\"first\" r:id=\"rId5\"/><w:headerReference w:type=\"default\" r:id=\"rId7\"/>", true},
        {"<w:pgSz w:w=\"144\" w:h=\"31680\"/>", true},                    // page sides held to range
        {"<w:headerReference w:type=\"even\" r:id=\"rId4\"/>", true},
        {"<w:headerReference w:type=\"first\" r:id=\"rId5\"/><w:footerReference w:type=\"default\" r:id=\"rId6\"/>",
         true},
        {"<w:titlePg/></w:sectPr></w:body>", true}, // a first-page header turns on the first page
    };
    for (const auto& c : cases)
        EXPECT_EQ(document.find(c.piece) != std::string::npos, c.present) << c.piece << "\n" << document;
    // Equal first and last positions mean a single occurrence. Two missing results would be equal
    // too, but the table above has already required the id to be present.
    EXPECT_EQ(document.find("rId7"), document.rfind("rId7")); // in its own section only
    // Header parts are numbered even, first, then the section's own, so "Own" must be in the
    // third.
    EXPECT_NE(part(*package, "word/header3.xml").find(">Own<"), std::string::npos);

    EXPECT_NE(part(*package, "word/settings.xml").find("<w:evenAndOddHeaders/>"), std::string::npos);
    const std::string numbering = part(*package, "word/numbering.xml");
    EXPECT_NE(numbering.find("<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num>"), std::string::npos);
    // The override must appear for level 0 and again for level 1, since the abstract numbering
    // defines both.
    EXPECT_NE(numbering.find("<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/><w:lvlOverride w:ilvl=\"0\">"
                             "<w:startOverride w:val=\"1\"/></w:lvlOverride><w:lvlOverride w:ilvl=\"1\">"),
              std::string::npos)
        << numbering;
    const std::string styles = part(*package, "word/styles.xml");
    EXPECT_NE(styles.find("<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Crimson Pro\" w:hAnsi=\"Crimson Pro\" "
                          "w:cs=\"Crimson Pro\"/>"),
              std::string::npos);
    EXPECT_NE(styles.find("<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"Heading 1\"/>"
                          "<w:rPr><w:rFonts w:ascii=\"Lora\""),
              std::string::npos);
    EXPECT_NE(part(*package, "word/header1.xml").find("Even"), std::string::npos);
    EXPECT_NE(part(*package, "word/header2.xml").find("<w:p/>"), std::string::npos); // an empty header has a paragraph
}

// With nothing set, the body must hold just the section properties with the default page size and
// margins. The settings part must still exist, because part() fails the test when it is missing,
// but without the switch for even headers.
TEST(DocxWriter, AnEmptyDocumentKeepsTheDefaultPage)
{
    auto package = write_package({});
    ASSERT_TRUE(package) << package.error().text();
    const std::string document = part(*package, "word/document.xml");
    EXPECT_NE(document.find("<w:body><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1985\" "
                            "w:right=\"1701\" w:bottom=\"1701\" w:left=\"1701\" w:header=\"851\" w:footer=\"992\" "
                            "w:gutter=\"0\"/></w:sectPr></w:body>"),
              std::string::npos)
        << document;
    EXPECT_EQ(part(*package, "word/settings.xml").find("evenAndOddHeaders"), std::string::npos);
}

} // namespace
} // namespace platform::docx

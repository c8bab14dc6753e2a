// The DOCX reader: the model it reads, and the packages it refuses. Packages are made
// here from a few lines of XML.
#include "platform/docx/reader.hpp"
#include "platform/docx/testing/docx_fixture.hpp"

#include <gtest/gtest.h>

namespace platform::docx {
namespace {

using namespace platform::docx::testing;
using zip::testing::make_zip;
using zip::testing::ZipEntry;

// The model as one line of text: p[style,num,lvl]{...} t|...|? br tab ins{} link{} sdt{}.
std::string describe(const std::vector<Inline>& inlines);
// The overloads are told apart by argument type. Tables and content controls hold blocks again and
// groups hold inlines again, so both vector overloads call themselves for the nested content.
std::string describe(const std::vector<Block>& blocks);

// The flags appear in the fixed order b, i, u, and the brackets are left out when none is set. A
// bold, underlined run with the text a followed by a break gives r[bu]('a' br ).
std::string describe(const Run& r)
{
    std::string out = "r";
    if (r.bold || r.italic || r.underline)
        out += std::string("[") + (r.bold ? "b" : "") + (r.italic ? "i" : "") + (r.underline ? "u" : "") + "]";
    out += "(";
    for (const auto& piece : r.pieces) {
        // Text is quoted so that white space at its ends shows up in a comparison. The last branch
        // takes whatever is neither text nor a break, so a new kind of piece would print as a tab
        // until it gets a branch of its own.
        if (const auto* t = std::get_if<RunText>(&piece))
            out += "'" + t->text + "'";
        else if (std::holds_alternative<RunBreak>(piece))
            out += " br ";
        else
            out += " tab ";
    }
    return out + ")";
}

std::string describe(const std::vector<Inline>& inlines)
{
    std::string out;
    for (const auto& i : inlines) {
        // An insertion holds runs directly and needs no recursion, while a group holds inlines and
        // goes through this function again.
        if (const auto* r = std::get_if<Run>(&i.value)) {
            out += describe(*r);
        } else if (const auto* ins = std::get_if<Insertion>(&i.value)) {
            out += "ins{";
            for (const auto& r : ins->runs)
                out += describe(r);
            out += "}";
        } else {
            // std::get throws if the value is some other alternative, so an inline kind added
            // later makes the test fail here instead of vanishing from the text.
            const auto& g = std::get<InlineGroup>(i.value);
            // Every kind but Hyperlink prints as sdt. Smart tags, simple fields and custom XML
            // inside a paragraph therefore look like content controls in the expected strings.
            out += (g.kind == InlineGroup::Kind::Hyperlink ? "link{" : "sdt{") + describe(g.children) + "}";
        }
    }
    return out;
}

std::string describe(const std::vector<Block>& blocks)
{
    std::string out;
    for (const auto& b : blocks) {
        if (const auto* p = std::get_if<Paragraph>(&b.value)) {
            // The outline level is tested for presence, not for its value, so level 0 prints as
            // ",lvl0". Each block ends in a space, which the expected strings must contain too: a
            // plain empty paragraph is "p[]{} " with the space.
            out += "p[" + p->style_id.value_or("") + (p->numbered ? ",num" : "")
                + (p->outline_level ? ",lvl" + std::to_string(*p->outline_level) : "")
                + (p->horizontal_rule ? ",rule" : "") + "]{" + describe(p->children)
                + "} ";
        } else if (const auto* t = std::get_if<Table>(&b.value)) {
            out += "tbl{";
            for (const auto& row : t->rows) {
                out += "tr{";
                // A cell holds blocks, so their trailing spaces end up inside its braces: a cell
                // with one paragraph reads tc{p[]{r('c1')} }. Rows and cells add no space of their
                // own.
                for (const auto& cell : row.cells)
                    out += "tc{" + describe(cell.content) + "}";
                out += "}";
            }
            out += "} ";
        } else if (const auto* c = std::get_if<ContentControl>(&b.value)) {
            out += "sdt{" + describe(c->children) + "} ";
        } else if (const auto* r = std::get_if<Run>(&b.value)) {
            // A content control at block level may hold runs with no paragraph around them, so a
            // run can stand where a block is expected.
            out += describe(*r) + " ";
        } else {
            // Other body children, such as a bookmark start or section properties, keep their
            // place in the model but not their kind in this text.
            out += "other ";
        }
    }
    return out;
}

// A refusal comes back as text beginning with "error: ", so a table test shows the reason in its
// string comparison and the result is not dereferenced when there is no document.
std::string read_body(std::string_view body)
{
    auto doc = read_document(docx_with_body(body));
    if (!doc)
        return "error: " + doc.error().text();
    return describe(doc->body);
}

// The rows also fix what leaves no trace. Deleted and moved-away text is dropped, as are field
// instructions and a bookmark inside a paragraph. Custom XML around blocks disappears and its
// paragraphs move up, whereas inside a paragraph it stays as a group. A page break and w:cr both
// read as a plain break, and a non-breaking hyphen becomes the character U+2011.
TEST(DocxReader, ReadsTheModelOfTheBody)
{
    // In the rules row, DrawingML sizes count 12700 units to a point. The rectangle with cy 19080
    // is about 1.5 points high and reads as a rule; the one with cy 2000000 is about 157 points
    // high and does not. In the row on references, &amp;lt; must become &lt; and stop there, since
    // a second decoding would give a bare less-than sign.
    struct Case {
        const char* name;
        std::string body;
        std::string model;
    } cases[] = {
        {"style, numbering and outline level",
         R"(<w:p><w:pPr><w:pStyle w:val="Heading2"/><w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)"
         R"(<w:outlineLvl w:val="3"/></w:pPr><w:r><w:t>Head</w:t></w:r></w:p>)",
         "p[Heading2,num,lvl3]{r('Head')} "},
        {"toggles on and off",
         R"(<w:p><w:r><w:rPr><w:b/><w:i w:val="0"/><w:u w:val="single"/></w:rPr><w:t>a</w:t></w:r>)"
         R"(<w:r><w:rPr><w:b w:val="false"/><w:i w:val="1"/><w:u w:val="none"/></w:rPr><w:t>b</w:t></w:r></w:p>)",
         "p[]{r[bu]('a')r[i]('b')} "},
        {"text, breaks and tabs; white space kept",
         R"(<w:p><w:r><w:t xml:space="preserve"> a </w:t><w:br/><w:t>b</w:t><w:tab/><w:cr/>)"
         R"(<w:br w:type="page"/><w:noBreakHyphen/><w:instrText>PAGE</w:instrText></w:r></w:p>)",
         "p[]{r(' a ' br 'b' tab  br  br '\u2011')} "},
        {"tracked changes: insertions and moves kept, deletions left out",
         R"(<w:p><w:ins><w:r><w:t>new</w:t></w:r></w:ins><w:del><w:r><w:delText>old</w:delText></w:r></w:del>)"
         R"(<w:moveFrom><w:r><w:t>gone</w:t></w:r></w:moveFrom><w:moveTo><w:r><w:t>here</w:t></w:r></w:moveTo></w:p>)",
         "p[]{ins{r('new')}ins{r('here')}} "},
        {"links and content controls inside a paragraph",
         R"(<w:p><w:hyperlink r:id="rId9"><w:r><w:t>link</w:t></w:r></w:hyperlink>)"
         R"(<w:sdt><w:sdtPr/><w:sdtContent><w:r><w:t>field</w:t></w:r></w:sdtContent></w:sdt>)"
         R"(<w:bookmarkStart w:id="0"/><w:r><w:t>end</w:t></w:r></w:p>)",
         "p[]{link{r('link')}sdt{r('field')}r('end')} "},
        {"tables with nested tables, content controls with runs, other body children",
         R"(<w:tbl><w:tblPr/><w:tr><w:tc><w:p><w:r><w:t>c1</w:t></w:r></w:p></w:tc><w:tc><w:tbl><w:tr><w:tc>)"
         R"(<w:p/></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl><w:bookmarkStart w:id="1"/>)"
         R"(<w:sdt><w:sdtContent><w:r><w:t>run</w:t></w:r><w:p/></w:sdtContent></w:sdt><w:sectPr/>)",
         "tbl{tr{tc{p[]{r('c1')} }tc{tbl{tr{tc{p[]{} }}} }}} other sdt{r('run') p[]{} } other "},
        {"custom XML, smart tags and simple fields around text, at any depth",
         R"(<w:customXml w:element="chapter"><w:customXml w:element="scene"><w:p><w:customXml w:element="x">)"
         R"(<w:smartTag w:element="place"><w:r><w:t>Prague</w:t></w:r></w:smartTag></w:customXml>)"
         R"(<w:fldSimple w:instr="AUTHOR"><w:r><w:t>Ann</w:t></w:r></w:fldSimple></w:p></w:customXml>)"
         R"(<w:sdt><w:sdtContent><w:customXml><w:p><w:r><w:t>deep</w:t></w:r></w:p></w:customXml>)"
         R"(</w:sdtContent></w:sdt></w:customXml>)",
         "p[]{sdt{sdt{r('Prague')}}sdt{r('Ann')}} sdt{p[]{r('deep')} } "},
        {"rules: a VML rule, a VML line, a drawn line, a thin rectangle; a picture is none",
         R"(<w:p><w:r><w:pict><v:rect xmlns:v="urn:v" xmlns:o="urn:o" o:hr="t"/></w:pict></w:r></w:p>)"
         R"(<w:p><w:r><w:pict><v:line xmlns:v="urn:v"/></w:pict></w:r></w:p>)"
         R"(<w:p><w:r><w:drawing><a:graphic xmlns:a="urn:a"><wps:wsp xmlns:wps="urn:wps"><wps:spPr>)"
         R"(<a:prstGeom prst="line"/></wps:spPr></wps:wsp></a:graphic></w:drawing></w:r></w:p>)"
         R"(<w:p><w:r><mc:AlternateContent xmlns:mc="urn:mc"><mc:Choice><w:drawing><wps:wsp xmlns:wps="urn:wps">)"
         R"(<wps:spPr xmlns:a="urn:a"><a:xfrm><a:ext cx="5943600" cy="19080"/></a:xfrm><a:prstGeom prst="rect"/>)"
         R"(</wps:spPr></wps:wsp></w:drawing></mc:Choice></mc:AlternateContent></w:r></w:p>)"
         R"(<w:p><w:r><w:drawing><wps:wsp xmlns:wps="urn:wps"><wps:spPr xmlns:a="urn:a"><a:xfrm>)"
         R"(<a:ext cx="5943600" cy="2000000"/></a:xfrm><a:prstGeom prst="rect"/></wps:spPr></wps:wsp>)"
         R"(</w:drawing></w:r></w:p>)",
         "p[,rule]{r()} p[,rule]{r()} p[,rule]{r()} p[,rule]{r()} p[]{r()} "},
        {"references decoded once; an unknown entity stays as written",
         R"(<w:p><w:r><w:t>&amp;lt; &#x41;&#66; &lol;</w:t></w:r></w:p>)", "p[]{r('&lt; AB &lol;')} "},
    };
    // EXPECT_EQ does not end the test, so one run reports every row that differs, and the trace
    // adds the row's name to the message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_body(c.body), c.model);
    }
}

TEST(DocxReader, FindsTheMainPartThroughThePackageRelationshipsWhateverItsNameAndPrefix)
{
    // This document uses the prefix x and the namespace of the strict variant of the format.
    // Comparing element names with a literal "w:" would find nothing in it.
    const std::string strict = R"(<?xml version="1.0"?><x:document xmlns:x="http://purl.oclc.org/ooxml/)"
                               R"(wordprocessingml/main"><x:body><x:p><x:r><x:t>strict</x:t></x:r></x:p></x:body>)"
                               R"(</x:document>)";
    // The leading slash means the package root, and part names match without regard to case, so
    // /Text/Main.XML finds text/main.xml. The package has just these two entries, which shows that
    // the reader gets by without content types, styles and numbering.
    auto doc = read_document(make_zip({{"_rels/.rels", package_rels("/Text/Main.XML")}, {"text/main.xml", strict}}));
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_EQ(describe(doc->body), "p[]{r('strict')} ");

    // Dot segments are resolved before the lookup: word is entered, left by "..", entered again,
    // and "." changes nothing, which leaves word/document.xml. Going up is accepted as long as the
    // path stays within the package.
    doc = read_document(make_zip({{"_rels/.rels", package_rels("word/../word/./document.xml")},
                                  {"word/document.xml", document_xml("<w:p/>")}}));
    ASSERT_TRUE(doc) << doc.error().text();
}

TEST(DocxReader, StylesGiveTheirNameAndTheOutlineLevelOfTheStylesTheyAreBasedOn)
{
    // A word processor in another language names its style ids in that language; the
    // names of the built-in styles stay English. "Loop" is based on itself.
    const std::string styles = R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                               R"(<w:style w:styleId="berschrift1"><w:name w:val="heading 1"/><w:pPr>)"
                               R"(<w:outlineLvl w:val="0"/></w:pPr></w:style>)"
                               R"(<w:style w:styleId="Kapitel"><w:name w:val="Kapitel"/><w:basedOn w:val="berschrift1"/>)"
                               R"(</w:style><w:style w:styleId="Loop"><w:basedOn w:val="Loop"/></w:style></w:styles>)";
    // One paragraph for each way a lookup can go: a style with its own level, one that inherits
    // it, one whose chain never ends, and one that is not in the styles part.
    auto entries = package_entries(document_xml(R"(<w:p><w:pPr><w:pStyle w:val="berschrift1"/></w:pPr></w:p>)"
                                                R"(<w:p><w:pPr><w:pStyle w:val="Kapitel"/></w:pPr></w:p>)"
                                                R"(<w:p><w:pPr><w:pStyle w:val="Loop"/></w:pPr></w:p>)"
                                                R"(<w:p><w:pPr><w:pStyle w:val="Unknown"/></w:pPr></w:p>)"));
    // Index 4 is word/styles.xml in the list from package_entries, so the fixture's own heading
    // styles are gone from this package.
    entries[4].data = styles;
    auto doc = read_document(make_zip(entries));
    ASSERT_TRUE(doc) << doc.error().text();
    std::vector<std::string> seen;
    for (const auto& b : doc->body) {
        const auto& p = std::get<Paragraph>(b.value);
        // A missing name or level prints as "-". The level is tested for presence, which keeps a
        // real level 0 apart from none: "Kapitel|0" against "-|-".
        seen.push_back(p.style_name.value_or("-") + "|"
                       + (p.style_outline_level ? std::to_string(*p.style_outline_level) : "-"));
    }
    // Kapitel keeps its own name and takes only the level from its base. The style based on itself
    // must end the search with no level, and an unknown id is no error.
    EXPECT_EQ(seen, (std::vector<std::string>{"heading 1|0", "Kapitel|0", "-|-", "-|-"}));
}

TEST(DocxReader, NumberedParagraphsCarryTheirListLevelFormatAndStart)
{
    // List 3 counts its second level in letters from 4; list 4 is list 3 with the first
    // level restarted at 7; the style "Steps" numbers its paragraphs in list 2 unless a
    // paragraph takes the numbering away (number id 0). List 9 is named but not defined.
    const std::string numbering
        = R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
          R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl></w:abstractNum>)"
          R"(<w:abstractNum w:abstractNumId="5"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/>)"
          R"(</w:lvl><w:lvl w:ilvl="1"><w:start w:val="4"/><w:numFmt w:val="lowerLetter"/></w:lvl></w:abstractNum>)"
          R"(<w:num w:numId="2"><w:abstractNumId w:val="0"/></w:num>)"
          R"(<w:num w:numId="3"><w:abstractNumId w:val="5"/></w:num>)"
          R"(<w:num w:numId="4"><w:abstractNumId w:val="5"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="7"/>)"
          R"(</w:lvlOverride><w:lvlOverride w:ilvl="1"><w:lvl w:ilvl="1"><w:numFmt w:val="upperRoman"/></w:lvl>)"
          R"(</w:lvlOverride></w:num></w:numbering>)";
    // Steps names list 2 but no level, and MoreSteps has no numbering of its own. A paragraph in
    // MoreSteps gets its list only if the reader follows basedOn, and its level only by taking 0
    // as the default.
    const std::string styles = R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                               R"(<w:style w:styleId="Steps"><w:pPr><w:numPr><w:numId w:val="2"/></w:numPr></w:pPr>)"
                               R"(</w:style><w:style w:styleId="MoreSteps"><w:basedOn w:val="Steps"/></w:style>)"
                               R"(</w:styles>)";
    const auto numbered = [](std::string_view properties) {
        return "<w:p><w:pPr>" + std::string(properties) + "</w:pPr><w:r><w:t>x</w:t></w:r></w:p>";
    };
    // The level comes first in the XML but second in the call's result text as well as its
    // arguments: num(3, 1) is expected to read back as "3/1".
    const auto num = [](int id, int level) {
        return R"(<w:numPr><w:ilvl w:val=")" + std::to_string(level) + R"("/><w:numId w:val=")" + std::to_string(id)
            + R"("/></w:numPr>)";
    };
    // The order here is the order of the expected strings below. The call num(9, 12) names both an
    // undefined list and a level beyond the nine that the format has, and the last paragraph names
    // list 3 with no level at all.
    auto entries = package_entries(document_xml(
        numbered(num(3, 0)) + numbered(num(3, 1)) + numbered(num(4, 0)) + numbered(num(4, 1)) + numbered(num(9, 12))
        + numbered(R"(<w:pStyle w:val="MoreSteps"/>)") + numbered(R"(<w:pStyle w:val="Steps"/>)" + num(0, 0))
        + numbered(R"(<w:numPr><w:numId w:val="3"/></w:numPr>)")));
    entries[4].data = styles;
    // Index 5 is word/numbering.xml. It has to be replaced together with the styles, because the
    // style Steps relies on list 2 being the bulleted one, while the fixture's list 2 is decimal.
    entries[5].data = numbering;
    auto doc = read_document(make_zip(entries));
    ASSERT_TRUE(doc) << doc.error().text();
    std::vector<std::string> seen;
    for (const auto& b : doc->body) {
        const auto& p = std::get<Paragraph>(b.value);
        // A paragraph without a list prints in two ways, so a numbered flag left set after number
        // id 0 would show up as "numbered, no list" instead of "-".
        seen.push_back(!p.list ? (p.numbered ? "numbered, no list" : "-")
                               : std::to_string(p.list->id) + "/" + std::to_string(p.list->level) + " "
                                     + p.list->format + " " + std::to_string(p.list->start));
    }
    // In "4/1 upperRoman 4" the override replaces the format but gives no start, so the 4 of the
    // abstract level remains. In "9/8  1" level 12 is cut to 8, the last level; the format is
    // empty, hence the two spaces, and the start falls back to 1. The bullet level has no start
    // either and also reads as 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"3/0 decimal 1", "3/1 lowerLetter 4", "4/0 decimal 7",
                                              "4/1 upperRoman 4", "9/8  1", "2/0 bullet 1", "-", "3/0 decimal 1"}));
}

TEST(DocxReader, RefusesPackagesThatAreUnsafeOrBroken)
{
    // Expanded, lol3 would be ten times lol2, which is ten times "lol": 100 copies or 300
    // characters. The size plays no part in the refusal, since the expected message is about the
    // DOCTYPE itself.
    const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol">)"
                               R"(<!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">)"
                               R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]>)"
                               R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
                               R"(<w:body><w:p><w:r><w:t>&lol3;</w:t></w:r></w:p></w:body></w:document>)";
    auto with_document = [](std::string document) { return make_zip(package_entries(std::move(document))); };
    // Only entry 1, the package relationships, is swapped. The main part stays present and well
    // formed, so the error can come only from the relationships or from where they point.
    auto with_rels = [](std::string rels) {
        auto entries = package_entries(document_xml("<w:p/>"));
        entries[1].data = std::move(rels);
        return make_zip(entries);
    };
    // Each round wraps the text so far in one more table, which puts max_nesting + 1 tables around
    // the paragraph, one more than the limit. The expected message spells out 64 as text, so
    // changing the constant means changing that row too.
    std::string nested = "<w:p/>";
    for (int i = 0; i < max_nesting + 1; ++i)
        nested = "<w:tbl><w:tr><w:tc>" + nested + "</w:tc></w:tr></w:tbl>";
    // The rest of this package is complete and no relationship points to the added entry. The
    // refusal must therefore come from checking the names of all entries, not just of the parts
    // that get read.
    auto extra_entry = package_entries(document_xml("<w:p/>"));
    extra_entry.push_back({"../../evil.sh", "echo"});

    // The 4u << 20 spaces are 4194304 bytes of one character, which deflate shrinks far beyond the
    // 100 to 1 limit. Offset 19 is the last character of the 20 in the unclosed XML. The path
    // word/../../etc/passwd enters one folder and leaves two, while %2e%2e stays a literal name
    // and so ends as a missing part. A lone surrogate such as D800 has no valid UTF-8 form.
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"not an archive", "plain text", "not a ZIP archive: Not a zip archive"},
        {"a zip bomb in the main part", with_document(document_xml(std::string(4u << 20, ' '))),
         "entry word/document.xml inflates to more than 100 times its compressed size"},
        {"an entity bomb", with_document(laughs), "word/document.xml declares a document type (DOCTYPE), which is refused"},
        {"a document type in the relationships",
         with_rels(R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/passwd">]><Relationships/>)"),
         "_rels/.rels declares a document type (DOCTYPE), which is refused"},
        {"a target that climbs out", with_rels(package_rels("../document.xml")),
         "relationship target outside the package: ../document.xml"},
        {"a target that climbs out further down", with_rels(package_rels("word/../../etc/passwd")),
         "relationship target outside the package: word/../../etc/passwd"},
        {"escapes are not decoded into a climb", with_rels(package_rels("word/%2e%2e/%2e%2e/etc/passwd")),
         "the package has no part word/%2e%2e/%2e%2e/etc/passwd"},
        {"a target with a scheme", with_rels(package_rels("file:///etc/passwd")),
         "relationship target outside the package: file:///etc/passwd"},
        {"an external target",
         with_rels(R"(<Relationships><Relationship Type="x/officeDocument" Target="http://example.com/d.xml" )"
                   R"(TargetMode="External"/></Relationships>)"),
         "relationship target outside the package: http://example.com/d.xml"},
        {"an entry whose name climbs out", make_zip(extra_entry), "part name outside the package: ../../evil.sh"},
        {"no package relationships", make_zip({{"word/document.xml", document_xml("<w:p/>")}}),
         "the package has no relationships part _rels/.rels"},
        {"no office document named", with_rels("<Relationships/>"), "the package relationships name no office document"},
        {"the named part is missing", make_zip({{"_rels/.rels", package_rels()}}),
         "the package has no part word/document.xml"},
        {"XML that is not well formed", with_document("<w:document><w:body>"),
         "XML error in word/document.xml at offset 19: Start-end tags mismatch"},
        {"not WordprocessingML", with_document(R"(<html xmlns="http://www.w3.org/1999/xhtml"/>)"),
         "word/document.xml is not a WordprocessingML document"},
        {"a reference to a lone surrogate", with_document(document_xml("<w:p><w:r><w:t>&#xD800;</w:t></w:r></w:p>")),
         "the text of word/document.xml is not valid UTF-8"},
        {"tables nested too deep", with_document(document_xml(nested)),
         "word/document.xml nests tables, content controls or links deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = read_document(c.bytes);
        // error() may be asked only of a failed result, so a package that is read after all ends
        // the test here. A wrong message is merely recorded and the loop goes on.
        ASSERT_FALSE(doc);
        // The whole text is compared, so a package refused for a different reason than the row
        // intends also fails, and rewording a message in the reader means changing its row.
        EXPECT_EQ(doc.error().text(), c.error);
    }
}

} // namespace
} // namespace platform::docx

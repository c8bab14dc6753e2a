// The RTF writer: one golden row per node kind and mark, the escapes (é, an em dash,
// U+FFFC, an emoji as two halves), lists that keep paragraphs and nesting, a book's
// pages, and pandoc reading the text back.
#include "folvane/commands/export_document/rtf_writer.hpp"
#include "folvane/utils/base64.hpp"
#include "folvane/utils/testing/output_checks.hpp"
#include "folvane/utils/testing/picture_fixtures.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>

namespace folvane::commands::export_document {
namespace {

// Exports the given nodes as one document and returns what stands between the header and the
// closing brace. The header ends where the font table closes, at the first "}}" followed by a line
// feed, hence the 3 characters skipped. For an empty document only the last brace follows, so
// start is size - 1 and the length is 0. Several nodes can be passed if commas part them.
std::string body_of(const std::string& blocks)
{
    auto rtf = export_rtf(Json::parse(R"({"type":"doc","content":[)" + blocks + "]}"));
    // EXPECT and an early return, not ASSERT: the ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    EXPECT_TRUE(rtf) << rtf.error();
    if (!rtf)
        return {};
    const auto start = rtf->find("}}\n") + 3;
    return rtf->substr(start, rtf->size() - 1 - start);
}

TEST(Rtf, Escapes)
{
    const struct {
        std::string text;
        std::string rtf;
    } cases[] = {
        {"caf\xC3\xA9", "caf\\u233?"},
        {"\xE2\x80\x94", "\\u8212?"},
        {"\xEF\xBF\xBC", "\\u-4?"},
        {"\xEF\xBF\xBD", "\\u-3?"},
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"}, // U+1F600 as its two UTF-16 halves
        {"a\r\nb", "a\\line b"},
        {"a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"t\tu\x01v", "t\\tab uv"},
        {"\xFF", "\\u-3?"}, // a byte that begins no character
    };
    for (const auto& c : cases)
        EXPECT_EQ(escape_rtf(c.text), c.rtf) << c.text;
}

TEST(Rtf, GoldenBlocks)
{
    // Sizes are in half points, so \fs22 is 11pt. Marks nest in the order given, the first
    // outermost, and a link adds no group of its own. A heading without a level counts as level 1,
    // and level 7 still gets a size. A code block loses its last line feed. List numbers run on
    // from start, even for an item without content.
    const struct {
        const char* name;
        const char* node;
        const char* rtf;
    } cases[] = {
        {"centred paragraph", R"({"type":"paragraph","attrs":{"textAlign":"center"},"content":[{"type":"text","text":"a{b}c\\d"}]})",
         "{\\pard\\qc\\fs22 a\\{b\\}c\\\\d\\par}\r\n"},
        {"marks", R"({"type":"paragraph","content":[{"type":"text","text":"Hi","marks":[{"type":"bold"},{"type":"italic"}]},{"type":"text","text":"L","marks":[{"type":"link"},{"type":"bold"}]}]})",
         "{\\pard\\ql\\fs22 {\\b {\\i Hi}}{\\b L}\\par}\r\n"},
        {"underline strike code", R"({"type":"paragraph","attrs":{"textAlign":"justify"},"content":[{"type":"text","text":"x","marks":[{"type":"underline"},{"type":"strike"},{"type":"code"}]},{"type":"hardBreak"}]})",
         "{\\pard\\qj\\fs22 {\\ul {\\strike {\\f1\\fs20 x}}}\\line \\par}\r\n"},
        {"heading 3", R"({"type":"heading","attrs":{"level":3,"textAlign":"right"},"content":[{"type":"text","text":"H"}]})",
         "{\\pard\\qr\\b\\fs24 H\\par}\r\n"},
        {"heading 7", R"({"type":"heading","attrs":{"level":7}})", "{\\pard\\ql\\b\\fs20 \\par}\r\n"},
        {"heading without attributes", R"({"type":"heading"})", "{\\pard\\ql\\b\\fs32 \\par}\r\n"},
        {"code block", R"({"type":"codeBlock","content":[{"type":"text","text":"x\ny\n"}]})",
         "{\\pard\\li360\\fs20\\f1 x\\line y\\par}\r\n"},
        {"quotation", R"({"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph","content":[{"type":"text","text":"b"}]}]})",
         "{\\pard\\li720\\i\\fs22 a\\par b\\par }\r\n"},
        {"scene break", R"({"type":"horizontalRule"})", "{\\pard\\brdrb\\brdrs\\brdrw10 \\par}\r\n"},
        {"page break", R"({"type":"pageBreak"})", "{\\pard\\ql\\fs22 \\par}\r\n"},
        {"ordered list", R"({"type":"orderedList","attrs":{"start":4},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]},{"type":"listItem"}]})",
         "{\\pard\\li720\\fi-360\\fs22 4. a\\par}\r\n{\\pard\\li720\\fi-360\\fs22 5. b\\par}\r\n{\\pard\\li720\\fi-360\\fs22 6. \\par}\r\n"},
        // an item keeps its paragraphs; a nested list goes one step further in
        {"item of two paragraphs and a nested list", R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"One"}]},{"type":"paragraph","content":[{"type":"text","text":"Two"}]},{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"In"}]}]}]}]}]})",
         "{\\pard\\li720\\fi-360\\fs22 \\'95 One\\par}\r\n{\\pard\\li720\\fs22 Two\\par}\r\n{\\pard\\li1440\\fi-360\\fs22 \\'95 In\\par}\r\n"},
    };
    // The comparison is for equality, so the braces, the delimiting blanks and the CR LF after a
    // paragraph are part of what is checked. In the list rows each level adds 720 twips of indent;
    // \fi-360 pulls the marker back to the left, and an item's second paragraph keeps the indent
    // without it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(body_of(c.node), c.rtf);
    }

    // Built from the inside out: the paragraph comes first, and each pass wraps it in one more
    // list and item, to five levels past the limit.
    std::string deep = R"({"type":"paragraph","content":[{"type":"text","text":"deep"}]})";
    for (int i = 0; i < max_rtf_depth + 5; ++i)
        deep = R"({"type":"bulletList","content":[{"type":"listItem","content":[)" + deep + "]}]}";
    // Past the limit the nesting stops, but the text must survive: it comes out as an ordinary
    // left-aligned paragraph with no list indent or marker. Only that piece is looked for, as the
    // lists around it write output too.
    EXPECT_NE(body_of(deep).find("{\\pard\\ql\\fs22 deep\\par}"), std::string::npos);
}

TEST(Rtf, DocumentsAndErrors)
{
    auto empty = export_rtf(Json::parse(R"({"type":"doc","content":[]})"));
    ASSERT_TRUE(empty);
    // The smallest complete file: the header with its two fonts, then the closing brace. A single
    // section is set in Calibri and takes no layout, unlike a book.
    EXPECT_EQ(*empty, "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
                      "Calibri;}{\\f1\\fmodern\\fcharset0 Courier New;}}\n}");
    // Three ways to lack the array: no content at all, a root that is not an object, and content
    // of another type. All give one message, to which the command adds its own prefix for the
    // format.
    for (const char* root : {R"({"type":"doc"})", "[]", R"({"content":"x"})"}) {
        auto failed = export_rtf(Json::parse(root));
        ASSERT_FALSE(failed) << root;
        EXPECT_EQ(failed.error(), "AST root must have a 'content' array");
    }
}

// Makes a node with the fields that most rows need. id, parent_id and type keep their defaults,
// and a test that needs a hierarchy sets them afterwards. content is the stored text, which may be
// HTML or a JSON tree written out as a string.
records::ExportNode node(std::string title, std::string zone, std::optional<std::string> subtype = {},
                         std::optional<std::string> content = {})
{
    return {.title = std::move(title), .zone = std::move(zone), .subtype = std::move(subtype),
            .content = std::move(content)};
}

TEST(Rtf, BookPages)
{
    const std::vector<records::ExportNode> nodes = {
        node("Half", "front_matter", "half_title"),
        node("Contents", "front_matter", "toc", "<p>unused</p>"),
        node("C", "front_matter", "copyright", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"[c]"}]}]})"),
        node("Preface", "front_matter", "preface", "<p>Pre</p>"),
        node("One", "body", std::nullopt, "<p>First</p><p>Second</p>"),
        node("Gone", "appendix"),
    };
    // The book's font, size, line spacing and indents (a paragraph after a paragraph of
    // the body), justified; a contents field over the chapters; stored HTML keeps its
    // paragraphs; the chapter in a section of its own on a recto, numbered from 1.
    EXPECT_EQ(export_book_rtf(nodes, "Book", "", records::LayoutSettings{}),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Crimson Pro;}"
              "{\\f1\\fmodern\\fcharset0 Courier New;}}\n"
              "\\paperw7920\\paperh12240\\margl1080\\margr864\\margt1080\\margb1080\\gutter187\\margmirror\\facingp"
              "\\widowctrl\\hyphauto1\\hyphcaps0\n"
              "\\sectd\\pgnlcrm\n"
              "{\\pard\\qc\\sb3600\\b\\fs72 Book\\par}\r\n"
              "\\page {\\pard\\b\\fs36 Contents\\par}\r\n"
              "{\\field{\\*\\fldinst TOC \\\\o \"1-1\" \\\\h}{\\fldrslt {\\pard\\li0\\fs22 One\\par}\r\n}}\r\n"
              // the copyright page in 10pt, its text far down
              "{\\pard\\pagebb\\sb8000\\fs20 \\par}\r\n{\\pard\\ql\\fs20\\sl312\\slmult1 [c]\\par}\r\n"
              "\\page {\\pard\\outlinelevel0\\b\\fs32 Preface\\par}\r\n{\\pard\\qj\\fs24\\sl312\\slmult1 Pre\\par}\r\n"
              "\\sect\\sectd\\sbkodd\\pgndec\\titlepg\\pgnrestart\\pgnstarts1\n"
              "{\\headerl\\pard\\qc\\brdrb\\brdrs\\brdrw5\\brsp40\\i\\fs18 Book\\par}"
              "{\\headerr\\pard\\qc\\brdrb\\brdrs\\brdrw5\\brsp40\\i\\fs18 One\\par}{\\headerf\\pard\\par}"
              "{\\footerl\\pard\\qc\\fs20 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
              "{\\footerr\\pard\\qc\\fs20 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}"
              "{\\footerf\\pard\\qc\\fs20 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n"
              "{\\pard\\qc\\sb2880\\sa720\\keepn\\outlinelevel0\\b\\fs44 One\\par}\r\n"
              "{\\pard\\qj\\fs24\\sl312\\slmult1 First\\par}\r\n"
              "{\\pard\\qj\\fs24\\fi288\\sl312\\slmult1 Second\\par}\r\n"
              "}");
    // A generic family names no font; a copyright page keeps the writer's text, entities
    // decoded; a scene break is the book's ornament, kept with the paragraph after it,
    // which is flush; a dedication is centred and an epigraph set right, in italics.
    records::LayoutSettings layout;
    // Replaced by Crimson Pro, the face of the default layout, as the first expected piece shows.
    layout.font_family = "serif";
    layout.scene_break_style = "fleuron";
    const std::vector<records::ExportNode> pages = {
        node("C", "front_matter", "copyright", "<p>Copyright &copy; 2026 Ann.</p>"),
        node("D", "front_matter", "dedication", "<p>For Eve</p>"),
        node("E", "front_matter", "epigraph", "<p>Words</p>"),
        node("One", "body", std::nullopt, "<p>a <em>b</em></p><hr><p>c</p>"),
    };
    // Exported once and searched for pieces, since the full layout is already held byte for byte
    // above. Lengths here are in twips, 1440 to the inch, while \sl312 with \slmult1 is a multiple
    // of a 240-unit line: 312 / 240 = 1.3 lines.
    const std::string rtf = export_book_rtf(pages, "Book", "", layout);
    for (const char* part : {"\\fcharset0 Crimson Pro;", "Copyright \\u169? 2026 Ann.", "a {\\i b}\\par",
                             "{\\pard\\qc\\fs24\\sl312\\slmult1\\i For Eve\\par}",
                             "{\\pard\\qr\\fs24\\sl312\\slmult1\\i Words\\par}",
                             "{\\pard\\qc\\sb240\\sa240\\keepn\\fs24 \\u10087?\\par}\r\n{\\pard\\qj\\fs24\\sl312\\slmult1 c\\par}"})
        EXPECT_NE(rtf.find(part), std::string::npos) << part << "\n" << rtf;
    // The author's line is written when there is an author; the full file above, exported with an
    // empty one, has no such line. A book without nodes still gets its title page.
    EXPECT_NE(export_book_rtf({}, "B", "Ann", records::LayoutSettings{}).find("{\\pard\\qc\\sb576\\fs36 Ann\\par}\r\n"), std::string::npos);
}

// The layout reaches the file: the page and its mirrored margins, running heads of the
// book's and the chapter's titles (or none, or capitals, or the folios outside), page
// numbers, recto starts, the chapters of a part under it and its sections inline, the
// heading font and the book's language.
TEST(Rtf, BookFollowsItsLayout)
{
    // The hierarchy is held by ids, not by nesting: the section names the chapter as its parent
    // and the chapter names the part. The list stays flat and in reading order.
    auto part = node("Part I", "body", std::nullopt);
    part.type = "part";
    part.id = "p";
    auto chapter = node("Ch: A", "body", std::nullopt, "<p>x</p>");
    chapter.type = "chapter";
    chapter.id = "c";
    chapter.parent_id = "p";
    auto scene = node("Scene", "body", std::nullopt, "<p>y</p>");
    scene.type = "section";
    scene.id = "s";
    scene.parent_id = "c";
    const std::vector<records::ExportNode> book = {node("Contents", "front_matter", "toc"), part, chapter, scene};
    using Adjust = void (*)(records::LayoutSettings&);
    // A row changes the default layout and names pieces that must or must not appear. Lengths
    // become twips at 1440 to the inch: for the 6 x 9 row, 6 x 1440 = 8640, 9 x 1440 = 12960 and
    // 0.8 x 1440 = 1152, while the margins it leaves alone keep their default values.
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a row that
        // needed a captured value would not convert.
        Adjust adjust;
        // The pieces may stand anywhere and in any order. In the row of outside folios the right
        // tab sits at the text width: 7920 - 1080 - 864 - 187 = 5789 twips. In the row of parts
        // and chapters the part restarts the page numbers at 1 and the chapter's section does not,
        // so the count runs on.
        std::vector<std::string> present;
        // Empty unless a row gives it. The row without parts needs it: the part's title must
        // vanish, and the chapter moves up from outline level 1 to level 0.
        std::vector<std::string> absent = {};
    } cases[] = {
        {"kdp 6x9", [](records::LayoutSettings& l) { l.trim_width = 6; l.trim_height = 9; l.margin_inside = 0.8; },
         {"\\paperw8640\\paperh12960\\margl1152\\margr864\\margt1080\\margb1080\\gutter187\\margmirror\\facingp"}},
        {"ingram 5.5x8.5",
         [](records::LayoutSettings& l) {
             // In twips, 0.875 x 1440 = 1260 for these three margins; the outside margin of 0.625
             // gives 900 and the gutter of 0.125 gives 180.
             l.margin_top = l.margin_bottom = l.margin_inside = 0.875;
             l.margin_outside = 0.625;
             l.gutter = 0.125;
             // Takes the border out of the running heads, so the row can demand that \brdrb occurs
             // nowhere in the file.
             l.header_rule = false;
         },
         {"\\paperw7920\\paperh12240\\margl1260\\margr900\\margt1260\\margb1260\\gutter180",
          "{\\headerr\\pard\\qc\\i\\fs18 Ch: A\\par}"},
         {"\\brdrb"}},
        {"the parts and chapters",
         [](records::LayoutSettings&) {},
         {"{\\fldrslt {\\pard\\li0\\fs22 Part I\\par}\r\n{\\pard\\li360\\fs22 Ch: A\\par}\r\n}}",
          "\\sect\\sectd\\sbkodd\\pgndec\\titlepg\\pgnrestart\\pgnstarts1\n{\\headerl\\pard\\par}",
          "{\\pard\\qc\\sb3600\\keepn\\outlinelevel0\\b\\fs48 Part I\\par}",
          "\\sect\\sectd\\sbkodd\\pgndec\\titlepg\n{\\headerl",
          "{\\pard\\qc\\sb2880\\sa720\\keepn\\outlinelevel1\\b\\fs44 Ch: A\\par}",
          "{\\pard\\sb312\\sa120\\keepn\\outlinelevel2\\b\\fs24 Scene\\par}"},
         {"\\page {\\pard\\outlinelevel0\\b\\fs32 Scene"}},
        {"sections in the contents",
         [](records::LayoutSettings& l) { l.toc_depth = "chapters_sections"; },
         {"TOC \\\\o \"1-3\"", "{\\pard\\li720\\fs22 Scene\\par}"}},
        {"no parts", [](records::LayoutSettings& l) { l.structure = "chapter_section"; },
         {"TOC \\\\o \"1-1\"", "\\outlinelevel0\\b\\fs44 Ch: A"}, {"Part I"}},
        {"any page", [](records::LayoutSettings& l) { l.recto_chapter_start = false; }, {"\\sect\\sectd\\sbkpage"},
         {"\\sbkodd"}},
        {"capitals", [](records::LayoutSettings& l) { l.header_style = "upcase"; },
         {"{\\headerr\\pard\\qc\\brdrb\\brdrs\\brdrw5\\brsp40\\caps\\fs18 Ch: A\\par}"}},
        {"no heads", [](records::LayoutSettings& l) { l.header_style = "none"; },
         {"{\\headerr\\pard\\par}", "{\\footerr\\pard\\qc\\fs20 {\\field"}},
        {"folios outside", [](records::LayoutSettings& l) { l.numbering_position = "header-outside"; },
         {"{\\headerl\\pard\\tqr\\tx5789\\fs18 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\tab {\\i Book}\\par}",
          "{\\headerr\\pard\\tqr\\tx5789\\fs18 {\\i Ch: A}\\tab {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}",
          "{\\footerr\\pard\\par}{\\footerf\\pard\\qc\\fs20 {\\field"}},
        {"no numbers", [](records::LayoutSettings& l) { l.numbering_position = "none"; }, {"{\\footerf\\pard\\par}"},
         {"fldinst PAGE"}},
        {"heading face and language",
         [](records::LayoutSettings& l) {
             // A heading face of its own adds a third entry, \f2, to the font table, and the
             // chapter heading then selects it before its weight and size.
             l.heading_font = "Playfair Display";
             // Becomes the document's default language number, 1029 for Czech, in place of the
             // 1033 seen with the default layout.
             l.language = "cs-CZ";
         },
         {"\\deflang1029{\\fonttbl", "{\\f2\\fnil\\fcharset0 Playfair Display;}}", "\\outlinelevel1\\f2\\b\\fs44 Ch: A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh layout for each row, so that one row's change cannot reach the next.
        records::LayoutSettings layout;
        c.adjust(layout);
        const std::string rtf = export_book_rtf(book, "Book", "", layout);
        for (const auto& piece : c.present)
            EXPECT_NE(rtf.find(piece), std::string::npos) << piece << "\n" << rtf;
        for (const auto& piece : c.absent)
            EXPECT_EQ(rtf.find(piece), std::string::npos) << piece << "\n" << rtf;
    }
}

// A book's pictures travel inside the file as PNG or JPEG data at their own size, or the
// size the editor gave them, never wider or taller than the text, with their
// descriptions; LibreOffice prints them. A picture RTF cannot carry leaves its
// description in its place.
TEST(Rtf, BookCarriesItsPictures)
{
    const std::string png = utils::testing::two_colour_png_source();
    // RTF has no picture type for GIF, so this one must be replaced by its description.
    const std::string gif = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";
    // Joins the JSON text as it stands: attrs is empty or begins with a comma, and quotes inside
    // it must already be escaped for JSON, as in the description of the GIF.
    const auto image = [](const std::string& src, const std::string& attrs) {
        return R"({"type":"image","attrs":{"src":")" + src + "\"" + attrs + "}}";
    };
    // Four pictures for four rules: the picture's own size, a width given as text with a unit, a
    // width far beyond the page, and a format that RTF cannot carry.
    auto chapter = node("Harbour", "body", std::nullopt,
                        R"({"type":"doc","content":[)" + image(png, R"(,"alt":"The harbour at dawn")") + ","
                            + image(png, R"(,"width":"50px")") + "," + image(png, R"(,"width":9000)") + ","
                            + image(gif, R"(,"alt":"A small \"gif\"")") + "]}");
    chapter.type = "chapter";
    // The same picture from stored HTML, to show that both forms of content bring their pictures
    // along.
    auto stored = node("Stored", "body", std::nullopt, "<p>Kept.</p><img src=\"" + png + "\" alt=\"In HTML\">");
    stored.type = "chapter";
    records::LayoutSettings layout;
    // Leaves a text width that is easy to reckon with: 5 - 0.5 - 0.5 = 4 inches, or 5760 twips,
    // with no gutter to take off.
    layout.trim_width = 5;
    layout.margin_inside = layout.margin_outside = 0.5;
    layout.gutter = 0;
    const std::vector<records::ExportNode> book = {chapter, stored};
    const std::string rtf = export_book_rtf(book, "Pictures", "Ann", layout);

    std::vector<std::string> pictures;
    // Matches a PNG picture of 200 x 100 pixels. Group 2 is the description, 3 and 4 are the
    // printed width and height in twips, and 5 is the hex data with its line ends. The description
    // is optional, so a picture without one gives an empty group and leaves a blank at the end of
    // its entry, as in "750x375 ".
    const std::regex pict(R"(\{\\pict(\{\\\*\\picprop\{\\sp\{\\sn wzDescription\}\{\\sv ([^}]*)\}\}\})?\\pngblip)"
                          R"(\\picw200\\pich100\\picwgoal(\d+)\\pichgoal(\d+)([0-9a-f\r\n]*)\})");
    std::string first_bytes;
    for (std::sregex_iterator it(rtf.begin(), rtf.end(), pict), end; it != end; ++it) {
        pictures.push_back((*it)[3].str() + "x" + (*it)[4].str() + " " + (*it)[2].str());
        // Decodes the first picture only. digits counts hex digits and passes over line ends, so
        // an even count marks the first digit of a pair, and the two characters from there make
        // one byte. This relies on a line end never falling inside a pair.
        if (first_bytes.empty())
            for (std::size_t i = 0, digits = 0; i < (*it)[5].length(); ++i) {
                const char c = (*it)[5].str()[i];
                if (c == '\r' || c == '\n')
                    continue;
                if (digits++ % 2 == 0)
                    first_bytes += static_cast<char>(std::stoi((*it)[5].str().substr(i, 2), nullptr, 16));
            }
    }
    // 200 x 100 pixels are 3000 x 1500 twips; 9000 pixels are held to the 4 inches of text.
    EXPECT_EQ(pictures, (std::vector<std::string>{"3000x1500 The harbour at dawn", "750x375 ", "5760x2880 ",
                                                  "3000x1500 In HTML"}));
    // The embedded data must be the original PNG, byte for byte; the printed size is set by the
    // twips alone, not by scaling the picture.
    EXPECT_EQ(first_bytes, utils::base64_decode(utils::testing::two_colour_png_base64));
    EXPECT_NE(rtf.find("{\\i A small \"gif\"}\\par}"), std::string::npos);

    // The process id keeps test runs that go on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("folvane-rtf-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "pictures.rtf";
    // Written in binary, so the line ends stay as the writer made them, and closed at the end of
    // the statement, before LibreOffice opens the file.
    std::ofstream(file, std::ios::binary) << rtf;
    // LibreOffice prints the four pictures: three on the first chapter's pages, one on the
    // second's.
    const auto pages = utils::testing::pdf_image_page_of_each(utils::testing::soffice_pdf(file, dir));
    // ASSERT, because the next line indexes the third and fourth entries and must not run on a
    // shorter list.
    ASSERT_EQ(pages.size(), 4u);
    // The chapters start on separate pages, so the last picture of the first chapter must come on
    // an earlier page than the one of the second.
    EXPECT_LT(pages[2], pages[3]);
    std::filesystem::remove_all(dir);
}

TEST(Rtf, PandocReadsTheText)
{
    const auto file = std::filesystem::temp_directory_path() / ("folvane-rtf-" + std::to_string(::getpid()) + ".rtf");
    auto rtf = export_rtf(Json::parse(R"({"type":"doc","content":[
        {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Caf\u00e9 \u2014 \ud83d\ude00"}]},
        {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"outer"}]},
          {"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"inner","marks":[{"type":"code"}]}]}]}]}]}]}]})"));
    ASSERT_TRUE(rtf);
    std::ofstream(file, std::ios::binary) << *rtf;
    const std::string text = utils::testing::pandoc_text(file, "rtf");
    // The text is already in memory, so the file can go before the checks, and a word that is not
    // found leaves nothing behind.
    std::filesystem::remove(file);
    // pandoc's reader drops the space after a \u escape and does not join the two
    // halves of a character above U+FFFF, so those are checked in the escape table.
    for (const char* expected : {"Caf\xC3\xA9", "\xE2\x80\x94", "outer", "inner"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

} // namespace
} // namespace folvane::commands::export_document

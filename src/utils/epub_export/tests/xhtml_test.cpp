// The document tree as XHTML: one golden row per node kind and mark, the values that
// must be read completely or dropped, stored HTML made well formed, images typed by
// their bytes, lists that keep their paragraphs and nesting, and the depth limit.
#include "folvane/utils/epub_export/book_pages.hpp"
#include "folvane/utils/epub_export/stylesheet.hpp"
#include "folvane/utils/epub_export/xhtml.hpp"
#include "folvane/utils/base64.hpp"
#include "folvane/utils/testing/output_checks.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace folvane::utils::epub_export {
namespace {

// Throws on malformed JSON, so a typing error in a row fails the test instead of passing as an
// empty node.
Json parse(std::string_view text) { return Json::parse(text); }

// Only the signature makes this a PNG; "rest" is no image data. It is enough for tests that look
// at how the type is chosen and don't decode the picture.
const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + "rest";
const std::string svg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>";

// `header` is the part before the comma and includes ";base64". Callers may name a media type that
// contradicts the bytes, which is how the tests show that the bytes decide.
std::string data_url(std::string_view header, const std::string& bytes)
{
    return std::string(header) + "," + base64_encode(bytes);
}

// One row: the JSON of a node and the exact XHTML it has to give, with nothing normalised before
// the comparison.
struct Case {
    const char* name;
    std::string node; // JSON of one block node
    std::string xhtml;
};

// Converts one node with a context of its own. Images found on the way are added to the caller's
// vector, so the caller can check what was collected as well as the markup.
std::string run(const std::string& node, std::vector<EpubImage>& images, std::string_view style = "asterisks",
                std::string_view custom = "")
{
    XhtmlContext context{images, style, custom};
    return node_to_xhtml(parse(node), context);
}

TEST(Xhtml, BlocksAndMarks)
{
    // A value is used only if all of it can be read. Heading level 9 is brought down to 6 and 0 up
    // to 1, while the string "2" isn't taken as a number and gives 1. A font size is the reverse:
    // the string "14" becomes 14pt and the number 14 is dropped. The colour "#abc" is widened to
    // "#aabbcc". A highlight with an unusable colour turns yellow, but a textStyle with no usable
    // value writes no span at all.
    const Case cases[] = {
        // marks: the first mark ends up outermost
        {"bold italic", R"({"type":"paragraph","content":[{"type":"text","text":"t","marks":[{"type":"bold"},{"type":"italic"}]}]})",
         "<p><strong><em>t</em></strong></p>"},
        {"italic bold", R"({"type":"paragraph","content":[{"type":"text","text":"t","marks":[{"type":"italic"},{"type":"bold"}]}]})",
         "<p><em><strong>t</strong></em></p>"},
        {"underline strike code", R"({"type":"paragraph","content":[{"type":"text","text":"u","marks":[{"type":"underline"},{"type":"strike"},{"type":"code"}]}]})",
         "<p><span style=\"text-decoration: underline;\"><s><code>u</code></s></span></p>"},
        {"link without href", R"({"type":"paragraph","content":[{"type":"text","text":"l","marks":[{"type":"link"}]}]})",
         "<p><a href=\"#\">l</a></p>"},
        {"link escaped", R"({"type":"paragraph","content":[{"type":"text","text":"l","marks":[{"type":"link","attrs":{"href":"https://x/?a\"b&c"}}]}]})",
         "<p><a href=\"https://x/?a&quot;b&amp;c\">l</a></p>"},
        // A link a reader should not follow is left out, its text kept.
        {"script link", R"x({"type":"paragraph","content":[{"type":"text","text":"l","marks":[{"type":"link","attrs":{"href":" JavaScript:alert(1)"}}]}]})x",
         "<p>l</p>"},
        {"file link", R"({"type":"paragraph","content":[{"type":"text","text":"l","marks":[{"type":"link","attrs":{"href":"file:///etc/passwd"}}]}]})",
         "<p>l</p>"},
        {"highlight null", R"({"type":"paragraph","content":[{"type":"text","text":"h","marks":[{"type":"highlight","attrs":{"color":null}}]}]})",
         "<p><span style=\"background-color: yellow;\">h</span></p>"},
        {"highlight named colour", R"({"type":"paragraph","content":[{"type":"text","text":"h","marks":[{"type":"highlight","attrs":{"color":"Red"}}]}]})",
         "<p><span style=\"background-color: #ff0000;\">h</span></p>"},
        {"highlight hostile colour", R"({"type":"paragraph","content":[{"type":"text","text":"h","marks":[{"type":"highlight","attrs":{"color":"red;\" onload=\"x"}}]}]})",
         "<p><span style=\"background-color: yellow;\">h</span></p>"},
        {"textStyle size", R"({"type":"paragraph","content":[{"type":"text","text":"s","marks":[{"type":"textStyle","attrs":{"fontSize":"14"}}]}]})",
         "<p><span style=\"font-size: 14pt;\">s</span></p>"},
        {"textStyle all", R"({"type":"paragraph","content":[{"type":"text","text":"s","marks":[{"type":"textStyle","attrs":{"fontFamily":"Crimson Pro","fontSize":"9.5","color":"#abc"}}]}]})",
         "<p><span style=\"font-family: 'Crimson Pro', sans-serif;font-size: 9.5pt;color: #aabbcc;\">s</span></p>"},
        {"textStyle all null", R"({"type":"paragraph","content":[{"type":"text","text":"s","marks":[{"type":"textStyle","attrs":{"fontFamily":null,"fontSize":null,"color":null}}]}]})",
         "<p>s</p>"},
        {"textStyle number size", R"({"type":"paragraph","content":[{"type":"text","text":"s","marks":[{"type":"textStyle","attrs":{"fontSize":14}}]}]})",
         "<p>s</p>"},
        {"textStyle hostile values dropped", R"({"type":"paragraph","content":[{"type":"text","text":"s","marks":[{"type":"textStyle","attrs":{"fontFamily":"x'; background:url[y]","fontSize":"12px;x","color":"expression[1]"}}]}]})",
         "<p>s</p>"},
        {"unknown mark", R"({"type":"paragraph","content":[{"type":"text","text":"a<b","marks":[{"type":"sparkle"},{"type":7}]}]})",
         "<p>a&lt;b</p>"},
        {"hard break and empty text", R"({"type":"paragraph","content":[{"type":"text","text":"a"},{"type":"hardBreak"},{"type":"text","text":""},{"type":"text","text":"b"}]})",
         "<p>a<br/>b</p>"},
        // paragraphs and headings
        {"empty centred paragraph", R"({"type":"paragraph","attrs":{"textAlign":"center"}})", "<p>&#160;</p>"},
        {"paragraph style", R"({"type":"paragraph","attrs":{"textAlign":"center","indent":true,"lineHeight":"1.5"},"content":[{"type":"text","text":"x"}]})",
         "<p style=\"text-align: center; text-indent: 2rem; line-height: 1.5;\">x</p>"},
        {"hostile line height dropped", R"({"type":"paragraph","attrs":{"lineHeight":"1\" onclick=\"x"},"content":[{"type":"text","text":"x"}]})",
         "<p>x</p>"},
        {"line height in percent", R"({"type":"paragraph","attrs":{"lineHeight":"150%","textAlign":"middle"},"content":[{"type":"text","text":"x"}]})",
         "<p style=\"line-height: 150%;\">x</p>"},
        {"heading 9", R"({"type":"heading","attrs":{"level":9},"content":[{"type":"text","text":"H"}]})", "<h6>H</h6>"},
        {"heading 0", R"({"type":"heading","attrs":{"level":0},"content":[{"type":"text","text":"H"}]})", "<h1>H</h1>"},
        {"heading string level", R"({"type":"heading","attrs":{"level":"2"},"content":[{"type":"text","text":"H"}]})", "<h1>H</h1>"},
        {"empty heading", R"({"type":"heading","attrs":{"level":3}})", "<h3></h3>"},
        // other blocks
        {"blockquote", R"({"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"q"}]}]})",
         "<blockquote><p>q</p></blockquote>"},
        {"code block", R"({"type":"codeBlock","content":[{"type":"text","text":"a<b"},{"type":"hardBreak"},{"type":"text","text":"c"}]})",
         "<pre><code>a&lt;bc</code></pre>"},
        {"page break", R"({"type":"pageBreak"})", "<div style=\"page-break-after: always\"></div>"},
        {"unknown with text", R"({"type":"callout","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"text","text":"b"}]})",
         "<p>ab</p>"},
        {"hard break at block level", R"({"type":"hardBreak"})", ""},
        {"characters XML forbids", "{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"a\\u0001b\\u000bc\\uffffd\"}]}",
         "<p>abcd</p>"},
        // lists keep their paragraphs and nesting
        {"list item of one paragraph", R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"One"}]}]}]})",
         "<ul>\n<li>One</li>\n</ul>"},
        {"list item of two paragraphs", R"({"type":"orderedList","attrs":{"start":5},"content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"One"}]},{"type":"paragraph","content":[{"type":"text","text":"Two"}]}]}]})",
         "<ol start=\"5\">\n<li><p>One</p><p>Two</p></li>\n</ol>"},
        {"nested list", R"({"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"orderedList","content":[{"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]}]})",
         "<ul>\n<li>a<ol>\n<li>b</li>\n</ol></li>\n</ul>"},
        {"empty list", R"({"type":"bulletList"})", "<ul>\n</ul>"},
        // images: data URLs typed by their bytes, others dropped
        {"outside image", R"({"type":"image","attrs":{"src":"https://example.org/a.png"}})", ""},
        {"broken base64", R"({"type":"image","attrs":{"src":"data:image/png;base64,@@@"}})", ""},
        {"no comma", R"({"type":"image","attrs":{"src":"data:image/png;base64"}})", ""},
        {"bytes of no image", R"({"type":"image","attrs":{"src":"data:image/png;base64,aGVsbG8="}})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EpubImage> images;
        EXPECT_EQ(run(c.node, images), c.xhtml);
        // No row may leave an image behind. This matters for the image rows at the end: a rejected
        // source must write no markup and also add no entry that would end up in the package
        // unused.
        EXPECT_TRUE(images.empty());
    }
}

// Style names are matched exactly, so "Line" with a capital falls back to the asterisks. A custom
// break needs some text: an empty string falls back too, but a single space counts as text and is
// written as it is. Custom text is escaped like other text.
TEST(Xhtml, SceneBreaks)
{
    const struct {
        const char* style;
        const char* custom;
        const char* xhtml;
    } cases[] = {
        {"line", "", "<hr class=\"scene-break scene-break--line\"/>"},
        {"blank", "", "<div class=\"scene-break scene-break--blank\">&#x00A0;</div>"},
        {"fleuron", "", "<div class=\"scene-break scene-break--fleuron\">&#x2767;</div>"},
        {"custom", "~ & ~", "<div class=\"scene-break scene-break--custom\">~ &amp; ~</div>"},
        {"custom", " ", "<div class=\"scene-break scene-break--custom\"> </div>"},
        {"custom", "", "<div class=\"scene-break scene-break--asterisks\">* * *</div>"},
        {"Line", "", "<div class=\"scene-break scene-break--asterisks\">* * *</div>"},
    };
    for (const auto& c : cases) {
        // Several rows share the style "custom", so the trace adds the custom text to tell them
        // apart.
        SCOPED_TRACE(std::string(c.style) + "/" + c.custom);
        std::vector<EpubImage> images;
        EXPECT_EQ(run(R"({"type":"horizontalRule"})", images, c.style, c.custom), c.xhtml);
    }
}

// Each header names a type that its bytes contradict: SVG bytes are announced as PNG, and PNG
// bytes as JPEG. The file extension and the media type both have to follow the bytes.
TEST(Xhtml, ImagesAreTypedByTheirBytesAndNumberedAcrossPages)
{
    std::vector<EpubImage> images;
    // Both calls share this context and its vector, as the pages of a book do. The second image
    // therefore becomes img_2; with a fresh vector for each page, two pages could claim the same
    // file name.
    XhtmlContext context{images, "asterisks", ""};
    // An empty alt text is a statement of its own and is kept. The second image has no alt
    // attribute at all and gets "image" instead.
    const Json first = {{"type", "image"}, {"attrs", {{"src", data_url("data:image/png;base64", svg)}, {"alt", ""}}}};
    const Json second = {{"type", "image"}, {"attrs", {{"src", data_url("data:image/jpeg;base64", png)}}}};
    EXPECT_EQ(node_to_xhtml(first, context),
              "<figure><img src=\"images/img_1.svg\" alt=\"\" style=\"max-width:100%;display:block;margin:1em auto;\"/>"
              "</figure>");
    EXPECT_EQ(node_to_xhtml(second, context),
              "<figure><img src=\"images/img_2.png\" alt=\"image\" style=\"max-width:100%;display:block;margin:1em "
              "auto;\"/></figure>");
    // An ASSERT, because the lines below index into the vector and would read past its end if an
    // image were missing.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].media_type, "image/svg+xml");
    // The collected data is the decoded file, not the base64 text from the URL, so it can go into
    // the package as it is.
    EXPECT_EQ(images[0].data, svg);
    EXPECT_EQ(images[1].media_type, "image/png");
}

// Past the depth limit the nodes are no longer written as nested elements, but their text has to
// stay. The page must also remain well-formed, with no paragraph opened directly inside another.
TEST(Xhtml, DeepTreesAreWrittenAsTextPastTheLimit)
{
    std::string node = R"({"type":"paragraph","content":[{"type":"text","text":"deep"}]})";
    // Each pass wraps the tree in one more blockquote, so the paragraph ends up five levels deeper
    // than the limit. The count is taken from the constant, and the test still crosses the limit
    // if that value changes.
    for (int i = 0; i < max_xhtml_depth + 5; ++i)
        node = R"({"type":"blockquote","content":[)" + node + "]}";
    std::vector<EpubImage> images;
    const std::string xhtml = run(node, images);
    EXPECT_NE(xhtml.find("<p>deep</p>"), std::string::npos);
    EXPECT_EQ(xhtml.find("<p><p>"), std::string::npos);
    // The fragment has no single root element, so it is put into a page before the XML check.
    utils::testing::expect_well_formed_xml(xhtml_page("Deep", xhtml, "", "en"), "deep page");
}

// Stored content may be absent, JSON null, a document tree, HTML or plain text, and the form is
// found from the string itself. Spaces around "null" don't matter, and it gives nothing, just like
// absent content. Text that starts like JSON but doesn't parse is kept as one paragraph, so a
// damaged record still shows its words.
TEST(Xhtml, StoredContent)
{
    const struct {
        const char* name;
        std::optional<std::string> content;
        std::string xhtml;
    } cases[] = {
        {"absent", std::nullopt, ""},
        {"null", " null ", ""},
        {"document tree", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]})", "<p>a</p>"},
        // stored HTML is read and written again, so the page stays well formed (a mark
        // left open goes on into the next paragraph, as in a browser)
        {"stored HTML", "<p>One &amp; <b>two<br>three</p><p>&nbsp;unclosed",
         "<p>One &amp; <strong>two</strong><br/><strong>three</strong></p><p><strong>\xC2\xA0unclosed</strong></p>"},
        {"not JSON", "{not json", "<p>{not json</p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<EpubImage> images;
        // A new context for each row keeps one row's images and settings out of the next.
        XhtmlContext context{images, "asterisks", ""};
        records::ExportNode node;
        node.content = c.content;
        EXPECT_EQ(section_content_to_xhtml(node, context), c.xhtml);
    }
}

TEST(Xhtml, PagesAndHeadings)
{
    // Compares a complete page. A title made only of spaces becomes "Untitled", and an empty type
    // leaves the body tag without an epub:type attribute.
    EXPECT_EQ(xhtml_page("   ", "<p>x</p>", "", "en"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"\n"
              "      xmlns:epub=\"http://www.idpf.org/2007/ops\"\n      xml:lang=\"en\">\n<head>\n"
              "  <meta charset=\"utf-8\"/>\n  <title>Untitled</title>\n"
              "  <link rel=\"stylesheet\" type=\"text/css\" href=\"stylesheet.css\"/>\n</head>\n<body>\n<p>x</p>\n"
              "</body>\n</html>");
    // A title with some visible text is escaped but not trimmed, so its outer spaces stay.
    EXPECT_NE(xhtml_page(" A&B ", "", "bodymatter chapter", "fr").find("<title> A&amp;B </title>"), std::string::npos);
    EXPECT_NE(xhtml_page("A", "", "bodymatter chapter", "fr").find("<body epub:type=\"bodymatter chapter\">"),
              std::string::npos);

    // Only the integer 1 on a heading node counts. The values 1.0 and "1", a missing level, and a
    // paragraph with level 1 are all refused. The document export splits its chapters in the same
    // way, which is why its heading with level 1.0 starts none.
    const struct {
        const char* node;
        bool level1;
    } headings[] = {
        {R"({"type":"heading","attrs":{"level":1}})", true},
        {R"({"type":"heading","attrs":{"level":1.0}})", false},
        {R"({"type":"heading","attrs":{"level":"1"}})", false},
        {R"({"type":"heading","attrs":{"level":2}})", false},
        {R"({"type":"heading"})", false},
        {R"({"type":"paragraph","attrs":{"level":1}})", false},
    };
    for (const auto& h : headings)
        EXPECT_EQ(is_heading_level1(parse(h.node)), h.level1) << h.node;

    // A tag is kept unchanged if its form is right and replaced as a whole by "en" if not; nothing
    // is repaired, so "en_US" doesn't become "en-US". One letter is too short, and a trailing
    // hyphen leaves an empty part. "English" stays because the form is checked and not whether
    // such a language exists.
    const struct {
        const char* tag;
        const char* language;
    } languages[] = {{"en", "en"}, {"pt-BR", "pt-BR"}, {"zh-Hant-TW", "zh-Hant-TW"}, {"English", "English"},
                     {"e", "en"},  {"en_US", "en"},    {"en-", "en"},             {"\"x", "en"}, {"", "en"}};
    for (const auto& l : languages)
        EXPECT_EQ(epub_language(l.tag), l.language) << l.tag;
}

TEST(Xhtml, BookPages)
{
    std::vector<EpubImage> images;
    XhtmlContext context{images, "asterisks", ""};
    // Cuts out what lies between the body tags so that the rows needn't repeat the page frame. It
    // relies on xhtml_page writing a line break after the opening tag and another before the
    // closing one. Searching for the end of the opening tag separately allows for an epub:type
    // attribute in it.
    const auto body_of = [](const std::string& page) {
        const auto start = page.find("<body");
        const auto open_end = page.find(">\n", start) + 2;
        return page.substr(open_end, page.rfind("\n</body>") - open_end);
    };
    // The level-1 heading "Old" is what a chapter with its own title has to replace.
    const std::string doc_h1 = R"({"type":"doc","content":[{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Old"}]},{"type":"paragraph","content":[{"type":"text","text":"p"}]}]})";
    const std::string doc_h2 = R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Sub"}]}]})";
    // A chapter's title is written as its h1, and the level-1 heading in the content is then
    // dropped so that the page doesn't carry two. A blank title writes nothing, and the heading
    // stays. An illustration or a page break doesn't show its title, so "Map" and "Break" appear
    // nowhere in the body and the content's own heading is kept.
    const struct {
        const char* name;
        std::string title;
        std::optional<std::string> subtype;
        std::optional<std::string> content;
        std::string body;
    } chapters[] = {
        {"titled drops its level-1 heading", "New", std::nullopt, doc_h1, "<h1>New</h1><p>p</p>"},
        {"blank title keeps it", "  ", std::nullopt, doc_h1, "<h1>Old</h1><p>p</p>"},
        {"level-2 heading kept", "New", std::nullopt, doc_h2, "<h1>New</h1><h2>Sub</h2>"},
        {"illustration", "Map", "illustration", doc_h1, "<div style=\"text-align: center;\"><h1>Old</h1><p>p</p></div>"},
        {"page break with stored HTML", "Break", "page_break", "<p>a<i>b</p>", "<p>a<em>b</em></p>"},
    };
    for (const auto& c : chapters) {
        SCOPED_TRACE(c.name);
        records::ExportNode node{.title = c.title, .subtype = c.subtype, .content = c.content};
        EXPECT_EQ(body_of(book_chapter_xhtml(node, "bodymatter chapter", "en", context)), c.body);
    }
    // A blank title still gives a part page, only without a heading.
    EXPECT_EQ(body_of(part_page_xhtml({.title = " "}, "en", context)), "<div class=\"part-page\"></div>");
    EXPECT_EQ(body_of(part_page_xhtml({.title = "One & Two"}, "en", context)),
              "<div class=\"part-page\">\n  <h1 epub:type=\"part\">One &amp; Two</h1>\n</div>");
    // The part's own text comes after the title block and not inside it, so the block's styling
    // doesn't reach the text.
    EXPECT_EQ(body_of(part_page_xhtml({.title = "One", .content = "<p>Its own words</p>"}, "en", context)),
              "<div class=\"part-page\">\n  <h1 epub:type=\"part\">One</h1>\n</div>\n<p>Its own words</p>");

    const struct {
        const char* subtype;
        std::optional<std::string> content;
        std::string body;
        platform::epub::Reference reference;
    } front[] = {
        {"title_page", std::nullopt, "<div class=\"titlepage\">\n  <h1>Book</h1>\n  <p>Ann</p>\n</div>",
         platform::epub::Reference::TitlePage},
        {"half_title", std::nullopt, "<div class=\"halftitle\">\n  <h1>Book</h1>\n</div>",
         platform::epub::Reference::TitlePage},
        {"copyright", "<p>Copyright &copy; 2026 Ann Lee.</p><p>Printed in <em>Brno</em>.</p>",
         "<div class=\"copyright\" style=\"margin-top: 70%;\"><p>Copyright \u00A9 2026 Ann Lee.</p>"
         "<p>Printed in <em>Brno</em>.</p></div>",
         platform::epub::Reference::CopyrightPage},
        {"copyright", std::nullopt,
         "<div class=\"copyright\" style=\"margin-top: 70%;\"><p>Copyright &#169; Ann</p><p>All rights reserved.</p></div>",
         platform::epub::Reference::CopyrightPage},
        {"dedication", std::nullopt,
         "<div class=\"dedication\" style=\"text-align:center; margin-top: 30%;\"><p style=\"font-style: italic;\">T</p></div>",
         platform::epub::Reference::Dedication},
        {"epigraph", R"( {"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"e"}]}]} )",
         "<div class=\"epigraph\" style=\"margin-top: 40%; text-align: right;\"><p>e</p></div>",
         platform::epub::Reference::Epigraph},
        {"introduction", "<p>i</p>", "<h2>T</h2><p>i</p>", platform::epub::Reference::BodyText},
        {"acknowledgements", std::nullopt, "<h2>T</h2>", platform::epub::Reference::Acknowledgements},
    };
    for (const auto& f : front) {
        SCOPED_TRACE(f.subtype);
        records::ExportNode node{.title = "T", .subtype = std::string(f.subtype), .content = f.content};
        // One context serves all rows, which works because none of them contains an image.
        const auto page = front_matter_xhtml(node, "Book", "Ann", f.subtype, epub_type_for_subtype(f.subtype), "en",
                                             context);
        EXPECT_EQ(body_of(page.xhtml), f.body);
        EXPECT_EQ(page.reference, f.reference);
        // The stored &copy; is what makes this check matter: XML predefines only five named
        // entities, so the page is well-formed only if the sign is written as a character or a
        // number.
        utils::testing::expect_well_formed_xml(page.xhtml, f.subtype);
    }
    // The stored subtype and the epub:type value are spelled differently, with "acknowledgements"
    // going in and "acknowledgments" coming out. A prologue is marked as a preface, and reviews
    // get only the general front matter type.
    EXPECT_EQ(epub_type_for_subtype("acknowledgements"), "frontmatter acknowledgments");
    EXPECT_EQ(epub_type_for_subtype("prologue"), "frontmatter preface");
    EXPECT_EQ(epub_type_for_subtype("reviews"), "frontmatter");
}

// Font rules are added after the base stylesheet, where they win over earlier rules of equal
// weight. Body and headings share one rule if the heading font is empty or the same as the body
// font. The comparison is case-sensitive, so "crimson pro" beside "Crimson Pro" gives two rules.
TEST(Stylesheet, FontRules)
{
    const struct {
        const char* body;
        const char* heading;
        std::string tail;
    } cases[] = {
        {"Crimson Pro", "Crimson Pro",
         "\nbody, p, h1, h2, h3, h4, h5, h6, blockquote, li, td, th, figcaption { font-family: 'Crimson Pro', Georgia, serif; }"},
        {"Crimson Pro", "",
         "\nbody, p, h1, h2, h3, h4, h5, h6, blockquote, li, td, th, figcaption { font-family: 'Crimson Pro', Georgia, serif; }"},
        {"Crimson Pro", "crimson pro",
         "\nbody, p, blockquote, li, td, th, figcaption { font-family: 'Crimson Pro', Georgia, serif; }"
         "\nh1, h2, h3, h4, h5, h6 { font-family: 'crimson pro', Georgia, serif; }"},
        // a name that would end its string is left out
        {"x'; } body { color: red", "Lora",
         "\nbody, p, blockquote, li, td, th, figcaption { font-family: '', Georgia, serif; }"
         "\nh1, h2, h3, h4, h5, h6 { font-family: 'Lora', Georgia, serif; }"},
        // a generic family is the generic family, not a font named "serif"
        {"serif", "sans-serif",
         "\nbody, p, blockquote, li, td, th, figcaption { font-family: serif; }"
         "\nh1, h2, h3, h4, h5, h6 { font-family: sans-serif; }"},
    };
    for (const auto& c : cases) {
        const std::string css = book_stylesheet(c.body, c.heading);
        // The base part has to come first and unchanged; the next line then compares everything
        // after it, so an extra rule would be noticed.
        EXPECT_EQ(css.substr(0, base_stylesheet().size()), base_stylesheet());
        EXPECT_EQ(css.substr(base_stylesheet().size()), c.tail) << c.body << " / " << c.heading;
    }
    // The base text ends with a line break and each added rule begins with one, so the two can be
    // joined without running a rule into the last line.
    EXPECT_TRUE(base_stylesheet().starts_with("\n/*"));
    EXPECT_TRUE(base_stylesheet().ends_with("margin-top: 2em; }\n"));
}

// The layout's text as the e-book sets it: a print preset's 12 points and an e-book
// preset's 16 pixels are the reader's own size; indents and paragraph spacing in em of
// the body; values out of range fall back rather than reach the stylesheet.
TEST(Stylesheet, TypographyOfALayout)
{
    // The indent is given in inches. Size and spacing are in the unit that the row's `pixels` flag
    // selects, points or pixels, and the line height is a plain factor.
    const auto with = [](std::uint32_t size, double line, double indent, std::uint32_t spacing) {
        records::LayoutSettings layout;
        layout.font_size = size;
        layout.line_height = line;
        layout.first_line_indent = indent;
        layout.paragraph_spacing = spacing;
        return layout;
    };
    // At 11pt the size is 11/12 of the reader's own. The indent of 0.2in is 14.4pt, which divided
    // by 11 gives about 1.31em. Spacing of 4pt at 12pt gives a third of an em. In the last row,
    // size 0 falls back to 1.0, line height -1 to 1.6, and both the negative indent and the
    // spacing of 4000 to 0.
    const struct {
        const char* name;
        records::LayoutSettings layout;
        bool pixels;
        EpubTypography expected;
    } cases[] = {
        {"an e-book preset: 16px, 1.4, 0.2in", with(16, 1.4, 0.2, 0), true, {1.0, 1.4, 1.2, 0.0}},
        {"a print preset: 11pt, 1.3, 0.2in", with(11, 1.3, 0.2, 0), false, {11.0 / 12, 1.3, 14.4 / 11, 0.0}},
        {"non-fiction's 4pt between paragraphs", with(12, 1.3, 0.2, 4), false, {1.0, 1.3, 1.2, 4.0 / 12}},
        {"nonsense", with(0, -1, -3, 4000), false, {1.0, 1.6, 0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = epub_typography(c.layout, c.pixels);
        // The values are quotients such as 11/12 that binary floating point can't hold exactly, so
        // they are compared within a tolerance.
        EXPECT_NEAR(t.font_size, c.expected.font_size, 1e-9);
        EXPECT_NEAR(t.line_height, c.expected.line_height, 1e-9);
        EXPECT_NEAR(t.first_line_indent, c.expected.first_line_indent, 1e-9);
        EXPECT_NEAR(t.paragraph_spacing, c.expected.paragraph_spacing, 1e-9);
    }
    // A third is written with four decimals as 0.3333em, and a round 1.0 as plain 1em. The body
    // font is Georgia itself, so the usual Georgia fallback isn't listed a second time. The
    // typography rules come last, after the font rule.
    const std::string css = book_stylesheet("Georgia", "", EpubTypography{1.0, 1.4, 1.2, 1.0 / 3});
    EXPECT_TRUE(css.ends_with("font-family: 'Georgia', serif; }"
                              "\nbody { font-size: 1em; line-height: 1.4; }"
                              "\np { text-indent: 1.2em; hyphens: auto; -epub-hyphens: auto; -webkit-hyphens: auto; }"
                              "\np { margin-bottom: 0.3333em; }"))
        << css;
}

} // namespace
} // namespace folvane::utils::epub_export

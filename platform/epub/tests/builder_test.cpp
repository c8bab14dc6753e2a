// The EPUB package builder: the files of the package and their order, the package
// document's metadata, manifest and spine, the contents and landmarks, and refusals.
#include "platform/epub/builder.hpp"

#include "platform/zip/archive.hpp"

#include <gtest/gtest.h>

namespace platform::epub {
namespace {

// Uses EXPECT, since gtest's ASSERT macros only compile in functions that return void. A missing
// entry is reported by name and read as an empty string, so the test runs on.
std::string entry(const zip::Archive& archive, std::string_view name)
{
    const auto index = archive.find(name);
    EXPECT_TRUE(index) << name;
    return index ? archive.read(*index).value() : std::string();
}

// Builds one package with each kind of part, then reopens the generated bytes as a zip, so that
// the checks see what a reader would see and not the builder's own state.
TEST(EpubBuilder, WritesThePackageInOrder)
{
    Builder builder;
    ASSERT_TRUE(builder.set_metadata("title", "Night & Day"));
    ASSERT_TRUE(builder.set_metadata("author", "Ann <A.>"));
    ASSERT_TRUE(builder.set_metadata("lang", "fr"));
    ASSERT_TRUE(builder.set_metadata("generator", "Folvane"));
    ASSERT_TRUE(builder.set_metadata("subject", "novel"));
    // Given bare here; the package document and the NCX are both expected to carry it with
    // urn:uuid: in front.
    builder.set_identifier("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    builder.set_modified("2025-03-14T09:30:00Z");
    ASSERT_TRUE(builder.set_stylesheet("p { margin: 0; }"));
    ASSERT_TRUE(builder.add_cover_image("cover.png", "PNG", "image/png"));
    ASSERT_TRUE(builder.add_content("cover.xhtml", "<cover/>", "Cover", Reference::Cover));
    ASSERT_TRUE(builder.add_content("chapter-1.xhtml", "<one/>", "One", Reference::BodyText));
    // A title of blanks only counts as none: the contents and the NCX are expected to show
    // "Untitled" for this page.
    ASSERT_TRUE(builder.add_content("chapter-2.xhtml", "<two/>", "   ", Reference::BodyText));
    ASSERT_TRUE(builder.add_resource("images/img_1.svg", "<svg/>", "image/svg+xml"));
    auto bytes = builder.generate();
    ASSERT_TRUE(bytes) << bytes.error().text();

    auto archive = zip::Archive::open(*bytes);
    ASSERT_TRUE(archive) << archive.error().text();
    // An EPUB container must have mimetype as its first entry. After it come the files the builder
    // writes itself, then the added ones in the order of the add calls, all but the first two
    // under OEBPS/.
    EXPECT_EQ(archive->names(),
              (std::vector<std::string>{"mimetype", "META-INF/container.xml", "OEBPS/content.opf", "OEBPS/nav.xhtml",
                                        "OEBPS/toc.ncx", "OEBPS/stylesheet.css", "OEBPS/cover.png",
                                        "OEBPS/cover.xhtml", "OEBPS/chapter-1.xhtml", "OEBPS/chapter-2.xhtml",
                                        "OEBPS/images/img_1.svg"}));
    // Entry 0 is mimetype, as the list above has shown. It must be stored uncompressed, because
    // readers recognise an EPUB by these bytes at a fixed place in the file.
    EXPECT_EQ(archive->compression(0).value(), zip::Compression::Stored);
    EXPECT_EQ(entry(*archive, "mimetype"), "application/epub+zip");
    EXPECT_EQ(entry(*archive, "OEBPS/chapter-1.xhtml"), "<one/>");
    EXPECT_EQ(entry(*archive, "OEBPS/stylesheet.css"), "p { margin: 0; }");

    const std::string opf = entry(*archive, "OEBPS/content.opf");
    // Item ids count the added files in order: cover.png is item-1, the three pages are item-2 to
    // item-4 and the image is item-5; the stylesheet takes no number. The spine piece runs up to
    // its closing tag, so it also proves that nothing follows the last page. The cover image is
    // marked twice, by the meta element that EPUB 2 readers look for and by the EPUB 3 property.
    for (const char* piece : {
             "<dc:identifier id=\"pub-id\">urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427</dc:identifier>",
             "<dc:title>Night &amp; Day</dc:title>",
             "<dc:creator id=\"epub-creator-0\">Ann &lt;A.&gt;</dc:creator>",
             "<meta refines=\"#epub-creator-0\" property=\"role\" scheme=\"marc:relators\">aut</meta>",
             "<dc:language id=\"epub-lang-0\">fr</dc:language>",
             "<dc:subject>novel</dc:subject>",
             "<meta property=\"dcterms:modified\">2025-03-14T09:30:00Z</meta>",
             "<meta name=\"generator\" content=\"Folvane\"/>",
             "<meta name=\"cover\" content=\"item-1\"/>",
             "<item id=\"item-1\" href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\"/>",
             "<item id=\"item-5\" href=\"images/img_1.svg\" media-type=\"image/svg+xml\"/>",
             "<itemref idref=\"item-2\"/>\n    <itemref idref=\"item-3\"/>\n    <itemref idref=\"item-4\"/>\n  </spine>",
         })
        EXPECT_NE(opf.find(piece), std::string::npos) << piece << "\n" << opf;
    EXPECT_EQ(opf.find("dc:description"), std::string::npos); // never set

    const std::string nav = entry(*archive, "OEBPS/nav.xhtml");
    // One string spans both items, so this checks that they are neighbours as well as their
    // titles.
    EXPECT_NE(nav.find("<li><a href=\"chapter-1.xhtml\">One</a></li>\n      <li><a href=\"chapter-2.xhtml\">Untitled</a>"),
              std::string::npos)
        << nav;
    // Landmarks name the first page of each kind only.
    EXPECT_NE(nav.find("<a epub:type=\"cover\" href=\"cover.xhtml\">Cover</a>"), std::string::npos);
    EXPECT_NE(nav.find("<a epub:type=\"bodymatter\" href=\"chapter-1.xhtml\">One</a>"), std::string::npos);
    EXPECT_EQ(nav.find("epub:type=\"bodymatter\" href=\"chapter-2.xhtml\""), std::string::npos);

    const std::string ncx = entry(*archive, "OEBPS/toc.ncx");
    // The NCX must repeat the package's identifier exactly, or the two documents would name
    // different books.
    EXPECT_NE(ncx.find("<meta name=\"dtb:uid\" content=\"urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427\"/>"),
              std::string::npos);
    // The cover page counts too: it has playOrder 1 and chapter-1 has 2, which leaves 3 for this
    // page.
    EXPECT_NE(ncx.find("playOrder=\"3\"><navLabel><text>Untitled</text></navLabel><content src=\"chapter-2.xhtml\"/>"),
              std::string::npos)
        << ncx;
}

// Pages by level: a part holds its chapters, a chapter its section; a page that names a
// level two below the one before it stands one below it; the next level-1 page closes
// every list open above it. The NCX holds the same tree, as deep as its deepest page.
TEST(EpubBuilder, TheContentsNestPagesByLevel)
{
    Builder builder;
    // The case of a skipped level is ch3: it asks for level 3 right after part2 at level 1, and so
    // lands at level 2. Each name serves as file name and title, which keeps the expected text
    // easy to derive.
    const std::pair<const char*, unsigned> pages[] = {{"front", 1}, {"part1", 1}, {"ch1", 2}, {"s1", 3},
                                                      {"ch2", 2},   {"part2", 1}, {"ch3", 3}, {"back", 1}};
    for (const auto& [name, level] : pages)
        ASSERT_TRUE(builder.add_content(std::string(name) + ".xhtml", "<x/>", name, Reference::BodyText, level));
    auto bytes = builder.generate();
    ASSERT_TRUE(bytes) << bytes.error().text();
    auto archive = zip::Archive::open(*bytes);
    ASSERT_TRUE(archive);
    // Compared as one block with its indentation, because the nesting is the point: an inner list
    // has to stand inside the li of its parent, so that li closes only after the inner ol, while a
    // page without children closes on its own line.
    EXPECT_NE(entry(*archive, "OEBPS/nav.xhtml")
                  .find("    <ol>\n"
                        "      <li><a href=\"front.xhtml\">front</a></li>\n"
                        "      <li><a href=\"part1.xhtml\">part1</a>\n"
                        "        <ol>\n"
                        "          <li><a href=\"ch1.xhtml\">ch1</a>\n"
                        "            <ol>\n"
                        "              <li><a href=\"s1.xhtml\">s1</a></li>\n"
                        "            </ol>\n"
                        "          </li>\n"
                        "          <li><a href=\"ch2.xhtml\">ch2</a></li>\n"
                        "        </ol>\n"
                        "      </li>\n"
                        "      <li><a href=\"part2.xhtml\">part2</a>\n"
                        "        <ol>\n"
                        "          <li><a href=\"ch3.xhtml\">ch3</a></li>\n"
                        "        </ol>\n"
                        "      </li>\n"
                        "      <li><a href=\"back.xhtml\">back</a></li>\n"
                        "    </ol>\n"),
              std::string::npos)
        << entry(*archive, "OEBPS/nav.xhtml");
    const std::string ncx = entry(*archive, "OEBPS/toc.ncx");
    // The depth comes from part1, ch1, s1. The level 3 that ch3 asked for would not count, since
    // it stands at 2.
    EXPECT_NE(ncx.find("<meta name=\"dtb:depth\" content=\"3\"/>"), std::string::npos) << ncx;
    // Gives the opening of a navPoint and its line break, without the closing tag: the caller
    // places that, and so spells out the nesting. For example, point(4, "s1") has the id
    // navpoint-4 and playOrder 4.
    const auto point = [](int n, const char* name) {
        return "<navPoint id=\"navpoint-" + std::to_string(n) + "\" playOrder=\"" + std::to_string(n)
             + "\"><navLabel><text>" + name + "</text></navLabel><content src=\"" + name + ".xhtml\"/>\n";
    };
    // The numbers run from 1 to 8 in reading order across all levels and do not restart inside a
    // part. Both s1 and ch1 close before ch2 opens, still within part1.
    EXPECT_NE(ncx.find("  <navMap>\n    " + point(1, "front") + "    </navPoint>\n    " + point(2, "part1") + "      "
                       + point(3, "ch1") + "        " + point(4, "s1") + "        </navPoint>\n      </navPoint>\n      "
                       + point(5, "ch2") + "      </navPoint>\n    </navPoint>\n    " + point(6, "part2") + "      "
                       + point(7, "ch3") + "      </navPoint>\n    </navPoint>\n    " + point(8, "back")
                       + "    </navPoint>\n  </navMap>"),
              std::string::npos)
        << ncx;
}

TEST(EpubBuilder, APackageWithoutPagesOpensOnItsContents)
{
    Builder builder;
    auto bytes = builder.generate();
    ASSERT_TRUE(bytes) << bytes.error().text();
    auto archive = zip::Archive::open(*bytes);
    ASSERT_TRUE(archive);
    const std::string opf = entry(*archive, "OEBPS/content.opf");
    // A spine needs at least one entry, so the contents page stands in when no page was added.
    EXPECT_NE(opf.find("<spine toc=\"ncx\">\n    <itemref idref=\"nav\"/>\n  </spine>"), std::string::npos) << opf;
    // The language falls back to en when none is set.
    EXPECT_NE(opf.find("<dc:language id=\"epub-lang-0\">en</dc:language>"), std::string::npos);
    EXPECT_NE(opf.find("urn:uuid:"), std::string::npos); // an identifier of its own
    EXPECT_NE(entry(*archive, "OEBPS/nav.xhtml").find("<a href=\"nav.xhtml#toc\">Untitled</a>"), std::string::npos);
}

TEST(EpubBuilder, RefusesBadNamesAndKeepsTheFirstError)
{
    // The names cover a parent folder, an absolute path, a space, a quote, a leading dot and two
    // names the builder uses for its own files. The media types cover a quote that would end the
    // XML attribute and a missing slash.
    const struct {
        const char* name;
        const char* media_type;
        const char* error; // empty when accepted
    } cases[] = {
        {"images/img_1.png", "image/png", ""},
        {"../escape.png", "image/png", "invalid file name '../escape.png'"},
        {"/abs.png", "image/png", "invalid file name '/abs.png'"},
        {"a b.png", "image/png", "invalid file name 'a b.png'"},
        {"x\".png", "image/png", "invalid file name 'x\".png'"},
        {".hidden", "image/png", "invalid file name '.hidden'"},
        {"nav.xhtml", "image/png", "invalid file name 'nav.xhtml'"},
        {"stylesheet.css", "text/css", "invalid file name 'stylesheet.css'"},
        {"a.png", "image/png\" x=\"", "invalid media type 'image/png\" x=\"' of a.png"},
        {"a.png", "png", "invalid media type 'png' of a.png"},
    };
    // Each case needs a fresh builder, because a refused call leaves its error behind for all that
    // follows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Builder builder;
        auto added = builder.add_resource(c.name, "x", c.media_type);
        // Success is mapped to an empty text, so one comparison serves accepted and refused cases
        // alike. The same text is then expected again from generate().
        EXPECT_EQ(added ? std::string() : added.error().text(), c.error);
        auto bytes = builder.generate();
        EXPECT_EQ(bytes ? std::string() : bytes.error().text(), c.error);
    }

    Builder builder;
    ASSERT_TRUE(builder.set_metadata("title", "A"));
    EXPECT_EQ(builder.set_metadata("title", "B").error().text(), "metadata 'title' set twice");
    // This call reports the earlier error and not one of its own, so a caller may skip the checks
    // in between and look at generate() alone.
    EXPECT_EQ(builder.add_content("p.xhtml", "", "", Reference::BodyText).error().text(), "metadata 'title' set twice");
    EXPECT_EQ(builder.generate().error().text(), "metadata 'title' set twice");

    Builder twice;
    ASSERT_TRUE(twice.add_cover_image("cover.png", "x", "image/png"));
    // The second name differs from the first, so the refusal is about the second cover and not
    // about a repeated file name.
    EXPECT_EQ(twice.add_cover_image("cover.jpg", "x", "image/jpeg").error().text(),
              "a second cover image 'cover.jpg'");
    Builder unknown;
    EXPECT_EQ(unknown.set_metadata("rights", "x").error().text(), "unknown metadata key 'rights'");
}

} // namespace
} // namespace platform::epub

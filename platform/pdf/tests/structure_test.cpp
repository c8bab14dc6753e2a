// structure_test.cpp - tagged documents read back by poppler and qpdf: the tree in reading
// order, the parent tree, marked content, annotations, attributes, artifacts and IDs.
#include "platform/pdf/document.hpp"

#include "platform/pdf/testing/checkers.hpp"
#include "platform/pdf/testing/shaping.hpp"

#include "writer_fixtures.hpp"

#include <gtest/gtest.h>
#include <hb.h>

namespace platform::pdf {
namespace {

using testing::dejavu;
using testing::expect_qpdf_clean;
using testing::load_font;
using testing::pdf_objects;
using testing::struct_text;
using testing::write_temp_pdf;

// Glyphs of DejaVu Sans for ASCII text, one per byte, in em.
std::vector<Glyph> structure_glyphs(std::string_view text)
{
    // The blob, face and font are made on the first call and kept for the life of the process, so
    // later calls reuse one face.
    static hb_blob_t* blob = hb_blob_create_from_file(dejavu);
    static hb_face_t* face = hb_face_create(blob, 0);
    static hb_font_t* font = hb_font_create(face);
    // A new HarfBuzz font is scaled to the units of its face, so dividing an advance by the units
    // per em gives em. In a face of 2048 units an advance of 1024 becomes 0.5.
    const double upem = hb_face_get_upem(face);
    std::vector<Glyph> glyphs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        hb_codepoint_t id = 0;
        // The cast keeps a byte above 127 from turning into a huge code point through its sign. A
        // character the face lacks leaves id at 0, the missing glyph.
        hb_font_get_nominal_glyph(font, static_cast<unsigned char>(text[i]), &id);
        const double advance = hb_font_get_glyph_h_advance(font, id) / upem;
        // The two indexes are the byte range of the text that the glyph stands for: "Ada" gives 0
        // to 1, 1 to 2 and 2 to 3. One byte per glyph holds for ASCII alone.
        glyphs.push_back({static_cast<std::uint16_t>(id), static_cast<float>(advance), 0, 0, 0,
                          static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + 1), 0});
    }
    return glyphs;
}

// Draws the text in its own tagged section and gives the section.
ContentRef tagged_text(Surface& page, float y, std::string_view text, std::optional<std::string_view> lang = {})
{
    static const Font font = load_font(dejavu);
    // The reference given here is what an element later lists as its child. It ties the marked
    // content on the page to the tree, which is built apart from the drawing.
    const auto ref = page.begin_tagged(lang);
    EXPECT_TRUE(ref);
    page.set_fill(Fill{Color{Grey{0}}});
    page.draw_glyphs({20, y}, structure_glyphs(text), font, text, 12, false);
    EXPECT_TRUE(page.end_marked());
    // The failed expectation above has already recorded the error. An ASSERT needs a function
    // returning void, so an empty reference lets the caller run on.
    return ref.value_or(ContentRef{});
}

// Appends the element and gives its index, by which parents and roots name it. Children are
// therefore added before their parent, or the parent gets its list afterwards. An index stays
// valid when the vector grows, where a reference would not.
std::uint32_t add_element(StructTree& tree, StructElement element)
{
    tree.elements.push_back(std::move(element));
    return static_cast<std::uint32_t>(tree.elements.size() - 1);
}

// The finished file. It is empty when the document could not be finished, and a test failure has
// then been recorded.
struct Tagged {
    std::vector<std::uint8_t> bytes;
};

// Two pages: a heading and a paragraph with a link on the first, a figure and a table with
// a header cell on the second, a running header drawn as an artifact on both.
Tagged tagged_document(Version version, std::optional<Standard> standard = std::nullopt)
{
    Document document(Settings{version, true, std::nullopt, false, standard});
    Metadata m;
    m.title = "Structure";
    m.language = "en";
    document.set_metadata(m);
    StructTree tree;
    // The part goes in first, as index 0, with no children yet: their indexes are known only once
    // they have been added.
    const std::uint32_t part = add_element(tree, {.type = StructType::Part});
    tree.roots.push_back(part);

    Surface first = document.start_page(*PageSettings::make(300, 300));
    // An artifact gives no reference back, so no element can list it. That is how "Running" stays
    // out of the tree while still being drawn.
    first.begin_artifact(ArtifactKind::Header);
    static const Font font = load_font(dejavu);
    first.draw_glyphs({20, 15}, structure_glyphs("Running"), font, "Running", 8, false);
    EXPECT_TRUE(first.end_marked());
    const ContentRef heading = tagged_text(first, 40, "Opening");
    const ContentRef par = tagged_text(first, 70, "Some words");
    const ContentRef link_text = tagged_text(first, 90, "a link");
    // The language is given to the section here and again to the Span element that later holds it.
    const ContentRef german = tagged_text(first, 110, "Worte", "de");
    document.finish_page(std::move(first));
    // The link lies on page 0 and its box spans y 80 to 95, around the baseline of "a link" at 90.
    // It is the document's sole annotation, which the Link element names below as AnnotationRef{0,
    // 0}.
    document.add_link(0, {{{20, 80, 80, 95}}, UriTarget{"https://example.org"}, "Example", 0});

    Surface second = document.start_page(*PageSettings::make(300, 300));
    const ContentRef figure_text = tagged_text(second, 60, "Drawn");
    const ContentRef head_cell = tagged_text(second, 120, "Name");
    const ContentRef data_cell = tagged_text(second, 140, "Ada");
    document.finish_page(std::move(second));

    // The heading's type and level are separate here and are joined in the file: H with level 1
    // reads back as H1.
    const std::uint32_t h = add_element(tree, {.type = StructType::H, .heading_level = 1, .title = "Opening",
                                               .children = {heading}});
    // The link element holds both the words on the page and the annotation over them. The
    // annotation then gets a key of its own in the parent tree.
    const std::uint32_t link = add_element(tree, {.type = StructType::Link, .alt = "Example",
                                                  .children = {link_text, AnnotationRef{0, 0}}});
    const std::uint32_t span = add_element(tree, {.type = StructType::Span, .lang = "de", .children = {german}});
    // A child may be marked content or the index of another element, and the order of the list is
    // the reading order: the paragraph's own words, then the link, then the German span.
    const std::uint32_t p = add_element(tree, {.type = StructType::P, .children = {par, link, span}});
    StructElement figure{.type = StructType::Figure, .alt = "A drawing", .children = {figure_text}};
    figure.attributes.placement = Placement::Block;
    // The box starts with the page index, so 1 is the second page, and its coordinates run down
    // from the top of the page as drawing does. The file has them running upwards.
    figure.attributes.bbox = StructBBox{1, {20, 40, 120, 70}};
    const std::uint32_t fig = add_element(tree, std::move(figure));
    StructElement th{.type = StructType::TH, .id = "1x0y0", .children = {head_cell}};
    th.attributes.scope = TableScope::Column;
    th.attributes.headers = std::vector<std::string>{};  // a header cell under no other
    StructElement td{.type = StructType::TD, .children = {data_cell}};
    // The name has to match the identifier of the header cell above, since that is how a data cell
    // refers to its header.
    td.attributes.headers = std::vector<std::string>{"1x0y0"};
    td.attributes.border_style = {BorderStyle::Solid, BorderStyle::None, BorderStyle::None, BorderStyle::Dashed};
    td.attributes.border_thickness = {1, 0, 0, 0.5F};
    // Colour channels run from 0 to 255 here and from 0 to 1 in the file, so 255 reads back as 1.
    td.attributes.border_color = {RgbColor{255, 0, 0}, RgbColor{255, 0, 0}, RgbColor{255, 0, 0}, RgbColor{0, 0, 255}};
    const std::uint32_t th_index = add_element(tree, std::move(th));
    const std::uint32_t td_index = add_element(tree, std::move(td));
    const std::uint32_t tr1 = add_element(tree, {.type = StructType::TR, .children = {th_index}});
    const std::uint32_t tr2 = add_element(tree, {.type = StructType::TR, .children = {td_index}});
    const std::uint32_t table = add_element(tree, {.type = StructType::Table, .children = {tr1, tr2}});
    // The part is reached again through its index, as the vector may have moved its elements
    // since. The list comes to {1, 4, 5, 10}: link, span, cells and rows have indexes too but hang
    // under other parents.
    tree.elements[part].children = {h, p, fig, table};
    // The tree is handed over after the pages and the link, whose references it holds, and before
    // finish, which uses the document up.
    document.set_structure(std::move(tree));
    auto bytes = std::move(document).finish();
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message);
    return {bytes ? *bytes : std::vector<std::uint8_t>{}};
}

// Checks order by comparing where names first occur in the printed tree. A name that is missing
// gives npos, the largest position, so a comparison with it on the left fails.
TEST(PdfStructure, TreeReadsBackInReadingOrder)
{
    const auto file = write_temp_pdf(tagged_document(Version::Pdf17).bytes);
    expect_qpdf_clean(file);
    const std::string text = struct_text(file);
    const auto at = [&text](std::string_view needle) { return text.find(needle); };
    ASSERT_NE(at("Part"), std::string::npos) << text;
    EXPECT_LT(at("Part"), at("H1"));
    EXPECT_LT(at("H1"), at("\"Opening\""));
    // The longer needle is needed because a bare "P" would already be found in "Part".
    EXPECT_LT(at("\"Opening\""), at("P (block)"));
    EXPECT_LT(at("P (block)"), at("Link"));
    EXPECT_LT(at("Link"), at("Object "));  // the annotation, under its link
    EXPECT_LT(at("Link"), at("Figure"));
    EXPECT_LT(at("Figure"), at("Table"));
    EXPECT_LT(at("TH"), at("TD"));
    // Artifacts stay out of the tree.
    EXPECT_EQ(at("Running"), std::string::npos) << text;
}

// Reads the raw objects through qpdf and follows the links between catalog, pages, annotation and
// elements. In this JSON names keep their slash and text strings start with "u:".
TEST(PdfStructure, CatalogPagesAndAnnotationsPointIntoTheTree)
{
    const auto file = write_temp_pdf(tagged_document(Version::Pdf17).bytes);
    const auto pdf = pdf_objects(file);
    const auto catalog = pdf.catalog();
    ASSERT_TRUE(catalog.is_object()) << catalog.dump();
    EXPECT_EQ(pdf.resolve(catalog["/MarkInfo"]).value("/Marked", false), true);
    EXPECT_EQ(catalog.value("/Lang", std::string()), "u:en");
    const auto root = pdf.resolve(catalog["/StructTreeRoot"]);
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root.value("/Type", std::string()), "/StructTreeRoot");
    const auto parent_tree = pdf.resolve(root["/ParentTree"]);
    // The array holds keys and values in turn, so three keys make six entries.
    ASSERT_TRUE(parent_tree.contains("/Nums"));
    // Two pages with marked content, one tagged annotation: keys 0, 1 and 2.
    EXPECT_EQ(parent_tree["/Nums"].size(), 6U) << parent_tree.dump();
    // The next key is the first one still free: 0 and 1 belong to the pages and 2 to the
    // annotation.
    EXPECT_EQ(root.value("/ParentTreeNextKey", 0), 3);
    EXPECT_TRUE(pdf.resolve(root["/IDTree"]).contains("/Names"));

    const auto pages = testing::qpdf_json(file, "pages");
    ASSERT_EQ(pages.size(), 2U);
    const auto first = pdf.resolve(pages[0]["object"]);
    // A page has /StructParents, whose entry covers all its marked content, while an annotation
    // has the singular /StructParent. Both draw on one range of keys, so they must not overlap.
    EXPECT_EQ(first.value("/StructParents", -1), 0);
    // /S makes the tab order follow the structure tree.
    EXPECT_EQ(first.value("/Tabs", std::string()), "/S");
    EXPECT_EQ(pdf.resolve(pages[1]["object"]).value("/StructParents", -1), 1);
    const auto annotations = testing::page_annotations(file);
    ASSERT_EQ(annotations[0].size(), 1U);
    EXPECT_EQ(annotations[0][0].value("/StructParent", -1), 2);

    // Every element: the figure's alternative text and box, the header cell's scope and
    // the cells' header references, an empty list written as one.
    bool figure = false, scope = false, lang = false;
    // Both start as null, which is not equal to an empty array. A header cell whose /Headers was
    // left out would therefore fail the comparison with [] at the end.
    nlohmann::json th_headers, td_headers;
    auto owned = [&pdf](const nlohmann::json& value, std::string_view owner) {
        // /A may be one attribute dictionary or an array of them, one per owner. A single one is
        // wrapped in an array so that one loop serves both, and null comes back when no dictionary
        // has the owner.
        const auto attrs = pdf.resolve(value["/A"]);
        for (const auto& dict : attrs.is_array() ? attrs : nlohmann::json::array({attrs}))
            if (pdf.resolve(dict).value("/O", std::string()) == owner)
                return pdf.resolve(dict);
        return nlohmann::json();
    };
    // The objects come in the order of the JSON, not in reading order, so findings are kept in
    // variables and checked after the loop. A stream has no "value" entry and is skipped as null.
    for (const auto& [key, entry] : pdf.objects.items()) {
        const auto value = entry.value("value", nlohmann::json());
        if (!value.is_object() || value.value("/Type", std::string()) != "/StructElem")
            continue;
        const std::string type = value.value("/S", std::string());
        if (type == "/Figure") {
            figure = value.value("/Alt", std::string()) == "u:A drawing";
            // Placement and box belong to the same owner, so the figure has a single dictionary
            // and can be read without looking for one.
            const auto attrs = pdf.resolve(value["/A"]);
            EXPECT_EQ(attrs.value("/Placement", std::string()), "/Block");
            // y-up: 300 - 70 and 300 - 40.
            EXPECT_EQ(attrs["/BBox"], nlohmann::json::parse("[20, 230, 120, 260]"));
        }
        if (type == "/TH") {
            scope = owned(value, "/Table").value("/Scope", std::string()) == "/Column";
            th_headers = owned(value, "/Table")["/Headers"];
        }
        if (type == "/TD") {
            // The data cell has two owners: its headers are table attributes, while its borders
            // are layout attributes.
            td_headers = owned(value, "/Table")["/Headers"];
            // Borders top, bottom, left, right, in the cell's layout attributes.
            const nlohmann::json layout = owned(value, "/Layout");
            EXPECT_EQ(layout["/BorderStyle"], nlohmann::json::parse(R"(["/Solid", "/None", "/None", "/Dashed"])"));
            EXPECT_EQ(layout["/BorderThickness"], nlohmann::json::parse("[1, 0, 0, 0.5]"));
            EXPECT_EQ(layout["/BorderColor"], nlohmann::json::parse("[[1, 0, 0], [1, 0, 0], [1, 0, 0], [0, 0, 1]]"));
        }
        if (type == "/Span")
            lang = value.value("/Lang", std::string()) == "u:de";
    }
    // These flags also fail when the loop met no such element at all.
    EXPECT_TRUE(figure);
    EXPECT_TRUE(scope);
    EXPECT_TRUE(lang);
    EXPECT_EQ(th_headers, nlohmann::json::array());
    EXPECT_EQ(td_headers, nlohmann::json::parse(R"(["u:1x0y0"])"));
}

// Notes without an identifier get generated ones, which must not clash with names already in the
// tree. The header cell has taken "note-1", so the two unnamed notes end up with "note-2" and
// "note-3", and "mine" is kept.
TEST(PdfStructure, EveryNoteHasAnIdentifierOfItsOwn)
{
    Document document(Settings{});
    Surface page = document.start_page(*PageSettings::make(200, 200));
    StructTree tree;
    std::vector<std::uint32_t> children;
    // A header cell holds the first name given to notes; a note has one of its own.
    children.push_back(add_element(tree, {.type = StructType::TH, .id = "note-1", .children = {tagged_text(page, 20, "a")}}));
    children.push_back(add_element(tree, {.type = StructType::Note, .children = {tagged_text(page, 40, "b")}}));
    children.push_back(add_element(tree, {.type = StructType::Note, .id = "mine", .children = {tagged_text(page, 60, "c")}}));
    children.push_back(add_element(tree, {.type = StructType::Note, .children = {tagged_text(page, 80, "d")}}));
    // The iterator pair turns the plain indexes into child entries. The part comes last, after the
    // elements it lists.
    tree.roots.push_back(add_element(tree, {.type = StructType::Part, .children = {children.begin(), children.end()}}));
    // The page can be finished only now, because the sections were drawn while the elements were
    // being added.
    document.finish_page(std::move(page));
    document.set_structure(std::move(tree));
    auto bytes = std::move(document).finish();
    ASSERT_TRUE(bytes);
    const auto file = write_temp_pdf(*bytes);
    expect_qpdf_clean(file);
    const auto pdf = pdf_objects(file);
    std::vector<std::string> notes;
    for (const auto& [key, entry] : pdf.objects.items()) {
        const auto value = entry.value("value", nlohmann::json());
        if (value.is_object() && value.value("/S", std::string()) == "/Note")
            notes.push_back(value.value("/ID", std::string()));
    }
    // Sorting makes the comparison independent of the order in which the objects are listed.
    std::ranges::sort(notes);
    EXPECT_EQ(notes, (std::vector<std::string>{"u:mine", "u:note-2", "u:note-3"}));
    const auto root = pdf.resolve(pdf.catalog()["/StructTreeRoot"]);
    EXPECT_EQ(pdf.resolve(root["/IDTree"])["/Names"].size(), 8U);  // four names, each with its element
}

// Writes a document with one element per case and reads back its name and its role map entry. The
// version decides whether a type may stand under its own name, needs a mapping, or is replaced.
TEST(PdfStructure, StandardTypesFollowTheVersion)
{
    struct Case {
        const char* name;
        Version version;
        StructType type;
        std::uint16_t level;
        const char* written;   // /S
        const char* role_map;  // the role map's entry for it, "" for none
    };
    // Three outcomes appear here. Before PDF 2.0 Strong is written as /Span outright, Title keeps
    // its name and is mapped to /P, and a level 7 heading is mapped to /H6, the deepest standard
    // level. In PDF 2.0 the types listed need no mapping.
    const Case cases[] = {
        {"strong before PDF 2.0", Version::Pdf17, StructType::Strong, 1, "/Span", ""},
        {"strong in PDF 2.0", Version::Pdf20, StructType::Strong, 1, "/Strong", ""},
        {"emph in PDF 2.0", Version::Pdf20, StructType::Em, 1, "/Em", ""},
        {"a title before PDF 2.0", Version::Pdf17, StructType::Title, 1, "/Title", "/P"},
        {"a title in PDF 2.0", Version::Pdf20, StructType::Title, 1, "/Title", ""},
        {"heading level 6", Version::Pdf17, StructType::H, 6, "/H6", ""},
        {"heading level 7", Version::Pdf17, StructType::H, 7, "/H7", "/H6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document document(Settings{c.version});
        Surface page = document.start_page(*PageSettings::make(100, 100));
        const ContentRef text = tagged_text(page, 40, "x");
        document.finish_page(std::move(page));
        StructTree tree;
        tree.roots.push_back(add_element(tree, {.type = c.type, .heading_level = c.level, .children = {text}}));
        document.set_structure(std::move(tree));
        const auto file = write_temp_pdf(*std::move(document).finish());
        expect_qpdf_clean(file);
        const auto pdf = pdf_objects(file);
        const auto root = pdf.resolve(pdf.catalog()["/StructTreeRoot"]);
        // The root's /K is an array even when it holds a single element.
        const auto element = pdf.resolve(root["/K"][0]);
        EXPECT_EQ(element.value("/S", std::string()), c.written);
        const auto role_map = pdf.resolve(root["/RoleMap"]);
        const std::string key = c.written;
        if (*c.role_map == '\0')
            EXPECT_FALSE(role_map.contains(key)) << role_map.dump();
        else
            EXPECT_EQ(role_map.value(key, std::string()), c.role_map);
    }
}

TEST(PdfStructure, ElementsAreWrittenOnceAndCyclesEnd)
{
    Document document(Settings{});
    Surface page = document.start_page(*PageSettings::make(100, 100));
    const ContentRef text = tagged_text(page, 40, "x");
    document.finish_page(std::move(page));
    // In the lists below the indexes are unsigned, as a child is either an element's index or a
    // reference to content or an annotation.
    StructTree tree;
    // 0 -> 1 -> 0 and 1 listed twice: each element once, under its first parent.
    tree.elements = {{.type = StructType::Div, .children = {1U, 1U}}, {.type = StructType::P, .children = {0U, text}}};
    tree.roots = {0};
    document.set_structure(std::move(tree));
    const auto file = write_temp_pdf(*std::move(document).finish());
    expect_qpdf_clean(file);
    const auto pdf = pdf_objects(file);
    const auto root = pdf.resolve(pdf.catalog()["/StructTreeRoot"]);
    const auto div = pdf.resolve(root["/K"][0]);
    // The Div lists element 1 twice; the first mention writes the P and the second adds nothing.
    // The P in turn lists the Div, already written, so the walk ends there.
    ASSERT_EQ(div["/K"].size(), 1U);
    const auto p = pdf.resolve(div["/K"][0]);
    EXPECT_EQ(p.value("/S", std::string()), "/P");
    ASSERT_EQ(p["/K"].size(), 1U);  // the marked content, not the Div again
}

// The page has a marked section in both cases, so what decides is whether a tree was set, not
// whether content was tagged.
TEST(PdfStructure, TaggedStandardsNeedATree)
{
    struct Case {
        const char* name;
        bool tree;
        bool passes;
    };
    const Case cases[] = {{"with a tree", true, true}, {"without one", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Standard standard : {Standard::PdfUa1, Standard::PdfA2a}) {
            Document document(Settings{Version::Pdf17, true, std::nullopt, false, standard});
            // Title and language are filled in so that missing tags remain the one thing to
            // report.
            Metadata m;
            m.title = "T";
            m.language = "en";
            document.set_metadata(m);
            Surface page = document.start_page(*PageSettings::make(100, 100));
            const ContentRef text = tagged_text(page, 40, "x");
            document.finish_page(std::move(page));
            if (c.tree) {
                StructTree tree;
                tree.roots.push_back(add_element(tree, {.type = StructType::P, .children = {text}}));
                document.set_structure(std::move(tree));
            }
            auto bytes = std::move(document).finish();
            EXPECT_EQ(bytes.has_value(), c.passes);
            if (!bytes) {
                ASSERT_EQ(bytes.error().validation.size(), 1U);
                EXPECT_EQ(bytes.error().validation[0].kind, ValidationError::Kind::TagsMissing);
            }
        }
    }
}

// Sections nest like a stack: an end without a beginning is refused, and sections left open are
// ended with the page.
TEST(PdfStructure, MarkedSectionsBalance)
{
    Document document(Settings{});
    Surface page = document.start_page(*PageSettings::make(100, 100));
    EXPECT_FALSE(page.end_marked());
    page.begin_artifact(ArtifactKind::Footer);
    (void)page.begin_tagged();
    // Artifacts and tagged sections count towards the same depth.
    EXPECT_EQ(page.marked_depth(), 2U);
    // A tiling's cell opens no tagged section.
    Surface cell = page.new_stream();
    EXPECT_FALSE(cell.begin_tagged());
    (void)std::move(cell).finish_stream();
    // Finishing the page ends what is still open.
    document.finish_page(std::move(page));
    const auto file = write_temp_pdf(*std::move(document).finish());
    expect_qpdf_clean(file);
    // The content stream is fetched by its object number, so this follows the order in which the
    // writer numbers the objects of a one-page document.
    const std::string content = testing::tool_output("qpdf", "qpdf", {"--show-object=4", "--filtered-stream-data",
                                                                       file.string()});
    EXPECT_NE(content.find("/Artifact << /Type /Pagination /Subtype /Footer >> BDC"), std::string::npos) << content;
    // The test never ended the two sections itself, so both operators come from finishing the
    // page.
    EXPECT_NE(content.find("EMC\nEMC"), std::string::npos) << content;
}

} // namespace
} // namespace platform::pdf

// tags_test.cpp - tagged exports of hand-made pages: the structure tree poppler reads back
// for each arrangement of tags (overlapping ones repaired), and the errors of accessible
// exports (heading levels, nesting, split tags, empty titles).
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/options.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/model/caption.hpp"
#include "tessary/model_core/emphasis_elems.hpp"
#include "tessary/model/figure.hpp"
#include "tessary/model/heading_elem.hpp"
#include "tessary/model/link_item.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/model/table_elems.hpp"
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/text_elements/decoration_elems.hpp"
#include "tessary/text_elements/raw_elem.hpp"
#include "tessary/image/image_elem.hpp"
#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/model/footnote_elems.hpp"
#include "tessary/layout/grid_cell_grid.hpp"
#include "tessary/math/equation_elem.hpp"
#include "tessary/model/outline_elem.hpp"
#include "tessary/text_elements/script_elems.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace tessary::pdf_export {
namespace {

namespace fnd = tessary::foundations;
using testing::pt;

// Pages drawn from a script: elements open and close, text is set line by line.
class Pages {
public:
    // The page count is fixed here, since `next_page` adds no page: a script that turns the page n
    // times needs a count of at least n + 1. The height of 400 matters for the expected boxes,
    // which are measured from the bottom of the page.
    explicit Pages(std::size_t count = 1)
    {
        for (std::size_t i = 0; i < count; ++i)
            m_pages.push_back(testing::page(300, 400));
    }
    // Opens the element under a new location (or the one given); gives the location for
    // `close`.
    fnd::Location open(fnd::Content element, std::optional<fnd::Location> at = std::nullopt)
    {
        // Automatic locations count up from 1 and share the second part 0x7a9, so two elements
        // opened without `at` differ. The argument of `value_or` is evaluated even when `at` is
        // given, so the counter moves on in that case too.
        const fnd::Location location = at.value_or(fnd::Location{++m_next, 0x7a9});
        // The location has to be set before the element is moved into its start tag. The end tag
        // carries just the location, so this is what ties the two together.
        fnd::content_set_location(element, location);
        push(layout::FrameItem::tag(introspection::Tag::start(std::move(element), true, true)));
        return location;
    }
    // Takes any location and checks neither that it is open nor that it is the innermost one.
    // Scripts depend on this to make overlapping tags and end tags without a start.
    void close(fnd::Location location) { push(layout::FrameItem::tag(introspection::Tag::end(location, {}, true, true))); }
    void text(std::string_view words, text::Lang lang = text::Lang::english,
              std::optional<text::Region> region = std::nullopt)
    {
        // Loaded on the first call and shared by later ones, so the widths in the expected boxes
        // all come from this one font.
        static const text::Font font = testing::load_font(testing::libertine);
        text::GlyphRun run = testing::shaped(font, words);
        run.lang = lang;
        run.region = region;
        push(layout::frame_item_of(std::move(run)));
        // Each line sits 20 lower than the one before. The first, at y = 40, fills 357 to 372 in
        // the expected boxes, and the second 337 to 352. Adding or removing a `text` call in a
        // script therefore moves the boxes that follow it.
        m_y += 20;
    }
    void link()
    {
        // The link area is put at the current height and does not move it, so a following line of
        // text starts at the same height. In the tree it shows up as an `Object` line under the
        // link element.
        push(layout::frame_item_of(layout::LinkItem{model::LinkDestination{fnd::Str("https://example.org")},
                                                    layout::Size{pt(40), pt(12)}}));
    }
    void next_page()
    {
        // Elements that are open stay open across the turn: their start tag lies on one page and
        // their end tag on a later one. The height goes back to that of a first line.
        ++m_page;
        m_y = 40;
    }
    // Hands the pages over with a move, so it must be the last call on the object: nothing may be
    // drawn after it, and it can't be asked for a second document.
    [[nodiscard]] layout::pages::LaidOutDocument document() { return testing::document_of(std::move(m_pages)); }

private:
    // Tags, text and links share the x position 30, which is why the expected boxes have 30 as
    // their left edge. Items land in the frame in the order of the calls, and that is the order in
    // which the export meets the tags.
    void push(layout::FrameItem item) { layout::frame_push(m_pages[m_page].frame, {pt(30), pt(m_y)}, std::move(item)); }
    std::vector<layout::pages::Page> m_pages;
    std::size_t m_page = 0;
    double m_y = 40;
    std::uint64_t m_next = 0;
};

// The element with its fields unset and an empty body, where it has one.
template <typename E>
fnd::Content element()
{
    // The choice is made at compile time, so the branch not taken is never instantiated. An
    // element whose fields can be default-constructed needs no `body` member; one whose fields
    // can't must have `body` as its only field without a default.
    if constexpr (std::is_default_constructible_v<fnd::FieldsOf<E>>)
        return fnd::content_new<E>(fnd::FieldsOf<E>{});
    else
        return fnd::content_new<E>(fnd::FieldsOf<E>{.body = fnd::content_empty()});
}

fnd::Content tags_heading(std::int64_t level, const char* title)
{
    // Gives the heading its title as content but draws nothing. The script has to set the glyphs
    // itself with `text`, and the two may differ, as in the case of the empty title.
    return model::content_heading(level, fnd::content_text(fnd::Str(title)));
}

fnd::Content cell(std::uint64_t x, std::uint64_t y, bool header, bool repeated = false)
{
    // Column and row count from 0. A cell that is no header leaves `kind` unset instead of naming
    // a data role, so its role is left for the export to work out.
    fnd::FieldsOf<model::TableCell> f{.body = fnd::content_empty()};
    f.x = fnd::Smart<layout::GridIndex>(layout::GridIndex{x});
    f.y = fnd::Smart<layout::GridIndex>(layout::GridIndex{y});
    if (header)
        f.kind = fnd::Smart<layout::CellRole>(layout::CellRole::header(1));
    // A repeated cell has the same coordinates as the one it repeats, so this flag is what tells
    // the two apart.
    f.is_repeated = repeated;
    return fnd::content_new<model::TableCell>(std::move(f));
}

// What came of one export. After a failure `errors` is filled while `structure` and `file` stay
// empty; after a success it is the other way round, so a test should look at `errors` first.
struct Exported {
    std::string structure;  // pdfinfo -struct-text
    std::string errors;     // the diagnostics' messages and hints, one a line
    std::filesystem::path file;
};

// Draws the script on fresh pages, exports them under the validator and reads the tree back from
// the written file. A failed export is returned as text and is no test failure by itself, so
// callers have to compare `errors`.
Exported export_script(const std::function<void(Pages&)>& script, PdfValidator validator = PdfValidator::None,
                       std::size_t pages = 1)
{
    Pages drawn(pages);
    script(drawn);
    auto document = drawn.document();
    // PDF/UA-1 asks for a document title, so one is set for every script. Without it, cases under
    // that standard could report errors that have nothing to do with their tags.
    document.info.metadata.title = fnd::Str("Tagged");
    // With English as the document's language, the scripts' text, English by default, needs no
    // language attributes, and none turn up in the expected trees.
    document.info.locale = realize::DocumentLocale{text::Lang::english, std::nullopt};
    PdfExportOptions options = pdf_options_default();
    options.validator = validator;
    auto bytes = export_pdf(document, options);
    Exported out;
    if (!bytes) {
        // Flattens the diagnostics in their order: the message on a line, then its hints indented
        // by two spaces and marked `hint:`. The expected strings depend on this format down to the
        // final line break.
        for (const auto& d : bytes.error()) {
            out.errors += std::string(d.message.view()) + "\n";
            for (const auto& h : d.hints)
                out.errors += "  hint: " + std::string(h.view()) + "\n";
        }
        return out;
    }
    const auto file = platform::pdf::testing::write_temp_pdf(*bytes);
    // Checked before the tree is read, so that damage to the file itself shows as a failure of its
    // own and not just as an odd tree.
    platform::pdf::testing::expect_qpdf_clean(file);
    out.structure = platform::pdf::testing::struct_text(file);
    out.file = file;
    return out;
}

// The tree without the document's Part and with two spaces less of indentation.
std::string body_of(const std::string& structure)
{
    // Normalises the text so that expected trees can be written from the left margin. Every line
    // that is kept ends in a line break, even if the last line of the input had none; an empty
    // input gives an empty string.
    std::string out;
    std::size_t start = 0;
    while (start < structure.size()) {
        const std::size_t end = structure.find('\n', start);
        std::string line = structure.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Moves on before the line is looked at, so the `continue` below can't loop for ever.
        // Without a final line break the start jumps to the end of the text and the loop stops
        // after this line.
        start = end == std::string::npos ? structure.size() : end + 1;
        // Only an unindented `Part` is dropped, which is the root of the tree. One further in
        // would be indented, fail this comparison and stay visible.
        if (line == "Part")
            continue;
        // Annotations show their object numbers, which are no part of the structure.
        if (const auto at = line.find("Object "); at != std::string::npos)
            line = line.substr(0, at) + "Object";
        // The indentation is cut after the object number, and `substr(0, at)` above keeps the
        // leading spaces, so an `Object` line moves left by two like its neighbours. Lines with
        // less than two leading spaces, such as the root's own attributes, stay as they are.
        out += (line.starts_with("  ") ? line.substr(2) : line) + "\n";
    }
    return out;
}

TEST(PdfTagging, StructureOfScripts)
{
    // `pages` comes last with a default of 1, so just the cases that turn a page have to name it.
    struct Case {
        const char* name;
        std::function<void(Pages&)> script;
        const char* tree;
        std::size_t pages = 1;
    };
    // In these trees, quoted lines are text, lines starting with a slash are attributes of the
    // element above them, and deeper indentation means a child.
    const Case cases[] = {
        {"a heading and a paragraph",
         [](Pages& p) {
             const auto h = p.open(tags_heading(1, "Start"));
             p.text("Start");
             p.close(h);
             const auto par = p.open(element<model::ParElem>());
             p.text("Words");
             p.close(par);
         },
         "H1 \"Start\" (block)\n  \"Start\"\nP (block)\n  \"Words\"\n"},
        {"text outside any element is wrapped in a block span",
         [](Pages& p) { p.text("Loose"); },
         "Span (inline):\n   /Placement /Block\n  \"Loose\"\n"},
        {"an artifact over a page break stays out of the tree on both pages",
         [](Pages& p) {
             // The artifact opens on the first page and closes on the second, so both `Head` lines
             // must vanish from the tree although the second page holds no start tag for the
             // artifact. `Body`, set after the end tag on that same page, must still appear.
             const auto a = p.open(element<tessary::pdf::ArtifactElem>());
             p.text("Head");
             p.next_page();
             p.text("Head again");
             p.close(a);
             const auto par = p.open(element<model::ParElem>());
             p.text("Body");
             p.close(par);
         },
         "P (block)\n  \"Body\"\n", 2},
        {"a strong across a paragraph end is split and continued",
         [](Pages& p) {
             // The tags overlap: par, strong, end of par, par2, end of strong, end of par2. The
             // strong can't be a child of both paragraphs, so the expected tree has one `Span`
             // under each, holding `bold` and `still`.
             const auto par = p.open(element<model::ParElem>());
             p.text("one");
             const auto s = p.open(element<model::StrongElem>());
             p.text("bold");
             p.close(par);
             const auto par2 = p.open(element<model::ParElem>());
             p.text("still");
             p.close(s);
             p.close(par2);
         },
         "P (block)\n  \"one\"\n  Span (inline)\n    \"bold\"\nP (block)\n  Span (inline)\n    \"still\"\n"},
        {"inline code across a paragraph end is split, each part code",
         [](Pages& p) {
             // The same overlap as for the strong, with an element that has a structure type of
             // its own. Both parts must come out as `Code`, not as one `Code` and one bare text.
             const auto par = p.open(element<model::ParElem>());
             p.text("one");
             const auto c = p.open(element<text::RawElem>());
             p.text("code");
             p.close(par);
             const auto par2 = p.open(element<model::ParElem>());
             p.text("more");
             p.close(c);
             p.close(par2);
         },
         "P (block)\n  \"one\"\n  Code (inline)\n    \"code\"\nP (block)\n  Code (inline)\n    \"more\"\n"},
        {"a link still open when its underline ends is lifted out of it",
         [](Pages& p) {
             // The link opens inside the underline but outlives it, so keeping the order of
             // opening would cut the link in two. In the expected tree they swap places: one
             // `Link` holds the underlined `Span`, the annotation and `plain`.
             const auto par = p.open(element<model::ParElem>());
             const auto u = p.open(element<text::UnderlineElem>());
             const auto l = p.open(element<model::LinkMarkerElem>());
             p.text("under");
             p.link();
             p.close(u);
             p.text("plain");
             p.close(l);
             p.close(par);
         },
         "P (block)\n  Link (inline)\n    Span (inline):\n       /TextDecorationType /Underline\n      \"under\"\n"
         "    Object\n    \"plain\"\n"},
        {"a paragraph ending inside a link splits the link",
         [](Pages& p) {
             // Here a swap would put paragraphs inside a link, so the link is cut at the
             // paragraph's end instead. Both halves are links of their own. The case under
             // PDF/UA-1 in the next test shows the same kind of cut being refused.
             const auto par = p.open(element<model::ParElem>());
             const auto l = p.open(element<model::LinkMarkerElem>());
             p.text("first");
             p.close(par);
             const auto par2 = p.open(element<model::ParElem>());
             p.text("second");
             p.close(l);
             p.close(par2);
         },
         "P (block)\n  Link (inline)\n    \"first\"\nP (block)\n  Link (inline)\n    \"second\"\n"},
        {"an end tag of no open element is passed over",
         [](Pages& p) {
             const auto par = p.open(element<model::ParElem>());
             p.text("kept");
             // `open` numbers its locations from 1 with 0x7a9 as the second part, so this one
             // can't match an element of the script. The paragraph around it must stay open until
             // its own end tag.
             p.close(fnd::Location{999, 1});
             p.close(par);
         },
         "P (block)\n  \"kept\"\n"},
        {"a table: header cells with ids, data cells with their headers, row groups",
         [](Pages& p) {
             const auto t = p.open(element<model::TableElem>());
             for (const auto& [x, y, header, word] :
                  {std::tuple{0, 0, true, "Name"}, {1, 0, true, "Age"}, {1, 1, false, "36"}, {0, 1, false, "Ada"}}) {
                 // The cells of the second row are opened right to left, `36` before `Ada`, yet
                 // the expected row lists `Ada` first: cells are ordered by their coordinates, not
                 // by their place in the frame. In an id such as `1x1y0` the last figures are
                 // column 1 and row 0.
                 const auto c = p.open(cell(x, y, header));
                 p.text(word);
                 p.close(c);
             }
             p.close(t);
         },
         "Table (block):\n   /BBox [30 297 58.716 372]\n  THead\n    TR\n      TH <1x0y0>:\n         /Scope /Column\n"
         "         /Headers []\n        \"Name\"\n      TH <1x1y0>:\n         /Scope /Column\n         /Headers []\n        \"Age\"\n  TBody\n    TR\n"
         "      TD:\n         /Headers [(1x0y0)]\n        \"Ada\"\n      TD:\n         /Headers [(1x1y0)]\n"
         "        \"36\"\n"},
        {"a repeated header cell is an artifact; a table with a hole keeps its cells in order",
         [](Pages& p) {
             // Two real cells, at (0, 0) and (1, 1), leave (1, 0) and (0, 1) empty. Rows can't be
             // made from that, so the expected tree has no `TR` and puts `TH` and `TD` straight
             // under the table. The data cell has no header in its column and refers to none.
             const auto t = p.open(element<model::TableElem>());
             const auto h = p.open(cell(0, 0, true));
             p.text("Name");
             p.close(h);
             // Same coordinates as the header above it, but flagged as repeated. `Name again` has
             // to stay out of the tree, and the cell must not count as a second one in its place.
             // The table's box still reaches down over its line, to 317.
             const auto r = p.open(cell(0, 0, true, true));
             p.text("Name again");
             p.close(r);
             const auto d = p.open(cell(1, 1, false));
             p.text("x");
             p.close(d);
             p.close(t);
         },
         "Table (block):\n   /BBox [30 317 88.44 372]\n  TH <1x0y0>:\n     /Scope /Column\n     /Headers []\n    \"Name\"\n  TD:\n"
         "     /Headers []\n    \"x\"\n"},
        {"a figure of one image is the image's figure, with its alternative text",
         [](Pages& p) {
             // Both elements would be figures by themselves. The expected tree has a single
             // `Figure`, so the outer one is folded into the image's. The alternative text is no
             // part of this listing; `element_alts` reads such texts in the tests of formulas.
             const auto f = p.open(element<model::FigureElem>());
             fnd::FieldsOf<visualize::ImageElem> image;
             image.alt = fnd::Str("A dot");
             const auto i = p.open(fnd::content_new<visualize::ImageElem>(std::move(image)));
             p.text("dot");
             p.close(i);
             p.close(f);
         },
         "Figure:\n   /Placement /Block\n   /BBox [30 357 45.912 372]\n  \"dot\"\n"},
        {"a figure of bare content is a Figure, its caption first in a division",
         [](Pages& p) {
             // The caption is drawn below the content but read before it, so the order in the tree
             // differs from that on the page. The figure's box goes down to 337, two lines deep,
             // which takes in the caption's line as well.
             const auto f = p.open(element<model::FigureElem>());
             p.text("drawn");
             const auto c = p.open(element<model::FigureCaptionElem>());
             p.text("Caption");
             p.close(c);
             p.close(f);
         },
         "Div\n  Caption\n    Span (inline):\n       /Placement /Block\n      \"Caption\"\n  Figure:\n"
         "     /Placement /Block\n     /BBox [30 337 69.06 372]\n    \"drawn\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exported out = export_script(c.script, PdfValidator::None, c.pages);
        // Checked before the tree, because a failed export has an empty tree and the message says
        // more than the mismatch. Both are non-fatal, so the remaining cases still run.
        EXPECT_EQ(out.errors, "");
        EXPECT_EQ(body_of(out.structure), c.tree);
    }
}

TEST(PdfTagging, AccessibilityErrors)
{
    struct Case {
        const char* name;
        std::function<void(Pages&)> script;
        PdfValidator validator;
        const char* errors;  // "" when the export passes
    };
    // Makes a script of one heading per level, in the given order. The inner lambda holds its own
    // copy of the levels, since it is called long after the parameter has gone.
    auto headings = [](std::vector<std::int64_t> levels) {
        return [levels](Pages& p) {
            for (const std::int64_t level : levels) {
                const auto h = p.open(tags_heading(level, "H"));
                p.text("H");
                p.close(h);
            }
        };
    };
    // Each heading is compared with the one before it. In 1, 2, 3, 1, 3 the step back from 3 to 1
    // is fine and just the last step is reported; in 1, 3, 5 the second error counts from 3, so a
    // skipped level becomes the base for the next heading.
    const Case cases[] = {
        {"the first heading of level 2", headings({2}), PdfValidator::PdfUa1,
         "PDF/UA-1 error: the first heading must be of level 1\n"},
        {"the same without a standard", headings({2}), PdfValidator::None, ""},
        {"the same under an archival standard", headings({2}), PdfValidator::PdfA2b, ""},
        {"levels 1, 2, 3, 1, 3", headings({1, 2, 3, 1, 3}), PdfValidator::PdfUa1,
         "PDF/UA-1 error: skipped from heading level 1 to 3\n  hint: heading levels must be consecutive\n"},
        {"levels 1, 3, 5", headings({1, 3, 5}), PdfValidator::PdfUa1,
         "PDF/UA-1 error: skipped from heading level 1 to 3\n  hint: heading levels must be consecutive\n"
         "PDF/UA-1 error: skipped from heading level 3 to 5\n  hint: heading levels must be consecutive\n"},
        {"an empty heading title",
         [](Pages& p) {
             // The title has no content although a space is drawn under the heading, so drawing
             // something is not enough to make a title.
             const auto h = p.open(model::content_heading(1, fnd::content_empty()));
             p.text(" ");
             p.close(h);
         },
         PdfValidator::PdfUa1, "PDF/UA-1 error: heading title is empty\n"},
        {"a paragraph directly in a table",
         [](Pages& p) {
             // A table's children are rows, row groups and captions, so the paragraph is refused
             // instead of being moved or wrapped. The message names each element in words and, in
             // brackets, by its structure type.
             const auto t = p.open(element<model::TableElem>());
             const auto par = p.open(element<model::ParElem>());
             p.text("stray");
             p.close(par);
             p.close(t);
         },
         PdfValidator::PdfUa1,
         "PDF/UA-1 error: invalid table (Table) structure\n  hint: table (Table) may not contain paragraph (P)\n"
         "  hint: this is probably caused by a show rule\n"},
        {"a paragraph ending inside a link under PDF/UA-1",
         [](Pages& p) {
             // The paragraph ends while the link is open, which would split the link. Without a
             // standard this is repaired silently, as the structure test shows; here it has to be
             // an error with its hints.
             const auto par = p.open(element<model::ParElem>());
             const auto l = p.open(element<model::LinkMarkerElem>());
             p.text("first");
             p.close(par);
             p.close(l);
         },
         PdfValidator::PdfUa1,
         "PDF/UA-1 error: invalid document structure, this element's PDF tag would be split up\n"
         "  hint: this is probably caused by paragraph grouping\n"
         "  hint: maybe you've used a `parbreak`, `colbreak`, or `pagebreak`\n"},
        {"two footnotes under one location",
         [](Pages& p) {
             // Both footnotes are opened and closed properly, one after the other, so the nesting
             // is sound. The only thing wrong is that one location now stands for two elements,
             // and a lookup by location can't tell which is meant.
             const fnd::Location shared{99, 0x7a9};
             for (int i = 0; i < 2; ++i) {
                 p.open(element<model::FootnoteElem>(), shared);
                 p.text("1");
                 p.close(shared);
             }
         },
         PdfValidator::PdfUa1, "PDF/UA-1 error: ambiguous logical parent\n  hint: please report this as a bug\n"},
        {"a tag left open", [](Pages& p) { (void)p.open(element<model::ParElem>()); }, PdfValidator::None,
         "internal error: tree traversal didn't complete properly (occurred at resolve_tag_tree)\n"
         "  hint: please report this as a bug\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing cases have an empty string here, and `export_script` has then also written the
        // file and run it through qpdf.
        EXPECT_EQ(export_script(c.script, c.validator).errors, c.errors);
    }
}

TEST(PdfTagging, PageSelectionExportsUntagged)
{
    // Drawn by hand because `export_script` has no way to pass a page selection. The paragraph
    // runs over both pages, so a selection of one page cuts through an open element.
    Pages drawn(2);
    const auto par = drawn.open(element<model::ParElem>());
    drawn.text("one");
    drawn.next_page();
    drawn.text("two");
    drawn.close(par);
    auto document = drawn.document();
    document.info.metadata.title = fnd::Str("Tagged");
    document.info.locale = realize::DocumentLocale{text::Lang::english, std::nullopt};
    PdfExportOptions options = pdf_options_default();
    // One page out of two, which is enough to make the export leave out the structure tree.
    options.page_selection = std::vector<PageInterval>{{2, 2}};
    auto bytes = export_pdf(document, options);
    ASSERT_TRUE(bytes);
    const auto file = platform::pdf::testing::write_temp_pdf(*bytes);
    // No tree at all, not even the `Part` at its root, so the text is compared without `body_of`.
    EXPECT_EQ(platform::pdf::testing::struct_text(file), "");
    // Accessible exports need the tree: they fail for want of tags.
    options.validator = PdfValidator::PdfUa1;
    // The same document and selection as before; only the validator differs, so the refusal comes
    // from the two together.
    auto refused = export_pdf(document, options);
    // Has to be fatal: the next check reads the first diagnostic, and a successful export has
    // none.
    ASSERT_FALSE(refused);
    EXPECT_NE(std::string(refused.error()[0].message.view()).find("missing document tags"),
              std::string::npos)
        << refused.error()[0].message.view();
}


// An element with its body empty and some fields set.
template <typename E>
fnd::Content with_fields(const std::function<void(fnd::FieldsOf<E>&)>& set)
{
    // Starts from the same empty body as `element`, then lets `set` change the fields in place
    // before the element is built. It works just for elements with a `body` field.
    fnd::FieldsOf<E> f{.body = fnd::content_empty()};
    set(f);
    return fnd::content_new<E>(std::move(f));
}

// A paragraph of `words` set inside the given elements, outermost first.
std::function<void(Pages&)> styled_paragraph(std::vector<fnd::Content> styles, std::vector<const char*> words = {"word"})
{
    // The styles and words are copied into the script, so the caller's lists may be temporaries.
    // The start tags come first, then all the words, so every word lies inside every style.
    return [styles, words](Pages& p) {
        const auto par = p.open(element<model::ParElem>());
        std::vector<fnd::Location> open;
        for (const auto& style : styles)
            open.push_back(p.open(style));
        for (const char* w : words)
            p.text(w);
        // Closing in reverse keeps the tags properly nested: for styles A, B the order is A, B,
        // words, end of B, end of A. Closing them forwards would make overlapping tags and test
        // the repair instead of the attributes.
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            p.close(*it);
        p.close(par);
    };
}

visualize::StrokeValue stroke_of(visualize::Color color, double thickness)
{
    // Sets paint and thickness and leaves the other parts of the stroke at their defaults, so the
    // tree is expected to show a colour and a thickness.
    visualize::StrokeValue stroke;
    stroke.paint = visualize::Paint(color);
    stroke.thickness = layout::Length::from_pt(thickness);
    return stroke;
}

fnd::Content underline(std::optional<visualize::StrokeValue> stroke = std::nullopt)
{
    // Without a stroke the field stays unset, and the tree then shows the decoration's type with
    // neither colour nor thickness.
    return with_fields<text::UnderlineElem>([&](auto& f) {
        if (stroke)
            f.stroke = fnd::Smart<visualize::StrokeValue>(*stroke);
    });
}

TEST(PdfTagging, TextAttributes)
{
    struct Case {
        const char* name;
        std::function<void(Pages&)> script;
        const char* tree;
    };
    const fnd::Content strike = element<text::StrikeElem>();
    // Script, highlight and decoration styles are gathered into one `Span`, in which an inner
    // value replaces an outer one of the same kind. Strong and emphasis get a `Span` each. So a
    // strike around an underline gives one `Span`, while emphasis, strong and strike give three,
    // one inside the other.
    const Case cases[] = {
        {"a superscript with its own baseline and size",
         styled_paragraph({with_fields<text::SuperElem>([](auto& f) {
             // Layout counts y downwards and the PDF attribute upwards, so -4 comes out as
             // `/BaselineShift 4`. The size becomes the `/LineHeight`.
             f.baseline = fnd::Smart<layout::Length>(layout::Length::from_pt(-4));
             f.size = fnd::Smart<layout::Length>(layout::Length::from_pt(7));
         })}),
         "P (block)\n  Span (inline):\n     /LineHeight 7\n     /BaselineShift 4\n    \"word\"\n"},
        {"a subscript in ems of the text size (12 pt)",
         styled_paragraph({with_fields<text::SubElem>([](auto& f) {
             // Ems are resolved against the size of the text: 0.25 x 12 = 3 below the baseline,
             // written as -3, and 0.5 x 12 = 6 for the line height.
             f.baseline = fnd::Smart<layout::Length>(layout::Length{layout::AbsLength(), layout::Em(0.25)});
             f.size = fnd::Smart<layout::Length>(layout::Length{layout::AbsLength(), layout::Em(0.5)});
         })}),
         "P (block)\n  Span (inline):\n     /LineHeight 6\n     /BaselineShift -3\n    \"word\"\n"},
        {"the innermost script wins",
         styled_paragraph({with_fields<text::SuperElem>([](auto& f) {
                               f.baseline = fnd::Smart<layout::Length>(layout::Length::from_pt(-4));
                               f.size = fnd::Smart<layout::Length>(layout::Length::from_pt(7));
                           }),
                           with_fields<text::SubElem>([](auto& f) {
                               // Both values come from this inner subscript: 2 downwards gives -2,
                               // and the size gives 8. Nothing of the superscript's -4 and 7 is
                               // added or left over.
                               f.baseline = fnd::Smart<layout::Length>(layout::Length::from_pt(2));
                               f.size = fnd::Smart<layout::Length>(layout::Length::from_pt(8));
                           })}),
         "P (block)\n  Span (inline):\n     /LineHeight 8\n     /BaselineShift -2\n    \"word\"\n"},
        {"a highlight without a fill of its own is yellow",
         styled_paragraph({element<text::HighlightElem>()}),
         "P (block)\n  Span (inline):\n     /BackgroundColor [1 0.99216 0.06667]\n    \"word\"\n"},
        {"a highlight set to no fill still makes its span",
         styled_paragraph({with_fields<text::HighlightElem>([](auto& f) { f.fill = std::optional<visualize::Paint>(); })}),
         "P (block)\n  Span (inline)\n    \"word\"\n"},
        {"an underline's colour and thickness",
         styled_paragraph({underline(stroke_of(visualize::Color::rgb(1, 0, 0), 2))}),
         "P (block)\n  Span (inline):\n     /TextDecorationType /Underline\n     /TextDecorationColor [1 0 0]\n"
         "     /TextDecorationThickness 2\n    \"word\"\n"},
        {"an underline inside a strike: the underline wins",
         styled_paragraph({strike, underline()}),
         "P (block)\n  Span (inline):\n     /TextDecorationType /Underline\n    \"word\"\n"},
        {"two runs under one strong are one element",
         styled_paragraph({element<model::StrongElem>()}, {"one", "two"}),
         "P (block)\n  Span (inline)\n    \"one\"\n    \"two\"\n"},
        {"emphasis around strong around the attributes",
         styled_paragraph({element<model::EmphElem>(), element<model::StrongElem>(), strike}),
         "P (block)\n  Span (inline)\n    Span (inline)\n      Span (inline):\n"
         "         /TextDecorationType /LineThrough\n        \"word\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exported out = export_script(c.script);
        EXPECT_EQ(out.errors, "");
        EXPECT_EQ(body_of(out.structure), c.tree);
    }
}

TEST(PdfTagging, DecorationConflictOnlyUnderUa1)
{
    // One message covers the three kinds of decoration in any pairing, so the cases that fail
    // share this string.
    const std::string conflict = "PDF/UA-1 error: cannot combine underline, overline, or strike\n";
    struct Case {
        const char* name;
        std::vector<fnd::Content> styles;
        PdfValidator validator;
        std::string errors;
    };
    // The conflict is between different kinds of decoration. An underline inside another underline
    // is no conflict, and without a standard the mixed kinds pass as well, with the inner one
    // winning as in the test above.
    const Case cases[] = {
        {"underline in strike, two runs", {element<text::StrikeElem>(), underline()}, PdfValidator::PdfUa1, conflict},
        {"overline in underline", {underline(), element<text::OverlineElem>()}, PdfValidator::PdfUa1, conflict},
        {"underline in strike, no standard", {element<text::StrikeElem>(), underline()}, PdfValidator::None, ""},
        {"underline in underline", {underline(), underline()}, PdfValidator::PdfUa1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both runs have the same font, size and styles: the conflict is told once.
        EXPECT_EQ(export_script(styled_paragraph(c.styles, {"one", "two"}), c.validator).errors, c.errors);
    }
}

// The structure element dictionaries of a tagged file, in object order.
std::vector<nlohmann::json> struct_elements(const std::filesystem::path& file)
{
    const auto pdf = platform::pdf::testing::pdf_objects(file);
    std::vector<nlohmann::json> out;
    for (const auto& [key, entry] : pdf.objects.items()) {
        // An object without a `value` key gives null here and is passed over by the check below.
        // That check has to look for an object first, because `value` with a key throws on other
        // kinds of JSON.
        auto value = entry.value("value", nlohmann::json());
        if (value.is_object() && value.value("/Type", std::string()) == "/StructElem")
            out.push_back(std::move(value));
    }
    return out;
}

// The structure elements of a tagged file, in object order: their types and languages.
std::vector<std::pair<std::string, std::string>> element_languages(const std::filesystem::path& file)
{
    // A missing language becomes an empty string. Languages that are present carry the prefix `u:`
    // of the JSON form, so German reads `u:de`.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : struct_elements(file))
        out.emplace_back(e.value("/S", std::string()), e.value("/Lang", std::string()));
    return out;
}

TEST(PdfTagging, LanguagesOfText)
{
    const auto de = *text::Lang::from_code("de");
    Pages drawn;
    const auto en_par = drawn.open(element<model::ParElem>());
    drawn.text("English");
    drawn.text("Deutsch", de);
    drawn.close(en_par);
    const auto de_par = drawn.open(element<model::ParElem>());
    drawn.text("Deutsch", de);
    // The same language with a region. It differs from its paragraph's plain `de`, so this run has
    // to be marked while the one before it is not.
    drawn.text("Schweiz", de, text::Region::from_code("CH"));
    drawn.close(de_par);
    auto document = drawn.document();
    document.info.metadata.title = fnd::Str("Tagged");
    document.info.locale = realize::DocumentLocale{text::Lang::english, std::nullopt};
    auto bytes = export_pdf(document, pdf_options_default());
    ASSERT_TRUE(bytes);
    const auto file = platform::pdf::testing::write_temp_pdf(*bytes);
    platform::pdf::testing::expect_qpdf_clean(file);
    // The English paragraph says nothing; the German one says it is German.
    auto langs = element_languages(file);
    // Sorting makes the comparison independent of the order of the objects in the file. `/P` sorts
    // before `/Part`, and the empty language before `u:de`.
    std::ranges::sort(langs);
    EXPECT_EQ(langs, (std::vector<std::pair<std::string, std::string>>{{"/P", ""}, {"/P", "u:de"}, {"/Part", ""}}));
    // Text in another language than its paragraph's says so in its marked content.
    const std::string content = testing::expanded_pdf(file, "languages-qdf.pdf");
    // With empty content the count of zero below would hold without saying anything, so the test
    // stops here.
    ASSERT_FALSE(content.empty());
    auto count = [&content](std::string_view needle) { return testing::count_in(content, needle); };
    // Two runs are plain German, but the second inherits the language of its paragraph and needs
    // no mark.
    EXPECT_EQ(count("/Lang (de) >> BDC"), 1U);  // the German word in the English paragraph only
    EXPECT_EQ(count("/Lang (de-CH) >> BDC"), 1U);
    EXPECT_EQ(count("/Lang (en) >> BDC"), 0U);

    // Without a language of its own the document takes its first text's.
    document.info.locale.reset();
    Pages german;
    const auto par = german.open(element<model::ParElem>());
    german.text("Deutsch", de);
    german.close(par);
    // This document's locale is never set, so the language has to come from the text. It then
    // stands in the catalog, and the paragraph, which agrees with it, says nothing. Compare `u:de`
    // on the German paragraph of the English document above.
    auto only_german = german.document();
    only_german.info.metadata.title = fnd::Str("Tagged");
    auto german_bytes = export_pdf(only_german, pdf_options_default());
    ASSERT_TRUE(german_bytes);
    const auto german_file = platform::pdf::testing::write_temp_pdf(*german_bytes);
    EXPECT_EQ(platform::pdf::testing::pdf_objects(german_file).catalog().value("/Lang", std::string()), "u:de");
    auto german_langs = element_languages(german_file);
    std::ranges::sort(german_langs);
    EXPECT_EQ(german_langs, (std::vector<std::pair<std::string, std::string>>{{"/P", ""}, {"/Part", ""}}));
}

// The alternative texts of a tagged file's structure elements, as "S: text" lines in
// object order.
std::string element_alts(const std::filesystem::path& file)
{
    // Elements without `/Alt` are left out, so an empty result means that the file has no
    // alternative text. As with the languages, the texts keep their `u:` prefix.
    std::string out;
    for (const auto& e : struct_elements(file))
        if (e.contains("/Alt"))
            out += e.value("/S", std::string()) + ": " + e.value("/Alt", std::string()) + "\n";
    return out;
}

fnd::Content tags_equation(bool block, const char* alt = nullptr, const char* body = nullptr)
{
    // `alt` and `body` are independent. With `alt` null the field stays unset and the text of
    // `body` can serve as the alternative; with both null the equation has nothing to be read as.
    // The glyphs on the page are drawn separately by the script.
    fnd::Content equation =
        math::content_equation(block, body != nullptr ? fnd::content_text(fnd::Str(body)) : fnd::content_empty());
    if (alt != nullptr)
        fnd::content_fields_mut<math::EquationElem>(equation).alt = std::optional(fnd::Str(alt));
    return equation;
}

TEST(PdfTagging, Formulas)
{
    struct Case {
        const char* name;
        std::function<void(Pages&)> script;
        const char* tree;
        const char* alts;
        std::size_t pages = 1;
    };
    const Case cases[] = {
        {"an inline equation with its alternative text: no placement, its glyphs under it",
         [](Pages& p) {
             // `Since` takes the first line, so the formula's box covers the second, 337 to 352,
             // and not the whole paragraph. Being inside a paragraph, it gets no `/Placement`.
             const auto par = p.open(element<model::ParElem>());
             p.text("Since");
             const auto eq = p.open(tags_equation(false, "x less than y"));
             p.text("x<y");
             p.close(eq);
             p.close(par);
         },
         "P (block)\n  \"Since\"\n  Formula:\n     /BBox [30 337 48.66 352]\n    \"x<y\"\n",
         "/Formula: u:x less than y\n"},
        {"a display equation without alternative text is placed as a block and reads as its text",
         [](Pages& p) {
             const auto eq = p.open(tags_equation(true, nullptr, "a+b"));
             p.text("a+b");
             p.close(eq);
         },
         "Formula:\n   /Placement /Block\n   /BBox [30 357 48 372]\n  \"a+b\"\n", "/Formula: u:a+b\n"},
        {"an inline equation directly in the document is placed as a block",
         [](Pages& p) {
             // The equation is marked as inline, but it has no paragraph around it. The expected
             // tree is the same as for the display equation above, so the place in the tree
             // decides here, not the element's own flag.
             const auto eq = p.open(tags_equation(false, nullptr, "a+b"));
             p.text("a+b");
             p.close(eq);
         },
         "Formula:\n   /Placement /Block\n   /BBox [30 357 48 372]\n  \"a+b\"\n", "/Formula: u:a+b\n"},
        {"a numbered equation: its number a label beside it, not in its text",
         [](Pages& p) {
             const auto eq = p.open(tags_equation(true, "E equals m c"));
             p.text("E=mc");
             // The label opens inside the equation but comes out after it, as a sibling. The box
             // shows this too: it ends at 357, after the first line, and leaves out the line of
             // `(1)`.
             const auto number = p.open(fnd::mark_label(fnd::content_empty()));
             p.text("(1)");
             p.close(number);
             p.close(eq);
         },
         "Formula:\n   /Placement /Block\n   /BBox [30 357 57.9 372]\n  \"E=mc\"\nLbl (block)\n  \"(1)\"\n",
         "/Formula: u:E equals m c\n"},
        {"an equation over two pages has no box",
         [](Pages& p) {
             // A box belongs to one page, and the parts of this formula lie on two, so `/BBox` is
             // missing while both texts stay under the one element.
             const auto eq = p.open(tags_equation(true, "a equals b"));
             p.text("a=");
             p.next_page();
             p.text("b");
             p.close(eq);
         },
         "Formula:\n   /Placement /Block\n  \"a=\"\n  \"b\"\n", "/Formula: u:a equals b\n", 2},
        {"a figure of one equation is that equation, its caption first",
         [](Pages& p) {
             // Like the figure of one image, the figure takes the form of what it holds, here a
             // `Formula`. Its box ends at 357 and covers just the equation's line, unlike the box
             // of the bare figure, which reached down over the caption.
             const auto f = p.open(element<model::FigureElem>());
             const auto eq = p.open(tags_equation(true, "one"));
             p.text("1");
             p.close(eq);
             const auto c = p.open(element<model::FigureCaptionElem>());
             p.text("Caption");
             p.close(c);
             p.close(f);
         },
         "Div\n  Caption\n    Span (inline):\n       /Placement /Block\n      \"Caption\"\n  Formula:\n"
         "     /Placement /Block\n     /BBox [30 357 35.58 372]\n    \"1\"\n",
         "/Formula: u:one\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exported under PDF/UA-1, where a formula without alternative text is an error, so each
        // case also shows that its text was found.
        const Exported out = export_script(c.script, PdfValidator::PdfUa1, c.pages);
        EXPECT_EQ(out.errors, "");
        EXPECT_EQ(body_of(out.structure), c.tree);
        EXPECT_EQ(element_alts(out.file), c.alts);
    }
}

TEST(PdfTagging, AnAccessibleFormulaNeedsAText)
{
    const Exported out = export_script(
        [](Pages& p) {
            // Neither an alternative text nor a body, though `a+b` is drawn on the page. The error
            // shows that the fallback reads the element's content and not the glyphs.
            const auto eq = p.open(tags_equation(true));
            p.text("a+b");
            p.close(eq);
        },
        PdfValidator::PdfUa1);
    EXPECT_EQ(out.errors, "PDF/UA-1 error: missing alt text\n  hint: make sure your images and equations have alt text\n");
}

TEST(PdfTagging, OutlineEntriesNestByLevel)
{
    const Exported out = export_script([](Pages& p) {
        // This marker becomes the outer `TOC`. The entries are opened within it, and their levels
        // decide the lists inside it.
        fnd::FieldsOf<fnd::PdfMarkerTagElem> marker{.body = fnd::content_empty(),
                                                    .kind = fnd::PdfMarkerKind{fnd::PdfMarkerKind::Tag::OutlineBody}};
        const auto outline = p.open(fnd::content_new<fnd::PdfMarkerTagElem>(std::move(marker)));
        // The levels go 1, 3, 2, 1. `Deep` skips a level, so two lists are opened for it, one
        // within the other. `Two` then goes into the outer of these, next to the list that holds
        // `Deep`, and `Three` returns to the first list.
        for (const auto& [level, word] : {std::pair{1, "One"}, {3, "Deep"}, {2, "Two"}, {1, "Three"}}) {
            fnd::FieldsOf<model::OutlineEntryElem> entry{.level = level, .element = fnd::content_empty()};
            const auto e = p.open(fnd::content_new<model::OutlineEntryElem>(std::move(entry)));
            const auto l = p.open(element<model::LinkMarkerElem>());
            p.text(word);
            p.link();
            p.close(l);
            p.close(e);
        }
        p.close(outline);
    });
    EXPECT_EQ(out.errors, "");
    // Writes the lines of one entry at the given indentation, two spaces for each list it lies in.
    // Attribute lines are set three further in than their element, which is why `/Placement` has
    // five spaces and `Link` four.
    auto entry = [](const std::string& indent, const char* word) {
        return indent + "TOCI\n" + indent + "  Reference (inline):\n" + indent + "     /Placement /Block\n" + indent +
               "    Link (inline)\n" + indent + "      \"" + word + "\"\n" + indent + "      Object\n";
    };
    EXPECT_EQ(body_of(out.structure), "TOC\n" + entry("  ", "One") + "  TOC\n    TOC\n" + entry("      ", "Deep") +
                                          entry("    ", "Two") + entry("  ", "Three"));
}


layout::SharedStroke shared_stroke(double thickness, visualize::Color color = visualize::Color::luma(0),
                                   bool dashed = false)
{
    // The default colour, luma 0, shows as `[0 0 0]` in the trees. A dashed stroke has dashes and
    // gaps of 2 pt and starts at the beginning of the pattern.
    visualize::FixedStroke stroke;
    stroke.paint = visualize::Paint(color);
    stroke.thickness = pt(thickness);
    if (dashed)
        stroke.dash = visualize::FixedDash{{pt(2), pt(2)}, pt(0)};
    return layout::SharedStroke::make(stroke);
}

// A resolved grid of cols x rows cells, each side drawn with `stroke` (none: not drawn).
layout::CellGrid grid_of(std::uint64_t cols, std::uint64_t rows, layout::DrawnStroke stroke, bool gutter = false)
{
    // The entries are row by row and hold just the cells; gutters count in the tracks alone. With
    // a gutter, 2 x 2 cells make 4 entries but 3 column and 3 row tracks. Both counts must then be
    // at least 1, since 2 * 0 - 1 wraps round in unsigned arithmetic.
    layout::CellGrid grid;
    for (std::uint64_t i = 0; i < cols * rows; ++i) {
        layout::Cell c(fnd::content_empty());
        c.stroke = layout::DrawnSides::splat(stroke);
        grid.entries.emplace_back(std::move(c));
    }
    grid.cols.resize(gutter ? 2 * cols - 1 : cols);
    grid.rows.resize(gutter ? 2 * rows - 1 : rows);
    grid.has_gutter = gutter;
    return grid;
}

layout::Cell& grid_cell(layout::CellGrid& grid, std::uint64_t x, std::uint64_t y)
{
    // Counts in cells and not in tracks, so in a 2 x 2 grid with gutters (0, 1) is entry 2. The
    // place must hold a real cell: `std::get` throws on one merged into another, and the index
    // itself is not checked.
    return std::get<layout::Cell>(grid.entries[y * grid.content_columns() + x]);
}

fnd::Content table_with(layout::CellGrid grid)
{
    fnd::FieldsOf<model::TableElem> f{};
    // The grid becomes shared and constant here, so headers, strokes and spans have to be set
    // before this call.
    f.grid = std::make_shared<const layout::CellGrid>(std::move(grid));
    return fnd::content_new<model::TableElem>(std::move(f));
}

// A cell whose kind is its row's, or the given one.
fnd::Content row_cell(std::uint64_t x, std::uint64_t y, std::optional<layout::CellRole> role = std::nullopt,
                      std::uint64_t colspan = 1)
{
    // An unset `kind` leaves the role to the header and footer blocks of the grid; a given role
    // overrides them. The column span has to agree with the span of the same cell in the grid.
    fnd::FieldsOf<model::TableCell> f{.body = fnd::content_empty()};
    f.x = fnd::Smart<layout::GridIndex>(layout::GridIndex{x});
    f.y = fnd::Smart<layout::GridIndex>(layout::GridIndex{y});
    f.colspan = layout::GridCount{colspan};
    if (role)
        f.kind = fnd::Smart<layout::CellRole>(*role);
    return fnd::content_new<model::TableCell>(std::move(f));
}

// A cell tag with the text drawn in it. Its coordinates, not its place in the list, say where it
// belongs in the grid.
struct DrawnCell {
    fnd::Content cell;
    const char* text;
};

std::function<void(Pages&)> table_script(layout::CellGrid grid, std::vector<DrawnCell> cells)
{
    // The script owns the grid and the cells. The lambda is not mutable, so `table_with` gets a
    // copy of the grid and the script could be run more than once.
    return [grid = std::move(grid), cells = std::move(cells)](Pages& p) {
        const auto t = p.open(table_with(grid));
        for (const auto& c : cells) {
            const auto at = p.open(c.cell);
            p.text(c.text);
            p.close(at);
        }
        p.close(t);
    };
}

// The lines of the tree that name elements or attributes of tables, without the text.
std::string table_lines_of(const std::string& structure)
{
    // Drops quoted text and boxes, which depend on the words drawn and the widths of their glyphs.
    // The expected trees in the next test can then be about rows, headers and borders alone, but a
    // cell's text in the wrong place would not show there.
    std::istringstream lines(body_of(structure));
    std::string out, line;
    while (std::getline(lines, line))
        if (line.find('"') == std::string::npos && line.find("/BBox") == std::string::npos)
            out += line + "\n";
    return out;
}

TEST(PdfTagging, TablesFromTheirGrids)
{
    struct Case {
        const char* name;
        std::function<void(Pages&)> script;
        const char* tree;
    };
    using layout::CellRole;
    // An empty stroke means that the side isn't drawn. Grids made with it have no border
    // attributes at all, so the header cases stay short.
    const layout::DrawnStroke none;
    // The rows run from `start` up to but not including `end`: (0, 2) covers rows 0 and 1.
    auto header_block = [](std::uint64_t start, std::uint64_t end, std::uint32_t level = 1) {
        return layout::Repeatable<layout::Header>{layout::Header{start, end, level}};
    };
    // The same three rows with the header as one block or two. In one block the rows belong
    // together and the data cell refers to both. As two blocks of the same level the second takes
    // over from the first, and the cell refers to `1x0y1` alone.
    auto two_header_rows = [&](bool one_block) {
        layout::CellGrid grid = grid_of(1, 3, none);
        if (one_block)
            grid.headers = {header_block(0, 2)};
        else
            grid.headers = {header_block(0, 1), header_block(1, 2)};
        return table_script(std::move(grid), {{row_cell(0, 0), "A"}, {row_cell(0, 1), "B"}, {row_cell(0, 2), "c"}});
    };
    auto uniform = [&](double bottom) {
        layout::CellGrid grid = grid_of(2, 1, shared_stroke(1));
        // Thickens one side of the right-hand cell. The border attributes list their sides as top,
        // bottom, left, right, so a bottom of 3 reads `[1 3 1 1]`. The thickness is then no longer
        // common to the table and moves to the cells, while the colour stays.
        if (bottom > 0)
            grid_cell(grid, 1, 0).stroke.bottom = shared_stroke(bottom);
        return table_script(std::move(grid), {{row_cell(0, 0), "a"}, {row_cell(1, 0), "b"}});
    };
    const Case cases[] = {
        {"two header rows in one block: the data cell refers to both", two_header_rows(true),
         "Table (block):\n  THead\n    TR\n      TH <1x0y0>:\n         /Scope /Column\n         /Headers []\n    TR\n      TH <1x0y1>:\n"
         "         /Scope /Column\n         /Headers []\n  TBody\n    TR\n      TD:\n         /Headers [(1x0y0) (1x0y1)]\n"},
        {"two header rows in two blocks: the lower one replaces the upper", two_header_rows(false),
         "Table (block):\n  THead\n    TR\n      TH <1x0y0>:\n         /Scope /Column\n         /Headers []\n    TR\n      TH <1x0y1>:\n"
         "         /Scope /Column\n         /Headers []\n  TBody\n    TR\n      TD:\n         /Headers [(1x0y1)]\n"},
        {"headers of levels 1 and 2",
         [&] {
             layout::CellGrid grid = grid_of(1, 3, none);
             // With rising levels the second header is below the first and doesn't replace it: its
             // cell refers to `1x0y0`. The data cell names just the nearest header, `1x0y1`, and
             // reaches the upper one through it.
             grid.headers = {header_block(0, 1, 1), header_block(1, 2, 2)};
             return table_script(std::move(grid), {{row_cell(0, 0), "A"}, {row_cell(0, 1), "B"}, {row_cell(0, 2), "c"}});
         }(),
         "Table (block):\n  THead\n    TR\n      TH <1x0y0>:\n         /Scope /Column\n         /Headers []\n    TR\n      TH <1x0y1>:\n"
         "         /Scope /Column\n         /Headers [(1x0y0)]\n  TBody\n    TR\n      TD:\n         /Headers [(1x0y1)]\n"},
        {"a row-scoped header makes its row mixed: no row groups",
         [&] {
             layout::CellGrid grid = grid_of(2, 2, none);
             grid.headers = {header_block(0, 1)};
             // The role is given for this one cell, since the block would make it a column header
             // like its neighbour. Being a header for its row, it is referred to by `C` beside it
             // but not by `a` below it, whose `/Headers` is empty.
             CellRole row = CellRole::header(1);
             row.scope = layout::HeaderCellScope::Row;
             return table_script(std::move(grid), {{row_cell(0, 0, row), "R"},
                                                   {row_cell(1, 0), "C"},
                                                   {row_cell(0, 1), "a"},
                                                   {row_cell(1, 1), "b"}});
         }(),
         "Table (block):\n  TR\n    TH <1x0y0>:\n       /Scope /Row\n       /Headers []\n    TH <1x1y0>:\n       /Scope /Column\n"
         "       /Headers [(1x0y0)]\n  TR\n    TD:\n       /Headers []\n    TD:\n       /Headers [(1x1y0)]\n"},
        {"a sub-header after data rows opens a body of its own; a footer a foot",
         [&] {
             layout::CellGrid grid = grid_of(1, 4, none);
             // Both blocks have level 1. The first, at the top, becomes the `THead`. The second
             // comes after data and can't join it, so it begins a new `TBody`. From there on it is
             // the header in force, and so the footer cell in row 3 refers to `1x0y2`.
             grid.headers = {header_block(0, 1), header_block(2, 3)};
             grid.footer = layout::Repeatable<layout::Footer>{layout::Footer{3, 4}};
             return table_script(std::move(grid), {{row_cell(0, 0), "H"},
                                                   {row_cell(0, 1), "a"},
                                                   {row_cell(0, 2), "S"},
                                                   {row_cell(0, 3), "f"}});
         }(),
         "Table (block):\n  THead\n    TR\n      TH <1x0y0>:\n         /Scope /Column\n         /Headers []\n  TBody\n    TR\n      TD:\n"
         "         /Headers [(1x0y0)]\n  TBody\n    TR\n      TH <1x0y2>:\n         /Scope /Column\n         /Headers []\n  TFoot\n    TR\n"
         "      TD:\n         /Headers [(1x0y2)]\n"},
        {"a grid with gutters holds n cells in 2n - 1 tracks; a spanning cell refers to both columns",
         [&] {
             layout::CellGrid grid = grid_of(2, 2, none, true);
             grid.headers = {header_block(0, 1)};
             // Entry 3 is the cell at (1, 1), merged into entry 2, the one at (0, 1). The grid and
             // the drawn cell both have to give the span of 2, here and in `row_cell`.
             grid.entries[3] = layout::Merged{2};
             grid_cell(grid, 0, 1).colspan = 2;
             return table_script(std::move(grid), {{row_cell(0, 0), "A"},
                                                   {row_cell(1, 0), "B"},
                                                   {row_cell(0, 1, std::nullopt, 2), "ab"}});
         }(),
         "Table (block):\n  THead\n    TR\n      TH <1x0y0>:\n         /Scope /Column\n         /Headers []\n      TH <1x1y0>:\n"
         "         /Scope /Column\n         /Headers []\n  TBody\n    TR\n      TD:\n         /ColSpan 2\n         /Headers [(1x0y0) (1x1y0)]\n"},
        {"a uniform border goes on the table; the cells keep only their styles", uniform(0),
         "Table (block):\n   /BorderThickness [1 1 1 1]\n   /BorderColor [[0 0 0] [0 0 0] [0 0 0] [0 0 0]]\n  TR\n"
         "    TD:\n       /BorderStyle [/Solid /Solid /Solid /Solid]\n       /Headers []\n    TD:\n"
         "       /BorderStyle [/Solid /Solid /Solid /Solid]\n       /Headers []\n"},
        {"one thicker side: the table keeps the common colour, the cells say their thicknesses", uniform(3),
         "Table (block):\n   /BorderColor [[0 0 0] [0 0 0] [0 0 0] [0 0 0]]\n  TR\n    TD:\n"
         "       /BorderStyle [/Solid /Solid /Solid /Solid]\n       /BorderThickness [1 1 1 1]\n       /Headers []\n    TD:\n"
         "       /BorderStyle [/Solid /Solid /Solid /Solid]\n       /BorderThickness [1 3 1 1]\n       /Headers []\n"},
        {"a dashed red top side only, and a solid fill",
         [&] {
             layout::CellGrid grid = grid_of(1, 1, none);
             // One drawn side is enough for the attributes to list four: the others get the style
             // `/None` and thickness 0, yet the colour is repeated for them, so red appears four
             // times.
             grid_cell(grid, 0, 0).stroke.top = shared_stroke(0.5, visualize::Color::rgb(1, 0, 0), true);
             grid_cell(grid, 0, 0).fill = visualize::Paint(visualize::Color::rgb(0, 0, 1));
             return table_script(std::move(grid), {{row_cell(0, 0), "a"}});
         }(),
         "Table (block):\n  TR\n    TD:\n       /BackgroundColor [0 0 1]\n"
         "       /BorderStyle [/Dashed /None /None /None]\n       /BorderThickness [0.5 0 0 0]\n"
         "       /BorderColor [[1 0 0] [1 0 0] [1 0 0] [1 0 0]]\n       /Headers []\n"},
        {"a line below the middle row is its bottom side, shared with the top of the next",
         [&] {
             layout::CellGrid grid = grid_of(1, 3, none);
             // The line belongs to the grid and to no cell, and it has to reach both neighbours:
             // `b` gets it as its bottom side, `[0 2 0 0]`, and `c` as its top side, `[2 0 0 0]`.
             // The cell `a` doesn't touch it and has no border.
             grid.hlines = {{layout::Line{2, 0, std::nullopt, shared_stroke(2), layout::LinePosition::After}}};
             return table_script(std::move(grid), {{row_cell(0, 0), "a"}, {row_cell(0, 1), "b"}, {row_cell(0, 2), "c"}});
         }(),
         "Table (block):\n  TR\n    TD:\n       /Headers []\n  TR\n    TD:\n       /BorderStyle [/None /Solid /None /None]\n"
         "       /BorderThickness [0 2 0 0]\n       /BorderColor [[0 0 0] [0 0 0] [0 0 0] [0 0 0]]\n       /Headers []\n  TR\n    TD:\n"
         "       /BorderStyle [/Solid /None /None /None]\n       /BorderThickness [2 0 0 0]\n"
         "       /BorderColor [[0 0 0] [0 0 0] [0 0 0] [0 0 0]]\n       /Headers []\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exported out = export_script(c.script);
        EXPECT_EQ(out.errors, "");
        // Compared without text and boxes, so a new case should write its tree in the same reduced
        // form.
        EXPECT_EQ(table_lines_of(out.structure), c.tree);
    }
}

} // namespace
} // namespace tessary::pdf_export

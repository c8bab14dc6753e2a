// tags_test.cpp - tagged exports of hand-made pages: the structure tree poppler reads back
// for each arrangement of tags (overlapping ones repaired), and the errors of accessible
// exports (heading levels, nesting, split tags, empty titles).
#include "tessary/pdf_export/export.hpp"
#include "tessary/pdf_export/options.hpp"

#include "export_fixtures.hpp"

#include "tessary/foundations/element_text.hpp"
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
#include "tessary/image/image_elem.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tessary::pdf_export {
namespace {

namespace fnd = tessary::foundations;
using testing::pt;

// Pages drawn from a script: elements open and close, text is set line by line.
class Pages {
public:
    explicit Pages(std::size_t count = 1)
    {
        for (std::size_t i = 0; i < count; ++i)
            m_pages.push_back(testing::page(300, 400));
    }
    // Opens the element under a new location; gives the location for `close`.
    fnd::Location open(fnd::Content element)
    {
        const fnd::Location location{++m_next, 0x7a9};
        fnd::content_set_location(element, location);
        push(layout::FrameItem::tag(introspection::Tag::start(std::move(element), true, true)));
        return location;
    }
    void close(fnd::Location location) { push(layout::FrameItem::tag(introspection::Tag::end(location, {}, true, true))); }
    void text(std::string_view words)
    {
        static const text::Font font = testing::load_font(testing::libertine);
        push(layout::frame_item_of(testing::shaped(font, words)));
        m_y += 20;
    }
    void link()
    {
        push(layout::frame_item_of(layout::LinkItem{model::LinkDestination{fnd::Str("https://example.org")},
                                                    layout::Size{pt(40), pt(12)}}));
    }
    void next_page()
    {
        ++m_page;
        m_y = 40;
    }
    [[nodiscard]] layout::pages::LaidOutDocument document() { return testing::document_of(std::move(m_pages)); }

private:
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
    if constexpr (std::is_default_constructible_v<fnd::FieldsOf<E>>)
        return fnd::content_new<E>(fnd::FieldsOf<E>{});
    else
        return fnd::content_new<E>(fnd::FieldsOf<E>{.body = fnd::content_empty()});
}

fnd::Content tags_heading(std::int64_t level, const char* title)
{
    return model::content_heading(level, fnd::content_text(fnd::Str(title)));
}

fnd::Content cell(std::uint64_t x, std::uint64_t y, bool header, bool repeated = false)
{
    fnd::FieldsOf<model::TableCell> f{.body = fnd::content_empty()};
    f.x = fnd::Smart<layout::GridIndex>(layout::GridIndex{x});
    f.y = fnd::Smart<layout::GridIndex>(layout::GridIndex{y});
    if (header)
        f.kind = fnd::Smart<layout::CellRole>(layout::CellRole::header(1));
    f.is_repeated = repeated;
    return fnd::content_new<model::TableCell>(std::move(f));
}

struct Exported {
    std::string structure;  // pdfinfo -struct-text
    std::string errors;     // the diagnostics' messages and hints, one a line
};

Exported export_script(const std::function<void(Pages&)>& script, PdfValidator validator = PdfValidator::None,
                       std::size_t pages = 1)
{
    Pages drawn(pages);
    script(drawn);
    auto document = drawn.document();
    document.info.metadata.title = fnd::Str("Tagged");
    document.info.locale = realize::DocumentLocale{text::Lang::english, std::nullopt};
    PdfExportOptions options = pdf_options_default();
    options.validator = validator;
    auto bytes = export_pdf(document, options);
    Exported out;
    if (!bytes) {
        for (const auto& d : bytes.error()) {
            out.errors += std::string(d.message.view()) + "\n";
            for (const auto& h : d.hints)
                out.errors += "  hint: " + std::string(h.view()) + "\n";
        }
        return out;
    }
    const auto file = platform::pdf::testing::write_temp_pdf(*bytes);
    platform::pdf::testing::expect_qpdf_clean(file);
    out.structure = platform::pdf::testing::struct_text(file);
    return out;
}

// The tree without the document's Part and with two spaces less of indentation.
std::string body_of(const std::string& structure)
{
    std::string out;
    std::size_t start = 0;
    while (start < structure.size()) {
        const std::size_t end = structure.find('\n', start);
        std::string line = structure.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? structure.size() : end + 1;
        if (line == "Part")
            continue;
        // Annotations show their object numbers, which are no part of the structure.
        if (const auto at = line.find("Object "); at != std::string::npos)
            line = line.substr(0, at) + "Object";
        out += (line.starts_with("  ") ? line.substr(2) : line) + "\n";
    }
    return out;
}

TEST(PdfTagging, StructureOfScripts)
{
    struct Case {
        const char* name;
        std::function<void(Pages&)> script;
        const char* tree;
        std::size_t pages = 1;
    };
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
        {"a link still open when its underline ends is lifted out of it",
         [](Pages& p) {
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
             p.close(fnd::Location{999, 1});
             p.close(par);
         },
         "P (block)\n  \"kept\"\n"},
        {"a table: header cells with ids, data cells with their headers, row groups",
         [](Pages& p) {
             const auto t = p.open(element<model::TableElem>());
             for (const auto& [x, y, header, word] :
                  {std::tuple{0, 0, true, "Name"}, {1, 0, true, "Age"}, {1, 1, false, "36"}, {0, 1, false, "Ada"}}) {
                 const auto c = p.open(cell(x, y, header));
                 p.text(word);
                 p.close(c);
             }
             p.close(t);
         },
         "Table (block):\n   /BBox [30 297 58.716 372]\n  THead\n    TR\n      TH <1x0y0>:\n         /Scope /Column\n"
         "        \"Name\"\n      TH <1x1y0>:\n         /Scope /Column\n        \"Age\"\n  TBody\n    TR\n"
         "      TD:\n         /Headers [(1x0y0)]\n        \"Ada\"\n      TD:\n         /Headers [(1x1y0)]\n"
         "        \"36\"\n"},
        {"a repeated header cell is an artifact; a table with a hole keeps its cells in order",
         [](Pages& p) {
             const auto t = p.open(element<model::TableElem>());
             const auto h = p.open(cell(0, 0, true));
             p.text("Name");
             p.close(h);
             const auto r = p.open(cell(0, 0, true, true));
             p.text("Name again");
             p.close(r);
             const auto d = p.open(cell(1, 1, false));
             p.text("x");
             p.close(d);
             p.close(t);
         },
         "Table (block):\n   /BBox [30 317 88.44 372]\n  TH <1x0y0>:\n     /Scope /Column\n    \"Name\"\n  TD\n"
         "    \"x\"\n"},
        {"a figure of one image is the image's figure, with its alternative text",
         [](Pages& p) {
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
    auto headings = [](std::vector<std::int64_t> levels) {
        return [levels](Pages& p) {
            for (const std::int64_t level : levels) {
                const auto h = p.open(tags_heading(level, "H"));
                p.text("H");
                p.close(h);
            }
        };
    };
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
             const auto h = p.open(model::content_heading(1, fnd::content_empty()));
             p.text(" ");
             p.close(h);
         },
         PdfValidator::PdfUa1, "PDF/UA-1 error: heading title is empty\n"},
        {"a paragraph directly in a table",
         [](Pages& p) {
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
        {"a tag left open", [](Pages& p) { (void)p.open(element<model::ParElem>()); }, PdfValidator::None,
         "internal error: tree traversal didn't complete properly (occurred at resolve_tag_tree)\n"
         "  hint: please report this as a bug\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(export_script(c.script, c.validator).errors, c.errors);
    }
}

TEST(PdfTagging, PageSelectionExportsUntagged)
{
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
    options.page_selection = std::vector<PageInterval>{{2, 2}};
    auto bytes = export_pdf(document, options);
    ASSERT_TRUE(bytes);
    const auto file = platform::pdf::testing::write_temp_pdf(*bytes);
    EXPECT_EQ(platform::pdf::testing::struct_text(file), "");
    // Accessible exports need the tree: they fail for want of tags.
    options.validator = PdfValidator::PdfUa1;
    auto refused = export_pdf(document, options);
    ASSERT_FALSE(refused);
    EXPECT_NE(std::string(refused.error()[0].message.view()).find("missing document tags"),
              std::string::npos)
        << refused.error()[0].message.view();
}

} // namespace
} // namespace tessary::pdf_export

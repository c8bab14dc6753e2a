// Footnotes, figures and line numbers end to end. The fixture is compiled with the
// program's own fonts, exported, and read back by pdftotext: each entry on its mark's
// page, the caption above its figure, the line numbers beside their columns. Smaller
// documents show what the marks and entries of footnotes leave in the pages, and a
// figure failing with its caption.
#include "compiled_pdf.hpp"

#include "tessary/compile/compile.hpp"
#include "tessary/pdf_export/export.hpp"

#include "tessary/foundations/elements/element_pdf_marker.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/model/link_marker_elems.hpp"
#include "tessary/text_elements/glyph_run.hpp"
#include "tessary/text_elements/script_elems.hpp"

#include "platform/pdf/testing/checkers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace tessary::compile {
namespace {

namespace pdft = platform::pdf::testing;

using Word = testing::PlacedWord;

std::vector<Word> words_of(const std::filesystem::path& file) { return testing::placed_words(file); }

const Word* find(const std::vector<Word>& words, std::string_view text) { return testing::find_word(words, text); }

bool is_number(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

TEST(NotesPdf, EntriesOnTheirPagesAndNumbersBesideTheirColumns)
{
    std::ifstream in(std::string(TESSARY_FIXTURES_DIR) + "/notes/main.tsr");
    ASSERT_TRUE(in.good());
    const std::string markup{std::istreambuf_iterator<char>(in), {}};
    auto builder = as_lib::new_engine_builder(markup);
    ASSERT_TRUE(builder.has_value());
    builder->font_slots = testing::fonts_folder_faces();
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    ASSERT_TRUE(result.output.has_value());
    EXPECT_TRUE(result.warnings.empty()) << std::string(result.warnings.front().message.view());
    const auto bytes = pdf_export::export_pdf(*result.output, pdf_export::pdf_options_default());
    ASSERT_TRUE(bytes.has_value());
    const auto file = pdft::write_temp_pdf(*bytes);
    pdft::expect_qpdf_clean(file);
    const std::vector<Word> words = words_of(file);

    // Marks and entries, each entry on the page of its mark; the long one goes on over
    // the page, the label footnote repeats the first one's number.
    struct Expect {
        const char* text;
        std::size_t page;
    };
    for (const Expect& e : {Expect{"book.1", 0}, Expect{"1First", 0}, Expect{"mark.1", 0}, Expect{"note.2", 0},
                            Expect{"2Second", 0}, Expect{"ends.", 1}, Expect{"break.3", 1}, Expect{"3Third", 1}}) {
        const Word* w = find(words, e.text);
        ASSERT_NE(w, nullptr) << e.text;
        EXPECT_EQ(w->page, e.page) << e.text;
    }
    // The label footnote has no entry of its own.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const Word& w) { return w.text == "1First"; }), 1);

    // The caption above the figure's body.
    const Word* caption = find(words, "Figure");
    const Word* body = find(words, "body.");
    ASSERT_TRUE(caption && body);
    EXPECT_LT(caption->y_min, body->y_min);

    // 320 pt pages with 40 pt margins and two columns: the numbers of the first column
    // stand left of it, those of the second right of it.
    const double left_edge = 40, right_edge = 280, middle = 160;
    std::size_t left = 0, right = 0;
    for (const Word& w : words) {
        if (!is_number(w.text))
            continue;
        if (w.x_max < middle) {
            EXPECT_LT(w.x_max, left_edge) << w.text;
            ++left;
        } else {
            EXPECT_GT(w.x_min, right_edge) << w.text;
            ++right;
        }
    }
    EXPECT_GT(left, 0U);
    EXPECT_GT(right, 0U);
    for (int n = 1; n <= 16; ++n)
        EXPECT_NE(find(words, std::to_string(n)), nullptr) << n;
}

namespace fnd = tessary::foundations;

// What the marks of footnotes leave in a page: the start tags of the elements around
// each number, in order, and the texts with their positions.
struct Marks {
    std::vector<std::string> alts;        // of link markers
    std::size_t supers = 0;               // superscripts met
    std::size_t supers_typographic = 0;   // of those, typographic
    std::size_t labels_around_links = 0;  // Label marker tags whose next start is a link marker
    std::vector<std::pair<double, std::string>> texts;  // x in points, text
};

void walk(const layout::Frame& frame, double x, Marks& marks, bool& label_open)
{
    for (const layout::FrameEntry& entry : frame.entries()) {
        const double at = x + entry.position.x.to_pt();
        if (const layout::GroupItem* group = entry.item.as_group()) {
            walk(group->frame, at, marks, label_open);
        } else if (const auto* run = entry.item.as<text::GlyphRun>()) {
            marks.texts.emplace_back(at, std::string(run->text.view()));
        } else if (const introspection::Tag* tag = entry.item.as_tag()) {
            if (tag->kind != introspection::Tag::Kind::Start || !tag->content)
                continue;
            const fnd::Content& c = *tag->content;
            if (c.is(fnd::PdfMarkerTagElem::table)) {
                label_open = fnd::content_fields<fnd::PdfMarkerTagElem>(c).kind.tag == fnd::PdfMarkerKind::Tag::Label;
                continue;
            }
            if (c.is(model::LinkMarkerElem::table)) {
                const auto& alt = fnd::content_fields<model::LinkMarkerElem>(c).alt;
                marks.alts.push_back(alt ? std::string(alt->view()) : "-");
                marks.labels_around_links += label_open ? 1 : 0;
            } else if (c.is(text::SuperElem::table)) {
                const auto& f = fnd::content_fields<text::SuperElem>(c);
                ++marks.supers;
                marks.supers_typographic += (!f.typographic || *f.typographic) ? 1 : 0;
            }
            label_open = false;
        }
    }
}

TEST(NotesPdf, FootnoteMarksAndEntries)
{
    auto builder = as_lib::new_engine_builder(
        "#show super: it => it.body\n#set super(typographic: false)\n"
        "#set page(width: 200pt, height: 200pt, margin: 20pt)\n"
        "Alpha #footnote[x] beta#footnote[y] gamma#footnote[z].");
    ASSERT_TRUE(builder.has_value());
    builder->font_slots = testing::fonts_folder_faces();
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
    const CompileResult result = compile(engine);
    ASSERT_TRUE(result.output.has_value());
    ASSERT_EQ(result.output->pages.size(), 1U);
    Marks marks;
    bool label_open = false;
    walk(result.output->pages[0].frame, 0, marks, label_open);
    // Each mark links with the localized name and its number; each entry's number links
    // back with the number alone; every one is tagged as a label.
    EXPECT_EQ(marks.alts, (std::vector<std::string>{"Footnote 1", "Footnote 2", "Footnote 3", "1", "2", "3"}));
    EXPECT_EQ(marks.labels_around_links, 6U);
    // The numbers are superscripts that leave their fields to set rules on `super`.
    EXPECT_EQ(marks.supers, 6U);
    EXPECT_EQ(marks.supers_typographic, 0U);
    // With or without a space before it, a mark follows its word directly: the weak
    // spacing before it takes the space away.
    std::string body;
    for (const auto& [x, text] : marks.texts)
        body += text + "|";
    EXPECT_NE(body.find("Alpha|1|"), std::string::npos) << body;
    EXPECT_EQ(body.find("Alpha |"), std::string::npos) << body;
    EXPECT_NE(body.find("beta|2|"), std::string::npos) << body;
    // An entry: the indent (1em of the entries' text, 0.85 × 11pt) from the margin, its number,
    // a thin weak gap, its body.
    const auto entry_body = std::find_if(marks.texts.begin(), marks.texts.end(),
                                         [](const auto& t) { return t.second == "x"; });
    ASSERT_NE(entry_body, marks.texts.begin());
    const auto entry_number = std::prev(entry_body);
    EXPECT_EQ(entry_number->second, "1");
    EXPECT_NEAR(entry_number->first, 20 + 9.35, 0.01);
    EXPECT_GT(entry_body->first, entry_number->first);
}

// A caption whose number cannot be shown fails the figure with that error; the same
// figure without a caption shows.
TEST(NotesPdf, AFailingCaptionFailsItsFigure)
{
    struct Case {
        const char* markup;
        const char* error;  // empty: compiles
    };
    const Case cases[] = {
        {"#figure([x], caption: [c], numbering: n => 1 + \"a\")", "cannot add integer and string"},
        {"#figure([x], numbering: n => 1 + \"a\")", ""},
    };
    for (const Case& c : cases) {
        auto builder = as_lib::new_engine_builder(c.markup);
        ASSERT_TRUE(builder.has_value());
        const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));
        const CompileResult result = compile(engine);
        if (*c.error == 0) {
            EXPECT_TRUE(result.output.has_value()) << c.markup;
            continue;
        }
        ASSERT_FALSE(result.output.has_value()) << c.markup;
        ASSERT_FALSE(result.output.error().diagnostics.empty());
        EXPECT_EQ(result.output.error().diagnostics.front().message.view(), c.error);
    }
}

} // namespace
} // namespace tessary::compile

// prepare_test.cpp - a collected paragraph prepared: whether it keeps its bidi levels, the
// map from bytes to pieces, and the space between CJK and Latin characters.
#include "tessary/layout/inline/prepare.hpp"

#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/text/font_family.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "bundled_fonts.hpp"

#include "style_chains.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace tessary::layout::inline_ {
namespace {

namespace fnd = foundations;
using testing::Chains;
using testing::libertine;


// A paragraph of segments written as a list: text under a chain, or a ready piece.
struct Part {
    std::string text;  // for a piece: its bytes
    const fnd::StyleChain* styles = nullptr;  // none: `piece`
    std::optional<InlinePiece> piece;
};

// Builds the input of prepare by hand, part after part, keeping the joined text and the segments
// in step: each segment's bytes are appended to the text in the same order as the segment itself.
// A part without a chain must hold a piece, since it is dereferenced unchecked.
CollectedParagraph paragraph(const std::vector<Part>& parts)
{
    CollectedParagraph p;
    for (const Part& part : parts) {
        if (part.styles) {
            p.text += part.text;
            // The segment records a length in bytes, not in characters: a part holding only U+05D0
            // counts 2. The lengths must add up to the text, as a segment names no start of its
            // own.
            p.segments.emplace_back(PendingText{part.text.size(), *part.styles});
        } else {
            // The bytes a piece stands for come from the piece itself, so the text written in its
            // Part is not read and the lists below leave it empty.
            p.text += piece_text(*part.piece);
            p.segments.emplace_back(*part.piece);
        }
    }
    // One detached span covers everything, so it can only be added once the text is complete and
    // its size known.
    p.spans.push_back({p.text.size(), syntax::Span::detached()});
    return p;
}

// What decides is text running against the paragraph's direction, not the presence of
// right-to-left letters. Hebrew alone in a right-to-left paragraph keeps no levels, while the same
// letters followed by "ab" do, and so does a Hebrew word in a left-to-right paragraph.
TEST(Prepare, BidiKeptOnlyWhereSomethingReorders)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const struct {
        const char* text;
        Direction dir;
        bool kept;
    } cases[] = {
        {"all left to right", Direction::Ltr, false},
        {"one \u05D0\u05D1 word", Direction::Ltr, true},
        {"\u05D0\u05D1 \u05D2", Direction::Rtl, false},
        {"\u05D0\u05D1 ab", Direction::Rtl, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        ParagraphConfig config;
        config.dir = t.dir;
        CollectedParagraph collected = paragraph({{t.text, &lib}});
        const auto setup = prepare(fonts(), config, collected);
        ASSERT_TRUE(setup.has_value());
        EXPECT_EQ(setup->bidi.has_value(), t.kept);
    }
}

TEST(Prepare, PiecesAndTheirBytes)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::Content tagged = fnd::content_text(fnd::Str("x"));
    // Four parts of 3, 0, 1 and 2 bytes: Latin text with its space, a tag without text, a fixed
    // space, and one Hebrew letter that UTF-8 writes in two bytes.
    CollectedParagraph collected = paragraph({{"ab ", &lib},
                                              {"", nullptr, TagMark{introspection::Tag::start(tagged, false)}},
                                              {"", nullptr, FixedSpace{AbsLength::pt(2), false}},
                                              {"\u05D0", &lib}});
    const ParagraphConfig config;
    const auto setup = prepare(fonts(), config, collected);
    ASSERT_TRUE(setup.has_value());
    // Must stop the test on failure, because the fourth piece is indexed below.
    ASSERT_EQ(setup->pieces.size(), 4u);
    std::string ranges;
    for (const SetupPiece& p : setup->pieces)
        ranges += std::to_string(p.start) + "-" + std::to_string(p.end) + " ";
    // Ranges are half open and follow each other without gaps. The tag gets the empty range 3-3,
    // and the fixed space after it starts at that same byte.
    EXPECT_EQ(ranges, "0-3 3-3 3-4 4-6 ");
    // One entry for each of the 6 bytes, holding the index of the piece that owns it. Bytes 0 to 2
    // belong to piece 0, byte 3 to piece 2 and bytes 4 and 5 to piece 3. Index 1 is absent: the
    // tag has no bytes, so no lookup by byte can reach it.
    EXPECT_EQ(setup->piece_at_byte, (std::vector<std::uint32_t>{0, 0, 0, 2, 3, 3}));
    EXPECT_EQ(std::get<TextRun>(setup->pieces[3].piece).shaped.direction, Direction::Rtl);
    EXPECT_EQ(setup->spans.size(), 1u);

    CollectedParagraph only_frame = paragraph({{"", nullptr, FrameBox{}}});
    const auto frame = prepare(fonts(), config, only_frame);
    ASSERT_TRUE(frame.has_value());
    // A frame stands for three bytes of text, so a paragraph of nothing else still maps three
    // bytes, all to piece 0.
    EXPECT_EQ(frame->piece_at_byte, (std::vector<std::uint32_t>{0, 0, 0}));
}

// The CJK characters become missing-glyph boxes of the one font; the spacing looks at the
// characters and their scripts.
TEST(Prepare, CjkLatinSpacing)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    // The same font as the plain chain but marked as a superscript, with both lengths left unset.
    // A neighbour differing only in this shift is enough to stop the spacing, while two glyphs
    // that share it are spaced as usual.
    const fnd::StyleChain& sup = c.make([](fnd::Styles& s) {
        libertine(s);
        fnd::set_field<fnd::TextElem, "#shift">(
            s, text::ShiftSettings{false, std::nullopt, std::nullopt, text::ScriptKind::Super});
    });
    const fnd::Content tagged = fnd::content_text(fnd::Str("x"));
    // Tag and fixed space differ in what they put between two characters: the tag adds no text and
    // is looked through, the space adds a byte of its own and keeps the neighbours apart.
    const InlinePiece tag = TagMark{introspection::Tag::start(tagged, false)};
    const InlinePiece space = FixedSpace{AbsLength::pt(1), false};

    const struct {
        const char* name;
        std::vector<Part> parts;
        bool spacing;
        // The changes of the first CJK glyph's advance, offset, left and right shrink.
        double advance, offset, left, right;
    } cases[] = {
        {"CJK before Latin", {{"\u5B57abc", &lib}}, true, 0.25, 0, 0, 0.125},
        // The first characters of the scripts spaced, and the mark spaced with them.
        {"the first Han character", {{"\u2E80abc", &lib}}, true, 0.25, 0, 0, 0.125},
        {"the first Hiragana", {{"\u3041abc", &lib}}, true, 0.25, 0, 0, 0.125},
        {"the first Katakana", {{"\u30A1abc", &lib}}, true, 0.25, 0, 0, 0.125},
        {"the prolonged sound mark", {{"\u30FCabc", &lib}}, true, 0.25, 0, 0, 0.125},
        {"CJK after Latin", {{"abc\u6F22", &lib}}, true, 0.25, 0.25, 0.125, 0},
        {"digits count as Latin", {{"\u5B571", &lib}}, true, 0.25, 0, 0, 0.125},
        {"# counts as Latin", {{"\u5B57#", &lib}}, true, 0.25, 0, 0, 0.125},
        {"! does not", {{"\u5B57!", &lib}}, true, 0, 0, 0, 0},
        {"switched off", {{"\u5B57abc", &lib}}, false, 0, 0, 0, 0},
        {"a tag between is no gap", {{"\u5B57", &lib}, {"", nullptr, tag}, {"a", &lib}}, true, 0.25, 0, 0, 0.125},
        {"spacing between is", {{"\u5B57", &lib}, {"", nullptr, space}, {"a", &lib}}, true, 0, 0, 0, 0},
        {"a superscript neighbour is not comparable", {{"\u5B57", &lib}, {"a", &sup}}, true, 0, 0, 0, 0},
        {"both in superscripts are", {{"\u5B57", &sup}, {"a", &sup}}, true, 0.25, 0, 0, 0.125},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ParagraphConfig plain;
        // The baseline has the spacing switched off, so subtracting its glyph from the other
        // leaves just what the spacing added, whatever the font's own advances are.
        plain.cjk_latin_spacing = false;
        ParagraphConfig config;
        config.cjk_latin_spacing = t.spacing;
        // Each call of prepare gets a paragraph built afresh, so nothing done to one can show in
        // the other.
        CollectedParagraph before = paragraph(t.parts);
        CollectedParagraph after = paragraph(t.parts);
        const auto base = prepare(fonts(), plain, before);
        const auto spaced = prepare(fonts(), config, after);
        ASSERT_TRUE(base.has_value() && spaced.has_value());
        // Finds the first glyph whose character is U+2E80 or later, the lowest CJK character in
        // the cases. Latin letters, digits and signs lie below it, so in "abc" followed by U+6F22
        // the three letters are passed over. The pointer returned leads into the setup, hence the
        // parameter by reference.
        auto first_cjk = [](const InlineSetup& s) -> const PositionedGlyph* {
            for (const SetupPiece& p : s.pieces)
                if (const auto* run = std::get_if<TextRun>(&p.piece))
                    for (const PositionedGlyph& g : run->shaped.glyphs)
                        if (g.first_char >= 0x2E80)
                            return &g;
            return nullptr;
        };
        const PositionedGlyph* a = first_cjk(*base);
        const PositionedGlyph* b = first_cjk(*spaced);
        ASSERT_TRUE(a && b);
        // The gap is a quarter em added to the CJK glyph itself, and half of it may shrink away
        // again. Before Latin the advance grows by 0.25 and the right side may shrink by 0.125.
        EXPECT_NEAR(b->advance - a->advance, t.advance, 1e-9);
        // After Latin the gap has to lie left of the glyph, so the offset moves by the same 0.25
        // as the advance and the 0.125 of shrink goes to the left side.
        EXPECT_NEAR(b->offset_x - a->offset_x, t.offset, 1e-9);
        EXPECT_NEAR(b->slack.shrink_left - a->slack.shrink_left, t.left, 1e-9);
        EXPECT_NEAR(b->slack.shrink_right - a->slack.shrink_right, t.right, 1e-9);
    }
}

} // namespace
} // namespace tessary::layout::inline_

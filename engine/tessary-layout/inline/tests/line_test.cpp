// line_test.cpp - the lines of a prepared paragraph: their pieces in visual order, the
// trimmed trailing space, repeated and added hyphens, weak spacing, the CJK line edges
// and the widths the breakers measure.
#include "tessary/layout/inline/line.hpp"
#include "tessary/layout/inline/linebreak.hpp"

#include "tessary/foundations/values/graphemes.hpp"
#include "tessary/introspection/tag.hpp"

#include "paragraph_fixture.hpp"

#include <gtest/gtest.h>

#include <unicode/uchar.h>

namespace tessary::layout::inline_ {
namespace {

using namespace testing;

ParagraphLine line_of(const Prepared& p, std::size_t start, std::size_t end, BreakKind kind,
                      const ParagraphLine* before = nullptr)
{
    return build_line(p.setup, start, end, BreakOpportunity{end, kind, 5, 5}, before);
}

TEST(Line, PiecesDashesAndWidths)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::StyleChain& polish = c.make([](fnd::Styles& s) { libertine(s); lang(s, "pl"); });
    const struct {
        const char* name;
        const fnd::StyleChain& styles;
        const char* text;
        std::size_t start, end;
        BreakKind kind;
        std::string entries;
        LineEndDash dash;
        const char* visible;  // whose shaped width the line has
    } cases[] = {
        {"trailing space kept, not measured", lib, "word next", 0, 5, BreakKind::Plain, "word ", LineEndDash::None,
         "word"},
        {"zero width space hidden", lib, "word\u200Bnext", 0, 7, BreakKind::Plain, "word\u200B", LineEndDash::None,
         "word"},
        {"hyphen-minus at a plain break", polish, "a-b", 0, 2, BreakKind::Plain, "a-", LineEndDash::HardHyphen, "a-"},
        {"hyphenation adds a soft hyphen", lib, "hyphen", 0, 2, BreakKind::Hyphenation, "hy|<shy>",
         LineEndDash::SoftHyphen, "hy-"},
        {"en dash", lib, "a\u2013b", 0, 4, BreakKind::Plain, "a\u2013", LineEndDash::OtherDash, "a\u2013"},
        {"newline of a forced break left out", lib, "ab\ncd", 0, 3, BreakKind::Required, "ab", LineEndDash::None,
         "ab"},
        {"empty range at a plain break", lib, "ab", 1, 1, BreakKind::Plain, "", LineEndDash::None, ""},
        {"empty range at a hyphenation point", lib, "ab", 1, 1, BreakKind::Hyphenation, "|<shy>",
         LineEndDash::SoftHyphen, "-"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const auto p = prepared({{t.text, &t.styles}});
        const ParagraphLine line = line_of(*p, t.start, t.end, t.kind);
        EXPECT_EQ(entry_texts(line.entries), t.entries);
        EXPECT_EQ(line.end_dash, t.dash);
        EXPECT_NEAR(line.natural_width.to_pt(), shaped_width(lib, t.visible), 1e-9);
        EXPECT_FALSE(line.justified);
    }

    // The paragraph itself is never changed by its lines.
    const auto p = prepared({{"word next", &lib}});
    static_cast<void>(line_of(*p, 0, 5, BreakKind::Plain));
    EXPECT_EQ(std::get<TextRun>(p->setup.pieces[0].piece).shaped.glyphs.visible().size(), 9u);
}

TEST(Line, HyphenRepeatedAtTheNextLineStart)
{
    Chains c;
    auto in = [&](const char* code) -> const fnd::StyleChain& {
        return c.make([code](fnd::Styles& s) {
            libertine(s);
            lang(s, code);
        });
    };
    const struct {
        const char* lang;
        const char* text;
        std::string second;
    } cases[] = {
        {"pl", "a-b", "<->|b"},
        {"en", "a-b", "b"},
        {"es", "a-\u00C9a", "\u00C9a"},
        {"es", "a-\u00E9a", "<->|\u00E9a"},
        {"cs", "a-b", "<->|b"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.lang) + " " + t.text);
        const auto p = prepared({{t.text, &in(t.lang)}});
        const ParagraphLine first = line_of(*p, 0, 2, BreakKind::Plain);
        const ParagraphLine second = line_of(*p, 2, p->collected.text.size(), BreakKind::Required, &first);
        EXPECT_EQ(entry_texts(second.entries), t.second);
        if (second.entries.front().order_key() == repeated_hyphen_key) {
            const auto& hyphen = std::get<TextRun>(second.entries.front().piece()).shaped;
            EXPECT_EQ(hyphen.text, "-");
            EXPECT_EQ(hyphen.glyphs.size(), 1u);
        }
    }
}

TEST(Line, SoftHyphenUsesTheHyphenGlyph)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const auto p = prepared({{"hyphen", &lib}});
    const ParagraphLine line = line_of(*p, 0, 2, BreakKind::Hyphenation);
    ASSERT_EQ(line.entries.size(), 2u);
    EXPECT_EQ(line.entries.back().order_key(), end_hyphen_key);
    const ShapingResult& hyphen = std::get<TextRun>(line.entries.back().piece()).shaped;
    EXPECT_EQ(hyphen.text, "\u00AD");
    ASSERT_EQ(hyphen.glyphs.size(), 1u);
    EXPECT_EQ(hyphen.glyphs[0].glyph_index, *hyphen.glyphs[0].font->glyph_of(U'-'));
    EXPECT_EQ(hyphen.glyphs[0].cluster_start, 2u);
    EXPECT_EQ(hyphen.glyphs[0].cluster_end, 4u);
}

TEST(Line, SpacingTagsAndEmptyLines)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::Content tagged = fnd::content_text(fnd::Str("x"));
    const InlinePiece tag = TagMark{introspection::Tag::start(tagged, false)};
    const InlinePiece weak = FixedSpace{AbsLength::pt(3), true};

    const auto spacing = prepared({{"", nullptr, weak}, {"", nullptr, tag}, {"", nullptr, weak}});
    const ParagraphLine only_tag = line_of(*spacing, 0, 2, BreakKind::Required);
    EXPECT_EQ(entry_texts(only_tag.entries), "#") << "the tag stays, the weak spacing goes";
    EXPECT_EQ(only_tag.natural_width, AbsLength());

    // A line of nothing but a forced break keeps an empty run of its text for its height.
    const auto breaks = prepared({{"a\n\nb", &lib}});
    const ParagraphLine empty = line_of(*breaks, 2, 3, BreakKind::Required);
    ASSERT_EQ(empty.entries.size(), 1u);
    const ShapingResult& run = std::get<TextRun>(empty.entries[0].piece()).shaped;
    EXPECT_TRUE(run.glyphs.empty());
    EXPECT_EQ(empty.entries[0].order_key(), 1u);

    // A line separator justifies its line in a ragged paragraph.
    const auto separated = prepared({{"ab\u2028cd", &lib}});
    const ParagraphLine justified = line_of(*separated, 0, 5, BreakKind::Required);
    EXPECT_TRUE(justified.justified);
    EXPECT_EQ(entry_texts(justified.entries), "ab");
}

TEST(Line, VisualOrder)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    ParagraphConfig rtl;
    rtl.dir = Direction::Rtl;
    const struct {
        const char* name;
        const char* text;
        ParagraphConfig config;
        std::string entries;
        std::vector<std::uint64_t> keys;
    } cases[] = {
        {"LTR text", "ab cd", {}, "ab cd", {1}},
        {"RTL text, nothing mixed", "\u05D0\u05D1 \u05D2", rtl, "\u05D0\u05D1 \u05D2", {1}},
        {"mixed in RTL: runs in visual order", "\u05D0\u05D1 ab \u05D2\u05D3", rtl,
         " \u05D2\u05D3|ab|\u05D0\u05D1 ", {3, 2, 1}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const auto p = prepared({{t.text, &lib}}, t.config);
        const ParagraphLine line = line_of(*p, 0, p->collected.text.size(), BreakKind::Required);
        EXPECT_EQ(entry_texts(line.entries), t.entries);
        std::vector<std::uint64_t> keys;
        for (const LineEntry& e : line.entries)
            keys.push_back(e.order_key());
        EXPECT_EQ(keys, t.keys);
    }
}

// The CJK characters are missing-glyph boxes of the one font; what counts is the character.
TEST(Line, CjkEdgesAndJustifiableGlyphs)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const auto p = prepared({{"\u5B57\u3002", &lib}});
    const ShapingResult& shaped = std::get<TextRun>(p->setup.pieces[0].piece).shaped;
    ASSERT_EQ(shaped.glyphs.size(), 2u);
    const PositionedGlyph& mark = shaped.glyphs[1];
    ASSERT_GT(mark.slack.shrink_right, 0);
    const ParagraphLine line = line_of(*p, 0, p->collected.text.size(), BreakKind::Required);
    double full = 0;
    for (const PositionedGlyph& g : shaped.glyphs)
        full += g.advance * g.draw_size;
    EXPECT_NEAR(line.natural_width.to_pt(), full - mark.slack.shrink_right * mark.draw_size, 1e-9)
        << "the closing mark loses its right shrinkability";
    EXPECT_EQ(justifiable_glyph_count(line), 1u) << "both count, less one for the CJK glyph at the end";

    const auto words = prepared({{"a b c", &lib}});
    EXPECT_EQ(justifiable_glyph_count(line_of(*words, 0, 5, BreakKind::Required)), 2u);
}

// Lines trim white space at their ends, the ASCII kind found without a lookup: the same
// characters as the property.
TEST(Line, WhiteSpaceIsTheProperty)
{
    for (UChar32 c = 0; c <= 0x10FFFF; ++c)
        ASSERT_EQ(is_white_space(static_cast<char32_t>(c)), u_isUWhiteSpace(c) != 0) << "U+" << std::hex << c;
}

// A built line keeps the width and slack of one walk (for the breaker that measures lines,
// taken from its pieces' glyph terms where the line holds their glyphs unchanged), and
// line_slack makes that walk too; both must agree with each measure to the last bit, also
// over several pieces, trimmed space, a hyphen and CJK marks.
TEST(Line, TheSlackOfOneWalkIsTheSlackOfEachMeasure)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::StyleChain& big = c.make([](fnd::Styles& s) {
        libertine(s);
        size_pt(s, 17);
    });
    for (const bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "the breaker that measures lines" : "first fit");
        ParagraphConfig justified;
        justified.justify = true;
        justified.optimized_breaking = optimized;
        const auto p = prepared({{"Affluent offices, waffling ", &lib}, {"字。 more ", &big}, {"words here.", &lib}},
                                justified);
        const std::size_t n = p->collected.text.size();
        for (std::size_t start = 0; start < n; ++start) {
            for (std::size_t end = start + 1; end <= n; ++end) {
                if (!fnd::is_char_boundary(p->collected.text, start) || !fnd::is_char_boundary(p->collected.text, end))
                    continue;
                for (const BreakKind kind : {BreakKind::Plain, BreakKind::Hyphenation, BreakKind::Required}) {
                    const ParagraphLine line = line_of(*p, start, end, kind);
                    ASSERT_EQ(line.natural_width, line_items_width(line.entries)) << start << ".." << end;
                    for (const LineSlack& slack : {line_slack(line), line.slack}) {
                        ASSERT_EQ(slack.stretch, line_items_stretchability(line.entries)) << start << ".." << end;
                        ASSERT_EQ(slack.shrink, line_items_shrinkability(line.entries)) << start << ".." << end;
                        ASSERT_EQ(slack.justifiable, justifiable_glyph_count(line)) << start << ".." << end;
                    }
                }
            }
        }
    }
}

// The breaker measures most lines without building them. Every line it measures so, each
// end in turn from every start before it, with one cursor per start and one record per end
// as the breaker keeps them, must measure as the built line does, to the last bit; what it
// cannot measure it leaves to building.
TEST(Line, AMeasuredSliceIsTheBuiltLineMeasured)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::StyleChain& big = c.make([](fnd::Styles& s) {
        libertine(s);
        size_pt(s, 15);
    });
    const fnd::StyleChain& zero = c.make([](fnd::Styles& s) {
        libertine(s);
        size_pt(s, 0);
    });
    const fnd::StyleChain& tracked = c.make([](fnd::Styles& s) {
        libertine(s);
        fnd::set_field<fnd::TextElem, "tracking">(s, Length{AbsLength(), Em(0.04)});
    });
    // Another face for the pieces in another style, as italics set off words in roman.
    const fnd::StyleChain& mono = c.make([](fnd::Styles& s) {
        fnd::set_field<fnd::TextElem, "font">(s, text::FontList{{text::font_family_new("dejavu sans mono")}});
        fnd::set_field<fnd::TextElem, "fallback">(s, false);
    });
    const std::string prose = "Official flights to Avignon, whose well-known offices\nwaffled affluently \u2014 "
                              "extra\u00ADordinary responsibilities \u201cquoted\u201d and\u200Bzero width, "
                              "\u5B57\u3002 ending.";
    const fnd::Content tagged = fnd::content_text(fnd::Str("x"));
    const InlinePiece tag = TagMark{introspection::Tag::start(tagged, false)};
    const InlinePiece indent = FixedSpace{AbsLength::pt(11.3)};
    const InlinePiece weak = FixedSpace{AbsLength::pt(3), true};
    const InlinePiece negative = FixedSpace{AbsLength::pt(-2)};
    struct Case {
        const char* name;
        std::vector<Part> parts;
        bool justify;
        bool spans_pieces;  // lines of it span text pieces, cut inside them, ending in a hyphen
    };
    const Case cases[] = {
        {"one piece, justified", {{prose, &lib}}, true, false},
        {"one piece, ragged", {{prose, &lib}}, false, false},
        {"three pieces", {{"Affluent offices waffle ", &lib}, {"in larger type ", &big}, {prose, &lib}}, true, true},
        {"tracking", {{prose, &tracked}}, true, false},
        {"words set off, ragged",
         {{"Official affluent ", &lib}, {"waffling offices", &mono}, {" responsibilities flourish, ", &lib},
          {"extraordinary", &mono}, {" ", &lib}, {"conflagrations", &big}, {" end.", &lib}},
         false,
         true},
        {"words set off, justified, a tag between",
         {{"Official affluent ", &lib}, {"waffling ", &mono}, {"", nullptr, tag}, {"offices", &mono},
          {" responsibilities \u2014 flourish ", &lib}, {"extra\u00ADordinary", &big}, {" end.", &lib}},
         true,
         true},
        {"a piece ending in spaces", {{"affluent waffling   ", &mono}, {"  ", &lib}, {"offices affluently.", &lib}},
         true,
         false},
        {"an indent, spacing between",
         {{"", nullptr, indent}, {"Official affluent ", &lib}, {"waffling", &mono}, {"", nullptr, indent},
          {" offices responsibilities flourish extraordinary ", &lib}, {"conflagrations", &big}, {" end.", &lib}},
         true,
         true},
        {"weak and negative spacing",
         {{"", nullptr, weak}, {"Official affluent ", &lib}, {"", nullptr, negative}, {"waffling offices", &mono},
          {"", nullptr, weak}, {" responsibilities", &lib}},
         false,
         false},
        // Ligatures across the hyphenation points: most cuts inside words are unsafe.
        {"unsafe cuts", {{"effluvia baffling sniffle affluence offshoot waffles officially ruffled", &lib}}, true, false},
        {"zero widths", {{prose, &zero}, {" affluent offices", &lib}}, true, true},
    };
    std::size_t measured = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // The measured lines that span text pieces: all, those cut inside their first piece,
        // those that hold a whole piece between two others, and those ending in a hyphen.
        std::size_t spanning = 0, cut_inside = 0, three = 0, hyphenated = 0;
        ParagraphConfig config;
        config.justify = t.justify;
        config.optimized_breaking = true;
        config.hyphenate = HyphenateMode::On;
        const auto p = prepared(t.parts, config);
        const auto opportunities = paragraph_break_opportunities(p->setup);
        ASSERT_TRUE(opportunities.has_value());
        std::vector<std::size_t> starts{0};
        for (const BreakOpportunity& o : *opportunities)
            starts.push_back(o.offset);
        // The lines in the breaker's order (each end once, from every start before it), and
        // each start's lines from the longest to the shortest: the cursor and the end's
        // findings then start over on most lines instead of growing.
        std::vector<std::pair<std::size_t, const BreakOpportunity*>> in_order, longest_first;
        for (const BreakOpportunity& o : *opportunities)
            for (std::size_t k = 0; k < starts.size() && starts[k] < o.offset; ++k)
                in_order.emplace_back(k, &o);
        for (std::size_t k = 0; k < starts.size(); ++k)
            for (std::size_t i = opportunities->size(); i-- > 0;)
                if (starts[k] < (*opportunities)[i].offset)
                    longest_first.emplace_back(k, &(*opportunities)[i]);
        for (const auto* order : {&in_order, &longest_first}) {
            for (const LineEndDash dash : {LineEndDash::None, LineEndDash::SoftHyphen, LineEndDash::OtherDash}) {
                ParagraphLine before;
                before.end_dash = dash;
                std::vector<SliceCursor> cursors(starts.size());
                // One for all the ends, as the breaker keeps it: what it found of a piece for an
                // end serves the later ones.
                SliceEnd at_end;
                for (const auto& [k, end] : *order) {
                    const BreakOpportunity& o = *end;
                    const std::size_t start = starts[k];
                    const auto slice = measure_slice_line(p->setup, start, o.offset, o, dash, cursors[k], at_end);
                    if (!slice)
                        continue;
                    ++measured;
                    const ParagraphLine line = build_line(p->setup, start, o.offset, o, &before);
                    const LineMeasure built = measure_line(line);
                    SCOPED_TRACE(::testing::Message() << start << ".." << o.offset);
                    ASSERT_EQ(slice->natural_width, built.natural_width);
                    ASSERT_EQ(slice->slack.stretch, built.slack.stretch);
                    ASSERT_EQ(slice->slack.shrink, built.slack.shrink);
                    ASSERT_EQ(slice->slack.justifiable, built.slack.justifiable);
                    ASSERT_EQ(slice->justified, built.justified);
                    ASSERT_EQ(slice->end_dash, built.end_dash);
                    for (const LineEntry& e : line.entries) {
                        if (const auto* space = std::get_if<FixedSpace>(&e.piece())) {
                            ASSERT_TRUE(!space->weak && space->amount.to_raw() >= 0)
                                << "the breaker takes a measured line to hold no negative spacing";
                        }
                    }
                    const std::size_t first = p->setup.piece_at_byte[start];
                    const std::size_t last = p->setup.piece_at_byte[o.offset - 1];
                    if (last > first) {
                        ++spanning;
                        cut_inside += p->setup.pieces[first].start < start ? 1 : 0;
                        three += last > first + 1 ? 1 : 0;
                        hyphenated += built.end_dash == LineEndDash::SoftHyphen ? 1 : 0;
                    }
                }
            }
        }
        if (t.spans_pieces) {
            EXPECT_GT(spanning, 0u) << "lines that span pieces are measured";
            EXPECT_GT(cut_inside, 0u);
            EXPECT_GT(three, 0u);
            EXPECT_GT(hyphenated, 0u);
        }
    }
    EXPECT_GT(measured, 500u) << "most lines of these paragraphs are slices";
}

} // namespace
} // namespace tessary::layout::inline_

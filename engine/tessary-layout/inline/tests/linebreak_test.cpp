// linebreak_test.cpp - the costs of the total-fit breaker and the lines both breakers
// choose: empty paragraphs, overfull words, forced breaks and unbounded widths.
#include "tessary/layout/inline/linebreak.hpp"

#include "linebreak_estimate.hpp"
#include "paragraph_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>

namespace tessary::layout::inline_ {
namespace {

using namespace testing;

// A line of one glyph 10pt wide that can stretch by 10pt and shrink by 5pt.
ParagraphLine one_glyph_line(const fnd::StyleChain& styles, LineEndDash dash, bool justified)
{
    ShapingResult r = shape_text_piece(fonts(), "a", 0, styles, Direction::Ltr, {});
    PositionedGlyph& g = r.glyphs.all_mut()[0];
    g.advance = 1;
    g.draw_size = 10;
    g.slack = GlyphSlack{0, 1, 0, 0.5};
    ParagraphLine line;
    line.entries.push_back(LineEntry::owned(1, TextRun{std::move(r)}));
    line.natural_width = AbsLength::pt(10);
    line.slack = line_slack(line);
    line.justified = justified;
    line.end_dash = dash;
    return line;
}

TEST(Linebreak, WorkedCosts)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const ParagraphConfig config;  // not justified, 11pt, default costs
    const LineCostSettings settings = line_cost_settings(config);
    const AbsLength width = AbsLength::pt(15);  // ratio 0.5
    const struct {
        const char* name;
        BreakOpportunity ending;
        LineEndDash dash;
        std::optional<LineEndDash> before;
        bool single_piece;
        double cost;
    } cases[] = {
        {"plain break", {2, BreakKind::Plain}, LineEndDash::None, LineEndDash::None, false, 182.25},
        {"hyphenation in a long word", {2, BreakKind::Hyphenation, 5, 5}, LineEndDash::SoftHyphen, LineEndDash::None,
         false, 22052.25},
        {"hyphenation near the word's ends", {2, BreakKind::Hyphenation, 2, 3}, LineEndDash::SoftHyphen,
         LineEndDash::None, false, std::pow(13.5 + 1.75 * 135, 2)},
        {"second dash in a row", {2, BreakKind::Plain}, LineEndDash::HardHyphen, LineEndDash::OtherDash, false,
         std::pow(13.5 + 135, 2)},
        {"dash after the paragraph start", {2, BreakKind::Plain}, LineEndDash::HardHyphen, std::nullopt, false,
         182.25},
        {"last line", {2, BreakKind::Required}, LineEndDash::None, LineEndDash::None, false, 1},
        {"last line, a runt", {2, BreakKind::Required}, LineEndDash::None, LineEndDash::None, true, 10201},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const ParagraphLine line = one_glyph_line(lib, t.dash, false);
        const LineRating rating = rate_line(config, settings, width, t.before, line, t.ending, t.single_piece);
        EXPECT_NEAR(rating.ratio, 0.5, 1e-12);
        EXPECT_NEAR(rating.cost, t.cost, 1e-6);
    }

    // A justified line before a line separator is rated like an inner line.
    const ParagraphLine separated = one_glyph_line(lib, LineEndDash::None, true);
    EXPECT_NEAR(rate_line(config, settings, width, std::nullopt, separated, {2, BreakKind::Required}, false).cost,
                182.25, 1e-9);
    // Costs scale the penalties; an overfull line pays the overfull base.
    ParagraphConfig cheap;
    cheap.costs.runt = Ratio{0};
    cheap.costs.hyphenation = Ratio{2};
    const LineCostSettings scaled = line_cost_settings(cheap);
    EXPECT_EQ(scaled.runt_penalty, 0);
    EXPECT_EQ(scaled.hyphenation_penalty, 270);
    const ParagraphLine line = one_glyph_line(lib, LineEndDash::None, false);
    const LineRating overfull = rate_line(config, settings, AbsLength::pt(9), std::nullopt, line,
                                          {2, BreakKind::Plain}, false);
    EXPECT_LT(overfull.ratio, 0);
    EXPECT_NEAR(overfull.cost, 1'000'001.0 * 1'000'001.0, 1);
}

TEST(Linebreak, AdjustmentRatio)
{
    const ParagraphConfig config;  // 11pt
    const struct {
        const char* name;
        double available, width, stretch, shrink;  // pt
        std::size_t justifiable;
        double ratio;
    } cases[] = {
        {"exact fit", 10, 10, 5, 5, 0, 0},
        {"half the stretch", 15, 10, 10, 5, 0, 0.5},
        {"half the shrink", 7.5, 10, 10, 5, 0, -0.5},
        {"beyond the stretch: half em per glyph", 30, 10, 10, 5, 2, 1 + 5.0 / 5.5},
        {"no shrink at all", 9, 10, 10, 0, 0, -2},
        {"nothing to stretch", 30, 10, 0, 0, 0, 1 + 20 / 5.5},
        {"clamped above", 1000, 10, 1, 0, 1, 10},
        {"within the tolerance", 10.0000001, 10, 0, 0, 0, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_NEAR(adjustment_ratio(config, AbsLength::pt(t.available), AbsLength::pt(t.width),
                                     AbsLength::pt(t.stretch), AbsLength::pt(t.shrink), t.justifiable),
                    t.ratio, 1e-9);
    }
}

std::vector<std::string> texts(const std::vector<ParagraphLine>& lines)
{
    std::vector<std::string> out;
    for (const ParagraphLine& line : lines)
        out.push_back(entry_texts(line.entries));
    return out;
}

TEST(Linebreak, ChosenLines)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const double two_words = shaped_width(lib, "aaa bbb") + 1;
    const double infinite = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        const char* text;
        double width;  // pt
        std::vector<std::string> lines;
    } cases[] = {
        {"empty paragraph", "", 100, {""}},
        {"first lines as full as fit", "aaa bbb ccc", two_words, {"aaa bbb ", "ccc"}},
        {"a word wider than the line", "Supercalifragilistic", 20, {"Supercalifragilistic"}},
        {"forced breaks end lines", "aa\nbb", 500, {"aa", "bb"}},
        {"unbounded: only forced breaks", "aaa bbb ccc\nddd eee", infinite, {"aaa bbb ccc", "ddd eee"}},
    };
    for (const bool optimized : {false, true}) {
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string(t.name) + (optimized ? ", optimized" : ", simple"));
            ParagraphConfig config;
            config.optimized_breaking = optimized;
            const auto p = prepared({{t.text, &lib}}, config);
            auto lines = break_into_lines(p->setup, AbsLength::pt(t.width));
            ASSERT_TRUE(lines.has_value());
            std::vector<std::string> got;
            for (const ParagraphLine& line : *lines) {
                std::string joined;
                for (const LineEntry& e : line.entries)
                    if (const auto* run = std::get_if<TextRun>(&e.piece()))
                        joined += run->shaped.text;
                got.push_back(joined);
            }
            EXPECT_EQ(got, t.lines);
        }
    }
}

// First fit breaks where the words do not fit at their natural width; total fit shrinks
// the spaces of a justified line instead of leaving a runt.
TEST(Linebreak, TotalFitShrinksRatherThanLeaveARunt)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const char* text = "aaa bbb ccc";
    const double space = shaped_width(lib, " ");
    const double width = shaped_width(lib, text) - 0.5 * 2 * space / 3;  // half the spaces' shrink
    for (const bool optimized : {false, true}) {
        SCOPED_TRACE(optimized ? "optimized" : "simple");
        ParagraphConfig config;
        config.justify = true;
        config.optimized_breaking = optimized;
        const auto p = prepared({{text, &lib}}, config);
        const auto lines = break_into_lines(p->setup, AbsLength::pt(width));
        ASSERT_TRUE(lines.has_value());
        const std::vector<std::string> expected =
            optimized ? std::vector<std::string>{"aaa bbb ccc"} : std::vector<std::string>{"aaa bbb ", "ccc"};
        EXPECT_EQ(texts(*lines), expected);
    }
}

// The bound prunes only candidates that cannot win: the exact pass under the estimated
// bound chooses what it chooses without one.
TEST(Linebreak, BoundPrunesNothingThatWins)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const char* text = "extraordinary responsibilities of an international manuscript, well-known and "
                       "quietly typeset between the lines of a paragraph";
    for (const bool justify : {false, true}) {
        ParagraphConfig config;
        config.justify = justify;
        config.optimized_breaking = true;
        config.hyphenate = HyphenateMode::On;
        const auto p = prepared({{text, &lib}}, config);
        const auto opportunities = paragraph_break_opportunities(p->setup);
        ASSERT_TRUE(opportunities.has_value());
        const LineCostSettings settings = line_cost_settings(config);
        for (const double width : {40.0, 60.0, 90.0, 140.0, 250.0}) {
            SCOPED_TRACE(std::to_string(width) + (justify ? " justified" : " ragged"));
            const AbsLength w = AbsLength::pt(width);
            const double bound = linebreak_optimized_approximate(p->setup, *opportunities, w, settings);
            const auto bounded = linebreak_optimized_bounded(p->setup, *opportunities, w, settings, bound);
            const auto free = linebreak_optimized_bounded(p->setup, *opportunities, w, settings,
                                                          std::numeric_limits<double>::infinity());
            EXPECT_EQ(texts(bounded), texts(free));
            EXPECT_EQ(texts(linebreak_optimized(p->setup, *opportunities, w)), texts(free));
        }
    }
}

// The lines the exact pass takes from the estimate are the lines it builds itself, the
// hyphen-minus a line after a hyphen-minus repeats included.
TEST(Linebreak, EstimatedLinesAreTheLinesBuilt)
{
    Chains c;
    const fnd::StyleChain& polish = c.make([](fnd::Styles& s) {
        libertine(s);
        lang(s, "pl");
    });
    const char* text = "biało-czerwona flaga powiewa nad polsko-niemiecką granicą, a naukowo-techniczny "
                       "postęp i społeczno-gospodarcze przemiany trwają dalej bez końca";
    for (const bool justify : {false, true}) {
        ParagraphConfig config;
        config.justify = justify;
        config.optimized_breaking = true;
        config.hyphenate = HyphenateMode::On;
        const auto p = prepared({{text, &polish}}, config);
        const auto opportunities = paragraph_break_opportunities(p->setup);
        ASSERT_TRUE(opportunities.has_value());
        const LineCostSettings settings = line_cost_settings(config);
        bool repeated = false;
        for (const double width : {40.0, 55.0, 70.0, 90.0, 120.0, 160.0}) {
            SCOPED_TRACE(std::to_string(width) + (justify ? " justified" : " ragged"));
            const AbsLength w = AbsLength::pt(width);
            std::vector<EstimatedLine> estimated;
            const double bound = linebreak_optimized_approximate(p->setup, *opportunities, w, settings, &estimated);
            EXPECT_FALSE(estimated.empty());
            const auto taken = linebreak_optimized_bounded(p->setup, *opportunities, w, settings, bound, estimated);
            const auto built = linebreak_optimized_bounded(p->setup, *opportunities, w, settings, bound);
            ASSERT_EQ(taken.size(), built.size());
            for (std::size_t i = 0; i < built.size(); ++i) {
                SCOPED_TRACE("line " + std::to_string(i));
                EXPECT_EQ(entry_texts(taken[i].entries), entry_texts(built[i].entries));
                EXPECT_EQ(taken[i].natural_width, built[i].natural_width);
                EXPECT_EQ(taken[i].end_dash, built[i].end_dash);
                EXPECT_EQ(taken[i].justified, built[i].justified);
                repeated = repeated || entry_texts(built[i].entries).starts_with("<->");
            }
        }
        EXPECT_TRUE(repeated) << "some line repeats the hyphen-minus that ends the line before";
    }
}

void expect_same_sums(const EstimateSums& a, const EstimateSums& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.stretch, b.stretch);
    EXPECT_EQ(a.shrink, b.shrink);
    EXPECT_EQ(a.justifiable, b.justifiable);
}

// The totals the approximate pass rates its lines from are the same to the last bit summed
// in one walk in text order as in a table of one entry per byte. The walk gives them up to
// the table where a contribution comes out of text order or a product is not finite.
TEST(Linebreak, EstimateWalksAgree)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::StyleChain& big = c.make([](fnd::Styles& s) {
        libertine(s);
        size_pt(s, 15);
    });
    const InlinePiece indent = FixedSpace{AbsLength::pt(11.3)};
    const InlinePiece negative = FixedSpace{AbsLength::pt(-2)};
    const std::string prose = "Official flights to Avignon, whose well-known offices waffled affluently \u2014 "
                              "extra\u00ADordinary responsibilities";
    enum class Change { None, InfiniteAdvance, ClustersSwapped };
    const struct {
        const char* name;
        std::vector<Part> parts;
        Change change;
        bool in_order;  // whether the walk in text order gives the totals
    } cases[] = {
        {"one piece", {{prose, &lib}}, Change::None, true},
        {"runs of white space and forced breaks", {{"aa   bb  \n  cc \u2028 dd  ", &lib}}, Change::None, true},
        {"pieces and spacing, one negative",
         {{"", nullptr, indent}, {"Affluent offices ", &lib}, {"in larger type ", &big}, {"", nullptr, negative},
          {prose, &lib}},
         Change::None,
         true},
        {"an empty paragraph", {{"", &lib}}, Change::None, true},
        {"an advance that is not finite", {{prose, &lib}}, Change::InfiniteAdvance, false},
        {"glyphs out of text order", {{prose, &lib}}, Change::ClustersSwapped, false},
    };
    for (const bool hyphenate : {false, true}) {
        for (const auto& t : cases) {
            SCOPED_TRACE(std::string(t.name) + (hyphenate ? ", hyphenated" : ""));
            ParagraphConfig config;
            config.justify = true;
            config.optimized_breaking = true;
            config.hyphenate = hyphenate ? HyphenateMode::On : HyphenateMode::Off;
            auto p = prepared(t.parts, config);
            if (t.change != Change::None) {
                auto glyphs = std::get<TextRun>(p->setup.pieces.front().piece).shaped.glyphs.all_mut();
                if (t.change == Change::InfiniteAdvance)
                    glyphs[10].advance = std::numeric_limits<double>::infinity();
                else
                    std::swap(glyphs[5].cluster_start, glyphs[6].cluster_start);
            }
            const auto opportunities = paragraph_break_opportunities(p->setup);
            ASSERT_TRUE(opportunities.has_value());
            const EstimatePoints walked = estimate_points(p->setup, *opportunities, EstimateWalk::InTextOrder);
            const EstimatePoints tabled = estimate_points(p->setup, *opportunities, EstimateWalk::ByteTable);
            EXPECT_EQ(walked.finite, t.in_order);
            EXPECT_EQ(walked.growing, tabled.growing);
            EXPECT_EQ(walked.trimmed, tabled.trimmed);
            ASSERT_EQ(walked.before_end.size(), opportunities->size());
            ASSERT_EQ(tabled.before_end.size(), opportunities->size());
            for (std::size_t k = 0; k < opportunities->size(); ++k) {
                SCOPED_TRACE(::testing::Message() << "opportunity at " << (*opportunities)[k].offset);
                expect_same_sums(walked.before_trimmed[k], tabled.before_trimmed[k]);
                expect_same_sums(walked.before_end[k], tabled.before_end[k]);
            }
        }
    }
}

// A paragraph of random words: long words that hyphenate, compounds with a hyphen-minus or a
// dash, soft hyphens, forced breaks, runs of spaces and short last words.
std::string random_paragraph(std::mt19937& random)
{
    static const char* const words[] = {
        "a",        "I",          "of",     "it",        "the",           "quietly",       "typeset",
        "between",  "lines",      "offices", "Avignon",  "affluent",      "waffled",       "paragraph.",
        "manuscript,", "well-known", "\u2014", "extraordinary", "responsibilities", "international",
        "extra\u00ADordinary", "responsibility-laden"};
    std::uniform_int_distribution<std::size_t> count(1, 70), pick(0, std::size(words) - 1), gap(0, 24);
    std::string text;
    const std::size_t n = count(random);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            const std::size_t g = gap(random);
            text += g == 0 ? "\n" : g == 1 ? "  " : " ";
        }
        text += words[pick(random)];
    }
    return text;
}

// On many paragraphs (random words, widths and costs, justified and ragged, hyphenated or
// not), the breaker chooses the lines the exact pass chooses without a bound, and the
// approximate pass finds the same bound and lines from either walk of its totals.
TEST(Linebreak, ShortcutsChooseWhatTheFullSearchChooses)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const double infinity = std::numeric_limits<double>::infinity();
    std::mt19937 random(20261230);
    std::uniform_real_distribution<double> widths(25, 320);
    std::uniform_int_distribution<int> coin(0, 1), cost(0, 3);
    const double costs[] = {0, 0.5, 1, 3};
    for (int round = 0; round < 400; ++round) {
        ParagraphConfig config;
        config.optimized_breaking = true;
        config.justify = coin(random) == 1;
        config.hyphenate = coin(random) == 1 ? HyphenateMode::On : HyphenateMode::Off;
        config.costs.runt = Ratio{costs[cost(random)]};
        config.costs.hyphenation = Ratio{costs[cost(random)]};
        const std::string text = random_paragraph(random);
        const double width = widths(random);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << width << "pt"
                                          << (config.justify ? ", justified" : ", ragged") << ": " << text);
        const auto p = prepared({{text, &lib}}, config);
        const auto opportunities = paragraph_break_opportunities(p->setup);
        ASSERT_TRUE(opportunities.has_value());
        const LineCostSettings settings = line_cost_settings(config);
        const AbsLength w = AbsLength::pt(width);

        std::vector<EstimatedLine> walked_lines, tabled_lines;
        const double walked = approximate_with(p->setup, *opportunities, w, settings, EstimateWalk::InTextOrder,
                                               &walked_lines);
        const double tabled = approximate_with(p->setup, *opportunities, w, settings, EstimateWalk::ByteTable,
                                               &tabled_lines);
        EXPECT_EQ(walked, tabled);
        ASSERT_EQ(walked_lines.size(), tabled_lines.size());
        for (std::size_t i = 0; i < walked_lines.size(); ++i) {
            EXPECT_EQ(walked_lines[i].start, tabled_lines[i].start);
            EXPECT_EQ(walked_lines[i].ending, tabled_lines[i].ending);
        }

        const auto chosen = linebreak_optimized(p->setup, *opportunities, w);
        const auto full = linebreak_optimized_bounded(p->setup, *opportunities, w, settings, infinity);
        EXPECT_EQ(texts(chosen), texts(full));
        ASSERT_EQ(chosen.size(), full.size());
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            EXPECT_EQ(chosen[i].natural_width, full[i].natural_width);
            EXPECT_EQ(chosen[i].end_dash, full[i].end_dash);
        }
    }
}

void expect_same_lines(const std::vector<ParagraphLine>& got, const std::vector<ParagraphLine>& fresh)
{
    EXPECT_EQ(texts(got), texts(fresh));
    ASSERT_EQ(got.size(), fresh.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(got[i].natural_width, fresh[i].natural_width);
        EXPECT_EQ(got[i].end_dash, fresh[i].end_dash);
        EXPECT_EQ(got[i].justified, fresh[i].justified);
        EXPECT_EQ(got[i].slack.justifiable, fresh[i].slack.justifiable);
    }
}

// A paragraph broken at one width after another, with what breaking found at the widths
// before, comes out in the lines it has broken at that width alone: on random paragraphs
// (Polish ones among them, whose lines repeat a hyphen-minus that ends the line before),
// at random widths in a random order, and when the settings change from one width to the
// next, with the two breakers.
TEST(Linebreak, WhatBreakingFoundAtOtherWidthsGivesTheLinesOfEachWidthAlone)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const fnd::StyleChain& polish = c.make([](fnd::Styles& s) {
        libertine(s);
        lang(s, "pl");
    });
    std::mt19937 random(20261231);
    std::uniform_real_distribution<double> widths(20, 300);
    std::uniform_int_distribution<int> coin(0, 1), steps(2, 16), change(0, 5);
    bool repeated = false;
    std::size_t known_at_most = 0;
    for (int round = 0; round < 150; ++round) {
        const fnd::StyleChain& styles = round % 3 == 0 ? polish : lib;
        const std::string text = round % 3 == 0 ? "biało-czerwona flaga nad polsko-niemiecką granicą, a "
                                                  "naukowo-techniczny postęp trwa"
                                                : random_paragraph(random);
        ParagraphConfig config;
        config.optimized_breaking = coin(random) == 1;
        config.hyphenate = coin(random) == 1 ? HyphenateMode::On : HyphenateMode::Off;
        const auto p = prepared({{text, &styles}}, config);
        KnownBreaks known;
        const int n = steps(random);
        for (int step = 0; step < n; ++step) {
            // Now and then another setting, read by breaking, for the same pieces.
            ParagraphConfig now = config;
            switch (change(random)) {
            case 0: now.hyphenate = config.hyphenate == HyphenateMode::On ? HyphenateMode::Off : HyphenateMode::On; break;
            case 1: now.justify = !config.justify; break;
            case 2: now.lang = text::Lang::from_code("de"); break;
            default: break;
            }
            p->setup.config = &now;
            const double width = step > 0 && coin(random) == 1 && step % 4 == 0 ? 3000 : widths(random);
            SCOPED_TRACE(::testing::Message() << "round " << round << ", step " << step << ", " << width << "pt"
                                              << (now.optimized_breaking ? ", total fit" : ", first fit")
                                              << (now.hyphenate == HyphenateMode::On ? ", hyphenated" : "")
                                              << (now.justify ? ", justified" : "") << ": " << text);
            const auto fresh = break_into_lines(p->setup, AbsLength::pt(width));
            const auto got = break_into_lines(p->setup, AbsLength::pt(width), &known);
            ASSERT_TRUE(fresh.has_value());
            ASSERT_TRUE(got.has_value());
            expect_same_lines(*got, *fresh);
            for (const ParagraphLine& line : *fresh)
                repeated = repeated || entry_texts(line.entries).starts_with("<->");
            known_at_most = std::max(known_at_most, known.known_widths());
        }
        p->setup.config = &p->config;
    }
    EXPECT_TRUE(repeated) << "some line repeats the hyphen-minus that ends the line before";
    EXPECT_GT(known_at_most, 0U) << "the first-fit breaker kept the widths it measured";
}

// The exact pass leaves a line unmeasured only where the approximate pass's totals prove it
// too short to be chosen, and they hold for the piece's glyphs alone: where a cut is unsafe,
// building shapes the words there again, and where the piece's glyphs of those words are
// narrower than the font's (here made so), the totals fall short of the line. Each case
// narrows the words around one cut and makes it unsafe; with the totals, the exact pass must
// choose the lines it chooses measuring every line it tries.
TEST(Linebreak, AnUnsafeCutKeepsItsLinesMeasured)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const std::string text = "Official offices of the international manuscript responsibilities waffled quietly "
                             "between the lines of an extraordinary paragraph, well typeset and affluently bound";
    const struct {
        const char* before;  // the word before the cut
        const char* after;   // the word after it
    } cuts[] = {
        {"manuscript", "responsibilities"},
        {"extraordinary", "paragraph,"},
        {"of", "the"},
    };
    for (const auto& cut : cuts) {
        for (const bool justify : {false, true}) {
            ParagraphConfig config;
            config.justify = justify;
            config.optimized_breaking = true;
            auto p = prepared({{text, &lib}}, config);
            const std::size_t before = text.find(std::string(cut.before) + " " + cut.after);
            ASSERT_NE(before, std::string::npos);
            const std::size_t at = before + std::strlen(cut.before) + 1;
            const std::size_t after_end = at + std::strlen(cut.after);
            bool marked = false;
            for (PositionedGlyph& g : std::get<TextRun>(p->setup.pieces.front().piece).shaped.glyphs.all_mut()) {
                if (g.cluster_start >= before && g.cluster_start < after_end && g.cluster_start != at - 1)
                    g.advance *= 0.05;
                if (g.cluster_start == at) {
                    marked = marked || g.break_safe_before;
                    g.break_safe_before = false;
                }
            }
            ASSERT_TRUE(marked);
            const auto opportunities = paragraph_break_opportunities(p->setup);
            ASSERT_TRUE(opportunities.has_value());
            const LineCostSettings settings = line_cost_settings(config);
            for (double width = 60; width < 330; width += 9) {
                SCOPED_TRACE(::testing::Message() << cut.before << " | " << cut.after << ", " << width << "pt"
                                                  << (justify ? ", justified" : ", ragged"));
                const AbsLength w = AbsLength::pt(width);
                EstimatePoints totals;
                const double bound = approximate_with(p->setup, *opportunities, w, settings,
                                                      EstimateWalk::InTextOrder, nullptr, &totals);
                EXPECT_EQ(texts(bounded_with(p->setup, *opportunities, w, settings, bound, {}, &totals)),
                          texts(bounded_with(p->setup, *opportunities, w, settings, bound, {}, nullptr)));
            }
        }
    }
}

// A line to a hyphenation opportunity holds the hyphen its end adds: the exact pass leaves
// such a line unmeasured only where the totals and that hyphen's sums prove it too short.
// Here the kept hyphen is made many times as wide as the font's, so that those lines are far
// wider than their glyphs; with the totals, the exact pass must choose the lines it chooses
// measuring every line it tries.
TEST(Linebreak, AWideHyphenKeepsItsLinesMeasured)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const std::string text = "Extraordinary international responsibilities overwhelmed the administrators of "
                             "incomprehensibly complicated manuscripts, notwithstanding characteristically "
                             "thorough documentation";
    for (const bool justify : {false, true}) {
        ParagraphConfig config;
        config.justify = justify;
        config.optimized_breaking = true;
        config.hyphenate = HyphenateMode::On;
        auto p = prepared({{text, &lib}}, config);
        const GlyphSums font_hyphen = end_hyphen_sums(p->setup, 0);
        ASSERT_GT(font_hyphen.width, 0);
        for (HyphenShapes::Entry& entry : p->setup.hyphens.entries)
            if (entry.hyphen)
                for (PositionedGlyph& g : entry.hyphen->glyphs.all_mut())
                    g.advance *= 12;
        ASSERT_GT(end_hyphen_sums(p->setup, 0).width, 11 * font_hyphen.width);
        const auto opportunities = paragraph_break_opportunities(p->setup);
        ASSERT_TRUE(opportunities.has_value());
        const LineCostSettings settings = line_cost_settings(config);
        for (double width = 70; width < 330; width += 7) {
            SCOPED_TRACE(::testing::Message() << width << "pt" << (justify ? ", justified" : ", ragged"));
            const AbsLength w = AbsLength::pt(width);
            EstimatePoints totals;
            const double bound =
                approximate_with(p->setup, *opportunities, w, settings, EstimateWalk::InTextOrder, nullptr, &totals);
            EXPECT_EQ(texts(bounded_with(p->setup, *opportunities, w, settings, bound, {}, &totals)),
                      texts(bounded_with(p->setup, *opportunities, w, settings, bound, {}, nullptr)));
        }
    }
}

// A glyph product that is not finite counts as 0 wherever lines are summed: in the estimate's
// tables, in the terms measured lines add up and in a built line's width and slack. With one
// glyph's advance (or stretch) infinite, a paragraph measures, builds and breaks as it does
// with that advance (or stretch) 0.
TEST(Linebreak, AProductThatIsNotFiniteCountsAsZero)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const char* text = "extraordinary responsibilities of an international manuscript, quietly typeset";
    const struct {
        const char* name;
        void (*set)(PositionedGlyph&, double);
    } changes[] = {
        {"advance", [](PositionedGlyph& g, double v) { g.advance = v; }},
        {"stretch", [](PositionedGlyph& g, double v) { g.slack.stretch_right = v; }},
    };
    ParagraphConfig config;
    config.justify = true;
    config.optimized_breaking = true;
    config.hyphenate = HyphenateMode::On;
    const LineCostSettings settings = line_cost_settings(config);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        auto with = [&](double value) {
            auto p = prepared({{text, &lib}}, config);
            auto& run = std::get<TextRun>(p->setup.pieces.front().piece);
            change.set(run.shaped.glyphs.all_mut()[20], value);  // inside "responsibilities"
            return p;
        };
        const auto infinite = with(std::numeric_limits<double>::infinity());
        const auto zero = with(0);
        const auto opportunities = paragraph_break_opportunities(zero->setup);
        ASSERT_TRUE(opportunities.has_value());
        std::vector<std::size_t> starts{0};
        for (const BreakOpportunity& o : *opportunities)
            starts.push_back(o.offset);
        std::vector<SliceCursor> cursors_infinite(starts.size()), cursors_zero(starts.size());
        SliceEnd end_infinite, end_zero;
        for (const BreakOpportunity& o : *opportunities) {
            for (std::size_t k = 0; k < starts.size() && starts[k] < o.offset; ++k) {
                SCOPED_TRACE(::testing::Message() << starts[k] << ".." << o.offset);
                const ParagraphLine a = build_line(infinite->setup, starts[k], o.offset, o, nullptr);
                const ParagraphLine b = build_line(zero->setup, starts[k], o.offset, o, nullptr);
                ASSERT_EQ(a.natural_width, b.natural_width);
                ASSERT_EQ(a.slack.stretch, b.slack.stretch);
                ASSERT_EQ(a.slack.shrink, b.slack.shrink);
                const auto sa = measure_slice_line(infinite->setup, starts[k], o.offset, o, LineEndDash::None,
                                                   cursors_infinite[k], end_infinite);
                const auto sb = measure_slice_line(zero->setup, starts[k], o.offset, o, LineEndDash::None,
                                                   cursors_zero[k], end_zero);
                ASSERT_EQ(sa.has_value(), sb.has_value());
                if (sa) {
                    ASSERT_EQ(sa->natural_width, sb->natural_width);
                    ASSERT_EQ(sa->slack.stretch, sb->slack.stretch);
                    ASSERT_EQ(sa->slack.shrink, sb->slack.shrink);
                }
            }
        }
        for (const double width : {60.0, 90.0, 140.0}) {
            SCOPED_TRACE(width);
            const AbsLength w = AbsLength::pt(width);
            std::vector<EstimatedLine> estimated_infinite, estimated_zero;
            EXPECT_EQ(linebreak_optimized_approximate(infinite->setup, *opportunities, w, settings, &estimated_infinite),
                      linebreak_optimized_approximate(zero->setup, *opportunities, w, settings, &estimated_zero));
            ASSERT_EQ(estimated_infinite.size(), estimated_zero.size());
            for (std::size_t i = 0; i < estimated_zero.size(); ++i)
                EXPECT_EQ(estimated_infinite[i].start, estimated_zero[i].start);
            const auto a = linebreak_optimized(infinite->setup, *opportunities, w);
            const auto b = linebreak_optimized(zero->setup, *opportunities, w);
            EXPECT_EQ(texts(a), texts(b));
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i)
                EXPECT_EQ(a[i].natural_width, b[i].natural_width);
        }
    }
}

} // namespace
} // namespace tessary::layout::inline_

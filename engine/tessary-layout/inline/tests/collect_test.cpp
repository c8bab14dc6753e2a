// collect_test.cpp - a paragraph's children into its text, segments and span list.
#include "tessary/layout/inline/collect.hpp"

#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/inline_elem.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/layout_types/sizing.hpp"
#include "tessary/text/lang.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"
#include "tessary/text_elements/text_props.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "style_chains.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tessary::layout::inline_ {
namespace {

namespace fnd = foundations;
using testing::Chains;
using testing::lang;
using testing::size_pt;

// The direction goes in wrapped in Smart, so the chain carries an explicit direction. Without it
// the direction follows the language, as the Hebrew case below relies on.
void dir(fnd::Styles& s, Direction d)
{
    fnd::set_field<fnd::TextElem, "dir">(s, text::TextDir{fnd::Smart<Direction>(d)});
}

fnd::Content text_of(std::string_view s) { return fnd::content_text(fnd::Str(s)); }
// The amount is pt, plus em times the child's font size, plus ratio times the region width. With
// pt 1 and em 0.5 under a 20 pt chain that gives 1 + 0.5 × 20 = 11 pt. An empty weak leaves the
// element's own field unset.
fnd::Content h_abs(double pt, double em = 0, double ratio = 0, std::optional<bool> weak = std::nullopt)
{
    return content_h(Spacing{Rel{Ratio{ratio}, Length{AbsLength::pt(pt), Em(em)}}}, weak);
}
// The sizing decides how the box is collected: a fraction makes it flexible space (FB), while a
// relative length has it laid out at once into a frame (B).
fnd::Content box_of_width(Sizing width)
{
    fnd::Content box = content_box(fnd::content_empty());
    fnd::content_fields_mut<BoxElem>(box).width = width;
    return box;
}

// The bytes of the text, with the controls and non-ASCII characters spelled as <U+XXXX>.
std::string spelled(std::string_view text)
{
    // The lead byte alone decides how many bytes are read next, so the text must be complete
    // UTF-8.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Printable ASCII passes through unchanged, which is why an expected string already
        // written as <FFFC> survives a second pass. A newline is below 0x20 and comes out as
        // <000A>.
        if (b < 0x80 && b >= 0x20) {
            out += text[i++];
            continue;
        }
        char32_t c = b;
        std::size_t n = 1;
        // The tests run from the highest lead byte down, because 0xF0 is also at least 0xE0 and
        // 0xC0. Each mask strips the length marker and leaves the payload bits.
        if (b >= 0xF0) {
            c = b & 0x07;
            n = 4;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            n = 3;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            n = 2;
        }
        // Each continuation byte adds six bits. U+202B is E2 80 AB: 0x02, then 0x02 << 6 = 0x80,
        // then 0x80 << 6 | 0x2B = 0x202B.
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        char buf[16];
        // Four digits are the minimum and not a limit. The decoded value has at most 21 bits, so
        // six digits, two brackets and the terminator fit in the 16 bytes.
        std::snprintf(buf, sizeof buf, "<%04X>", static_cast<unsigned>(c));
        out += buf;
        i += n;
    }
    return out;
}

// The segments in order: "T<len>" for a run (with "#<n>" naming the n-th distinct chain),
// "S<pt>" for fixed spacing ("w" when weak), "F<fr>" / "FB<fr>" for fractional spacing
// without / with a box, "B<width>" for a frame, "K" for a tag, "H" for hidden text.
std::string collect_segments(const CollectedParagraph& p, const std::vector<const fnd::StyleChain*>& named)
{
    std::string out;
    // The %g format drops trailing zeros, so 5 pt prints as 5 and a hanging indent of 4 pt as -4.
    auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    for (const CollectedSegment& seg : p.segments) {
        if (!out.empty())
            out += ' ';
        if (const auto* run = std::get_if<PendingText>(&seg)) {
            out += "T" + std::to_string(run->len);
            // Chains are compared by value and not by address. A run whose chain equals none of
            // the named ones prints its length alone, such as T10 for the right-to-left text.
            for (std::size_t i = 0; i < named.size(); ++i)
                if (*named[i] == run->styles)
                    out += "#" + std::to_string(i);
            continue;
        }
        // A segment is either a text run or a piece, so with runs handled above this get cannot
        // throw. The piece is a variant in turn, and whatever matches none of the four tests below
        // counts as hidden text.
        const InlinePiece& piece = std::get<InlinePiece>(seg);
        if (const auto* s = std::get_if<FixedSpace>(&piece))
            out += "S" + num(s->amount.to_pt()) + (s->weak ? "w" : "");
        else if (const auto* f = std::get_if<FlexSpace>(&piece))
            out += (f->box ? "FB" : "F") + num(f->fraction.value);
        else if (const auto* b = std::get_if<FrameBox>(&piece))
            out += "B" + num(b->frame.size().x.to_pt());
        else if (std::holds_alternative<TagMark>(piece))
            out += "K";
        else
            out += "H";
    }
    return out;
}

// The lengths are in bytes and joined by commas, with a d after an entry whose span is detached.
// Two indents before the letter a give 1d,1d,1.
std::string span_lengths(const CollectedParagraph& p)
{
    std::string out;
    for (const SpanEntry& e : p.spans)
        out += (out.empty() ? "" : ",") + std::to_string(e.len) + (e.span.is_detached() ? "d" : "");
    return out;
}

// The low part is child + 1, so child 0 also gets a nonzero low part and no two children share a
// span.
syntax::Span span_of(std::size_t child) { return syntax::Span::from_raw((std::uint64_t{3} << 48) | (child + 1)); }

// Owns the routines, sink and route that collect hands to the engine. A test makes a new one for
// each collection, so the warnings of one case cannot be counted in the next.
struct Paragraphs {
    fnd::Routines routines;
    fnd::Sink sink;
    diag::RecursionTrack route;
    // The routines must be filled before the first collect, since the engine context receives a
    // pointer to this table.
    Paragraphs() { install_layout_stub(routines); }

    // Runs collect_inline over copies of the children. Errors are passed on in the result, while
    // warnings stay in the sink, where a test reads them afterwards.
    diag::SourceResult<CollectedParagraph> collect(const std::vector<InlineChild>& children,
                                                   const ParagraphConfig& config = {},
                                                   Size region = {AbsLength::pt(100), AbsLength::pt(50)})
    {
        // Child i stands at span i + 1, so that its bytes can be told from the indents'.
        std::vector<InlineChild> spanned;
        // Content and styles are copied over unchanged and just the span is replaced, so the
        // caller's children keep their own spans.
        for (std::size_t i = 0; i < children.size(); ++i)
            spanned.push_back({children[i].content.spanned(span_of(i)), children[i].styles});
        fnd::EngineContext engine{sink, route, nullptr, &routines};
        // The locator is made anew for each call, so collecting twice with one Paragraphs object
        // starts from the same location source.
        introspection::LocationSplitter locator(introspection::LocationSource{});
        return collect_inline(engine, spanned, locator, config, region);
    }
};

TEST(Collect, TextSpacingBoxesAndTags)
{
    Chains c;
    const fnd::StyleChain& plain = c.make([](fnd::Styles&) {});
    // English changes no letter of the text, but the chain now differs from the plain one, and
    // that is enough to start a new run: T5#0 T1#1.
    const fnd::StyleChain& other = c.make([](fnd::Styles& s) { lang(s, "en"); });
    const fnd::StyleChain& big = c.make([](fnd::Styles& s) { size_pt(s, 20); });
    const fnd::StyleChain& rtl = c.make([](fnd::Styles& s) { dir(s, Direction::Rtl); });
    const fnd::StyleChain& hebrew = c.make([](fnd::Styles& s) { lang(s, "he"); });
    // The word straße is 7 bytes in UTF-8 and so is STRASSE, so run and span lengths cannot show
    // that the case was applied; the text comparison does.
    const fnd::StyleChain& upper = c.make([](fnd::Styles& s) {
        s.push(fnd::StyleProperty::make(fnd::TextElem::table, text::text_case_field, text::Case::Upper));
    });
    const std::vector<const fnd::StyleChain*> named{&plain, &other};
    // The tag is built around the text x, which must not leak into the paragraph: the case with
    // two tags expects empty text and two entries of length 0.
    const fnd::Content tag = introspection::tag_content_new(introspection::Tag::start(text_of("x"), false));
    const double inf = std::numeric_limits<double>::infinity();

    // Lengths count the inserted controls, 3 bytes each: two Hebrew letters of 2 bytes between
    // U+202B and U+202C make 3 + 4 + 3 = 10. Weak spacings of 2 and 5 pt merge into S5w, with the
    // one byte on the first child's entry and 0 on the second's. The box 7 pt wide gives B30, the
    // width of the region and not its own.
    const struct {
        const char* name;
        std::vector<InlineChild> children;
        ParagraphConfig config;
        // Empty braces ask for the default region of 100 × 50 pt. A region with just a width, such
        // as {80, {}}, differs from that and is used as it stands.
        Size region;
        const char* text;
        const char* segments;
        // One entry per child in order, after the indents. A child that adds no bytes still has an
        // entry of 0, except a zero spacing, which has none.
        const char* spans;
    } cases[] = {
        {"runs under one chain join, another chain starts a run",
         {{text_of("ab"), plain}, {fnd::shared_space(), plain}, {text_of("cd"), plain}, {text_of("e"), other}},
         {}, {}, "ab cde", "T5#0 T1#1", "2,1,2,1"},
        {"only tags: no text, length-0 spans", {{tag, plain}, {tag, plain}}, {}, {}, "", "K K", "0,0"},
        {"weak spacing merges to the larger, strong spacing stays",
         {{h_abs(2, 0, 0, true), plain}, {h_abs(5, 0, 0, true), plain}, {h_abs(3, 0, 0, false), plain},
          {h_abs(1, 0, 0, true), plain}},
         {}, {}, "   ", "S5w S3 S1w", "1,0,1,1"},
        {"zero spacing leaves no trace", {{text_of("a"), plain}, {h_abs(0), plain}, {text_of("b"), plain}}, {}, {},
         "ab", "T2#0", "1,1"},
        {"em spacing at the child's size, ratio of the region width",
         {{h_abs(1, 0.5, 0, false), big}, {h_abs(0, 0, 0.25, false), plain}}, {}, {AbsLength::pt(80), {}}, "  ",
         "S11 S20", "1,1"},
        {"a ratio of an unbounded width counts as 0", {{h_abs(4, 0, 0.5, false), plain}}, {},
         {AbsLength::raw(inf), {}}, " ", "S4", "1"},
        {"fractional spacing and a fractional box take one space",
         {{content_h(Spacing{Fr{2}}), plain}, {box_of_width(Sizing{Fr{1}}), plain}}, {}, {}, "  ", "F2 FB1", "1,1"},
        {"a box is laid out into U+FFFC",
         {{text_of("a"), plain}, {box_of_width(Sizing{Rel{{}, Length::from_pt(7)}}), plain}}, {},
         {AbsLength::pt(30), AbsLength::pt(10)}, "a<FFFC>", "T1#0 B30", "1,3"},
        {"RTL text in an LTR paragraph is embedded, the pair in its run and span",
         {{text_of("a "), plain}, {text_of("\u05D0\u05D1"), rtl}, {text_of("."), plain}}, {}, {},
         "a <202B><05D0><05D1><202C>.", "T2#0 T10 T1#0", "2,10,1"},
        {"the direction of the child's language counts", {{text_of("x"), hebrew}}, {}, {}, "<202B>x<202C>", "T7",
         "7"},
        {"text in the paragraph's direction gets no embedding", {{text_of("\u05D0"), rtl}},
         {.dir = Direction::Rtl}, {}, "<05D0>", "T2", "2"},
        {"an LTR child in an RTL paragraph", {{text_of("ab"), plain}}, {.dir = Direction::Rtl}, {},
         "<202A>ab<202C>", "T8#0", "8"},
        {"letter case applies to the run", {{text_of("straße"), upper}}, {}, {}, "STRASSE", "T7", "7"},
        {"line breaks: plain and justified",
         {{text_of("a"), plain}, {text::shared_linebreak(), plain}, {text_of("b"), plain}}, {}, {}, "a\nb", "T3#0",
         "1,1,1"},
        {"indents come first, each one detached byte",
         {{text_of("a"), plain}}, {.first_line_indent = AbsLength::pt(10), .hanging_indent = AbsLength::pt(4)}, {},
         "  a", "S10 S-4 T1#0", "1d,1d,1"},
        {"an element that has no place in a paragraph is left out", {{fnd::shared_parbreak(), plain}}, {}, {}, "",
         "", "0"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Paragraphs run;
        // The empty size serves as the mark for the default, so a case in this table cannot ask
        // for a region of 0 × 0.
        const auto got = run.collect(t.children, t.config,
                                     t.region == Size{} ? Size{AbsLength::pt(100), AbsLength::pt(50)} : t.region);
        ASSERT_TRUE(got.has_value());
        // Both sides are spelled, so the table may hold real control characters, such as a
        // newline, or their <XXXX> form.
        EXPECT_EQ(spelled(got->text), spelled(t.text));
        EXPECT_EQ(collect_segments(*got, named), t.segments);
        EXPECT_EQ(span_lengths(*got), t.spans);
        // The entries must cover the text without gap or overlap, because a byte offset is traced
        // to its source by adding up these lengths.
        std::size_t sum = 0;
        for (const SpanEntry& e : got->spans)
            sum += e.len;
        // Walks the entries and the children side by side. Detached entries belong to indents and
        // use up no child.
        for (std::size_t i = 0, child = 0; i < got->spans.size(); ++i)
            if (!got->spans[i].span.is_detached()) {
                // Skips a spacing child whose span does not turn up. For a, zero spacing, b, entry
                // 1 carries the span of child 2, so child 1 is passed over. Other kinds of element
                // are not skipped, so a lost text entry fails the comparison below.
                while (child < t.children.size() && t.children[child].content.is(HElem::table) &&
                       got->spans[i].span != span_of(child))
                    ++child;  // a zero spacing has no entry
                EXPECT_EQ(got->spans[i].span, span_of(child++));
            }
        EXPECT_EQ(sum, got->text.size());
    }
}

// A misplaced element does not fail the collection: the result has a value and the problem is
// reported as one warning.
TEST(Collect, WarnsOfElementsOutsideTheirPlace)
{
    Chains c;
    const fnd::StyleChain& plain = c.make([](fnd::Styles&) {});
    Paragraphs run;
    const auto got = run.collect({{text_of("a"), plain}, {fnd::shared_parbreak(), plain}});
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(run.sink.warnings().size(), 1u);
    EXPECT_EQ(run.sink.warnings()[0].message.str(), "parbreak may not occur inside of a paragraph and was ignored");
    // The warning points at the ignored child itself, which is the second one, and not at the
    // paragraph.
    EXPECT_EQ(run.sink.warnings()[0].span, span_of(1));
}

TEST(Collect, JustifiedLineBreakIsALineSeparator)
{
    Chains c;
    const fnd::StyleChain& plain = c.make([](fnd::Styles&) {});
    fnd::Content br = text::shared_linebreak();
    // The justify flag alone changes the character: U+2028 here, against the newline that a plain
    // break gives in the case table above.
    fnd::content_fields_mut<text::LinebreakElem>(br).justify = true;
    Paragraphs run;
    const auto got = run.collect({{br, plain}});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->text, "\u2028");
}

// Quotes pair over the whole paragraph and see through embedding and isolate controls.
TEST(Collect, SmartQuotes)
{
    Chains c;
    const fnd::StyleChain& plain = c.make([](fnd::Styles&) {});
    const fnd::StyleChain& german = c.make([](fnd::Styles& s) { lang(s, "de"); });
    const fnd::StyleChain& rtl = c.make([](fnd::Styles& s) { dir(s, Direction::Rtl); });
    // A quote that is not enabled must come out as plain ASCII, whatever the language of its chain
    // would choose.
    fnd::Content straight = text::content_smartquote(true);
    fnd::content_fields_mut<text::SmartQuoteElem>(straight).enabled = false;
    fnd::Content straight_single = text::content_smartquote(false);
    fnd::content_fields_mut<text::SmartQuoteElem>(straight_single).enabled = false;
    const auto dq = [] { return text::content_smartquote(true); };
    const auto sq = [] { return text::content_smartquote(false); };

    // U+201C closes the German pair but opens the English one, so the language has to come from
    // the child's chain. A single quote after a letter becomes U+2019, the same character as a
    // closing quote.
    const struct {
        const char* name;
        std::vector<InlineChild> children;
        const char* text;
    } cases[] = {
        {"open and close across children",
         {{dq(), plain}, {text_of("a"), plain}, {dq(), plain}}, "<201C>a<201D>"},
        {"the child's language", {{dq(), german}, {text_of("a"), german}, {dq(), german}}, "<201E>a<201C>"},
        {"an apostrophe inside a word", {{text_of("it"), plain}, {sq(), plain}, {text_of("s"), plain}},
         "it<2019>s"},
        {"after an RTL word the quote sees its last letter through U+202C",
         {{dq(), plain}, {text_of("\u05D0"), rtl}, {dq(), plain}}, "<201C><202B><05D0><202C><201D>"},
        {"a disabled quote stays straight", {{straight, plain}, {straight_single, plain}}, "\"'"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Paragraphs run;
        const auto got = run.collect(t.children);
        ASSERT_TRUE(got.has_value());
        // The expected strings are written in spelled form already, so just the result is
        // converted.
        EXPECT_EQ(spelled(got->text), t.text);
    }
}

// An inline element is isolated and its items are pushed in order; a quote after it sees
// its frame through the closing isolate (an apostrophe after U+FFFC, which counts as a
// letter, where the isolate itself would open a quote).
diag::SourceResult<std::vector<InlineItem>> two_items(fnd::EngineContext&, const fnd::Content&,
                                                     introspection::LocationSplitter&, const fnd::StyleChain&, Size)
{
    // The two items come back as S1w and B6 between the two hidden controls, so a swapped order
    // would show in the segments.
    std::vector<InlineItem> items;
    items.emplace_back(FixedSpace{AbsLength::pt(1), true});
    items.emplace_back(frame_new(Size{AbsLength::pt(6), AbsLength::pt(2)}));
    return items;
}

diag::SourceResult<std::vector<InlineItem>> failing(fnd::EngineContext&, const fnd::Content& captured,
                                                   introspection::LocationSplitter&, const fnd::StyleChain&, Size)
{
    // The error takes the span of the element being laid out, which is why the function needs the
    // captured content.
    return std::unexpected(diag::Diagnostics{diag::diagnostic_error(captured.span(), "cannot lay out")});
}

TEST(Collect, InlineElements)
{
    static const InlineLayouter good{&two_items};
    static const InlineLayouter bad{&failing};
    Chains c;
    const fnd::StyleChain& plain = c.make([](fnd::Styles&) {});
    Paragraphs run;
    const auto got = run.collect({{text_of("a"), plain},
                                  {content_inline(fnd::content_empty(), good), plain},
                                  {text::content_smartquote(false), plain}});
    ASSERT_TRUE(got.has_value());
    // The element's share is U+2066, a space for the spacing, U+FFFC for the frame and U+2069, or
    // 3 + 1 + 3 + 3 = 10 bytes. The quote's 3 bytes follow as an entry of their own.
    EXPECT_EQ(spelled(got->text), "a<2066> <FFFC><2069><2019>");
    // The quote has the same chain as the first letter, yet starts a new run, because other
    // segments lie between them.
    EXPECT_EQ(collect_segments(*got, {&plain}), "T1#0 H S1w B6 H T3#0");
    EXPECT_EQ(span_lengths(*got), "1,10,3");

    Paragraphs failed;
    // The text before the failing element is fine, but one error still makes the whole collection
    // fail.
    const auto error = failed.collect({{text_of("a"), plain}, {content_inline(fnd::content_empty(), bad), plain}});
    ASSERT_FALSE(error.has_value());
    EXPECT_EQ(error.error()[0].message.str(), "cannot lay out");
}

} // namespace
} // namespace tessary::layout::inline_

// layout_inline_test.cpp - the paragraph's settings resolved once (breaker, indents,
// alignment, language and hyphenation), and whole paragraphs laid out through the entries.
#include "tessary/layout/inline/layout_inline.hpp"

#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/calls/world.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/inline/paragraph_settings.hpp"
#include "tessary/layout/inline/property_access.hpp"
#include "tessary/layout/layout_stub.hpp"
#include "tessary/model/list_elems.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/text_elements/glyph_run.hpp"

#include "platform/memo/sip_hasher.hpp"

#include "paragraph_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tessary::layout::inline_ {
namespace {

using namespace testing;

void layout_inline_dir(fnd::Styles& s, Direction d) { fnd::set_field<fnd::TextElem, "dir">(s, text::TextDir{fnd::Smart<Direction>(d)}); }
// Sets only the horizontal part of the alignment. The settings compare it with the text direction
// to find out whether a line begins at its start side.
void align(fnd::Styles& s, HAlignment h)
{
    s.push(fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, Alignment::horizontal(h)));
}
// Stores an explicit choice. Without one the setting is automatic and follows justification, which
// the hyphenation cases below rely on.
void hyphenate(fnd::Styles& s, bool on) { fnd::set_field<fnd::TextElem, "hyphenate">(s, fnd::Smart<bool>(on)); }

// One child for each chain, all with the same text, so the children of a case differ in their
// styles alone. A chain may be listed twice to give two children in the same style.
std::vector<InlineChild> children_under(std::initializer_list<const fnd::StyleChain*> chains)
{
    std::vector<InlineChild> out;
    for (const fnd::StyleChain* chain : chains)
        out.push_back({fnd::content_text(fnd::Str("word")), *chain});
    return out;
}

TEST(ParagraphSettings, BreakerAndIndents)
{
    // The chains are handed out as references that the table below holds on to, so their owner has
    // to stay in scope for the whole test.
    Chains c;
    const fnd::StyleChain& plain = c.make([](fnd::Styles&) {});
    const fnd::StyleChain& centered = c.make([](fnd::Styles& s) { align(s, HAlignment::Center); });
    // For right-to-left text the start side is the right. This chain is aligned against it and
    // gets no first-line indent, while the right-aligned one below keeps its indent.
    const fnd::StyleChain& rtl_left = c.make([](fnd::Styles& s) {
        layout_inline_dir(s, Direction::Rtl);
        align(s, HAlignment::Left);
    });
    const fnd::StyleChain& rtl_right = c.make([](fnd::Styles& s) {
        layout_inline_dir(s, Direction::Rtl);
        align(s, HAlignment::Right);
    });
    // The list styles replace the whole set instead of being added to it, so the chain carries
    // just what an item body gets from its list.
    const fnd::StyleChain& in_list = c.make([](fnd::Styles& s) { s = model::list_item_body_styles(); });
    const fnd::StyleChain& in_enum = c.make([](fnd::Styles& s) { s = model::enum_item_body_styles(2); });
    // For a term item the flag that marks the inside of a term list is enough to suppress the
    // indent of the opening paragraph.
    const fnd::StyleChain& in_terms = c.make([](fnd::Styles& s) {
        s.push(fnd::StyleProperty::make(model::TermsElem::table, model::TermsElem::in_term_list_field, true));
    });
    using P = ParagraphPosition;
    // The flag after the amount widens the indent from paragraphs that follow another paragraph to
    // those that open a flow or follow a block. These chains set no text size, and 1em comes out
    // as 11pt.
    const FirstLineIndent em{Length{AbsLength(), Em(1)}, false};
    const FirstLineIndent em_all{Length{AbsLength(), Em(1)}, true};
    const FirstLineIndent none_all{Length{}, true};
    // An indent needs a paragraph position, an amount, and lines that begin at the start side. The
    // opening paragraph of a list item gets none even with the flag set, but a later paragraph in
    // the same item gets its 11pt.
    const struct {
        const char* name;
        const fnd::StyleChain& styles;
        std::optional<P> position;
        FirstLineIndent indent;
        double expected;  // pt
    } cases[] = {
        {"after a paragraph", plain, P::AfterParagraph, em, 11},
        {"first of its flow", plain, P::Opening, em, 0},
        {"first of its flow, all", plain, P::Opening, em_all, 11},
        {"after a block", plain, P::AfterOther, em, 0},
        {"after a block, all", plain, P::AfterOther, em_all, 11},
        {"not a paragraph", plain, std::nullopt, em_all, 0},
        {"first in a bullet item", in_list, P::Opening, em_all, 0},
        {"first in a numbered item", in_enum, P::Opening, em_all, 0},
        {"first in a term item", in_terms, P::Opening, em_all, 0},
        {"after a paragraph in a list item", in_list, P::AfterParagraph, em, 11},
        {"centered", centered, P::AfterParagraph, em, 0},
        {"left-aligned right-to-left", rtl_left, P::AfterParagraph, em, 0},
        {"right-aligned right-to-left", rtl_right, P::AfterParagraph, em, 11},
        {"no amount", plain, P::AfterParagraph, none_all, 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ParagraphProperties properties;
        properties.first_line_indent = t.indent;
        // The hanging indent is the same 3pt in each case. It depends only on there being a
        // paragraph position, so the centered case keeps it although its first-line indent is 0.
        properties.hanging_indent = AbsLength::pt(3);
        const ParagraphConfig config = paragraph_config({}, t.styles, t.position, properties);
        EXPECT_NEAR(config.first_line_indent.to_pt(), t.expected, 1e-9);
        EXPECT_NEAR(config.hanging_indent.to_pt(), t.position ? 3 : 0, 1e-9);
    }

    // Auto picks the optimized breaker only for justified text; an explicit choice wins over
    // justification in either direction.
    const struct {
        Linebreaks linebreaks;
        bool justify;
        bool optimized;
    } breakers[] = {
        {Linebreaks::Auto, false, false},
        {Linebreaks::Auto, true, true},
        {Linebreaks::Simple, true, false},
        {Linebreaks::Optimized, false, true},
    };
    for (const auto& b : breakers) {
        // Doubling the enum value and adding the flag gives each pair its own number in a failure
        // message.
        SCOPED_TRACE(static_cast<int>(b.linebreaks) * 2 + b.justify);
        ParagraphProperties properties;
        properties.linebreaks = b.linebreaks;
        properties.justify = b.justify;
        EXPECT_EQ(paragraph_config({}, plain, P::Opening, properties).optimized_breaking, b.optimized);
    }
    // An explicit left alignment holds even in right-to-left text; the direction decides only
    // where no horizontal alignment is set, as the next check shows.
    EXPECT_EQ(paragraph_config({}, rtl_left, P::Opening, {}).align, LineAlign::Left);
    EXPECT_EQ(paragraph_config({}, c.make([](fnd::Styles& s) { layout_inline_dir(s, Direction::Rtl); }), P::Opening, {}).align,
              LineAlign::Right)
        << "no horizontal alignment: the start side";
}

// A language or hyphenation setting is resolved once for the paragraph only where all its children
// agree with the paragraph's own styles. It is not enough that the children agree with one
// another: the single German child under the plain chain leaves the language unset, while two
// English ones match the default.
TEST(ParagraphSettings, UniformLanguageAndHyphenation)
{
    Chains c;
    const fnd::StyleChain& shared = c.make([](fnd::Styles&) {});
    const fnd::StyleChain& german = c.make([](fnd::Styles& s) { lang(s, "de"); });
    const fnd::StyleChain& english = c.make([](fnd::Styles& s) { lang(s, "en"); });
    // This child sets hyphenation itself, which the paragraph does not. That difference alone
    // turns the result into PerPiece, even in justified text where automatic hyphenation would be
    // on.
    const fnd::StyleChain& on = c.make([](fnd::Styles& s) { hyphenate(s, true); });
    const fnd::StyleChain& shared_on = c.make([](fnd::Styles& s) {
        hyphenate(s, true);
        lang(s, "de");
    });
    Chains inner;
    // Has to be set before a chain is made: chains from this owner then sit inside the paragraph's
    // chain and inherit its German and its hyphenation. The German chain above sets the language
    // only, so beside an inheriting child it yields PerPiece although the language stays uniform.
    inner.outside = shared_on;
    const fnd::StyleChain& under_shared = inner.make([](fnd::Styles&) {});
    const struct {
        const char* name;
        const fnd::StyleChain& styles;
        std::vector<InlineChild> children;
        bool justify;
        std::optional<std::string_view> lang;
        HyphenateMode hyphenate;
    } cases[] = {
        {"one language", shared, children_under({&english, &english}), false, "en", HyphenateMode::Off},
        {"two languages", shared, children_under({&german, &english}), false, std::nullopt, HyphenateMode::Off},
        {"auto, justified", shared, children_under({&german}), true, std::nullopt, HyphenateMode::On},
        {"one child sets it", shared, children_under({&german, &on}), true, std::nullopt, HyphenateMode::PerPiece},
        {"set for the paragraph", shared_on, children_under({&under_shared}), false, "de", HyphenateMode::On},
        {"set for the paragraph, a child without", shared_on, children_under({&under_shared, &german}), false, "de",
         HyphenateMode::PerPiece},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ParagraphProperties properties;
        properties.justify = t.justify;
        const ParagraphConfig config = paragraph_config(t.children, t.styles, ParagraphPosition::Opening, properties);
        EXPECT_EQ(config.hyphenate, t.hyphenate);
        // No expected language means the result must be empty, not some default value.
        if (t.lang)
            EXPECT_EQ(config.lang, text::Lang::from_code(*t.lang));
        else
            EXPECT_FALSE(config.lang.has_value());
    }
}

// A world that lends the bundled fonts to layout.
class FontWorld final : public fnd::World, public FontHost {
public:
    [[nodiscard]] std::expected<fnd::Bytes, diag::FileError> file(syntax::FileId) const override
    {
        // Each file request fails as not found, so a layout in these tests can draw on nothing but
        // its styles, its content and the fonts.
        return std::unexpected(diag::FileError::not_found("none"));
    }
    // The index and the lookup below go to the same font store. They must stay paired, since an id
    // found through one is resolved by the other.
    [[nodiscard]] const text::FontIndex& font_book() const override { return fonts().font_book(); }
    [[nodiscard]] std::optional<text::Font> font(text::FontId id) const override { return fonts().font(id); }
};

// What one layout call needs, built afresh for each layout. The engine is given the addresses of
// members declared above it, and members are constructed in declaration order, so it stays last.
// Construct the struct in place, because a copied engine would go on pointing at the first
// object's world and routines.
struct Pipeline {
    FontWorld world;
    fnd::Routines routines;
    fnd::Sink sink;
    diag::RecursionTrack route;
    fnd::EngineContext engine{sink, route, &world, &routines};
    // Runs after the engine is built; the engine sees the installed routines because it was given
    // the address of this same table.
    Pipeline() { install_layout_stub(routines); }
};

// Gives one string for each frame, joining the text of its glyph runs in entry order and skipping
// other items. Spaces at a line's end are kept, which is why the expected lines read \"aaa bbb \",
// and a line without runs gives an empty string.
std::vector<std::string> line_texts(const Fragment& fragment)
{
    std::vector<std::string> out;
    for (const Frame& frame : fragment.frames) {
        std::string text;
        for (const FrameEntry& e : frame.entries())
            if (const auto* run = e.item.as<text::GlyphRun>())
                text += run->text.view();
        out.push_back(text);
    }
    return out;
}

TEST(LayoutInline, Paragraphs)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const double infinite = std::numeric_limits<double>::infinity();
    // Measured with the same styles instead of written as a number. One point of slack lets two
    // words onto a line but not the third.
    const double two_words = shaped_width(lib, "aaa bbb") + 1;
    // Justification spreads the glyphs without changing their text, so the first two cases expect
    // the same lines. Empty text still produces one line, not an empty fragment.
    const struct {
        const char* name;
        std::vector<const char*> texts;
        double width;
        bool justify;
        std::vector<std::string> lines;
    } cases[] = {
        {"ragged", {"aaa bbb ccc"}, two_words, false, {"aaa bbb ", "ccc"}},
        {"justified", {"aaa bbb ccc"}, two_words, true, {"aaa bbb ", "ccc"}},
        {"unbounded", {"aaa bbb ccc"}, infinite, false, {"aaa bbb ccc"}},
        {"empty", {""}, 100, false, {""}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        std::vector<InlineChild> children;
        for (const char* text : t.texts)
            children.push_back({fnd::content_text(fnd::Str(text)), lib});
        Pipeline pipeline;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        ParagraphProperties properties;
        properties.justify = t.justify;
        // The false after the region lets a frame be narrower than the region, which the unbounded
        // case needs, as its width is infinite.
        const auto fragment = layout_inline_steps(pipeline.engine, children, locator, lib,
                                                  {AbsLength::pt(t.width), AbsLength::pt(100)}, false,
                                                  ParagraphPosition::Opening, properties);
        ASSERT_TRUE(fragment.has_value());
        EXPECT_EQ(line_texts(*fragment), t.lines);
    }
}

// The first line starts at the first-line indent, every later one at the hanging indent;
// both breakers see the negative spacing that pulls the first line back.
TEST(LayoutInline, IndentsOfFirstAndLaterLines)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    const std::vector<InlineChild> children{{fnd::content_text(fnd::Str("aaa bbb ccc ddd eee")), lib}};
    // The 10pt over the two words must hold the indent as well: 5pt on the first line leaves 5pt
    // to spare, too little for a third word.
    const double width = shaped_width(lib, "aaa bbb") + 10;
    for (const Linebreaks breaker : {Linebreaks::Simple, Linebreaks::Optimized}) {
        SCOPED_TRACE(breaker == Linebreaks::Simple ? "simple" : "optimized");
        Pipeline pipeline;
        introspection::LocationSplitter locator(introspection::LocationSource{});
        ParagraphProperties properties;
        properties.linebreaks = breaker;
        // The flag is false, so this indent takes effect only because the paragraph is laid out
        // below as following another one.
        properties.first_line_indent = FirstLineIndent{Length::from_pt(5), false};
        // Larger than the first-line indent on purpose of the case: the first line has to move
        // back by 5 − 8 = −3pt from where the later lines start.
        properties.hanging_indent = AbsLength::pt(8);
        const auto fragment = layout_inline_steps(pipeline.engine, children, locator, lib,
                                                  {AbsLength::pt(width), AbsLength::pt(100)}, true,
                                                  ParagraphPosition::AfterParagraph, properties);
        ASSERT_TRUE(fragment.has_value());
        // Without a second line the loop over later lines would check nothing.
        ASSERT_GE(fragment->frames.size(), 2u);
        // The x of the first glyph run, passing over other entries. A frame without text gives −1,
        // which matches neither indent and so fails the check.
        auto first_x = [](const Frame& frame) {
            for (const FrameEntry& e : frame.entries())
                if (e.item.as<text::GlyphRun>())
                    return e.position.x.to_pt();
            return -1.0;
        };
        EXPECT_NEAR(first_x(fragment->frames[0]), 5, 1e-9);
        for (std::size_t i = 1; i < fragment->frames.size(); ++i)
            EXPECT_NEAR(first_x(fragment->frames[i]), 8, 1e-9);
        EXPECT_EQ(line_texts(*fragment).front(), "aaa bbb ");
    }
}

// Justified text hyphenates by default: some line ends with the added hyphen; every line
// frame has the region's width.
TEST(LayoutInline, JustifiedTextHyphenates)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    // Hyphenation is left unset in these styles, so it is justification that switches it on.
    const std::vector<InlineChild> children{
        {fnd::content_text(fnd::Str("extraordinary responsibilities internationally")), lib}};
    Pipeline pipeline;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    ParagraphProperties properties;
    properties.justify = true;
    const double width = 45;  // narrower than every word
    // The true after the region makes frames fill its width, so the width check below holds for
    // the last line too, which need not be stretched.
    const auto fragment = layout_inline_steps(pipeline.engine, children, locator, lib,
                                              {AbsLength::pt(width), AbsLength::pt(100)}, true,
                                              ParagraphPosition::Opening, properties);
    ASSERT_TRUE(fragment.has_value());
    const std::vector<std::string> lines = line_texts(*fragment);
    // Three words on at most two lines could pass without a break inside a word being needed, so
    // more lines are required first.
    ASSERT_GT(lines.size(), 2u);
    // The hyphen added at a break shows up in the run's text as a soft hyphen, U+00AD, not as an
    // ordinary hyphen character.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.ends_with("\u00AD"); }));
    for (const Frame& frame : fragment->frames)
        EXPECT_NEAR(frame.size().x.to_pt(), width, 1e-9);
}

// Inline content that is not a paragraph gets no indent, whatever the styles say.
TEST(LayoutInline, NoIndentsOutsideParagraphs)
{
    Chains c;
    const fnd::StyleChain& indented = c.make([](fnd::Styles& s) {
        libertine(s);
        // The flag is true, so even an opening paragraph would be indented by these 20pt. A
        // missing indent can then only come from the content not being a paragraph.
        s.push(fnd::StyleProperty::make(model::ParElem::table,
                                        *model::ParElem::table.element_field_id("first-line-indent"),
                                        model::FirstLineIndent{Length::from_pt(20), true}));
        s.push(fnd::StyleProperty::make(model::ParElem::table,
                                        *model::ParElem::table.element_field_id("hanging-indent"),
                                        Length::from_pt(10)));
    });
    const std::vector<InlineChild> children{{fnd::content_text(fnd::Str("ab")), indented}};
    Pipeline pipeline;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    // This entry takes neither a position nor properties. Applying the first-line indent would
    // show twice: the frame would be 20pt wider than the shaped text, and its first entry would
    // not sit at 0.
    const auto fragment =
        layout_inline(pipeline.engine, children, locator, indented, {AbsLength::pt(100), AbsLength::pt(100)}, false);
    ASSERT_TRUE(fragment.has_value());
    ASSERT_EQ(fragment->frames.size(), 1u);
    EXPECT_NEAR(fragment->frames[0].size().x.to_pt(), shaped_width(indented, "ab"), 1e-9);
    EXPECT_EQ(fragment->frames[0].entries()[0].position.x, AbsLength());
}


// Everything the frames of the lines hold, so that two layouts can be told apart.
platform::memo::Hash128 fragment_digest(const Fragment& fragment)
{
    platform::memo::SipHasher hasher;
    // The number of frames goes in ahead of their contents, so the digest also depends on how the
    // lines are divided.
    hasher.write_u64(fragment.frames.size());
    for (const Frame& frame : fragment.frames)
        frame_hash(hasher, frame);
    return hasher.finish128();
}

// Laid out inside a contextual expression (where a preparation is kept and used again) or
// outside one (prepared afresh).
platform::memo::Hash128 laid_out(const std::vector<InlineChild>& children, const fnd::StyleChain& styles,
                                 double width, bool contextual, bool justify = false)
{
    // A new pipeline for each call leaves the kept preparation as the only thing that can pass
    // from one layout to the next.
    Pipeline pipeline;
    const fnd::ContextInfo context;
    // Having a context is what allows a preparation to be kept and reused. The engine is given
    // only its address, so the context is a local that outlives the layout call.
    if (contextual)
        pipeline.engine.context = &context;
    introspection::LocationSplitter locator(introspection::LocationSource{});
    ParagraphProperties properties;
    properties.justify = justify;
    const auto fragment = layout_inline_steps(pipeline.engine, children, locator, styles,
                                              {AbsLength::pt(width), AbsLength::pt(500)}, false,
                                              ParagraphPosition::Opening, properties);
    // EXPECT is used because ASSERT cannot return from a function with a result. A failed layout
    // gives a default digest; two failures would compare equal, but the test has already been
    // marked as failed here.
    EXPECT_TRUE(fragment.has_value());
    return fragment ? fragment_digest(*fragment) : platform::memo::Hash128{};
}

// A paragraph prepared once and broken again at many widths gives the frames a fresh
// preparation gives at each, also when the chains it was prepared under are gone and
// equal ones stand in their place, and with word parts and hyphens shaped for narrow lines.
TEST(LayoutInline, KeptPreparationLaysOutAsAFreshOne)
{
    const char* words = "Travellers understanding the harbour: extraordinary lanterns, waited carefully.";
    // Builds the same paragraph in whichever owner it is given, so that each call produces equal
    // chains at new places. The chain called bold changes only the size, to 14pt, and gives the
    // paragraph runs of two sizes.
    auto make_children = [&](Chains& c) {
        const fnd::StyleChain& body = c.make(libertine);
        const fnd::StyleChain& bold = c.make([](fnd::Styles& s) {
            libertine(s);
            size_pt(s, 14);
        });
        return std::vector<InlineChild>{{fnd::content_text(fnd::Str(words)), body},
                                        {fnd::shared_space(), body},
                                        {fnd::content_text(fnd::Str("Ledger")), bold},
                                        {fnd::shared_space(), bold},
                                        {fnd::content_text(fnd::Str("closing")), body}};
    };
    // Other tests in the same process may have left preparations behind, so only the growth of the
    // count is checked.
    const std::size_t kept_before = prepared_paragraph_count();
    // Wide and narrow widths alternate, so the kept preparation is used again after narrow breaks
    // have shaped word parts and hyphens, and must not carry them into a wider layout.
    const double widths[] = {400, 45, 80, 123.5, 160, 200, 61, 3000, 90};
    for (const bool justify : {false, true}) {
        SCOPED_TRACE(justify ? "justified" : "ragged");
        for (const double width : widths) {
            SCOPED_TRACE(width);
            // The chains are destroyed at the end of each round while the preparation stays. A
            // later round can find it only through equal contents, not through addresses.
            auto chains = std::make_unique<Chains>();
            const std::vector<InlineChild> children = make_children(*chains);
            const fnd::StyleChain& styles = children.front().styles;
            // Prepared outside a context, this layout adds nothing to the count and serves as the
            // reference for the kept one.
            const platform::memo::Hash128 fresh = laid_out(children, styles, width, false, justify);
            EXPECT_EQ(laid_out(children, styles, width, true, justify), fresh);
        }
    }
    // Nine widths, ragged and justified, make 18 layouts in a context, and together they may add
    // just one preparation. Neither the width nor justification may therefore become part of what
    // it is kept under.
    EXPECT_EQ(prepared_paragraph_count(), kept_before + 1) << "one preparation served every width";
}

// What the preparation reads (the text, the font, the size, the language, how the chains
// of the children run) is in what it is kept under: a paragraph that differs in one of
// them, laid out after the first one, is prepared for itself.
TEST(LayoutInline, KeptPreparationIsNotServedForAnotherParagraph)
{
    Chains c;
    const fnd::StyleChain& lib = c.make(libertine);
    // Equal to the chain above in content but a separate chain. Giving it to the second child
    // divides the paragraph where the base has one chain throughout.
    const fnd::StyleChain& lib_again = c.make(libertine);
    // Fallback is switched off so that the glyphs come from this family alone.
    const fnd::StyleChain& mono = c.make([](fnd::Styles& s) {
        fnd::set_field<fnd::TextElem, "font">(s, text::FontList{{text::font_family_new("dejavu sans mono")}});
        fnd::set_field<fnd::TextElem, "fallback">(s, false);
    });
    const fnd::StyleChain& larger = c.make([](fnd::Styles& s) {
        libertine(s);
        size_pt(s, 17);
    });
    const fnd::StyleChain& german = c.make([](fnd::Styles& s) {
        libertine(s);
        lang(s, "de");
    });
    auto two = [](const char* first, const fnd::StyleChain& a, const char* second, const fnd::StyleChain& b) {
        return std::vector<InlineChild>{{fnd::content_text(fnd::Str(first)), a},
                                        {fnd::content_text(fnd::Str(second)), b}};
    };
    const std::vector<InlineChild> base = two("Office ", lib, "affluent", lib);
    // The last two cases can look just like the base at a wide width, so for them only the match
    // with a fresh layout is checked. The others must also differ visibly from it.
    const struct {
        const char* name;
        std::vector<InlineChild> children;
        bool looks_other;  // at any width, whichever way it is prepared
    } cases[] = {
        {"other text", two("Office ", lib, "affluenT", lib), true},
        {"other font", two("Office ", mono, "affluent", mono), true},
        {"other size", two("Office ", larger, "affluent", larger), true},
        {"other language", two("Office ", german, "affluent", german), false},
        {"chains that split its run", two("Office ", lib, "affluent", lib_again), false},
    };
    // Narrow enough for the second word to be hyphenated where hyphenation reads the language.
    for (const double width : {1000.0, 40.0}) {
        SCOPED_TRACE(width);
        const platform::memo::Hash128 base_fresh = laid_out(base, lib, width, false, true);
        // This layout puts the base's preparation in place before the cases run, so that a wrong
        // reuse has something to pick up. ASSERT stops the test if that first step already goes
        // wrong.
        ASSERT_EQ(laid_out(base, lib, width, true, true), base_fresh);
        for (const auto& t : cases) {
            SCOPED_TRACE(t.name);
            // The kept route is compared with a fresh layout of the same case. Were the base's
            // preparation served instead, the first digest would describe the base paragraph and
            // differ from the second wherever the two look different.
            EXPECT_EQ(laid_out(t.children, t.children.front().styles, width, true, true),
                      laid_out(t.children, t.children.front().styles, width, false, true));
        }
    }
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Guards the comparison above: if such a case gave the same digest as the base, a wrongly
        // served preparation would go unnoticed.
        if (t.looks_other) {
            EXPECT_NE(laid_out(t.children, t.children.front().styles, 1000, true), laid_out(base, lib, 1000, true))
                << "the case differs from the paragraph kept first";
        }
    }
}

} // namespace
} // namespace tessary::layout::inline_

// collect.cpp - the children of a paragraph into its text, segments and span list.
#include "tessary/layout/inline/collect.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/diag/internal_error.hpp"
#include "tessary/foundations/elements/element_space.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/values/smart_quote.hpp"
#include "tessary/layout/box_elem.hpp"
#include "tessary/layout/h_elem.hpp"
#include "tessary/layout/inline_elem.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/text/lang_dir.hpp"
#include "tessary/text/letter_case.hpp"
#include "tessary/text_elements/linebreak_elem.hpp"
#include "tessary/text_elements/shaping_inputs.hpp"
#include "tessary/text_elements/smartquote_elem.hpp"
#include "tessary/text_elements/text_styles.hpp"

#include "platform/memo/sip_hasher.hpp"

#include <unicode/utf8.h>

#include <cassert>
#include <cmath>

namespace tessary::layout::inline_ {

namespace fnd = foundations;

namespace {

// Flattens a paragraph's children into one UTF-8 string plus two parallel views of it: segments,
// for styled runs and pieces, and spans, for source positions. collect_inline walks the children
// in order and hands each kind to its own helper, which appends through one shared Collector. The
// rule that ties the views together is that each segment accounts for exactly the bytes it put
// into the text, and that the span lengths add up to the text size. Order matters, since smart
// quotes look back at the text collected so far and locations are drawn from one splitter. A
// layout error ends the walk and is returned.
constexpr std::string_view object_replacement = "\xEF\xBF\xBC";  // U+FFFC
constexpr std::string_view ltr_embedding = "\xE2\x80\xAA";       // U+202A
constexpr std::string_view rtl_embedding = "\xE2\x80\xAB";       // U+202B
constexpr std::string_view pop_embedding = "\xE2\x80\xAC";       // U+202C
constexpr std::string_view ltr_isolate = "\xE2\x81\xA6";         // U+2066
constexpr std::string_view pop_isolate = "\xE2\x81\xA9";         // U+2069
constexpr std::string_view line_separator = "\xE2\x80\xA8";      // U+2028

// The name must exist in the element's table. The assert checks that in debug builds only, and the
// dereference relies on it.
std::uint8_t field_of(const fnd::ElementTable& table, std::string_view name)
{
    const std::optional<std::uint8_t> id = table.element_field_id(name);
    assert(id.has_value() && "the element has no field of this name");
    return *id;
}

// Owns the result while it grows. Segments and text have to be extended together, because a
// segment stores or implies a byte length but no offset into the text.
class Collector {
public:
    // Room for one segment per child plus the two optional indents. An inline element may add
    // more, so this is a hint and not a limit.
    explicit Collector(std::size_t children) { m_out.segments.reserve(children + 2); }

    // Text under `styles`: it joins the last pending run when that has the same chain.
    void push_text(std::string_view text, const fnd::StyleChain& styles)
    {
        m_out.text += text;
        extend_run(text.size(), styles);
    }

    // Accounts for bytes that are already in the text, so it must follow the append. Runs of 3 and
    // 4 bytes under equal styles become one run of 7, while a piece in between, even a tag with no
    // text, starts a new run.
    void extend_run(std::size_t len, const fnd::StyleChain& styles)
    {
        if (!m_out.segments.empty())
            if (auto* last = std::get_if<PendingText>(&m_out.segments.back()); last && last->styles == styles) {
                last->len += len;
                return;
            }
        m_out.segments.emplace_back(PendingText{len, styles});
    }

    void push_piece(InlinePiece piece)
    {
        // Adjacent weak spaces collapse into the larger one: 3pt followed by 5pt leaves a single
        // 5pt space and a single space character. The second one adds no text, so its child gets a
        // span of length 0. A strong space on either side prevents the merge.
        if (const auto* space = std::get_if<FixedSpace>(&piece); space && space->weak && !m_out.segments.empty())
            if (auto* last = std::get_if<InlinePiece>(&m_out.segments.back()))
                if (auto* prev = std::get_if<FixedSpace>(last); prev && prev->weak) {
                    if (space->amount.to_raw() > prev->amount.to_raw())
                        prev->amount = space->amount;
                    return;
                }
        // The text has to be taken before the move, since piece_text may return a view into the
        // piece itself.
        m_out.text += piece_text(piece);
        m_out.segments.emplace_back(std::move(piece));
    }

    void push_span(std::size_t len, syntax::Span span) { m_out.spans.push_back({len, span}); }

    // Direct access for callers that build text in several steps. Whatever they append must then
    // be reported through extend_run, or later segments would refer to the wrong bytes.
    [[nodiscard]] std::string& text() noexcept { return m_out.text; }
    [[nodiscard]] CollectedParagraph take() && { return std::move(m_out); }

private:
    CollectedParagraph m_out;
};

// A ratio of a length that may be unbounded; a product that is not finite counts as 0.
AbsLength ratio_of(Ratio ratio, AbsLength whole)
{
    // Zero times an unbounded length would be NaN, so a zero ratio is answered before multiplying.
    // Half of an unbounded width is caught by the finite check below and also gives 0.
    if (ratio.value == 0.0)
        return {};
    const double product = ratio.value * whole.to_raw();
    return std::isfinite(product) ? AbsLength::raw(product) : AbsLength();
}

// The last character of the text that is not default-ignorable (so embedding and isolate
// controls are looked through); none when there is none.
std::optional<char32_t> previous_visible(std::string_view text)
{
    std::int32_t at = static_cast<std::int32_t>(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    while (at > 0) {
        UChar32 c = 0;
        // Steps back one whole code point and moves `at` to its start. Ill-formed bytes give a
        // negative value, which is then treated as the visible character U+FFFD.
        U8_PREV(bytes, 0, at, c);
        if (c < 0)
            c = 0xFFFD;
        if (!text::is_default_ignorable(static_cast<char32_t>(c)))
            return static_cast<char32_t>(c);
    }
    return std::nullopt;
}

platform::memo::Hash128 span_key(syntax::Span span)
{
    platform::memo::SipHasher hasher;
    hasher.write_u64(span.raw());
    return hasher.finish128();
}

void collect_text(Collector& out, const fnd::Content& child, const fnd::StyleChain& styles, Direction par_dir)
{
    // Taken before the embedding control is written, so that the run length covers the controls as
    // well as the body.
    const std::size_t start = out.text().size();
    const auto* dir_setting = fnd::style_chain_find<text::TextDir>(styles, fnd::TextElem::table, fnd::text_dir_field);
    const Direction dir = text::resolve_text_dir_setting(dir_setting ? dir_setting->dir : fnd::Smart<Direction>(),
                                                         styles);
    // Only horizontal text that runs against the paragraph needs an embedding; text in the
    // paragraph's own direction is left bare. Four bytes of right-to-left text in a left-to-right
    // paragraph become 3 + 4 + 3 = 10 bytes.
    const bool embed = dir != par_dir && (dir == Direction::Ltr || dir == Direction::Rtl);
    if (embed)
        out.text() += dir == Direction::Ltr ? ltr_embedding : rtl_embedding;
    const std::string_view body = fnd::content_fields<fnd::TextElem>(child).text.view();
    if (const auto* letter_case = fnd::style_chain_find<text::Case>(styles, fnd::TextElem::table, text::text_case_field))
        out.text() += text::apply_case(*letter_case, body).view();
    else
        out.text() += body;
    if (embed)
        out.text() += pop_embedding;
    // Measured from the text and not from `body`, because a case change can alter the number of
    // bytes.
    out.extend_run(out.text().size() - start, styles);
}

void collect_h(Collector& out, const fnd::Content& child, const fnd::StyleChain& styles, Size region)
{
    const Spacing& amount = fnd::content_fields<HElem>(child).amount;
    // A fraction can't be resolved here, as it depends on what the rest of the line leaves over.
    // It is kept as a flexible space with no box attached.
    if (const auto* fraction = std::get_if<Fr>(&amount.amount)) {
        out.push_piece(FlexSpace{*fraction, std::nullopt});
        return;
    }
    const Rel& rel = std::get<Rel>(amount.amount);
    // The relative part refers to the region's width: 5pt plus 10% of 200pt gives 25pt. In an
    // unbounded region only the absolute part remains.
    const AbsLength length = text::resolve_length(rel.abs, styles) + ratio_of(rel.rel, region.x);
    out.push_piece(FixedSpace{length, fnd::own_or_style_field(fnd::content_fields<HElem>(child).weak, styles, HElem::table, HElem::weak_field)});
}

void collect_smartquote(Collector& out, fnd::QuoteStack& quotes, const fnd::Content& child,
                        const fnd::StyleChain& styles)
{
    // The preceding character may come from an earlier child. A frame counts as U+FFFC and a space
    // piece as a blank, while direction controls are looked through.
    out.push_text(text::smartquote_text(child, styles, quotes, previous_visible(out.text())), styles);
}

diag::SourceResult<void> collect_box(fnd::EngineContext& engine, Collector& out, const fnd::Content& child,
                                     const fnd::StyleChain& styles, introspection::LocationSplitter& locator,
                                     Size region)
{
    // Drawn before the width is examined, so a box uses up one location whether it is laid out now
    // or later.
    const introspection::LocationSource source = locator.next(span_key(child.span()));
    static const std::uint8_t width_field = field_of(BoxElem::table, "width");
    const Sizing width =
        fnd::own_or_style_field(fnd::content_fields<BoxElem>(child).width, styles, BoxElem::table, width_field);
    // The box's width is still unknown, so the child, its styles and its location are stored for a
    // later layout. In the text it stands as a space, not as an object replacement character.
    if (const auto* fraction = std::get_if<Fr>(&width.size)) {
        out.push_piece(FlexSpace{*fraction, PendingBox{child, styles, source}});
        return {};
    }
    if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
        return std::unexpected(
            diag::hinted_error_at(child.span(), diag::internal_error("no layout routine for an inline box")));
    introspection::LocationSplitter box_locator(source);
    Region box_region;
    box_region.size = region;
    auto frame = engine.routines->layout_single_frame(engine, child, box_locator, styles, box_region);
    if (!frame)
        return std::unexpected(std::move(frame.error()));
    out.push_piece(FrameBox{std::move(*frame)});
    return {};
}

diag::SourceResult<void> collect_inline_elem(fnd::EngineContext& engine, Collector& out, const fnd::Content& child,
                                             const fnd::StyleChain& styles, introspection::LocationSplitter& locator,
                                             Size region)
{
    // The isolate pair keeps the element's items in left-to-right order within a right-to-left
    // paragraph. It also separates a leading weak space from one before the element. With one
    // frame inside, the element takes 3 + 3 + 3 = 9 bytes of text.
    out.push_piece(HiddenText{std::string(ltr_isolate)});
    introspection::LocationSplitter child_locator(locator.next(span_key(child.span())));
    const InlineCallback& body = fnd::content_fields<InlineElem>(child).body;
    if (body.f == nullptr || body.f->layout == nullptr)
        return std::unexpected(
            diag::hinted_error_at(child.span(), diag::internal_error("an inline element without a layouter")));
    auto items = body.f->layout(engine, body.captured, child_locator, styles, region);
    if (!items)
        return std::unexpected(std::move(items.error()));
    // Spaces go through push_piece, so neighbouring weak ones from the layouter collapse too.
    for (auto& item : *items) {
        if (auto* space = std::get_if<FixedSpace>(&item))
            out.push_piece(*space);
        else
            out.push_piece(FrameBox{std::move(std::get<Frame>(item))});
    }
    out.push_piece(HiddenText{std::string(pop_isolate)});
    return {};
}

} // namespace

// Defines how many bytes a piece occupies in the paragraph text, so a change here shifts every
// later offset. For hidden text and shaped runs the view points into the piece and lasts only as
// long as it does; tags yield an empty view.
std::string_view piece_text(const InlinePiece& piece) noexcept
{
    if (std::holds_alternative<FixedSpace>(piece) || std::holds_alternative<FlexSpace>(piece))
        return " ";
    if (std::holds_alternative<FrameBox>(piece))
        return object_replacement;
    if (const auto* hidden = std::get_if<HiddenText>(&piece))
        return hidden->text;
    if (const auto* run = std::get_if<TextRun>(&piece))
        return run->shaped.text;
    return {};
}

diag::SourceResult<CollectedParagraph> collect_inline(fnd::EngineContext& engine, std::span<const InlineChild> children,
                                                      introspection::LocationSplitter& locator,
                                                      const ParagraphConfig& config, Size region)
{
    Collector out(children.size());
    // One stack for the whole paragraph, so that quotes opened in one child can be matched in a
    // later one.
    fnd::QuoteStack quotes;

    if (config.first_line_indent.to_raw() != 0.0) {
        // Indents are strong spaces, so they can't merge with each other or with a weak space that
        // follows. Their spans are detached because no child produced them.
        out.push_piece(FixedSpace{config.first_line_indent, false});
        out.push_span(1, syntax::Span::detached());
    }
    if (config.hanging_indent.to_raw() != 0.0) {
        // Negative, to pull the first line back. A first-line indent of 20pt and a hanging indent
        // of 12pt give +20 and −12, a net 8pt, and two space characters at the start of the text.
        out.push_piece(FixedSpace{-config.hanging_indent, false});
        out.push_span(1, syntax::Span::detached());
    }

    for (const InlineChild& child : children) {
        const fnd::Content& content = child.content;
        const fnd::StyleChain& styles = child.styles;
        const std::size_t before = out.text().size();
        if (content.is(fnd::SpaceElem::table)) {
            out.push_text(" ", styles);
        } else if (content.is(fnd::TextElem::table)) {
            collect_text(out, content, styles, config.dir);
        } else if (content.is(HElem::table)) {
            // A zero space leaves no trace: no segment, no text and no span. It therefore doesn't
            // split the text run around it.
            if (fnd::content_fields<HElem>(content).amount.is_zero())
                continue;
            collect_h(out, content, styles, region);
        } else if (content.is(text::LinebreakElem::table)) {
            static const std::uint8_t justify_field = field_of(text::LinebreakElem::table, "justify");
            const bool justify = fnd::own_or_style_field(fnd::content_fields<text::LinebreakElem>(content).justify, styles, text::LinebreakElem::table, justify_field);
            // Both breaks are ordinary text and join a run with equal styles, but they differ in
            // size: U+2028 takes 3 bytes and the newline 1.
            out.push_text(justify ? line_separator : "\n", styles);
        } else if (content.is(text::SmartQuoteElem::table)) {
            collect_smartquote(out, quotes, content, styles);
        } else if (content.is(InlineElem::table)) {
            TESSARY_TRY(collect_inline_elem(engine, out, content, styles, locator, region));
        } else if (content.is(BoxElem::table)) {
            TESSARY_TRY(collect_box(engine, out, content, styles, locator, region));
        } else if (content.is(introspection::TagElem::table)) {
            out.push_piece(TagMark{fnd::content_fields<introspection::TagElem>(content).tag});
        } else {
            engine.sink.warn(diag::diagnostic_warning(
                content.span(),
                std::string(content.element().name) + " may not occur inside of a paragraph and was ignored"));
        }
        // Measuring the growth covers every branch alike. Tags, merged weak spaces and ignored
        // elements get a span of length 0.
        out.push_span(out.text().size() - before, content.span());
    }
    return std::move(out).take();
}

} // namespace tessary::layout::inline_

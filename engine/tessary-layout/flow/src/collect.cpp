// collect.cpp - the realized children of a flow into flow items.
#include "tessary/layout/flow/collect.hpp"
#include "tessary/layout/flow/memo_layout.hpp"

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/calls/nested_engine.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/block_elem.hpp"
#include "tessary/layout/inline/layout_inline.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/layout/pagebreak_elem.hpp"
#include "tessary/layout/place_elem.hpp"
#include "tessary/layout/v_elem.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/model_core/par_elem.hpp"
#include "tessary/realize/arenas.hpp"
#include "tessary/realize/realize.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "tessary/foundations/elements/style_field.hpp"

#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/data_parallel_pool.hpp"

namespace tessary::layout::flow {

namespace fnd = foundations;
namespace il = inline_;

namespace {

// Where weak spacings meet, the lower number wins: a weak `v` over everything, a block's
// own `above` or `below` over paragraph spacing (which an automatic side of a block is),
// and paragraph spacing over the leading between lines. At equal numbers the larger stays.
constexpr std::uint8_t weak_v_weakness = 1;
constexpr std::uint8_t given_block_weakness = 3;
constexpr std::uint8_t paragraph_weakness = 4;
constexpr std::uint8_t leading_weakness = 5;

platform::memo::Hash128 span_key(const fnd::Content& content)
{
    platform::memo::SipHasher hasher;
    hasher.write_u64(content.span().raw());
    return hasher.finish128();
}

AbsLength resolve(Length length, const fnd::StyleChain& styles)
{
    return length_resolve(length, [&] { return text::scaled_text_size(styles); });
}

ResolvedAlignment flow_alignment(const fnd::StyleChain& styles)
{
    return resolve_alignment(align_in_chain(styles), styles);
}

LayoutCache<diag::SourceResult<Fragment>>& par_cache()
{
    static auto& cache = *new LayoutCache<diag::SourceResult<Fragment>>();
    return cache;
}

LayoutCache<diag::SourceResult<Fragment>>& inline_run_cache()
{
    static auto& cache = *new LayoutCache<diag::SourceResult<Fragment>>();
    return cache;
}

// The body of `layout_par`: the paragraph's inline children realized, its settings read
// from the element, else the styles, and its lines laid out.
diag::SourceResult<Fragment> layout_par_inner(fnd::EngineContext& engine, const fnd::Content& par,
                                              const fnd::StyleChain& styles, introspection::LocationSplitter& locator,
                                              Size region, bool expand, il::ParagraphPosition position)
{
    using model::ParElem;
    const auto& fields = fnd::content_fields<ParElem>(par);
    const auto& t = ParElem::table;
    // The paragraph's inline children with their own chains.
    realize::RealizeArenas arenas;
    auto children =
        engine.routines->realize(realize::RealizeMode::paragraph_body(), engine, locator, arenas, fields.body, styles);
    if (!children)
        return std::unexpected(std::move(children).error());
    std::vector<il::InlineChild> inline_children;
    inline_children.reserve(children->size());
    for (const realize::RealizedItem& child : *children)
        inline_children.push_back(il::InlineChild{*child.content, child.styles});

    il::ParagraphProperties properties;
    properties.justify = fnd::own_or_style_field(fields.justify, styles, t, "justify");
    const auto linebreaks = fnd::own_or_style_field(fields.linebreaks, styles, t, "linebreaks");
    properties.linebreaks = linebreaks.is_auto() ? il::Linebreaks::Auto
                            : linebreaks.custom() == model::LineBreakMode::Simple ? il::Linebreaks::Simple
                                                                                   : il::Linebreaks::Optimized;
    const model::FirstLineIndent first =
        fnd::own_or_style_field(fields.first_line_indent, styles, t, "first-line-indent");
    properties.first_line_indent = il::FirstLineIndent{first.amount, first.all};
    properties.hanging_indent = resolve(fnd::own_or_style_field(fields.hanging_indent, styles, t, "hanging-indent"), styles);
    return il::layout_inline_steps(engine, inline_children, locator, styles, region, expand, position, properties);
}

} // namespace

diag::SourceResult<Fragment> layout_par(fnd::EngineContext& engine, const fnd::Content& par,
                                        const fnd::StyleChain& styles, const introspection::LocationSource& source,
                                        Size region, bool expand, il::ParagraphPosition position)
{
    // The paragraph's location is left out of the key: its tags stand around its lines, not
    // in them, so a paragraph whose text takes no location of its own (a page's head) is
    // laid out once for every page it reads the same on; a location its text takes comes
    // from `source`, which a stored layout is checked against.
    platform::memo::SipHasher hasher;
    fnd::content_hash_unlocated(hasher, par);
    const platform::memo::Hash128 chain = fnd::style_chain_hash(styles);
    hasher.write_u64(chain.low);
    hasher.write_u64(chain.high);
    hash_length(hasher, region.x);
    hash_length(hasher, region.y);
    hasher.write_u8(expand ? 1 : 0);
    hasher.write_u8(static_cast<std::uint8_t>(position));
    return memo_layout_call(par_cache(), hasher.finish128(), engine, source,
                            [&](fnd::EngineContext& inner, introspection::LocationSplitter& locator) {
                                return layout_par_inner(inner, par, styles, locator, region, expand, position);
                            });
}

std::size_t par_cache_size() { return par_cache().size(); }

namespace {

// Whether the child takes a location source of the flow's splitter when it is collected.
bool takes_source(const fnd::Content& content)
{
    return content.is(model::ParElem::table) || content.is(BlockElem::table) || content.is(PlaceElem::table);
}

// A paragraph laid out ahead of its collection, with what it told its own sink.
struct LaidParagraph {
    diag::SourceResult<Fragment> fragment{Fragment()};
    fnd::Sink sink;
};

class Collector {
public:
    Collector(fnd::EngineContext& engine, FlowArena& arena, introspection::LocationSplitter& locator,
              AbsLength base_width, AbsLength full_height, bool expand_x, bool only_child)
        : m_engine(engine), m_arena(arena), m_locator(locator), m_base(base_width), m_full(full_height),
          m_expand(expand_x), m_only_child(only_child)
    {
    }

    // Lays out the children's paragraphs at once, on the idle threads too: each one's
    // layout depends only on its own content, its location source and whether a
    // paragraph or another block came before it, which a walk of the children in order
    // gives without laying anything out. The children are then collected one by one as
    // ever (child() in order), taking these sources and paragraphs; so the locations,
    // the warnings and their order, and the first error are those of a collection one
    // child after the other.
    void lay_out_paragraphs_ahead(std::span<const realize::RealizedItem> children)
    {
        std::vector<std::size_t> paragraphs;
        std::vector<il::ParagraphPosition> positions;
        m_sources.reserve(children.size());
        il::ParagraphPosition position = m_position;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const fnd::Content& content = *children[i].content;
            m_sources.push_back(takes_source(content) ? std::optional(m_locator.next(span_key(content))) : std::nullopt);
            if (content.is(model::ParElem::table)) {
                paragraphs.push_back(i);
                positions.push_back(position);
                position = il::ParagraphPosition::AfterParagraph;
            } else if (content.is(BlockElem::table)) {
                position = il::ParagraphPosition::AfterOther;
            }
        }
        if (paragraphs.size() < 2)
            return;
        std::vector<LaidParagraph> laid(paragraphs.size());
        platform::runtime::shared_data_parallel_pool().for_each_spread(paragraphs.size(), [&](std::size_t k) {
            const realize::RealizedItem& child = children[paragraphs[k]];
            LaidParagraph& out = laid[k];
            const diag::RecursionTrack route(&m_engine.route, std::nullopt, 0);
            fnd::EngineContext task = fnd::task_engine(m_engine, out.sink, route);
            out.fragment = layout_par(task, *child.content, child.styles, *m_sources[paragraphs[k]],
                                      Size{m_base, m_full}, m_expand, positions[k]);
        });
        m_ahead.resize(children.size());
        for (std::size_t k = 0; k < paragraphs.size(); ++k)
            m_ahead[paragraphs[k]] = std::move(laid[k]);
    }

    diag::SourceResult<void> child(const fnd::Content& content, const fnd::StyleChain& styles)
    {
        m_current = m_next_child++;
        if (content.is(introspection::TagElem::table)) {
            m_arena.tags.push_back(fnd::content_fields<introspection::TagElem>(content).tag);
            m_items.push_back(FlowItem{.kind = FlowItemKind::Tag, .tag = &m_arena.tags.back()});
            return {};
        }
        if (content.is(VElem::table)) {
            const auto& fields = fnd::content_fields<VElem>(content);
            const bool weak = fnd::own_or_style_field(fields.weak, styles, VElem::table, VElem::weak_field);
            if (const auto* fr = std::get_if<Fr>(&fields.amount.amount)) {
                m_items.push_back(FlowItem{.kind = FlowItemKind::FrSpacing, .weak = weak, .fr = *fr});
            } else {
                const Rel rel = std::get<Rel>(fields.amount.amount);
                push_rel(Rel{rel.rel, Length{resolve(rel.abs, styles), Em()}}, weak ? weak_v_weakness : 0);
            }
            return {};
        }
        if (content.is(ColbreakElem::table)) {
            const auto& fields = fnd::content_fields<ColbreakElem>(content);
            const bool weak = fnd::own_or_style_field(fields.weak, styles, ColbreakElem::table, "weak");
            m_items.push_back(FlowItem{.kind = FlowItemKind::Break, .weak = weak});
            return {};
        }
        if (content.is(model::ParElem::table))
            return paragraph(content, styles);
        if (content.is(BlockElem::table))
            return block(content, styles);
        if (content.is(PlaceElem::table))
            return placed(content, styles);
        if (content.is(FlushElem::table)) {
            m_items.push_back(FlowItem{.kind = FlowItemKind::Flush});
            return {};
        }
        // Page breaks at the top level end their page run before any flow is collected, so
        // one that reaches a flow stands inside a container.
        if (content.is(PagebreakElem::table))
            return std::unexpected(diag::hinted_error_at(
                content.span(), diag::HintedString("pagebreaks are not allowed inside of containers",
                                                   {"try using a `#colbreak()` instead"})));
        // Anything else has no block-level meaning in paged output: the writer is told that
        // it is not on the page rather than finding it missing.
        m_engine.sink.warn(diag::diagnostic_warning(
            content.span(), std::string(content.element().name) + " was ignored during paged export"));
        return {};
    }

    std::vector<FlowItem> take() && { return std::move(m_items); }

    diag::SourceResult<void> placed(const fnd::Content& element, const fnd::StyleChain& styles)
    {
        const auto& fields = fnd::content_fields<PlaceElem>(element);
        const auto& t = PlaceElem::table;
        PlacedItem item{element, styles, source_for(element)};
        item.alignment = fnd::own_or_style_field(fields.alignment, styles, t, "alignment");
        if (item.alignment.is_auto()) {
            item.x_align = FixedAlignment::Center;
            item.vertical = PlacedItem::Vertical::Auto;
        } else {
            const Alignment a = item.alignment.custom();
            item.x_align = resolve_horizontal(a.x().value_or(HAlignment::Start), styles);
            if (auto y = a.y()) {
                item.vertical = PlacedItem::Vertical::Fixed;
                item.y_align = resolve_vertical(*y);
            }
        }
        item.parent_scope = fnd::own_or_style_field(fields.scope, styles, t, "scope") == PlacementScope::Parent;
        item.floating = fnd::own_or_style_field(fields.float_, styles, t, "float");
        if (auto checked = place_check(item.floating, item.parent_scope ? PlacementScope::Parent : PlacementScope::Column,
                                       item.alignment);
            !checked)
            return std::unexpected(diag::hinted_error_at(element.span(), std::move(checked).error()));
        item.clearance = resolve(fnd::own_or_style_field(fields.clearance, styles, t, "clearance"), styles);
        const auto rel = [&](const Rel& r) { return Rel{r.rel, Length{resolve(r.abs, styles), Em()}}; };
        item.delta = fnd::Axes<Rel>{rel(fnd::own_or_style_field(fields.dx, styles, t, "dx")),
                                    rel(fnd::own_or_style_field(fields.dy, styles, t, "dy"))};
        m_arena.placed.push_back(std::move(item));
        m_items.push_back(FlowItem{.kind = FlowItemKind::Placed, .placed = &m_arena.placed.back()});
        return {};
    }

    // Inline content that realization left unwrapped: laid out as lines without a paragraph,
    // kept like a paragraph. A page's head or foot is such a run on every page: the run's
    // source is the flow's next one for it, so a run that takes no location (plain text)
    // is laid out once for all the pages it reads the same on.
    diag::SourceResult<void> inline_run(std::span<const realize::RealizedItem> children, const fnd::StyleChain& styles)
    {
        platform::memo::SipHasher hasher;
        hash_realized_items(hasher, children);
        const platform::memo::Hash128 chain = fnd::style_chain_hash(styles);
        hasher.write_u64(chain.low);
        hasher.write_u64(chain.high);
        hash_length(hasher, m_base);
        hash_length(hasher, m_full);
        hasher.write_u8(m_expand ? 1 : 0);
        const platform::memo::Hash128 key = hasher.finish128();
        const Size region{m_base, m_full};
        const bool expand = m_expand;
        auto fragment = memo_layout_call(
            inline_run_cache(), key, m_engine, m_locator.next(key),
            [&](fnd::EngineContext& inner, introspection::LocationSplitter& locator) -> diag::SourceResult<Fragment> {
                std::vector<il::InlineChild> inline_children;
                inline_children.reserve(children.size());
                for (const realize::RealizedItem& child : children)
                    inline_children.push_back(il::InlineChild{*child.content, child.styles});
                return il::layout_inline(inner, inline_children, locator, styles, region, expand);
            });
        if (!fragment)
            return std::unexpected(std::move(fragment).error());
        m_leading = resolve(model::get_par_leading(styles), styles);
        push_lines(std::move(*fragment), styles);
        return {};
    }

private:
    void push_rel(Rel rel, std::uint8_t weakness)
    {
        m_items.push_back(FlowItem{.kind = FlowItemKind::RelSpacing, .weakness = weakness, .rel = rel});
    }

    diag::SourceResult<void> paragraph(const fnd::Content& par, const fnd::StyleChain& styles)
    {
        using model::ParElem;
        const auto& fields = fnd::content_fields<ParElem>(par);
        diag::SourceResult<Fragment> fragment{Fragment()};
        if (m_current < m_ahead.size() && m_ahead[m_current]) {
            m_engine.sink.extend(std::move(m_ahead[m_current]->sink));
            fragment = std::move(m_ahead[m_current]->fragment);
            m_ahead[m_current].reset();
        } else {
            fragment = layout_par(m_engine, par, styles, source_for(par), Size{m_base, m_full}, m_expand, m_position);
        }
        if (!fragment)
            return std::unexpected(std::move(fragment).error());

        const Length spacing = fields.spacing ? *fields.spacing : model::get_par_spacing(styles);
        push_rel(Rel{Ratio{}, Length{resolve(spacing, styles), Em()}}, paragraph_weakness);
        m_leading = resolve(fields.leading ? *fields.leading : model::get_par_leading(styles), styles);
        push_lines(std::move(*fragment), styles);
        push_rel(Rel{Ratio{}, Length{resolve(spacing, styles), Em()}}, paragraph_weakness);
        m_position = il::ParagraphPosition::AfterParagraph;
        return {};
    }

    void push_lines(Fragment fragment, const fnd::StyleChain& styles)
    {
        const text::Costs costs = text::get_text_costs(styles);
        const auto positive = [](const std::optional<Ratio>& cost) { return !cost || cost->value > 0.0; };
        std::vector<AbsLength> heights;
        std::vector<bool> empty;
        for (const Frame& line : fragment.frames) {
            heights.push_back(line.size().y);
            empty.push_back(line.is_empty());
        }
        const std::vector<AbsLength> needs =
            line_needs(heights, empty, m_leading, positive(costs.orphan), positive(costs.widow));
        const ResolvedAlignment align = flow_alignment(styles);
        for (std::size_t i = 0; i < fragment.frames.size(); ++i) {
            if (i > 0)
                push_rel(Rel{Ratio{}, Length{m_leading, Em()}}, leading_weakness);
            m_arena.lines.push_back(LineItem{std::move(fragment.frames[i]), needs[i], align});
            m_items.push_back(FlowItem{.kind = FlowItemKind::Line, .line = &m_arena.lines.back()});
        }
    }

    diag::SourceResult<void> block(const fnd::Content& element, const fnd::StyleChain& styles)
    {
        const auto spacing = [&](const fnd::Smart<Spacing>& value) -> std::optional<FlowItem> {
            const Spacing amount = value.is_auto() ? Spacing{Rel{Ratio{}, model::get_par_spacing(styles)}} : value.custom();
            if (const auto* fr = std::get_if<Fr>(&amount.amount))
                return FlowItem{.kind = FlowItemKind::FrSpacing, .fr = *fr};
            const Rel rel = std::get<Rel>(amount.amount);
            return FlowItem{.kind = FlowItemKind::RelSpacing,
                            .weakness = value.is_auto() ? paragraph_weakness : given_block_weakness,
                            .rel = Rel{rel.rel, Length{resolve(rel.abs, styles), Em()}}};
        };
        const auto& fields = fnd::content_fields<BlockElem>(element);
        const auto& t = BlockElem::table;
        if (auto above = spacing(fnd::own_or_style_field(fields.above, styles, t, "above")))
            m_items.push_back(*above);

        const bool sticky = fnd::own_or_style_field(fields.sticky, styles, t, "sticky");
        const bool breakable = fnd::own_or_style_field(fields.breakable, styles, t, "breakable");
        const Sizing height = fnd::own_or_style_field(fields.height, styles, t, "height");
        const ResolvedAlignment align = flow_alignment(styles);
        BlockLayoutInput input{element, styles, source_for(element)};  // NOLINT
        if (const Fr* fr = std::get_if<Fr>(&height.size)) {
            m_arena.singles.push_back(SingleBlockItem{*fr, align, sticky, std::move(input), m_only_child, {}});
            m_items.push_back(FlowItem{.kind = FlowItemKind::SingleBlock, .single = &m_arena.singles.back()});
        } else if (breakable) {
            m_arena.breakables.push_back(BreakableBlockItem{align, sticky, std::move(input), m_only_child, {}});
            m_items.push_back(FlowItem{.kind = FlowItemKind::BreakableBlock, .breakable = &m_arena.breakables.back()});
        } else {
            m_arena.singles.push_back(SingleBlockItem{std::nullopt, align, sticky, std::move(input), m_only_child, {}});
            m_items.push_back(FlowItem{.kind = FlowItemKind::SingleBlock, .single = &m_arena.singles.back()});
        }

        if (auto below = spacing(fnd::own_or_style_field(fields.below, styles, t, "below")))
            m_items.push_back(*below);
        m_position = il::ParagraphPosition::AfterOther;
        return {};
    }

    // The location source of the child being collected: the one taken ahead, else the
    // splitter's next.
    introspection::LocationSource source_for(const fnd::Content& content)
    {
        if (m_current < m_sources.size() && m_sources[m_current])
            return *m_sources[m_current];
        return m_locator.next(span_key(content));
    }

    fnd::EngineContext& m_engine;
    FlowArena& m_arena;
    introspection::LocationSplitter& m_locator;
    std::vector<std::optional<introspection::LocationSource>> m_sources;  // by child, taken ahead
    std::vector<std::optional<LaidParagraph>> m_ahead;                     // by child, laid out ahead
    std::size_t m_next_child = 0;
    std::size_t m_current = 0;
    AbsLength m_base;
    AbsLength m_full;
    bool m_expand;
    bool m_only_child;  // the flow has one child in all
    AbsLength m_leading;
    il::ParagraphPosition m_position = il::ParagraphPosition::Opening;
    std::vector<FlowItem> m_items;
};

} // namespace

std::vector<AbsLength> line_needs(std::span<const AbsLength> heights, const std::vector<bool>& empty, AbsLength leading,
                                  bool prevent_orphans, bool prevent_widows)
{
    std::vector<AbsLength> needs(heights.begin(), heights.end());
    const std::size_t n = heights.size();
    if (n < 2)
        return needs;
    const bool orphans = prevent_orphans && !empty[1];
    const bool widows = prevent_widows && !empty[n - 2];
    if (orphans)
        needs[0] = heights[0] + leading + heights[1];
    if (widows && n >= 4)
        needs[n - 2] = heights[n - 2] + leading + heights[n - 1];
    if (orphans && widows && n == 3)
        needs[0] = heights[0] + leading + heights[1] + leading + heights[2];
    return needs;
}

diag::SourceResult<std::vector<FlowItem>> collect_flow(fnd::EngineContext& engine, FlowArena& arena,
                                                       std::span<const realize::RealizedItem> children,
                                                       introspection::LocationSplitter& locator, AbsLength base_width,
                                                       AbsLength full_height, bool expand_x, FlowKind kind)
{
    Collector collector(engine, arena, locator, base_width, full_height, expand_x, children.size() == 1);
    if (kind == FlowKind::InlineFragment) {
        // The tags at either end stand before and after the lines; the lines are laid out
        // under the chain the middle's other children share (an aligned body inside a
        // tagged element keeps its alignment), the empty chain when there are none.
        std::size_t first = 0, last = children.size();
        while (first < last && children[first].content->is(introspection::TagElem::table))
            ++first;
        while (last > first && children[last - 1].content->is(introspection::TagElem::table))
            --last;
        for (std::size_t i = 0; i < first; ++i)
            if (auto done = collector.child(*children[i].content, children[i].styles); !done)
                return std::unexpected(std::move(done).error());
        if (first < last) {
            const auto middle = children.subspan(first, last - first);
            std::vector<std::pair<fnd::Content, fnd::StyleChain>> pairs;
            pairs.reserve(middle.size());
            for (const realize::RealizedItem& child : middle)
                pairs.emplace_back(*child.content, child.styles);
            const fnd::StyleChain shared =
                fnd::style_stack_trunk(pairs, introspection::TagElem::table).value_or(fnd::StyleChain());
            if (auto done = collector.inline_run(middle, shared); !done)
                return std::unexpected(std::move(done).error());
        }
        for (std::size_t i = last; i < children.size(); ++i)
            if (auto done = collector.child(*children[i].content, children[i].styles); !done)
                return std::unexpected(std::move(done).error());
        return std::move(collector).take();
    }
    collector.lay_out_paragraphs_ahead(children);
    for (const realize::RealizedItem& child : children)
        if (auto done = collector.child(*child.content, child.styles); !done)
            return std::unexpected(std::move(done).error());
    return std::move(collector).take();
}

} // namespace tessary::layout::flow

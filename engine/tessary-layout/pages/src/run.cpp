// run.cpp - page settings, the body flow of a run and its marginals.
#include "tessary/layout/pages/run.hpp"

#include "tessary/foundations/elements/style_field.hpp"
#include "tessary/eval/show_recipe.hpp"
#include "tessary/foundations/elements/element_context.hpp"
#include "tessary/foundations/elements/element_styled.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/foundations/calls/nested_engine.hpp"
#include "tessary/foundations/styles/page_run_styles.hpp"
#include "tessary/foundations/styles/style_entry.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/introspection/page_view.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/foundations/styles/style_property.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/counter_subject.hpp"
#include "tessary/layout/align_elem.hpp"
#include "tessary/layout/alignment_resolve.hpp"
#include "tessary/layout/flow/layout_flow.hpp"
#include "tessary/layout/flow/memo_layout.hpp"
#include "tessary/layout/flow_elems.hpp"
#include "tessary/layout/length_resolve.hpp"
#include "tessary/introspection/numbering_setting.hpp"
#include "tessary/pdf/artifact_element.hpp"
#include "tessary/text_elements/text_styles.hpp"
#include "tessary/text/translations.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

#include "platform/base/assert.hpp"
#include "platform/memo/sip_hasher.hpp"
#include "platform/runtime/data_parallel_pool.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace tessary::layout::pages {

namespace fnd = foundations;

namespace {

constexpr AbsLength mm(double v) { return AbsLength::raw(v * 360.0); }

// A page field from the set rules in force, else its default; a field that folds (the
// margin) takes, side by side, the innermost rule that gives each part.
template <typename T>
T page_get(const fnd::StyleChain& styles, std::string_view name)
{
    return fnd::style_field<T>(styles, PageElem::table, name);
}

AbsLength resolve(Length length, const fnd::StyleChain& styles)
{
    return length_resolve(length, [&] { return text::scaled_text_size(styles); });
}

AbsLength resolve_rel(Rel rel, AbsLength whole, const fnd::StyleChain& styles)
{
    return rel_resolve(rel, whole, [&] { return text::scaled_text_size(styles); });
}

AbsLength extent(const fnd::StyleChain& styles, std::string_view name)
{
    const PageExtent value = page_get<PageExtent>(styles, name);
    if (!value.length)
        return AbsLength::raw(std::numeric_limits<double>::infinity());
    return resolve(*value.length, styles);
}

// A pattern with two counting symbols or more, or a function, shows "current / final".
bool shows_both(const model::Numbering& numbering)
{
    return numbering.kind() == model::Numbering::Kind::Func || numbering.pattern().pieces.size() >= 2;
}

platform::memo::Hash128 run_span_key(const fnd::Content& content)
{
    platform::memo::SipHasher hasher;
    hasher.write_u64(content.span().raw());
    return hasher.finish128();
}

} // namespace

PageSettings page_settings(const fnd::StyleChain& styles)
{
    PageSettings s;
    AbsLength width = extent(styles, "width");
    AbsLength height = extent(styles, "height");
    const double min_side = std::min(width.to_raw(), height.to_raw());
    const AbsLength automatic = std::isfinite(min_side) ? AbsLength::raw(min_side * 2.5 / 21.0) : mm(25);
    if (page_get<bool>(styles, "flipped"))
        std::swap(width, height);
    s.size = Size{width, height};

    const Margin margin = page_get<Margin>(styles, "margin");
    const auto side = [&](const MarginSide& given, AbsLength whole) {
        if (!given || given->is_auto())
            return automatic;
        return resolve_rel(given->custom(), whole, styles);
    };
    s.margin = Sides<AbsLength>{side(margin.sides.left, width), side(margin.sides.top, height),
                                side(margin.sides.right, width), side(margin.sides.bottom, height)};
    s.two_sided = margin.two_sided.value_or(false);

    const fnd::Smart<PageBinding> binding = page_get<fnd::Smart<PageBinding>>(styles, "binding");
    s.binding = !binding.is_auto() ? binding.custom()
                : resolve_text_dir(styles) == Direction::Ltr ? PageBinding::Left
                                                               : PageBinding::Right;
    s.fill = page_get<PageFill>(styles, "fill");
    s.numbering = page_get<model::NumberingSetting>(styles, "numbering").numbering;
    s.columns = static_cast<std::uint64_t>(std::max<std::int64_t>(1, page_get<std::int64_t>(styles, "columns")));
    const Rel gutter = fnd::style_field<Rel>(styles, ColumnsElem::table, "gutter");
    s.gutter_ratio = gutter.rel;
    s.gutter_abs = resolve(gutter.abs, styles);

    const SmartContent supplement = page_get<SmartContent>(styles, "supplement");
    if (supplement.is_auto()) {
        const std::string_view name =
            text::local_name_lookup("page", text::get_text_lang(styles), text::get_text_region(styles));
        s.supplement = fnd::content_text(fnd::Str(name));
    } else {
        s.supplement = supplement.custom().content.value_or(fnd::content_empty());
    }

    std::optional<fnd::Content> number;
    const PageNumberAlign number_align =
        page_get<PageNumberAlign>(styles, "number-align");
    if (s.numbering) {
        number = introspection::counter_display_new(introspection::CounterSubject::page(), s.numbering,
                                                    shows_both(*s.numbering), syntax::Span::detached());
        if (auto h = number_align.alignment.x())
            number = fnd::content_styled(*number, fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field,
                                                                           Alignment::horizontal(*h)));
    }
    const bool number_on_top = number_align.alignment.y() == VAlignment::Top;
    const SmartContent header = page_get<SmartContent>(styles, "header");
    s.header = header.is_auto() ? (number_on_top ? number : std::nullopt) : header.custom().content;
    const SmartContent footer = page_get<SmartContent>(styles, "footer");
    s.footer = footer.is_auto() ? (number_on_top ? std::nullopt : number) : footer.custom().content;
    s.background = page_get<fnd::ContentOrNone>(styles, "background").content;
    s.foreground = page_get<fnd::ContentOrNone>(styles, "foreground").content;
    // Marginals repeat on every page: artifacts for a reader, except the foreground.
    const auto artifact = [](std::optional<fnd::Content>& content, pdf::ArtifactCategory kind) {
        if (content)
            content = fnd::content_new<pdf::ArtifactElem>({.kind = kind, .body = *content}).spanned(content->span());
    };
    artifact(s.header, pdf::ArtifactCategory::Header);
    artifact(s.footer, pdf::ArtifactCategory::Footer);
    artifact(s.background, pdf::ArtifactCategory::Page);

    const Rel ascent = page_get<Rel>(styles, "header-ascent");
    const Rel descent = page_get<Rel>(styles, "footer-descent");
    s.header_height = s.margin.top - resolve_rel(ascent, s.margin.top, styles);
    s.footer_height = s.margin.bottom - resolve_rel(descent, s.margin.bottom, styles);
    return s;
}

namespace {

fnd::Content aligned_marginal(const fnd::Content& content, Alignment align)
{
    return fnd::content_styled(content,
                               fnd::StyleProperty::make(AlignElem::table, AlignElem::alignment_field, align));
}

// A marginal laid out from its own location source (the run's next one for its content).
diag::SourceResult<Frame> layout_marginal_at(fnd::EngineContext& engine, const introspection::LocationSource& source,
                                             const fnd::StyleChain& styles, const fnd::Content& content,
                                             AbsLength width, AbsLength height, Alignment align)
{
    const fnd::Content aligned = aligned_marginal(content, align);
    introspection::LocationSplitter child(source);
    const LayoutRegions regions{Size{width, height}, {}, std::nullopt, height, fnd::Axes<bool>{true, true}};
    auto fragment = flow::layout_fragment(engine, aligned, child, styles, regions);
    if (!fragment)
        return std::unexpected(std::move(fragment).error());
    return fragment_into_frame(std::move(*fragment));
}

} // namespace

diag::SourceResult<std::optional<Frame>> layout_page_marginal(fnd::EngineContext& engine,
                                                              introspection::LocationSplitter& locator,
                                                              const fnd::StyleChain& styles,
                                                              const std::optional<fnd::Content>& content,
                                                              AbsLength width, AbsLength height, Alignment align)
{
    if (!content)
        return std::optional<Frame>();
    auto frame = layout_marginal_at(engine, locator.next(run_span_key(*content)), styles, *content, width, height, align);
    if (!frame)
        return std::unexpected(std::move(frame).error());
    return std::optional<Frame>(std::move(*frame));
}

namespace {

// One header, footer, background or foreground of a run's page, with what it needs to be
// laid out on its own; `frame` is where its frame goes. A marginal with `wrappers` is laid
// out as its wrappers' tags, as its run's sample number `sample` has them.
struct Marginal {
    const fnd::Content* content = nullptr;
    introspection::LocationSource source;
    AbsLength width, height;
    Alignment align;
    std::optional<Frame>* frame = nullptr;
    std::size_t page = 0;  // the run's page it stands on
    bool wrappers = false;
    std::size_t sample = 0;
};

// What the marginals laid out as wrappers follow: one of the same content, size and
// alignment, laid out in full; the run's marginal `laid` (laid out in full at its own
// place), or one the runs share (layout_marginal_sample).
struct MarginalSample {
    const fnd::Content* content = nullptr;
    Size size;
    Alignment align;
    std::optional<std::size_t> laid;
};

// Whether a show rule with this selector could take an artifact or a context element. A
// rule for another element, a label (neither wrapper has one) or a text pattern cannot;
// any other selector is taken to be able to.
bool may_select_wrapper(const fnd::Selector& selector)
{
    switch (selector.kind()) {
    case fnd::Selector::Kind::Elem:
        return &selector.element() == &pdf::ArtifactElem::table || &selector.element() == &fnd::ContextElem::table;
    case fnd::Selector::Kind::Label:
    case fnd::Selector::Kind::Regex:
        return false;
    default:
        return true;
    }
}

bool may_show_wrapper(std::span<const fnd::StyleSlot> entries)
{
    for (const fnd::StyleSlot& slot : entries)
        if (const fnd::ShowRule* rule = slot.entry.show_rule()) {
            const eval::ShowRecipe* recipe = eval::show_recipe_of(*rule);
            if (recipe == nullptr || (recipe->selector && may_select_wrapper(*recipe->selector)))
                return true;
        }
    return false;
}

// Whether the chain holds a show rule that could take one of a marginal's wrappers.
bool chain_may_show_wrapper(const fnd::StyleChain& styles)
{
    for (const fnd::StyleChain* link = &styles; link != nullptr; link = link->outer())
        if (may_show_wrapper(link->entries()))
            return true;
    return false;
}

// A header or footer that shows a `context` expression: its artifact around the context
// element, with only style properties set between them.
bool shows_context(const fnd::Content& marginal)
{
    if (!marginal.is(pdf::ArtifactElem::table))
        return false;
    const fnd::Content* body = &fnd::content_fields<pdf::ArtifactElem>(marginal).body;
    while (body->is(fnd::StyledElem::table)) {
        if (may_show_wrapper(fnd::styled_styles(*body).slots()))
            return false;
        body = &fnd::styled_child(*body);
    }
    return body->is(fnd::ContextElem::table) && !body->label();
}

// The indexed tags of a marginal laid out in full, where they stand, when they are those of
// its wrappers alone: the start of its artifact (when indexed) and of its context element,
// then their ends. None when its expression showed anything the index records.
struct PlacedTag {
    introspection::Tag tag;
    Point point;
};

std::optional<std::vector<PlacedTag>> wrapper_tags(const Frame& sample)
{
    using Event = introspection::PageEvents::Event;
    const introspection::PageEvents walked = introspection::page_events(sample);
    const std::vector<Event>& events = walked.events;
    const std::size_t half = events.size() / 2;
    if (events.size() % 2 != 0 || half == 0 || half > 2)
        return std::nullopt;
    std::vector<PlacedTag> tags;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& event = events[i];
        const std::size_t depth = i < half ? i : events.size() - 1 - i;
        const Event& start = events[depth];
        const fnd::ElementTable& wrapper =
            depth + 1 == half ? fnd::ContextElem::table : pdf::ArtifactElem::table;
        if (event.kind != (i < half ? Event::Kind::Start : Event::Kind::End) || event.location != start.location ||
            event.tag == nullptr || start.tag == nullptr || !start.tag->content || !start.tag->content->is(wrapper))
            return std::nullopt;
        tags.push_back({*event.tag, event.point});
    }
    return tags;
}

// A marginal that shows a context expression, as the indexed tags of its wrappers, at
// their sample's points (a marginal of the same content laid out in full). Each wrapper
// takes the location a full layout gives it: its key (the sample's end tag has it) from
// the first splitter that realizes the marginal, derived from the marginal's source as
// layout_marginal_at, layout_flow_fragment and memo_layout_call derive it; there the
// wrappers are the first located elements, each with a key of its own.
Frame layout_marginal_wrappers(const fnd::EngineContext& engine, const introspection::LocationSource& source,
                               const fnd::Content& content, AbsLength width, AbsLength height, Alignment align,
                               std::span<const PlacedTag> sample)
{
    introspection::LocationSplitter child(source);
    platform::memo::SipHasher span;
    span.write_u64(aligned_marginal(content, align).span().raw());
    const introspection::LocationSource fragment = child.next(span.finish128());
    std::optional<introspection::LocationLink> link;
    std::optional<introspection::LocationSplitter> located;
    if (flow::layout_memo_enabled(engine)) {
        link.emplace(introspection::LocationLink::to_source(
            platform::memo::Tracked<introspection::LocationSourceTracking>(fragment)));
        located.emplace(introspection::LocationSource{{}, &*link});
    } else {
        located.emplace(fragment);
    }
    const introspection::LayoutIndexHandle index = introspection::introspector_of(engine);
    const std::size_t half = sample.size() / 2;
    std::vector<fnd::Location> locations(half);
    for (std::size_t depth = 0; depth < half; ++depth)
        locations[depth] = located->next_location(index, sample[sample.size() - 1 - depth].tag.key);

    Frame frame = frame_new(Size{width, height});
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const std::size_t depth = i < half ? i : sample.size() - 1 - i;
        introspection::Tag tag = sample[i].tag;
        if (tag.kind == introspection::Tag::Kind::Start)
            fnd::content_set_location(*tag.content, locations[depth]);
        else
            tag.location = locations[depth];
        frame_push(frame, sample[i].point, FrameItem::tag(std::move(tag)));
    }
    return frame;
}

flow::LayoutCache<diag::SourceResult<Frame>>& marginal_sample_cache()
{
    static auto& cache = *new flow::LayoutCache<diag::SourceResult<Frame>>();
    return cache;
}

// The runs that need the same sample at the same time wait for the first to lay it out,
// and then take it from the cache; samples of other keys seldom wait on each other.
std::mutex& marginal_sample_gate(platform::memo::Hash128 key)
{
    static std::array<std::mutex, 64> gates;
    return gates[key.low % gates.size()];
}

std::uint8_t alignment_code(Alignment align)
{
    const auto x = align.x();
    const auto y = align.y();
    return static_cast<std::uint8_t>((x ? 1 + static_cast<int>(*x) : 0) * 16 + (y ? 1 + static_cast<int>(*y) : 0));
}

// A sample, from a location source of its own that no page has: of its frame only where its
// wrappers' tags stand and their keys are taken, and the empty index answers every
// location alike. So the runs of a book, which repeat their headers and footers, lay each
// of them out once between them.
diag::SourceResult<Frame> layout_marginal_sample(fnd::EngineContext& engine, const fnd::StyleChain& styles,
                                                 const MarginalSample& sample)
{
    platform::memo::SipHasher hasher;
    flow::hash_content_and_styles(hasher, *sample.content, styles);
    flow::hash_length(hasher, sample.size.x);
    flow::hash_length(hasher, sample.size.y);
    hasher.write_u8(alignment_code(sample.align));
    const platform::memo::Hash128 key = hasher.finish128();
    const introspection::LocationSource own{};
    const std::lock_guard gate(marginal_sample_gate(key));
    return flow::memo_layout_call(
        marginal_sample_cache(), key, engine, own,
        [&](fnd::EngineContext& inner, introspection::LocationSplitter& split) -> diag::SourceResult<Frame> {
            const Size size = sample.size;
            const LayoutRegions regions{size, {}, std::nullopt, size.y, fnd::Axes<bool>{true, true}};
            auto fragment =
                flow::layout_fragment(inner, aligned_marginal(*sample.content, sample.align), split, styles, regions);
            if (!fragment)
                return std::unexpected(std::move(fragment).error());
            return fragment_into_frame(std::move(*fragment));
        });
}

// The run's marginals on the idle threads too (a chapter's running heads are most of a
// second layout round): their sources are taken in page order first, as a walk of the
// pages one after the other takes them, so every marginal has the location it would have
// then; their warnings reach the run's sink in that order, and the first failure in it is
// the run's. Those laid out as wrappers follow their samples, and report what their sample
// reported before the others; where a sample shows more than its wrappers, or fails, they
// are laid out in full.
diag::SourceResult<void> layout_marginals(fnd::EngineContext& engine, const fnd::StyleChain& styles,
                                          std::span<const Marginal> marginals, std::span<const MarginalSample> samples,
                                          bool record_shared_samples)
{
    struct Outcome {
        diag::SourceResult<Frame> frame{Frame()};
        fnd::Sink sink;
    };
    std::vector<Outcome> outcomes(marginals.size());
    std::vector<std::size_t> full, wrapped;
    for (std::size_t i = 0; i < marginals.size(); ++i)
        (marginals[i].wrappers ? wrapped : full).push_back(i);
    const auto lay_out = [&](std::size_t i) {
        const Marginal& m = marginals[i];
        Outcome& out = outcomes[i];
        const diag::RecursionTrack route(&engine.route, std::nullopt, 0);
        fnd::EngineContext task = fnd::task_engine(engine, out.sink, route);
        out.frame = layout_marginal_at(task, m.source, styles, *m.content, m.width, m.height, m.align);
    };
    auto& pool = platform::runtime::shared_data_parallel_pool();
    pool.for_each_spread(full.size(), [&](std::size_t k) { lay_out(full[k]); });
    std::vector<Outcome> shared(samples.size());
    std::vector<std::vector<PlacedTag>> tags(samples.size());
    if (!wrapped.empty()) {
        std::vector<std::size_t> used;
        for (std::size_t i : wrapped)
            if (std::find(used.begin(), used.end(), marginals[i].sample) == used.end())
                used.push_back(marginals[i].sample);
        pool.for_each_spread(used.size(), [&](std::size_t k) {
            const std::size_t at = used[k];
            const MarginalSample& sample = samples[at];
            Outcome* from = sample.laid ? &outcomes[*sample.laid] : &shared[at];
            if (!sample.laid) {
                const diag::RecursionTrack route(&engine.route, std::nullopt, 0);
                fnd::EngineContext task = fnd::task_engine(engine, from->sink, route);
                const introspection::LayoutIndexHandle unrecorded(introspection::introspector_of(engine).index());
                if (!record_shared_samples)
                    task.introspector = &unrecorded;
                from->frame = layout_marginal_sample(task, styles, sample);
            }
            if (from->frame)
                tags[at] = wrapper_tags(*from->frame).value_or(std::vector<PlacedTag>{});
        });
        pool.for_each_spread(wrapped.size(), [&](std::size_t k) {
            const std::size_t i = wrapped[k];
            const Marginal& m = marginals[i];
            const std::vector<PlacedTag>& sample = tags[m.sample];
            if (!sample.empty())
                outcomes[i].frame = layout_marginal_wrappers(engine, m.source, *m.content, m.width, m.height, m.align,
                                                             sample);
            else
                lay_out(i);
        });
    }
    for (std::size_t k = 0; k < samples.size(); ++k)
        if (!samples[k].laid && !tags[k].empty())
            engine.sink.extend(std::move(shared[k].sink));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        engine.sink.extend(std::move(outcomes[i].sink));
        if (!outcomes[i].frame)
            return std::unexpected(std::move(outcomes[i].frame).error());
        *marginals[i].frame = std::move(*outcomes[i].frame);
    }
    return {};
}

// A page's styles and the settings they give, which the runs of a book mostly share.
struct PageStyles {
    fnd::Styles styles;
    PageSettings settings;
};

// The page's styles of those slots, and their settings: laid out once for the runs whose
// pages have the same styles (their entries' hashes; the settings read nothing else).
std::shared_ptr<const PageStyles> page_styles_of(std::span<const fnd::StyleSlot* const> slots)
{
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, std::shared_ptr<const PageStyles>>();
    platform::memo::SipHasher hasher;
    hasher.write_u64(slots.size());
    for (const fnd::StyleSlot* slot : slots) {
        const platform::memo::Hash128 h = slot->entry_hash();
        hasher.write_u64(h.low);
        hasher.write_u64(h.high);
    }
    return cache.call(hasher.finish128(), [&] {
        auto page = std::make_shared<PageStyles>();
        page->styles = fnd::styles_of_slots(slots);
        page->settings = page_settings(fnd::StyleChain(page->styles));
        return std::shared_ptr<const PageStyles>(std::move(page));
    });
}

flow::LayoutCache<diag::SourceResult<std::vector<RunPage>>>& page_run_cache()
{
    static auto& cache = *new flow::LayoutCache<diag::SourceResult<std::vector<RunPage>>>();
    return cache;
}

// The body flows of page runs, under the keys of their runs. A run's entry holds its
// marginals too, and an attempt whose index answers them differently (a running head that
// reads the page's chapter, after an attempt that read an empty index) lays the run out
// again: its flow then comes back from here when what the flow itself asked holds still.
flow::LayoutCache<diag::SourceResult<Fragment>>& page_flow_cache()
{
    static auto& cache = *new flow::LayoutCache<diag::SourceResult<Fragment>>();
    return cache;
}

diag::SourceResult<std::vector<RunPage>> layout_page_run_body(fnd::EngineContext& engine,
                                                              std::span<const realize::RealizedItem> children,
                                                              introspection::LocationSplitter& locator,
                                                              const introspection::LocationSource& source,
                                                              platform::memo::Hash128 key,
                                                              const fnd::StyleChain& initial, MarginalLayout mode,
                                                              bool last_in_full)
{
    // The page's own chain: what the run's children share and may set for the page (a
    // top-level set rule after the break counts too), so the page, its marginals and the
    // flow's footnote entries see the run's text settings, not only those of the break.
    std::vector<std::pair<fnd::Content, fnd::StyleChain>> pairs;
    pairs.reserve(children.size());
    for (const realize::RealizedItem& child : children)
        pairs.emplace_back(*child.content, child.styles);
    const std::shared_ptr<const PageStyles> page =
        page_styles_of(fnd::page_run_slots(pairs, initial, introspection::TagElem::table));
    const fnd::StyleChain styles(page->styles);
    const PageSettings& s = page->settings;

    // Margins larger than the page leave no room, never a negative one.
    const Size area{page_content_extent(s.size.x, s.margin.left, s.margin.right),
                    page_content_extent(s.size.y, s.margin.top, s.margin.bottom)};
    const LayoutRegions regions{area, {}, area.y, area.y,
                                fnd::Axes<bool>{std::isfinite(area.x.to_raw()), std::isfinite(area.y.to_raw())}};
    // The flow splits the run's own source, as the run's splitter does before it hands
    // anything out, so its locations are the same from either; the run's entry still
    // depends on where the run stands, which it reads here. The flow's key is the run's:
    // everything else the flow is given follows from the run's children and chain.
    locator.read_source();
    auto fragment = flow::memo_layout_call(
        page_flow_cache(), key, engine, source, [&](fnd::EngineContext& inner, introspection::LocationSplitter& split) {
            auto flow_scope = utils::timing_scope_if_enabled("page flow");
            return flow::layout_flow(inner, children, split, styles, regions, s.columns, s.gutter_ratio, s.gutter_abs,
                                     flow::FlowKind::Page);
        });
    if (!fragment)
        return std::unexpected(std::move(fragment).error());

    std::vector<RunPage> pages(fragment->frames.size());
    std::vector<Marginal> marginals;
    marginals.reserve(4 * pages.size());
    // With wrappers, each content, size and alignment of a marginal that shows a context
    // expression is laid out once in full, as the sample of those marginals: in an attempt
    // from the empty index every answer it gets is the same on every page, so they show
    // what it shows, and when that is nothing the index records, their wrappers alone
    // stand where its wrappers stand. The sample is the first of them, or with shared
    // samples one the runs share, and then they are all laid out as wrappers.
    const bool shared = mode == MarginalLayout::SharedWrappers || mode == MarginalLayout::SharedUnrecordedWrappers;
    const bool wrappers = mode != MarginalLayout::Full && !chain_may_show_wrapper(styles);
    std::vector<MarginalSample> samples;
    const auto add = [&](const std::optional<fnd::Content>& content, AbsLength width, AbsLength height, Alignment align,
                         std::optional<Frame>& frame, std::size_t page) {
        if (!content)
            return;
        Marginal m{&*content, locator.next(run_span_key(*content)), width, height, align, &frame, page};
        if (wrappers && shows_context(*content)) {
            const Size size{width, height};
            const auto same = std::find_if(samples.begin(), samples.end(), [&](const MarginalSample& sample) {
                return sample.content == &*content && sample.size == size && sample.align == align;
            });
            m.sample = static_cast<std::size_t>(same - samples.begin());
            m.wrappers = shared || same != samples.end();
            if (same == samples.end())
                samples.push_back({&*content, size, align,
                                   shared ? std::nullopt : std::optional<std::size_t>(marginals.size())});
        }
        marginals.push_back(m);
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Frame& body = fragment->frames[i];
        const Size size = body.size();
        const AbsLength full_width = size.x + s.margin.left + s.margin.right;
        const AbsLength full_height = size.y + s.margin.top + s.margin.bottom;
        RunPage& page = pages[i];
        const Alignment centred = Alignment::both(HAlignment::Center, VAlignment::Horizon);
        add(s.header, size.x, s.header_height, Alignment::vertical(VAlignment::Bottom), page.header, i);
        add(s.footer, size.x, s.footer_height, Alignment::vertical(VAlignment::Top), page.footer, i);
        add(s.background, full_width, full_height, centred, page.background, i);
        add(s.foreground, full_width, full_height, centred, page.foreground, i);
        page.inner = std::move(body);
        page.margin = s.margin;
        page.binding = s.binding;
        page.two_sided = s.two_sided;
        page.fill = s.fill;
        page.numbering = s.numbering;
        page.supplement = s.supplement;
    }
    if (last_in_full)
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const auto last = std::find_if(marginals.rbegin(), marginals.rend(),
                                           [&](const Marginal& m) { return m.wrappers && m.sample == k; });
            if (last != marginals.rend())
                last->wrappers = false;
        }
    for (const Marginal& m : marginals)
        pages[m.page].wrapped = pages[m.page].wrapped || m.wrappers;
    if (auto laid = layout_marginals(engine, styles, marginals, samples,
                                     mode != MarginalLayout::SharedUnrecordedWrappers);
        !laid)
        return std::unexpected(std::move(laid).error());
    FOLVANE_ASSERT(!pages.empty(), "a page run has at least one page, also without children");
    return pages;
}

} // namespace

diag::SourceResult<std::vector<RunPage>> layout_page_run(fnd::EngineContext& engine,
                                                         std::span<const realize::RealizedItem> children,
                                                         const introspection::LocationSource& source,
                                                         const fnd::StyleChain& styles, MarginalLayout marginals,
                                                         bool last_in_full)
{
    auto scope = utils::timing_scope_if_enabled("page run");
    platform::memo::SipHasher hasher;
    flow::hash_realized_items(hasher, children);
    const platform::memo::Hash128 chain = fnd::style_chain_hash(styles);
    hasher.write_u64(chain.low);
    hasher.write_u64(chain.high);
    // The body flow's key: the same for either layout of the marginals.
    const platform::memo::Hash128 key = hasher.finish128();
    platform::memo::SipHasher run;
    run.write_u64(key.low);
    run.write_u64(key.high);
    run.write_u8(static_cast<std::uint8_t>(marginals));
    run.write_u8(last_in_full ? 1 : 0);
    return flow::memo_layout_call(page_run_cache(), run.finish128(), engine, source,
                                  [&](fnd::EngineContext& inner, introspection::LocationSplitter& locator) {
                                      return layout_page_run_body(inner, children, locator, source, key, styles,
                                                                  marginals, last_in_full);
                                  });
}

std::size_t page_run_cache_size() { return page_run_cache().size(); }

} // namespace tessary::layout::pages

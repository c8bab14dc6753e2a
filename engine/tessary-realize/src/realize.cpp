// realize.cpp - the entry of realization: the state, the walk, and the closing rounds.
#include "tessary/realize/realize.hpp"

#include "realize_state.hpp"

#include "tessary/foundations/calls/nested_engine.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/introspection/tag.hpp"
#include "tessary/utils/internal_fault.hpp"
#include "tessary/utils/timing_scopes.hpp"

namespace tessary::realize {

namespace fnd = tessary::foundations;

void RealizeState::open_group(const GroupingSpec& rule, std::size_t start)
{
    if (open_groups == max_open_groups)
        throw utils::InternalFault("realization tried to open a fourth group");
    groups[open_groups++] = OpenGroup{&rule, start, false};
}

OpenGroup RealizeState::pop_group()
{
    if (open_groups == 0)
        throw utils::InternalFault("realization tried to close a group with none open");
    return groups[--open_groups];
}

diag::Diagnostics grouping_depth_error(syntax::Span span)
{
    return diag::diagnostics_of_one(diag::diagnostic_error(span, "maximum grouping depth exceeded"));
}

namespace {

bool starts_at_top_level(RealizeModeKind kind) noexcept
{
    return kind == RealizeModeKind::PagedDocument || kind == RealizeModeKind::HtmlDocumentBody;
}

// A fragment whose only group is a paragraph with nothing but tags before it is inline
// content: the group is dropped unclosed and the fragment reports itself inline.
bool fragment_is_inline(const RealizeState& state)
{
    if (!state.is_fragment() || state.had_paragraph_break || state.open_groups != 1)
        return false;
    const OpenGroup& group = state.groups[0];
    if (group.rule != &grouping_spec(GroupingRule::Paragraph))
        return false;
    for (std::size_t i = 0; i < group.start; ++i)
        if (!state.sink[i].content->is(introspection::TagElem::table))
            return false;
    return true;
}

} // namespace

diag::SourceResult<std::vector<RealizedItem>> realize(const RealizeMode& mode, fnd::EngineContext& engine,
                                                      introspection::LocationSplitter& locator, RealizeArenas& arenas,
                                                      const fnd::Content& content, const fnd::StyleChain& styles)
{
    std::optional<utils::TimingScope> timing = utils::timing_scope_if_enabled("realize");
    if ((starts_at_top_level(mode.kind) && mode.document == nullptr) ||
        ((mode.kind == RealizeModeKind::PagedFragment || mode.kind == RealizeModeKind::HtmlFragmentBody) &&
         mode.shape == nullptr))
        throw utils::InternalFault("realization was called without the payload of its mode");
    // Show levels are counted on a track of this call, below the caller's route.
    diag::RecursionTrack show_track(&engine.route, std::nullopt, 0);
    fnd::EngineContext inner = fnd::nested_engine(engine, show_track);
    RealizeState state{mode, {}, inner, show_track, locator, &arenas, grouping_rules_of(mode.kind)};
    state.at_top_level = starts_at_top_level(mode.kind);

    TESSARY_TRY(visit_content(state, content, styles));

    for (std::size_t closings = 0;;) {
        if (fragment_is_inline(state)) {
            *mode.shape = FragmentShape::Inline;
            state.open_groups = 0;
            trim_spaces(state.sink, 0);
            break;
        }
        if (state.open_groups == 0)
            break;
        TESSARY_TRY(finish_grouping(state));
        // Even a last closing that leaves no group open counts.
        if (++closings == max_grouping_rounds)
            return std::unexpected(grouping_depth_error(syntax::Span::detached()));
    }

    // Paragraphs and equations drop no space on the way; this pass trims them.
    if (state.is(RealizeModeKind::ParagraphBody) || state.is(RealizeModeKind::MathBody))
        trim_spaces(state.sink, 0);
    return std::move(state.sink);
}

void realize_install(fnd::Routines& routines) noexcept { routines.realize = &realize; }

} // namespace tessary::realize

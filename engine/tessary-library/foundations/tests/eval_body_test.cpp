// eval: the text reaches the evaluator's routine with the caller's engine passed on
// member by member, one level deeper, and with the dictionary as its scope.
#include "tessary/foundations/calls/eval.hpp"

#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/standard_library.hpp"
#include "tessary/foundations/values/value.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessary::foundations;

// What the routine saw of the engine it was given.
struct Seen {
    const World* world = nullptr;
    const ContextInfo* context = nullptr;
    const tessary::introspection::LayoutIndexHandle* index = nullptr;
    const StandardLibrary* library = nullptr;
    std::optional<tessary::syntax::Span> traced;
    bool deeper = false;
    std::size_t scope_size = 0;
};
// Written by record and read by the test after eval_body returns.
Seen seen;

// Stands in the routine table in place of the evaluator. It evaluates nothing and only notes the
// engine and scope it was handed.
tessary::diag::SourceResult<Value> record(EngineContext& engine, std::string_view, tessary::syntax::Span span,
                                          EvalMode, Scope scope)
{
    // The values follow the order of Seen's members, so a member added or moved there needs the
    // same change here. The span must belong to a file, because its file id is dereferenced to
    // look up the traced span.
    seen = Seen{engine.world, engine.context, engine.introspector, engine.library,
                engine.traced.get(*span.file_id()), engine.route.outer() != nullptr, scope.size()};
    return Value();
}

TEST(EvalBody, PassesTheEngineOnMemberByMember)
{
    Routines routines;
    routines.evaluate_source_text = &record;
    Sink sink;
    tessary::diag::RecursionTrack route;
    EngineContext engine{sink, route, nullptr, &routines};
    const auto id = *tessary::syntax::FileId::from_raw(3);
    const auto span = *tessary::syntax::Span::from_number(id, 9);
    ContextInfo context;
    // The traced span is the same span that is passed to eval_body, so the lookup by file in
    // record finds it only if the handle was passed on.
    TracedSpan traced{span};
    const StandardLibrary built = standard_library_new(module_new("global", Scope()), module_new("math", Scope()));
    const StandardLibrary* library = &built;
    engine.context = &context;
    engine.traced = TracedSpanHandle(platform::memo::Tracked<TracedSpanTracking>(traced));
    engine.library = library;
    // Two different keys, so the scope handed to the routine must have two entries.
    Dictionary scope;
    scope.insert(Str("a"), Value(std::int64_t{1}));
    scope.insert(Str("b"), Value(std::int64_t{2}));
    // Checked with ASSERT because seen is filled in only when the call reaches the routine.
    ASSERT_TRUE(eval_body(engine, Str("a"), span, EvalMode::Code, scope));
    EXPECT_EQ(seen.context, &context);
    EXPECT_EQ(seen.library, library);
    EXPECT_EQ(seen.traced, span);
    // The introspector was not set on the engine above, so the null must come through unchanged.
    EXPECT_EQ(seen.index, nullptr);
    EXPECT_TRUE(seen.deeper);
    EXPECT_EQ(seen.scope_size, 2u);
}

} // namespace

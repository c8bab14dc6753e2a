// context_call.hpp - calling contextual functions from tests in a context that knows a
// location (location 1), only styles, or nothing.
#pragma once

#include "call_helper.hpp"
#include "page_fixtures.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::introspection::testing {

// Runs a function with a fresh engine whose context is filled according to the chosen Known value,
// so a test can see which calls need a location, which need only styles and which need neither.
enum class Known { Nothing, Location, Styles };

inline diag::SourceResult<foundations::Value> call_in(Known known, const foundations::Func& f,
                                                     const foundations::testing::ArgList& args)
{
    foundations::Sink sink;
    diag::RecursionTrack route;
    foundations::EngineContext engine{sink, route};
    foundations::ContextInfo info;
    if (known == Known::Location)
        info.location = loc(1);
    if (known == Known::Styles)
        info.styles = foundations::StyleChain();
    // For Nothing the context pointer stays unset, which is not the same as pointing at an empty
    // info. The pointer refers to a local, so it holds for this call only.
    if (known != Known::Nothing)
        engine.context = &info;
    return foundations::func_call(f, engine, args.build());
}

inline constexpr const char* context_error = "error: can only be used when context is known";

} // namespace tessary::introspection::testing

// introspector.cpp - the engine context's layout index and locatable selectors.
#include "tessary/introspection/introspector.hpp"

#include "tessary/diag/error_at.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

const LayoutIndex& empty_layout_index() noexcept
{
    // Built on the first call and kept until the program ends, so the reference stays good for
    // each handle made over it.
    static const LayoutIndex index;
    return index;
}

LayoutIndexHandle introspector_of(const fnd::EngineContext& engine) noexcept
{
    return engine.introspector != nullptr ? *engine.introspector : LayoutIndexHandle(empty_layout_index());
}

diag::HintedResult<fnd::Location> locatable_selector_resolve(const LayoutIndexHandle& index, fnd::ContextRef context,
                                                             const fnd::Selector& selector)
{
    // A location is its own answer. This stands before the check below so that it also resolves in
    // a context where context_introspect gives an error.
    if (selector.kind() == fnd::Selector::Kind::Location)
        return selector.location_value();
    TESSARY_TRY(fnd::context_introspect(context));
    // Exactly one element must match; none or several come back as the error text of query_unique.
    auto unique = index.query_unique(selector);
    if (!unique)
        return std::unexpected(diag::HintedString(utils::SharedText(unique.error())));
    // The match is an entry of the index, and entries have a location, so the optional is read
    // unchecked.
    return *unique->location();
}

diag::SourceResult<fnd::Location> locate_at(const fnd::EngineContext& engine, const LayoutIndexHandle& index,
                                            const fnd::Selector& selector, syntax::Span span)
{
    return diag::result_at(locatable_selector_resolve(index, fnd::context_of(engine), selector), span);
}

diag::SourceResult<fnd::Location> here_at(const fnd::EngineContext& engine, syntax::Span span)
{
    return diag::result_at(fnd::context_location(fnd::context_of(engine)), span);
}

} // namespace tessary::introspection

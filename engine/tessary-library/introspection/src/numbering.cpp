// numbering.cpp - the numbering value: its cast, its value form and its application.
#include "tessary/introspection/numbering.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/calls/func_from_value.hpp"
#include "tessary/foundations/values/value.hpp"

#include <limits>

namespace tessary::model {

// Treats a numbering as one of two things, a pattern or a function, and branches on its kind in
// each operation. Casting builds it from a language value, numbering_to_value turns it back, and
// numbering_apply produces the result for a list of numbers. Trimming affects patterns only; a
// function passes through unchanged.
Numbering numbering_trimmed(Numbering numbering)
{
    if (numbering.kind() == Numbering::Kind::Func)
        return numbering;
    return Numbering(numbering_pattern_trimmed(numbering.pattern()));
}

foundations::Value numbering_to_value(const Numbering& numbering)
{
    if (numbering.kind() == Numbering::Kind::Func)
        return foundations::Value(numbering.func());
    return foundations::Value(numbering_pattern_text(numbering.pattern()));
}

diag::SourceResult<foundations::Value> numbering_apply(foundations::EngineContext& engine, const Numbering& numbering,
                                                       std::span<const std::uint64_t> numbers)
{
    if (numbering.kind() == Numbering::Kind::Pattern)
        return foundations::Value(numbering_pattern_apply(numbering.pattern(), numbers));
    const foundations::Func& func = numbering.func();
    // The arguments carry the function's span, so errors about them point at the numbering
    // function.
    foundations::Arguments args(func.span());
    for (std::uint64_t n : numbers) {
        // Counters count in 64 unsigned bits, integers of the language in 64 signed ones.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::unexpected(diag::error_at(func.span(), "number too large"));
        args.push_positional(foundations::Value(static_cast<std::int64_t>(n)), func.span());
    }
    return foundations::func_call(func, engine, std::move(args));
}

} // namespace tessary::model

namespace tessary::foundations {

diag::HintedResult<model::Numbering> Cast<model::Numbering>::cast(Value v)
{
    // Functions and types are picked out first; whatever remains goes to the pattern cast, which
    // also supplies the error for unsuitable values.
    if (v.is(ValueKind::Function) || v.is(ValueKind::Type))
        return model::Numbering(TESSARY_TRY(func_from_value(std::move(v))));
    auto pattern = TESSARY_TRY(Cast<model::NumberingPattern>::cast(std::move(v)));
    return model::Numbering(std::move(pattern));
}

CastSpec Cast<model::Numbering>::describe()
{
    return cast_info_union(Cast<model::NumberingPattern>::describe(), CastSpec::of_kind(ValueKind::Function));
}

} // namespace tessary::foundations

// delimited.cpp - floor, ceil, round, abs, norm and sqrt.
#include "tessary/math/delimited.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/math/lr_elem.hpp"
#include "tessary/math/root_elem.hpp"

namespace tessary::math {

namespace fnd = tessary::foundations;

namespace {

// Implements floor, ceil, round, abs, norm and sqrt as functions from content to content. The
// first five share one template that is instantiated with a pair of delimiters, wraps the body in
// them and puts the result in an lr; sqrt builds a root instead. Each function table at the end
// joins a name, a parameter list and the function to call, so the argument names read in the calls
// must match those in the parameter lists.
struct DelimitedPair {
    std::string_view open;
    std::string_view close;
};

// The pairs stand at namespace scope because delimited_call takes one by reference as a template
// argument, which needs an object with static storage.
constexpr DelimitedPair floor_pair{"\u230a", "\u230b"};
constexpr DelimitedPair ceil_pair{"\u2308", "\u2309"};
// Rounding joins the left half of the floor pair to the right half of the ceiling pair.
constexpr DelimitedPair round_pair{"\u230a", "\u2309"};
constexpr DelimitedPair abs_pair{"|", "|"};
constexpr DelimitedPair norm_pair{"\u2016", "\u2016"};

// Shared by all six function tables, sqrt included, as each call returns content.
fnd::CastSpec delimited_result() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }

// The body between the two delimiters, in an lr of the given size (unset when none is
// given, so that a set rule on lr applies); the result carries the body's span.
template <const DelimitedPair& D>
diag::SourceResult<fnd::Value> delimited_call(fnd::EngineContext&, fnd::Arguments& args)
{
    std::optional<layout::Rel> size = TESSARY_TRY(args.named<layout::Rel>("size"));
    fnd::Content body = TESSARY_TRY(args.expect<fnd::Content>("body"));
    // Comes after both reads, since whatever has not been taken by then counts as left over.
    TESSARY_TRY(args.finish());
    // Must be taken before the body is moved into the sequence below.
    const syntax::Span span = body.span();
    fnd::Content joined = fnd::content_sequence(
        {fnd::content_symbol(fnd::Str(D.open)), std::move(body), fnd::content_symbol(fnd::Str(D.close))});
    return fnd::Value(content_lr(std::move(joined), size).spanned(span));
}

// Passes no index to the root. The result carries the span of the whole argument list, whereas
// delimited_call uses the span of the body.
diag::SourceResult<fnd::Value> sqrt_call(fnd::EngineContext&, fnd::Arguments& args)
{
    fnd::Content radicand = TESSARY_TRY(args.expect<fnd::Content>("radicand"));
    TESSARY_TRY(args.finish());
    return fnd::Value(content_root(std::nullopt, std::move(radicand)).spanned(args.span()));
}

constexpr std::string_view size_docs = "The size of the brackets, relative to the height of the wrapped content.";

// Writes the two-entry list once for the five delimited functions; only the array name and the
// text for body vary. The macro is undefined again right after its last use.
#define TESSARY_DELIMITED_PARAMS(NAME, DOCS)                                                                     \
    const fnd::ParamSpec NAME[] = {                                                                               \
        {"size", size_docs, &fnd::describe_of<layout::Rel>, nullptr, false, true},                               \
        {"body", DOCS, &fnd::describe_of<fnd::Content>, nullptr, true, false, false, true},                      \
    };
TESSARY_DELIMITED_PARAMS(floor_params, "The expression to floor.")
TESSARY_DELIMITED_PARAMS(ceil_params, "The expression to ceil.")
TESSARY_DELIMITED_PARAMS(round_params, "The expression to round.")
TESSARY_DELIMITED_PARAMS(abs_params, "The expression to take the absolute value of.")
TESSARY_DELIMITED_PARAMS(norm_params, "The expression to take the norm of.")
#undef TESSARY_DELIMITED_PARAMS

const fnd::ParamSpec sqrt_params[] = {
    {"radicand", "The expression to take the square root of.", &fnd::describe_of<fnd::Content>, nullptr, true, false,
     false, true},
};

} // namespace

const fnd::FuncTable floor_function{"floor", "Floor", "Floors an expression.", {}, floor_params, &delimited_result,
                                    &delimited_call<floor_pair>};
const fnd::FuncTable ceil_function{"ceil", "Ceil", "Ceils an expression.", {}, ceil_params, &delimited_result,
                                   &delimited_call<ceil_pair>};
const fnd::FuncTable round_function{"round", "Round", "Rounds an expression.", {}, round_params, &delimited_result,
                                    &delimited_call<round_pair>};
const fnd::FuncTable abs_function{"abs", "Abs", "Takes the absolute value of an expression.", {}, abs_params,
                                  &delimited_result, &delimited_call<abs_pair>};
const fnd::FuncTable norm_function{"norm", "Norm", "Takes the norm of an expression.", {}, norm_params,
                                   &delimited_result, &delimited_call<norm_pair>};
const fnd::FuncTable sqrt_function{"sqrt", "Square Root", "A square root.", {}, sqrt_params, &delimited_result,
                                   &sqrt_call};

} // namespace tessary::math

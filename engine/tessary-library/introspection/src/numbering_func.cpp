// numbering_func.cpp - the `numbering` function.
#include "tessary/introspection/numbering_func.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/introspection/numbering.hpp"

namespace tessary::model {

namespace {

using foundations::Arguments;
using foundations::CastSpec;
using foundations::EngineContext;
using foundations::ParamSpec;
using foundations::Value;

// Declares the language function that applies a numbering to a list of numbers. The call reads the
// numbering, then the numbers, then refuses leftovers, and hands the rest of the work to
// numbering_apply. The parameter table and the function table below hold the documentation and the
// specs that describe the call.
diag::SourceResult<Value> numbering_call(EngineContext& engine, Arguments& args)
{
    // Taken before the numbers, so that the next call gathers only what is left. With the
    // arguments "1.a", 2, 3 the numbering is "1.a", the numbers are {2, 3} and the result is
    // "2.c".
    Numbering numbering = TESSARY_TRY(args.expect<Numbering>("numbering"));
    // Every number is cast, so that each bad one is reported at once.
    std::vector<std::uint64_t> numbers = TESSARY_TRY(args.all<std::uint64_t>());
    // Leftovers are refused before a numbering function gets to run.
    TESSARY_TRY(args.finish());
    return numbering_apply(engine, numbering, numbers);
}

// The result has no fixed type: a pattern gives a string, while a numbering function may return
// anything.
CastSpec any_spec() { return CastSpec::any_value(); }

// The rows are filled by position, so the order of the flags matters. They differ in the third
// flag, set for the parameter that collects many arguments. The numbers are described as signed
// integers, the language's own type, although the call reads them as unsigned, which is what rules
// out negative ones.
constexpr ParamSpec numbering_params[] = {
    {"numbering",
     "The pattern or the function that turns the numbers into text.\n\n"
     "In a pattern, each counting symbol stands for one number, written in that symbol's system and case: "
     "`1` for digits, `a` and `A` for letters, `i` and `I` for Roman numerals, `α` and `Α` for Greek numerals, "
     "`א` for Hebrew, `一` and `壹` for Chinese, `あ`, `い`, `ア` and `イ` for kana, `ㄱ` and `가` for Korean, "
     "`١`, `۱`, `१` and `১` for other digits, `ক` for Bengali letters, and `①` and `⓵` for circled numbers. "
     "The symbol `*` counts with `*`, `†`, `‡`, `§`, `¶` and `‖`, and repeats them after the sixth item.\n\n"
     "Every other character is copied unchanged: the text before a counting symbol is that number's prefix, "
     "and the text after the last one is the suffix that ends the result.\n\n"
     "A function is called with every number as one argument, and its result is returned as it is.",
     &foundations::describe_of<Numbering>, nullptr, true, false, false, true, false},
    {"numbers",
     "The numbers, outermost level first; none may be negative. Zero stands for an element that has not "
     "appeared yet.\n\n"
     "When a pattern has fewer counting symbols than there are numbers, its last counting symbol with its "
     "prefix is used again for each further number.",
     &foundations::describe_of<std::int64_t>, nullptr, true, false, true, true, false},
};

} // namespace

// Filled by position as well; the callback for the result's spec comes just before the one that
// runs the call.
const foundations::FuncTable numbering_func{
    "numbering",
    "Numbering",
    "Shows a list of numbers the way a numbering says.\n\n"
    "A numbering is a pattern such as `{\"1.a)\"}`, whose counting symbols are replaced by the numbers, or a "
    "function that receives the numbers. Headings, figures, footnotes, pages and lists take the same numberings.",
    {},
    numbering_params,
    &any_spec,
    &numbering_call,
};

} // namespace tessary::model

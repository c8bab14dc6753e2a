// target_elem.cpp - the target element, its set entry and the `target` function.
#include "tessary/foundations/styles/target_elem.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/elements/element_fields.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/styles/style_chain.hpp"

namespace tessary::foundations {

// Exposes the export target as a style property of an element that exists only to carry it.
// target_from_styles reads that property from a chain, and the `target` function calls it with the
// styles of the current context, then turns the answer into a value for the caller. The element's
// table and field id form the key of the lookup, so whoever sets the target must use the same
// pair.
constexpr FieldTableOf<TargetElem::Fields> TargetElem::fields = field_table<TargetElem>();
constexpr std::uint8_t TargetElem::target_field = field_id<TargetElem, "target">;

namespace {

constexpr ElementTable target_make_table()
{
    ElementTable t = declared_element_table<TargetElem>(
        "target", "Target",
        "This element exists solely to host the `target` style chain field.\n"
        "It is never constructed and not visible to users.");
    return t;
}

CastSpec target_returns() { return Cast<Target>::describe(); }

diag::SourceResult<Value> target_impl(EngineContext& engine, Arguments& args)
{
    // `target` takes no arguments: they are refused before the context is consulted.
    TESSARY_TRY(args.finish());
    // A failure to get the styles from the context is reported at the span of the call's
    // arguments, and TESSARY_TRY returns it before any lookup happens.
    StyleChain styles = TESSARY_TRY(diag::result_at(context_styles(context_of(engine)), args.span()));
    return FieldTraits<Target>::to_value(target_from_styles(styles));
}

} // namespace

const ElementTable TargetElem::table = target_make_table();

// Tests for Html alone, so any other target is named "paged"; a further enumerator would need a
// case here and in target_debug_name.
std::string_view target_name(Target target) noexcept { return target == Target::Html ? "html" : "paged"; }

std::string_view target_debug_name(Target target) noexcept { return target == Target::Html ? "Html" : "Paged"; }

diag::HintedResult<Target> cast_target(Value value) { return cast_value<Target>(std::move(value)); }

Target target_from_styles(const StyleChain& styles)
{
    // Paged is the fallback when the chain sets no target, which makes paged output the default.
    return style_chain_get(styles, TargetElem::table, TargetElem::target_field, Target::Paged);
}

const FuncTable target_func{"target",
                            "Target",
                            "Returns the current export target.\n\n"
                            "Either \"paged\", for paged, fully laid-out output (the default), or \"html\" when "
                            "the document is exported to HTML.",
                            {},
                            {},
                            &target_returns,
                            &target_impl,
                            nullptr,
                            true};

} // namespace tessary::foundations

// content_display.cpp - turning display plans into elements.
#include "tessary/foundations/content/content_display.hpp"

#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/values/display.hpp"
#include "tessary/foundations/elements/element_sequence.hpp"
#include "tessary/foundations/elements/element_symbol.hpp"
#include "tessary/foundations/elements/element_text.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <atomic>

namespace tessary::foundations {

namespace {

// Turns a value into content for display. Content passes through and modules have their own
// conversion; other values follow their display plan, whose remaining forms go to a maker function
// registered at run time. content_or_func_resolve first calls a given function with the element
// and then displays the result in the same way. The maker has to be registered before a value
// needs it, or the conversion throws.
std::atomic<Content (*)(Str)> code_maker{nullptr};

} // namespace

void value_display_provide_code(Content (*make)(Str representation)) noexcept
{
    // Pairs with the acquire load in value_display_content, so a thread that sees the pointer also
    // sees what was written before it was registered.
    code_maker.store(make, std::memory_order_release);
}

Content value_display_content(Value value)
{
    if (value.is(ValueKind::Content))
        return std::move(value.as_content_mut());
    if (value.is(ValueKind::Module))
        return module_content(value.as_module());
    DisplayPlan plan = value_display(value);
    switch (plan.form) {
    case DisplayPlan::Form::Empty: return content_empty();
    case DisplayPlan::Form::Text: return content_text(Str(plan.text));
    case DisplayPlan::Form::Symbol: return content_symbol(Str(plan.text));
    case DisplayPlan::Form::Content:
    case DisplayPlan::Form::Raw: break;
    }
    if (auto make = code_maker.load(std::memory_order_acquire))
        return make(Str(plan.text));
    throw utils::InternalFault("a value shown as inline code needs the raw element");
}

diag::SourceResult<Content> content_or_func_resolve(const Value& given, EngineContext& engine, const Content& element)
{
    if (!given.is(ValueKind::Function))
        return value_display_content(given);
    const Func& func = given.as_func();
    Arguments args(func.span());
    args.push_positional(Value(element), func.span());
    // A failed call returns its error here, before anything is displayed.
    Value result = TESSARY_TRY(func_call(func, engine, std::move(args)));
    return value_display_content(std::move(result));
}

} // namespace tessary::foundations

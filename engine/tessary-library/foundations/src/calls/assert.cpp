// assert.cpp - assert, assert.eq, assert.ne and panic.
#include "tessary/foundations/calls/assert.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/values/value.hpp"

#include <utility>
#include <vector>

namespace tessary::foundations {

// Implements the assertion functions and panic in two layers. The body functions decide on plain
// values and return a failure text, or nothing when the check holds; the call functions take the
// arguments, reject leftovers and hand that text to fail_or_none, which makes it an error. The
// tables at the end tie each call function to its parameters and result, and the equality checks
// hang in the scope of assert.
std::optional<std::string> assert_body(bool condition, const std::optional<Str>& message)
{
    if (condition)
        return std::nullopt;
    if (!message)
        return std::string("assertion failed");
    return "assertion failed: " + std::string(message->view());
}

namespace {

// The failure of eq (expect_equal) or ne; the message replaces the representations.
std::optional<std::string> compare_body(const Value& left, const Value& right, const std::optional<Str>& message,
                                        bool expect_equal)
{
    // One test serves both directions. For ne on 1 and 1 the values are equal while expect_equal
    // is false, so the check fails; for eq on the same values both sides are true and it passes.
    if (ops_equal(left, right) == expect_equal)
        return std::nullopt;
    std::string head = expect_equal ? "equality assertion failed: " : "inequality assertion failed: ";
    if (message)
        return head + std::string(message->view());
    return head + "value " + value_repr(left) + (expect_equal ? " was not equal to " : " was equal to ") +
           value_repr(right);
}

} // namespace

std::optional<std::string> assert_eq_body(const Value& left, const Value& right, const std::optional<Str>& message)
{
    return compare_body(left, right, message, true);
}

std::optional<std::string> assert_ne_body(const Value& left, const Value& right, const std::optional<Str>& message)
{
    return compare_body(left, right, message, false);
}

// Joins the representations of the values: two integers 1 and 2 give "panicked with: 1, 2", and an
// empty span gives just "panicked".
std::string panic_message(std::span<const Value> values)
{
    std::string text = "panicked";
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? " with: " : ", ") + value_repr(values[i]);
    return text;
}

namespace {

// A failure text becomes one error at the call's arguments.
diag::SourceResult<Value> fail_or_none(const Arguments& args, std::optional<std::string> failure)
{
    if (failure)
        return std::unexpected(diag::error_at(args.span(), utils::SharedText(std::move(*failure))));
    return Value::none();
}

diag::SourceResult<Value> assert_call(EngineContext&, Arguments& args)
{
    bool condition = TESSARY_TRY(args.expect<bool>("condition"));
    std::optional<Str> message = TESSARY_TRY(args.named<Str>("message"));
    // Leftover arguments are reported before the condition is judged, so a misspelt name surfaces
    // even when the assertion would hold.
    TESSARY_TRY(args.finish());
    return fail_or_none(args, assert_body(condition, message));
}

// The direction is a template argument, so that each instance has the plain signature a function
// table stores while both share one body.
template <bool ExpectEqual>
diag::SourceResult<Value> compare_call(EngineContext&, Arguments& args)
{
    Value left = TESSARY_TRY(args.expect<Value>("left"));
    Value right = TESSARY_TRY(args.expect<Value>("right"));
    std::optional<Str> message = TESSARY_TRY(args.named<Str>("message"));
    TESSARY_TRY(args.finish());
    return fail_or_none(args, compare_body(left, right, message, ExpectEqual));
}

// Never returns a value: panic_message yields a text even without arguments, and fail_or_none
// turns any text into an error.
diag::SourceResult<Value> panic_call(EngineContext&, Arguments& args)
{
    // Takes the values first, so that finish sees only what is left over.
    std::vector<Value> values = TESSARY_TRY(args.all<Value>());
    TESSARY_TRY(args.finish());
    return fail_or_none(args, panic_message(values));
}

CastSpec assert_none_spec() { return CastSpec::of_kind(ValueKind::None); }
// A choice among no alternatives, matching a function that has no successful result.
CastSpec never_spec() { return CastSpec::any_of({}); }

// Describes the parameters that assert_call reads by hand; names, types and optional status must
// agree with the calls there.
const ParamSpec assert_params[] = {
    {"condition", "The condition that must be true for the assertion to pass.", &describe_of<bool>, nullptr, true,
     false, false, true},
    {"message", "The error message when the assertion fails.", &describe_of<Str>, nullptr, false, true},
};

constexpr std::string_view compare_message_docs =
    "An optional message to display on error instead of the representations\nof the compared values.";

// Shared by eq and ne, whose call functions are instances of the same template.
const ParamSpec compare_params[] = {
    {"left", "The first value to compare.", &describe_of<Value>, nullptr, true, false, false, true},
    {"right", "The second value to compare.", &describe_of<Value>, nullptr, true, false, false, true},
    {"message", compare_message_docs, &describe_of<Str>, nullptr, false, true},
};

const ParamSpec panic_params[] = {
    {"values", "The values to panic with and display to the user.", &describe_of<Value>, nullptr, true, false, true},
};

const FuncTable assert_eq_function{"eq", "Assert Equal", "Ensures that two values are equal.", {}, compare_params,
                                   &assert_none_spec, &compare_call<true>};
const FuncTable assert_ne_function{"ne", "Assert Not Equal", "Ensures that two values are not equal.", {},
                                   compare_params, &assert_none_spec, &compare_call<false>};

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. The names eq and ne come from the two tables defined above.
const Scope& assert_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        s.define_func(assert_eq_function);
        s.define_func(assert_ne_function);
        return s;
    }();
    return scope;
}

} // namespace

// The last entry supplies the nested scope, through which assert.eq and assert.ne are found.
const FuncTable assert_function{"assert", "Assert", "Ensures that a condition is fulfilled.", {}, assert_params,
                                &assert_none_spec, &assert_call, &assert_scope};
const FuncTable panic_function{"panic", "Panic", "Fails with an error.", {}, panic_params, &never_spec, &panic_call};

} // namespace tessary::foundations

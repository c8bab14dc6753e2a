// counter_type.cpp - the counter type's record: its constructor and its methods.
//
// The methods that read a counter's numbers in the document (get, display, at, final)
// run on the layout index, which introspection builds from a laid-out document; the
// methods here make counters and their changes.
#include "tessary/introspection/counter.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/introspection/counter_state_value.hpp"
#include "tessary/introspection/counter_display.hpp"
#include "tessary/introspection/counter_sequence.hpp"
#include "tessary/introspection/counter_update.hpp"
#include "tessary/introspection/introspector.hpp"
#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/context_info.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/introspection/numbering.hpp"

namespace tessary::introspection {

namespace fnd = tessary::foundations;

namespace {

// The `key` of the constructor: anything a counter can be made from.
struct CounterKeyArg {
    // Wrapped in a type of its own so that the key gets a separate Cast from the plain
    // CounterSubject the methods expect as self.
    CounterSubject subject;
};

// The `update` of counter.update.
struct CounterChangeArg {
    // Wrapped for the same reason: the Cast below belongs to this argument alone.
    CounterChange change;
};

} // namespace

} // namespace tessary::introspection

namespace tessary::foundations {

// An explicit specialization has to be declared before its first use, so this block stands ahead
// of counter_construct(), and in the namespace of the Cast template.
template <>
struct Cast<introspection::CounterKeyArg> {
    // Accepts every value up front, which leaves the real decision, and the error message, to
    // counter_subject_from_value().
    [[nodiscard]] static bool is(const Value&) noexcept { return true; }
    [[nodiscard]] static diag::HintedResult<introspection::CounterKeyArg> cast(Value v)
    {
        auto subject = TESSARY_TRY(introspection::counter_subject_from_value(std::move(v)));
        return introspection::CounterKeyArg{std::move(subject)};
    }
    [[nodiscard]] static CastSpec describe() { return introspection::counter_subject_cast_spec(); }
};

template <>
struct Cast<introspection::CounterChangeArg> {
    // As with the key, a value is judged in cast() by counter_change_from_value(), so a true here
    // does not mean that the conversion will succeed.
    [[nodiscard]] static bool is(const Value&) noexcept { return true; }
    [[nodiscard]] static diag::HintedResult<introspection::CounterChangeArg> cast(Value v)
    {
        auto change = TESSARY_TRY(introspection::counter_change_from_value(std::move(v)));
        return introspection::CounterChangeArg{std::move(change)};
    }
    // Has to be kept in step by hand with what counter_change_from_value() accepts, as the list is
    // written out here.
    [[nodiscard]] static CastSpec describe()
    {
        return cast_info_union({CastSpec::of_kind(ValueKind::Int), CastSpec::of_kind(ValueKind::Array),
                                CastSpec::of_kind(ValueKind::Function)});
    }
};

} // namespace tessary::foundations

namespace tessary::introspection {

namespace {

diag::SourceResult<fnd::Value> counter_construct(fnd::EngineContext&, fnd::Arguments& args)
{
    CounterKeyArg key = TESSARY_TRY(args.expect<CounterKeyArg>("key"));
    return counter_value(std::move(key.subject));
}

// Shared ending of get, at and final: an error passes through unchanged, and numbers become an
// array, so a counter at 3 yields an array with one item.
diag::SourceResult<fnd::Value> numbers_value(diag::SourceResult<CounterState> numbers)
{
    if (!numbers)
        return std::unexpected(std::move(numbers).error());
    return counter_state_to_value(*numbers);
}

diag::SourceResult<fnd::Value> get_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    CounterSubject self = TESSARY_TRY(args.expect<CounterSubject>("self"));
    // Leftover arguments are reported before the location is looked up, so a misspelt call fails
    // for that reason first.
    TESSARY_TRY(args.finish());
    // The location comes from the engine's context; if there is none to be had, the error is
    // returned at the call's span.
    fnd::Location here = TESSARY_TRY(here_at(engine, span));
    return numbers_value(counter_at_location(self, engine, introspector_of(engine), here));
}

diag::SourceResult<fnd::Value> display_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    CounterSubject self = TESSARY_TRY(args.expect<CounterSubject>("self"));
    auto numbering = TESSARY_TRY(args.eat<fnd::Smart<model::Numbering>>());
    std::optional<bool> both = TESSARY_TRY(args.named<bool>("both"));
    TESSARY_TRY(args.finish());
    const fnd::ContextRef context = fnd::context_of(engine);
    fnd::Location here = TESSARY_TRY(here_at(engine, span));
    // Stays empty both when no numbering was passed and when it is auto, so counter_display() sees
    // a single case for no choice made.
    std::optional<RefNumbering> chosen;
    if (numbering && !numbering->is_auto())
        chosen = numbering->custom();
    // The context's styles are read here, after here_at() has succeeded. A missing both counts as
    // false.
    return counter_display(self, engine, introspector_of(engine), here, chosen, both.value_or(false),
                           context.info().styles);
}

diag::SourceResult<fnd::Value> at_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    CounterSubject self = TESSARY_TRY(args.expect<CounterSubject>("self"));
    fnd::LocatableSelector selector = TESSARY_TRY(args.expect<fnd::LocatableSelector>("selector"));
    TESSARY_TRY(args.finish());
    // One handle serves both to find the place and to read the counter there, so the two steps ask
    // the same index.
    const LayoutIndexHandle index = introspector_of(engine);
    // Reduces the selector to a single location; a failure to do so ends the call with an error at
    // its span.
    fnd::Location at = TESSARY_TRY(locate_at(engine, index, selector.selector, span));
    return numbers_value(counter_at_location(self, engine, index, at));
}

// Asks for no current location, unlike get: the end of the document is the same from everywhere.
// The context is still passed on, because counter_final_value() checks it.
diag::SourceResult<fnd::Value> final_impl(fnd::EngineContext& engine, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    CounterSubject self = TESSARY_TRY(args.expect<CounterSubject>("self"));
    TESSARY_TRY(args.finish());
    return numbers_value(counter_final_value(self, engine, introspector_of(engine), fnd::context_of(engine), span));
}

// Changes no number by itself. It returns an update element carrying the step, which takes effect
// when compute() or page_counter_visit() comes across it in the document.
diag::SourceResult<fnd::Value> step_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    CounterSubject self = TESSARY_TRY(args.expect<CounterSubject>("self"));
    auto level = TESSARY_TRY(args.named<fnd::Spanned<fnd::PositiveCount>>("level"));
    // Refused while the argument's own span is at hand, so the message points at the level and not
    // at the whole call.
    if (level && level->value.value > CounterState::max_level)
        return std::unexpected(diag::error_at(level->span, "number too large"));
    // The fallback of 1 repeats the default declared in step_params; change both together.
    std::size_t n = level ? static_cast<std::size_t>(level->value.value) : 1;
    return fnd::Value(counter_update_new(std::move(self), CounterChange::step(n), span));
}

// Like step, this only wraps the change in an element. A function passed as update is therefore
// not called here but when the change is applied to the counter's numbers.
diag::SourceResult<fnd::Value> update_impl(fnd::EngineContext&, fnd::Arguments& args)
{
    syntax::Span span = args.span();
    CounterSubject self = TESSARY_TRY(args.expect<CounterSubject>("self"));
    CounterChangeArg update = TESSARY_TRY(args.expect<CounterChangeArg>("update"));
    return fnd::Value(counter_update_new(std::move(self), std::move(update.change), span));
}

// The parameter tables below are constexpr and hold pointers to small functions like these, so
// type descriptions and default values are built when asked for and not as part of the table.
fnd::CastSpec counter_spec() { return fnd::CastSpec::of_type(counter_type()); }
fnd::CastSpec content_spec() { return fnd::CastSpec::of_kind(fnd::ValueKind::Content); }
fnd::Value one() { return fnd::Value(1); }
fnd::Value auto_value() { return fnd::Value::auto_(); }
fnd::Value false_value() { return fnd::Value(false); }
// Names both an integer and an array as the result of get, at and final, though numbers_value()
// itself produces arrays.
fnd::CastSpec numbers_spec()
{
    return fnd::cast_info_union({fnd::CastSpec::of_kind(fnd::ValueKind::Int), fnd::CastSpec::of_kind(fnd::ValueKind::Array)});
}
fnd::CastSpec counter_any_spec() { return fnd::CastSpec::any_value(); }

// Shared by get and final, which take nothing but the counter. The null pointer in place of a
// default function means that self has no default.
constexpr fnd::ParamSpec self_only[] = {{"self", "", &counter_spec, nullptr, true, false, false, true, false}};

// The defaults auto and false describe what display_impl() does when the arguments are missing; it
// does not read them from here, so the two have to agree.
constexpr fnd::ParamSpec display_params[] = {
    {"self", "", &counter_spec, nullptr, true, false, false, true, false},
    {"numbering",
     "A numbering pattern or a function that receives the numbers. Without one, the numbering of the counted "
     "element is used, or else `{\"1.1\"}`.",
     &fnd::describe_of<fnd::Smart<model::Numbering>>, &auto_value, true, false, false, false, false},
    {"both", "Whether to show the current and the final value together.", &fnd::describe_of<bool>, &false_value,
     false, true, false, false, false}};

// Neither entry has a default, matching the two expect() calls in at_impl().
constexpr fnd::ParamSpec at_params[] = {
    {"self", "", &counter_spec, nullptr, true, false, false, true, false},
    {"selector", "The place at which the counter's value should be retrieved.",
     &fnd::describe_of<fnd::LocatableSelector>, nullptr, true, false, false, true, false}};

constexpr fnd::ParamSpec counter_construct_params[] = {
    {"key",
     "The key that identifies this counter globally.\n\n- If it is a string, creates a custom counter that is only "
     "affected by manual updates.\n- If it is the `page` function, counts through pages.\n- If it is a selector, "
     "counts through elements that match the selector.",
     &fnd::describe_of<CounterKeyArg>, nullptr, true, false, false, true, false}};

// Names and order mirror what step_impl() reads: self by position, level by name.
constexpr fnd::ParamSpec step_params[] = {
    {"self", "", &counter_spec, nullptr, true, false, false, true, false},
    {"level", "The depth at which to step the counter. Defaults to `{1}`.", &fnd::describe_of<std::int64_t>, &one,
     false, true, false, false, false}};

// The update is described through CounterChangeArg, so the accepted types come from the Cast
// specialization above.
constexpr fnd::ParamSpec update_params[] = {
    {"self", "", &counter_spec, nullptr, true, false, false, true, false},
    {"update",
     "If given an integer or array of integers, sets the counter to that value. If given a function, that function "
     "receives the previous counter value (with each number as a separate argument) and has to return the new "
     "value (integer or array).",
     &fnd::describe_of<CounterChangeArg>, nullptr, true, false, false, true, false}};

const fnd::FuncTable get_fn{"get", "Get", "Retrieves the value of the counter at the current location.", {},
                            self_only, &numbers_spec, &get_impl, nullptr, true};
const fnd::FuncTable display_fn{"display", "Display",
                                "Displays the current value of the counter with a numbering and returns the result.",
                                {}, display_params, &counter_any_spec, &display_impl, nullptr, true};
const fnd::FuncTable at_fn{"at", "At", "Retrieves the value of the counter at the given selector's unique match.", {},
                           at_params, &numbers_spec, &at_impl, nullptr, true};
const fnd::FuncTable final_fn{"final", "Final", "Retrieves the value of the counter at the end of the document.", {},
                              self_only, &numbers_spec, &final_impl, nullptr, true};
// The result is declared as content because the returned element has to be placed in the document
// for the step to count.
const fnd::FuncTable step_fn{"step", "Step", "Increases the value of the counter by one.", {}, step_params,
                             &content_spec, &step_impl};
const fnd::FuncTable update_fn{"update", "Update", "Updates the value of the counter.", {}, update_params,
                               &content_spec, &update_impl};

const fnd::Scope& counter_scope()
{
    // Built on the first call and shared afterwards; the language makes this initialization safe
    // across threads. A new method needs its own define_func line here to become part of the
    // scope.
    static const fnd::Scope scope = [] {
        fnd::Scope s = fnd::Scope::flagged();
        s.define_func(get_fn);
        s.define_func(display_fn);
        s.define_func(at_fn);
        s.define_func(final_fn);
        s.define_func(step_fn);
        s.define_func(update_fn);
        return s;
    }();
    return scope;
}

} // namespace

// Refers to the type through counter_spec, whose counter_type() table points back to this
// constructor. The circle is harmless because both sides store addresses and call nothing while
// being set up.
const fnd::FuncTable counter_constructor{"counter", "Construct", "Create a new counter identified by a key.", {},
                                         counter_construct_params, &counter_spec, &counter_construct};

// Each call returns the same static table, so its address stays valid for the whole run.
const fnd::TypeTable& counter_type() noexcept
{
    static const fnd::TypeTable table{
        "counter", "counter", "Counter",
        "Counts through pages, elements, and more.\n\nA counter is identified by its key: a string for a counter "
        "of your own, the `page` function for pages, or a selector for the elements it matches.",
        &counter_constructor, &counter_scope};
    return table;
}

} // namespace tessary::introspection

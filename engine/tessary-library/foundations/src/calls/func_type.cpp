// func_type.cpp - the methods of functions (with, where) and of arguments (at, pos, named).
#include "tessary/foundations/calls/func_type.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/selectors/selector_value.hpp"
#include "tessary/utils/internal_fault.hpp"

namespace tessary::foundations {

namespace {

// Implements the native bodies behind the methods of functions and arguments, and the tables and
// scopes that publish them. Each method body first takes its receiver from the list as "self",
// then reads what else it needs. After a body returns, the call path runs args.finish(), so
// whatever a body leaves in the list becomes an error there. The scopes are built from the tables
// on first use and then shared.
diag::SourceResult<Value> with(EngineContext&, Arguments& args)
{
    // This has to be a statement of its own: inside the call below, the order of expect and take
    // would be unspecified, and the receiver could end up among the stored arguments. For
    // f.with(1, a: 2) the new layer wraps f and holds 1 and a: 2.
    Func self = TESSARY_TRY(args.expect<Func>("self"));
    return Value(Func::applied(std::move(self), args.take()));
}

diag::SourceResult<Value> where(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Func self = TESSARY_TRY(args.expect<Func>("self"));
    // The named arguments are the field filters; positional ones stay for the leftover check.
    Selector selector = TESSARY_TRY(diag::result_at(function_where_body(self, args), span));
    return selector_value(std::move(selector));
}

// Taking the whole list, named items included, is what lets any mix of arguments pass the leftover
// check.
diag::SourceResult<Value> construct_arguments(EngineContext&, Arguments& args) { return Value(args.take()); }

diag::SourceResult<Value> pos(EngineContext&, Arguments& args)
{
    Arguments self = TESSARY_TRY(args.expect<Arguments>("self"));
    // An extra argument is refused before the result is built.
    TESSARY_TRY(args.finish());
    Array out;
    // Positional items keep their order: from (1, a: 2, 3) the array is (1, 3).
    for (const Arg& arg : self.items())
        if (!arg.name)
            out.push(arg.value);
    return Value(std::move(out));
}

diag::SourceResult<Value> named(EngineContext&, Arguments& args)
{
    Arguments self = TESSARY_TRY(args.expect<Arguments>("self"));
    TESSARY_TRY(args.finish());
    Dictionary out;
    // Items go in from first to last, so a repeated name is inserted again with its later value.
    for (const Arg& arg : self.items())
        if (arg.name)
            out.insert(*arg.name, arg.value);
    return Value(std::move(out));
}

// Finds the item for a name or a positional index, or gives nullptr. The pointer leads into the
// item list of self, so it must not outlive that list.
const Arg* lookup(const Arguments& self, const AtKey& key)
{
    auto items = self.items().as_span();
    if (!key.index) {
        // Searching from the back makes the last of several items with the same name win.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->name && *it->name == key.name)
                return &*it;
        return nullptr;
    }
    std::int64_t k = *key.index;
    // Named items are skipped without being counted. In (10, a: 1, 20) index 1 passes 10 with k
    // falling to 0, skips a, and stops at 20.
    if (k >= 0) {
        for (const Arg& arg : items) {
            if (arg.name)
                continue;
            if (k-- == 0)
                return &arg;
        }
        return nullptr;
    }
    // Negative indices count from the back, with -1 as the last positional item. In (10, a: 1, 20)
    // index -2 becomes -1 at 20 and 0 at 10, which is the hit; -3 runs out of items. Counting up
    // towards zero avoids negating k, which would overflow for the smallest integer.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->name)
            continue;
        if (++k == 0)
            return &*it;
    }
    return nullptr;
}

diag::SourceResult<Value> func_at(EngineContext&, Arguments& args)
{
    syntax::Span span = args.span();
    Arguments self = TESSARY_TRY(args.expect<Arguments>("self"));
    AtKey key = TESSARY_TRY(args.expect<AtKey>("key"));
    // The default must be taken out before finish, which would otherwise report it as an
    // unexpected argument.
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    TESSARY_TRY(args.finish());
    // A hit wins even when a default was given. The value is copied out, because the item belongs
    // to the local self.
    if (const Arg* hit = lookup(self, key))
        return hit->value;
    if (fallback)
        return std::move(*fallback);
    // An index is shown as plain digits and a name in its repr form, so the message tells 1 from
    // "1".
    std::string shown = key.index ? std::to_string(*key.index) : repr_str(key.name.view());
    return std::unexpected(diag::error_at(
        span, Str("arguments do not contain key " + shown + " and no default value was specified")));
}

// The tables below store pointers to these functions, so a spec is made when it is asked for and
// the parameter arrays can stay constexpr.
CastSpec func_spec() { return describe_of<Func>(); }
CastSpec args_spec() { return describe_of<Arguments>(); }
CastSpec any_spec() { return describe_of<Value>(); }
CastSpec array_spec() { return describe_of<Array>(); }
CastSpec dict_spec() { return describe_of<Dictionary>(); }
CastSpec selector_spec() { return CastSpec::of_type(selector_type()); }

// The bodies read their arguments themselves, so a changed parameter needs the same change here
// and in the body.
constexpr ParamSpec with_params[] = {
    {"self", "", &func_spec, nullptr, true, false, false, true, false},
    {"arguments", "The arguments to apply to the function.", &any_spec, nullptr, true, false, true, true, false}};
constexpr ParamSpec where_params[] = {
    {"self", "", &func_spec, nullptr, true, false, false, true, false},
    {"fields", "The fields to filter for.", &any_spec, nullptr, true, false, true, true, false}};
constexpr ParamSpec func_construct_params[] = {
    {"arguments", "The arguments to construct.", &any_spec, nullptr, true, false, true, true, false}};
constexpr ParamSpec func_self_only[] = {{"self", "", &args_spec, nullptr, true, false, false, true, false}};
constexpr ParamSpec func_at_params[] = {
    {"self", "", &args_spec, nullptr, true, false, false, true, false},
    {"key", "The index or name of the argument to get.", &describe_of<AtKey>, nullptr, true, false, false, true, false},
    {"default", "A default value to return if the key is invalid.", &any_spec, nullptr, false, true, false, false,
     false}};

// A native Func keeps the address of its table and compares by it. These tables therefore need
// static storage and must not be copied to make a second version of the same function.
const FuncTable with_fn{"with", "With", "Returns a new function that has the given arguments pre-applied.", {},
                        with_params, &func_spec, &with};
const FuncTable where_fn{"where", "Where", "Returns a selector that filters for elements belonging to this function "
                         "whose fields have the values of the given arguments.",
                         {}, where_params, &selector_spec, &where};
const FuncTable pos_fn{"pos", "Positional", "Returns the captured positional arguments as an array.", {}, func_self_only,
                       &array_spec, &pos};
const FuncTable named_fn{"named", "Named", "Returns the captured named arguments as a dictionary.", {}, func_self_only,
                         &dict_spec, &named};
const FuncTable func_at_fn{"at", "At", "Returns the positional argument at the specified index, or the named\n"
                      "argument with the specified name.\n\n"
                      "If the key is an [integer]($int), this is equivalent to first calling\n"
                      "[`pos`]($arguments.pos) and then [`array.at`]. If it is a [string]($str),\n"
                      "this is equivalent to first calling [`named`]($arguments.named) and then\n"
                      "[`dictionary.at`].",
                      {}, func_at_params, &any_spec, &func_at};

} // namespace

const FuncTable arguments_constructor{"arguments", "Construct",
                                      "Construct spreadable arguments in place.\n\n"
                                      "This function behaves like `{let args(..sink) = sink}`.\n\n"
                                      "```example\n"
                                      "#let args = arguments(stroke: red, inset: 1em, [Body])\n"
                                      "#box(..args)\n"
                                      "```",
                                      {},
                                      func_construct_params, &args_spec, &construct_arguments};

const Scope& function_scope()
{
    // The local static is initialised once, even when several threads arrive together, and the
    // returned reference stays valid until the program shuts down.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        s.define_func(with_fn);
        s.define_func(where_fn);
        return s;
    }();
    return scope;
}

const Scope& arguments_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        // The scope keeps this order, and its hash depends on it, so reordering the list changes
        // the hash.
        for (const FuncTable* f : {&func_at_fn, &pos_fn, &named_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations

// dict_type.cpp - the dictionary type: constructor and methods.
//
// `insert` and `remove` take `self` by value: called as plain function values they change
// their own copy. The evaluator changes a variable through dict_insert and dict_remove.
#include "tessary/foundations/values/dict_type.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/dict_ops.hpp"
#include "tessary/foundations/calls/scope.hpp"

namespace tessary::foundations {

// Offers dictionaries to scripts through a constructor that accepts a module and a scope of
// methods. A method wrapper takes `self` out of the arguments, then its other parameters, and
// leaves the work to the dictionary operations. The two changing methods share their parameter
// reading with dict_call_on_place, which works directly on the dictionary it is given instead of
// on a `self` argument. The parameter tables describe the same names that the functions read, so
// the two must be changed together.
bool Cast<ModuleToDict>::is(const Value& v) noexcept { return v.is(ValueKind::Module); }

diag::HintedResult<ModuleToDict> Cast<ModuleToDict>::cast(Value v)
{
    // The kind is tested again here, so a direct call with another value gets an error built from
    // describe() and never reaches as_module.
    if (!v.is(ValueKind::Module))
        return std::unexpected(cast_info_error(describe(), v));
    const Scope& scope = v.as_module().scope();
    Dictionary out;
    // Entries follow the order of the scope. Each value is copied out of the const scope, so
    // adding or removing dictionary keys later leaves the module's bindings alone.
    for (std::size_t i = 0; i < scope.size(); ++i)
        dict_insert(out, scope.name_at(i), scope.binding_at(i).value);
    return ModuleToDict{std::move(out)};
}

namespace {

diag::SourceResult<Value> dict_construct(EngineContext&, Arguments& args)
{
    // The conversion from module to dictionary happens inside expect, through the cast above; what
    // remains is to unwrap the result.
    ModuleToDict v = TESSARY_TRY(args.expect<ModuleToDict>("value"));
    return Value(std::move(v.value));
}

diag::SourceResult<Value> dict_len(EngineContext&, Arguments& args)
{
    Dictionary self = TESSARY_TRY(args.expect<Dictionary>("self"));
    return Value(static_cast<std::int64_t>(self.size()));
}

diag::SourceResult<Value> dict_at(EngineContext&, Arguments& args)
{
    // A missing key is reported at the span of the arguments as a whole, not at the key.
    syntax::Span span = args.span();
    Dictionary self = TESSARY_TRY(args.expect<Dictionary>("self"));
    Str key = TESSARY_TRY(args.expect<Str>("key"));
    // `default` is read by name only. Left out, it stays empty, and a missing key then becomes an
    // error.
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    return diag::result_at(dict_at_or_default(self, key.view(), std::move(fallback)), span);
}

// The parameters after `self` of the two changing methods, read the same way for a
// method value and for a call on a place.
diag::SourceResult<Value> insert_into(Dictionary& place, Arguments& args)
{
    // Both parameters are read before the dictionary is touched, so a missing or mistyped argument
    // leaves `place` as it was.
    Str key = TESSARY_TRY(args.expect<Str>("key"));
    Value value = TESSARY_TRY(args.expect<Value>("value"));
    // This is the dictionary operation with three parameters, not the wrapper of the same name
    // further down, which takes an engine and arguments.
    dict_insert(place, std::move(key), std::move(value));
    return Value();
}

diag::SourceResult<Value> remove_from(Dictionary& place, Arguments& args)
{
    syntax::Span span = args.span();
    Str key = TESSARY_TRY(args.expect<Str>("key"));
    // The default must be read before the removal, since dict_remove decides between the removed
    // value, the default and an error in one step.
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    return diag::result_at(dict_remove(place, key.view(), std::move(fallback)), span);
}

diag::SourceResult<Value> dict_insert(EngineContext&, Arguments& args)
{
    Dictionary self = TESSARY_TRY(args.expect<Dictionary>("self"));
    return insert_into(self, args);
}

diag::SourceResult<Value> dict_remove(EngineContext&, Arguments& args)
{
    // The shortened copy is dropped on return; what the caller gets is the removed value or the
    // default.
    Dictionary self = TESSARY_TRY(args.expect<Dictionary>("self"));
    return remove_from(self, args);
}

// One array item per entry, with storage reserved for all of them.
template <typename Item>
diag::SourceResult<Value> dict_collect(Arguments& args, Item item)
{
    Dictionary self = TESSARY_TRY(args.expect<Dictionary>("self"));
    Array out;
    if (!self.empty())  // an empty result stays the shared empty array
        out.vec_mut().reserve(self.size());
    // Walking by index keeps insertion order, so the results of `keys`, `values` and `pairs` line
    // up position by position. For `(a: 1, b: 2)` they are `("a", "b")`, `(1, 2)` and `(("a", 1),
    // ("b", 2))`.
    for (std::size_t i = 0; i < self.size(); ++i)
        out.push(item(self.key_at(i), self.value_at(i)));
    return Value(std::move(out));
}

diag::SourceResult<Value> keys(EngineContext&, Arguments& args)
{
    return dict_collect(args, [](const Str& key, const Value&) { return Value(key); });
}

diag::SourceResult<Value> values(EngineContext&, Arguments& args)
{
    return dict_collect(args, [](const Str&, const Value& value) { return value; });
}

diag::SourceResult<Value> pairs(EngineContext&, Arguments& args)
{
    return dict_collect(args, [](const Str& key, const Value& value) {
        Array pair;
        pair.vec_mut().reserve(2);
        pair.push(Value(key));
        pair.push(value);
        return Value(std::move(pair));
    });
}

// The tables below store the addresses of these functions instead of finished CastSpecs, so the
// ParamSpec arrays can be constexpr and a description is built only when it is asked for.
CastSpec dict_type_spec() { return describe_of<Dictionary>(); }
CastSpec dict_int_spec() { return describe_of<std::int64_t>(); }
CastSpec dict_str_spec() { return describe_of<Str>(); }
CastSpec dict_array_spec() { return describe_of<Array>(); }
CastSpec none_spec() { return CastSpec::of_kind(ValueKind::None); }

// Shared as the first entry of the method tables; it has to be constexpr because it is copied into
// constexpr arrays.
constexpr ParamSpec dict_self_param{"self", "", &dict_type_spec, nullptr, true, false, false, true, false};
constexpr ParamSpec dict_self_only[] = {dict_self_param};
constexpr ParamSpec dict_construct_params[] = {{"value", "The value that should be converted to a dictionary.",
                                           &describe_of<ModuleToDict>, nullptr, true, false, false, true, false}};
// The flags of `default` differ from those of `key` because at() reads it by name and can do
// without it.
constexpr ParamSpec dict_at_params[] = {
    dict_self_param,
    {"key", "The key at which to retrieve the item.", &dict_str_spec, nullptr, true, false, false, true, false},
    {"default", "A default value to return if the key is not part of the dictionary.", &describe_of<Value>, nullptr,
     false, true, false, false, false}};
constexpr ParamSpec dict_insert_params[] = {
    dict_self_param,
    {"key", "The key of the pair that should be inserted.", &dict_str_spec, nullptr, true, false, false, true, false},
    {"value", "The value of the pair that should be inserted.", &describe_of<Value>, nullptr, true, false, false, true,
     false}};
constexpr ParamSpec dict_remove_params[] = {
    dict_self_param,
    {"key", "The key of the pair to remove.", &dict_str_spec, nullptr, true, false, false, true, false},
    {"default", "A default value to return if the key does not exist.", &describe_of<Value>, nullptr, false, true,
     false, false, false}};

const FuncTable dict_len_fn{"len", "Length", "The number of pairs in the dictionary.", {}, dict_self_only, &dict_int_spec, &dict_len};
// Inside this unnamed namespace `&dict_at` means the wrapper above; it hides the lookup function
// of the same name in the enclosing namespace.
const FuncTable dict_at_fn{"at", "At", "Returns the value associated with the specified key in the dictionary. May be "
                      "used on the left-hand side of an assignment if the key is already present in the dictionary. "
                      "Returns the default value if the key is not part of the dictionary or fails with an error if "
                      "no default value was specified.",
                      {}, dict_at_params, &describe_of<Value>, &dict_at};
const FuncTable insert_fn{"insert", "Insert", "Inserts a new pair into the dictionary. If the dictionary already "
                          "contains this key, the value is updated.",
                          {}, dict_insert_params, &none_spec, &dict_insert};
const FuncTable remove_fn{"remove", "Remove", "Removes a pair from the dictionary by key and return the value.", {},
                          dict_remove_params, &describe_of<Value>, &dict_remove};
const FuncTable keys_fn{"keys", "Keys", "Returns the keys of the dictionary as an array in insertion order.", {},
                        dict_self_only, &dict_array_spec, &keys};
const FuncTable values_fn{"values", "Values", "Returns the values of the dictionary as an array in insertion order.",
                          {}, dict_self_only, &dict_array_spec, &values};
const FuncTable pairs_fn{"pairs", "Pairs", "Returns the keys and values of the dictionary as an array of pairs. "
                         "Each pair is represented as an array of length two.",
                         {}, dict_self_only, &dict_array_spec, &pairs};

} // namespace

// Runs a changing method directly on `place`, so the change outlives the call. An empty optional
// means that the method is not one of the two handled here; the arguments are then still unread,
// and the caller can try another way. Otherwise the optional holds the method's value or its
// error. The arguments must not contain `self`.
std::optional<diag::SourceResult<Value>> dict_call_on_place(Dictionary& place, std::string_view method,
                                                             Arguments& args)
{
    diag::SourceResult<Value> result;
    if (method == "insert")
        result = insert_into(place, args);
    else if (method == "remove")
        result = remove_from(place, args);
    else
        return std::nullopt;
    // The method's own error is returned first, ahead of any complaint about leftover arguments.
    if (!result)
        return result;
    // Must come after the method has taken its parameters; run earlier, it would count the key and
    // value as leftovers.
    if (auto leftover = args.finish(); !leftover)
        return std::unexpected(std::move(leftover).error());
    return result;
}

const FuncTable dict_constructor{"dictionary", "Construct", "Converts a value into a dictionary.", {},
                                 dict_construct_params, &dict_type_spec, &dict_construct};

// The scope is built on the first call and then kept for the rest of the program, so callers may
// hold on to the reference. C++ guarantees that a local static is initialized once, even with
// several threads.
const Scope& dict_scope()
{
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        // A method can be found by scripts only if its table is listed here; defining the table
        // alone is not enough.
        for (const FuncTable* f : {&dict_len_fn, &dict_at_fn, &insert_fn, &remove_fn, &keys_fn, &values_fn, &pairs_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations

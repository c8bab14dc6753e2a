// array_type.cpp - the array type: its conversion, its constructor and its scope.
#include "tessary/foundations/values/array_type.hpp"

#include "values/array_methods.hpp"

#include "tessary/foundations/values/limits.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/foundations/calls/small_routines.hpp"

namespace tessary::foundations {

// Connects arrays to the value system: which values convert to an array, how slices and
// concatenations are built, and which methods scripts can call. The constructor reads its argument
// as ToArray, so the cast does the conversion. The kinds accepted here are listed separately from
// array_from_value, which cast uses, so the two must be kept in agreement.
bool Cast<ToArray>::is(const Value& v) noexcept
{
    return v.is(ValueKind::Array) || v.is(ValueKind::Bytes) || v.is(ValueKind::Version);
}

diag::HintedResult<ToArray> Cast<ToArray>::cast(Value v)
{
    return ToArray{TESSARY_TRY(array_from_value(std::move(v)))};
}

CastSpec Cast<ToArray>::describe() { return array_from_value_describe(); }

Array array_from_slice(std::span<const Value> values)
{
    // The span is const, so the items are copied and the caller's stay valid.
    return Array(utils::EcoVec<Value>(std::vector<Value>(values.begin(), values.end())));
}

// Both arrays are taken by value; a caller that still needs one passes a copy.
Array array_concat(Array a, Array b)
{
    a.vec_mut().append(std::move(b.vec_mut()));
    return a;
}

namespace {

diag::SourceResult<Value> array_construct(EngineContext&, Arguments& args)
{
    ToArray v = TESSARY_TRY(args.expect<ToArray>("value"));
    TESSARY_TRY(args.finish());
    return Value(std::move(v.value));
}

constexpr ParamSpec array_construct_params[] = {
    array_methods::positional("value", "The value that should be converted to an array.", &describe_of<ToArray>)};

} // namespace

const FuncTable array_constructor{"array", "Construct", "Converts a value to an array.", {}, array_construct_params,
                                  &array_methods::array_spec, &array_construct};

const Scope& array_scope()
{
    using namespace array_methods;
    // Built on the first call and then shared; initialising a local static is thread-safe.
    static const Scope scope = [] {
        Scope s = Scope::flagged();
        // A method is put in the array scope only by being listed here, so a new function table
        // needs an entry too.
        for (const FuncTable* f :
             {&len_fn, &first_fn, &last_fn, &at_fn, &push_fn, &pop_fn, &insert_fn, &remove_fn, &slice_fn,
              &contains_fn, &find_fn, &position_fn, &array_range_fn, &filter_fn, &map_fn, &enumerate_fn, &zip_fn,
              &fold_fn, &sum_fn, &product_fn, &any_fn, &all_fn, &flatten_fn, &rev_fn, &split_fn, &join_fn,
              &intersperse_fn, &chunks_fn, &windows_fn, &sorted_fn, &dedup_fn, &to_dict_fn, &reduce_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::foundations

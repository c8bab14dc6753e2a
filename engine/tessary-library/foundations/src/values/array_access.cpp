// array_access.cpp - the array methods that read, search and change an array, and the
// conversions range, enumerate, rev, flatten and to-dict.
//
// Every wrapper reads `self`, then its parameters in declared order, rejects leftovers and
// only then runs the operation, whose message errors are reported at the call's span.
// push, pop, insert and remove change their own copy of `self`; the evaluator calls the
// in-place operations of array_place.hpp on a stored array instead.
#include "values/array_methods.hpp"

#include "tessary/foundations/values/array_place.hpp"
#include "tessary/foundations/values/array_type.hpp"
#include "tessary/foundations/values/limits.hpp"
#include "tessary/foundations/values/nested_arrays.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace tessary::foundations {

namespace {

// Implements array access, search, mutation and conversion in two layers. The array_* operations
// work on plain values and return a bare message on failure; the wrappers in array_methods unpack
// the script arguments, run an operation and let at_call() attach the call's span to its message.
// Where two methods differ only in their last step they share a body, as first and last do with
// end_item(), and find and position with search(). The records at the end join a script name, a
// parameter list and a result description to each wrapper.
diag::StrResult<Array> array_access_too_large() { return std::unexpected(Str("number too large")); }

// The integer of a `step`: anything but zero.
struct NonZeroInt {
    std::int64_t value;
};

} // namespace

template <>
struct Cast<NonZeroInt> {
    // Tests the kind alone, so a zero passes here and is refused in cast(), with a message about
    // the number instead of its type.
    [[nodiscard]] static bool is(const Value& v) noexcept { return v.is(ValueKind::Int); }
    [[nodiscard]] static diag::HintedResult<NonZeroInt> cast(Value v)
    {
        if (v.as_int() == 0)
            return std::unexpected(diag::HintedString("number must not be zero"));
        return NonZeroInt{v.as_int()};
    }
    [[nodiscard]] static CastSpec describe() { return CastSpec::of_kind(ValueKind::Int); }
};

// `step` must not be zero, because the count is found by dividing by it; the script wrapper
// ensures this by reading the argument as a NonZeroInt.
diag::StrResult<Array> array_range(std::int64_t start, std::int64_t end, std::int64_t step)
{
    // The count comes first, in 128 bits, so that neither the size nor the last step can
    // overflow, and a huge range fails before anything is allocated.
    __int128 distance = static_cast<__int128>(end) - start;
    // A step that points away from `end` gives an empty array, not an error: from 5 to 2 with step
    // 1 has a negative distance and a positive step.
    if (distance == 0 || (distance > 0) != (step > 0))
        return Array();
    __int128 magnitude = distance < 0 ? -distance : distance;
    // Widened before the sign is flipped, since the smallest 64-bit integer has no positive
    // counterpart in 64 bits.
    __int128 stride = step < 0 ? -static_cast<__int128>(step) : step;
    // Division rounded up, which keeps `end` itself out. From 0 to 10 by 3 this is 9 / 3 + 1 = 4
    // items: 0, 3, 6, 9. From 0 to 9 it is 8 / 3 + 1 = 3 items: 0, 3, 6.
    __int128 count = (magnitude - 1) / stride + 1;
    if (count > static_cast<__int128>(max_array_len))
        return array_access_too_large();
    std::vector<Value> items;
    items.reserve(static_cast<std::size_t>(count));
    // Each item is computed from `start` instead of by repeated addition, so no step past the last
    // item is ever taken. The values lie between `start` and `end`, so narrowing them back to 64
    // bits loses nothing.
    for (__int128 i = 0; i < count; ++i)
        items.emplace_back(static_cast<std::int64_t>(start + i * step));
    return Array(utils::EcoVec<Value>(std::move(items)));
}

// `limit` caps the items of the result, counted over plain and nested items together. Exceeding it
// fails the whole call and drops what was gathered so far.
diag::StrResult<Array> array_flatten(Array array, std::uint64_t limit)
{
    std::vector<Value> outer = array_methods::take_items(std::move(array));
    std::vector<Value> out;
    // Only a first guess: nested arrays can make the result longer, and the vector then grows as
    // usual.
    out.reserve(outer.size());
    // Takes the items found inside nested arrays. Returning false refuses an item, and the failed
    // walk is turned into the size error below. These items are copied because they arrive as
    // const references.
    auto keep = [&](const Value& item) {
        if (out.size() >= limit)
            return false;
        out.push_back(item);
        return true;
    };
    for (Value& item : outer) {
        if (!item.is(ValueKind::Array)) {
            // Tested before the push, so exactly `limit` items fit: with a limit of 3, the third
            // arrives at size 2 and is kept, the fourth at size 3 and fails.
            if (out.size() >= limit)
                return array_access_too_large();
            // Moving is fine here because `outer` belongs to this function and the item is not
            // looked at again.
            out.push_back(std::move(item));
        } else if (!walk_nested_items(item.as_array().items(), [](const Array&) {}, keep)) {
            return array_access_too_large();
        }
    }
    return Array(utils::EcoVec<Value>(std::move(out)));
}

diag::StrResult<Array> array_slice(const Array& array, std::int64_t start, std::optional<std::int64_t> end,
                                   std::optional<std::int64_t> count)
{
    std::size_t array_access_len = array.size();
    // Resolved as a bound, not as an item index, so a start equal to the length is valid and gives
    // an empty slice.
    auto from = resolve_array_bound(start, array_access_len);
    if (!from)
        return std::unexpected(Str(array_out_of_bounds(start, array_access_len, false)));
    // With neither `end` nor `count` the slice runs to the end of the array. If `end` is present
    // it decides alone and `count` is not read.
    std::int64_t chosen = static_cast<std::int64_t>(array_access_len);
    if (end) {
        chosen = *end;
    } else if (count) {
        // Adds to the resolved start, not to the index as written. In an array of 5, start -2 with
        // count 2 resolves to 3 and ends at 5; adding to -2 would end at 0.
        __int128 sum = static_cast<__int128>(*from) + *count;
        // Only the upper limit needs a test: *from is never negative, so even the lowest count
        // cannot take the sum below the 64-bit range. The message is formatted here because the
        // sum no longer fits the index parameter of array_out_of_bounds().
        if (sum > std::numeric_limits<std::int64_t>::max())
            return std::unexpected(Str(fmt::format("array index out of bounds (index: {}, len: {})", sum, array_access_len)));
        chosen = static_cast<std::int64_t>(sum);
    }
    auto to = resolve_array_bound(chosen, array_access_len);
    if (!to)
        return std::unexpected(Str(array_out_of_bounds(chosen, array_access_len, false)));
    // An end before the start gives an empty slice. With start 3 and end 1, stop becomes 3 and the
    // length 0; without the maximum the unsigned subtraction would wrap to a huge length.
    std::size_t stop = std::max(*from, *to);
    auto picked = array.items().subspan(*from, stop - *from);
    std::vector<Value> items;
    items.reserve(picked.size());
    items.insert(items.end(), picked.begin(), picked.end());
    return Array(utils::EcoVec<Value>(std::move(items)));
}

// Stops at the first item that is no pair with a string key; the error then replaces the whole
// result, so no partly filled dictionary gets out. An empty array gives an empty dictionary.
diag::StrResult<Dictionary> array_to_dict(Array array)
{
    Dictionary out;
    for (Value& item : array_methods::take_items(std::move(array))) {
        if (!item.is(ValueKind::Array))
            return std::unexpected(Str("expected (str, any) pairs, found " + std::string(item.type().long_name)));
        auto pair = item.as_array().items();
        // The length has to be checked before pair[0] and pair[1] are touched, as an inner array
        // may be empty.
        if (pair.size() != 2)
            return std::unexpected(Str(fmt::format("expected pairs of length 2, found length {}", pair.size())));
        if (!pair[0].is(ValueKind::Str))
            return std::unexpected(Str("expected key of type str, found " + std::string(pair[0].type().long_name)));
        out.insert(pair[0].as_str(), pair[1]);
    }
    return out;
}

namespace array_methods {

namespace {

// Reports an operation's message at the call's span.
template <typename T>
diag::SourceResult<Value> at_call(diag::StrResult<T> result, syntax::Span span)
{
    if (!result)
        return std::unexpected(diag::error_at(span, std::move(result).error()));
    // A compile-time branch is required: for a void result there is no value to move out, and the
    // other return would not compile. Such operations give none to the script.
    if constexpr (std::is_void_v<T>)
        return Value();
    else
        return Value(std::move(*result));
}

diag::SourceResult<Value> array_access_len(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    TESSARY_TRY(args.finish());
    return Value(static_cast<std::int64_t>(self.size()));
}

// first and last: the end item, else the default, else "array is empty".
template <bool Last>
diag::SourceResult<Value> end_item(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    TESSARY_TRY(args.finish());
    // Checked after all arguments are read, so a malformed default or a stray argument fails the
    // call even when the array has items.
    if (!self.empty())
        return Last ? self.items().back() : self.items().front();
    // Tests whether a default was supplied, not what it holds: a default whose value is none is
    // returned like any other.
    if (fallback)
        return std::move(*fallback);
    return std::unexpected(diag::error_at(args.span(), Str("array is empty")));
}

diag::SourceResult<Value> array_access_at(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::int64_t index = TESSARY_TRY(args.expect<std::int64_t>("index"));
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    TESSARY_TRY(args.finish());
    return at_call(array_at(self, index, std::move(fallback)), args.span());
}

diag::SourceResult<Value> push(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Value value = TESSARY_TRY(args.expect<Value>("value"));
    TESSARY_TRY(args.finish());
    array_push(self, std::move(value));
    return Value();
}

diag::SourceResult<Value> pop(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    TESSARY_TRY(args.finish());
    return at_call(array_pop(self), args.span());
}

diag::SourceResult<Value> insert(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    // The order of these reads decides which positional argument is which, and must agree with
    // insert_params. Reading `value` first would take the index for the item.
    std::int64_t index = TESSARY_TRY(args.expect<std::int64_t>("index"));
    Value value = TESSARY_TRY(args.expect<Value>("value"));
    TESSARY_TRY(args.finish());
    return at_call(array_insert(self, index, std::move(value)), args.span());
}

diag::SourceResult<Value> remove(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::int64_t index = TESSARY_TRY(args.expect<std::int64_t>("index"));
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    TESSARY_TRY(args.finish());
    return at_call(array_remove(self, index, std::move(fallback)), args.span());
}

diag::SourceResult<Value> array_access_slice(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::int64_t start = TESSARY_TRY(args.expect<std::int64_t>("start"));
    // An explicit none for `end` counts as absent.
    std::optional<std::optional<std::int64_t>> end = TESSARY_TRY(args.eat<std::optional<std::int64_t>>());
    std::optional<std::int64_t> count = TESSARY_TRY(args.named<std::int64_t>("count"));
    TESSARY_TRY(args.finish());
    // Flattens the two layers of optional: a missing argument and an explicit none both become
    // nullopt, so array_slice() goes on to `count` or to the array's length.
    return at_call(array_slice(self, start, end ? *end : std::nullopt, count), args.span());
}

diag::SourceResult<Value> contains(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Value value = TESSARY_TRY(args.expect<Value>("value"));
    TESSARY_TRY(args.finish());
    // A linear scan with the language's own equality, ending at the first match.
    auto items = self.items();
    return Value(std::any_of(items.begin(), items.end(), [&](const Value& item) { return ops_equal(item, value); }));
}

// The position of the first item that the searcher accepts.
diag::SourceResult<std::optional<std::size_t>> search(EngineContext& engine, Arguments& args, Array& self)
{
    // Stored in the caller's variable, so the array outlives this call and find() can fetch the
    // item from the position it gets back.
    self = TESSARY_TRY(args.expect<Array>("self"));
    Func searcher = TESSARY_TRY(expect_func(args, "searcher"));
    TESSARY_TRY(args.finish());
    auto items = self.items();
    // The searcher is not run on items after the first match. If it fails, or returns something
    // other than a boolean, the search ends with that error.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (TESSARY_TRY(call_predicate(searcher, engine, items[i])))
            return std::optional<std::size_t>(i);
    return std::optional<std::size_t>();
}

diag::SourceResult<Value> find(EngineContext& engine, Arguments& args)
{
    Array self;
    auto found = TESSARY_TRY(search(engine, args, self));
    // None stands for no match, but it is also what a matching none item yields. position() tells
    // the two apart, since it returns an index for the match.
    return found ? self.items()[*found] : Value();
}

diag::SourceResult<Value> position(EngineContext& engine, Arguments& args)
{
    Array self;
    auto found = TESSARY_TRY(search(engine, args, self));
    return found ? Value(static_cast<std::int64_t>(*found)) : Value();
}

diag::SourceResult<Value> range(EngineContext&, Arguments& args)
{
    // `step` first, then one or two positional bounds; func_call rejects leftovers.
    std::optional<NonZeroInt> step = TESSARY_TRY(args.named<NonZeroInt>("step"));
    std::optional<std::int64_t> first = TESSARY_TRY(args.eat<std::int64_t>());
    // A single bound is the end of the range, so the missing argument is reported under that name.
    if (!first)
        return std::unexpected(args.missing_argument("end"));
    std::optional<std::int64_t> second = TESSARY_TRY(args.eat<std::int64_t>());
    // The meaning of the first bound depends on the second: `range(5)` runs from 0 to 5, `range(2,
    // 5)` from 2 to 5. The fallbacks, 0 here and 1 for the step below, have to match the defaults
    // shown in range_params.
    std::int64_t start = second ? *first : 0;
    std::int64_t end = second ? *second : *first;
    return at_call(array_range(start, end, step ? step->value : 1), args.span());
}

diag::SourceResult<Value> enumerate(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::int64_t start = TESSARY_TRY(args.named<std::int64_t>("start")).value_or(0);
    TESSARY_TRY(args.finish());
    std::vector<Value> items = take_items(std::move(self));
    std::vector<Value> pairs;
    pairs.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::int64_t index;
        // Only an index that is really used can fail. With the largest 64-bit integer as `start`,
        // one item is numbered normally and the second raises the error; an empty array succeeds
        // with any start.
        if (__builtin_add_overflow(start, static_cast<std::int64_t>(i), &index))
            return std::unexpected(diag::error_at(args.span(), Str("array index is too large")));
        pairs.emplace_back(Array(utils::EcoVec<Value>{Value(index), std::move(items[i])}));
    }
    return Value(Array(utils::EcoVec<Value>(std::move(pairs))));
}

diag::SourceResult<Value> rev(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    TESSARY_TRY(args.finish());
    // Gives this call its own vector, so reversing it in place cannot disturb another holder of
    // the same array.
    std::vector<Value> items = take_items(std::move(self));
    std::reverse(items.begin(), items.end());
    return Value(Array(utils::EcoVec<Value>(std::move(items))));
}

diag::SourceResult<Value> flatten(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    TESSARY_TRY(args.finish());
    // Passes no limit, so the default from the declaration of array_flatten() applies.
    return at_call(array_flatten(std::move(self)), args.span());
}

diag::SourceResult<Value> to_dict(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    TESSARY_TRY(args.finish());
    return at_call(array_to_dict(std::move(self)), args.span());
}

constexpr ParamSpec array_access_self_only[] = {self_param};
// Carries no default value of its own, in line with the wrappers, which treat a missing `default`
// as an error case and not as none.
constexpr ParamSpec default_param =
    named("default", "A default value to return if the array is empty or the index is out of bounds.", &any_spec);
constexpr ParamSpec end_item_params[] = {self_param, default_param};
constexpr ParamSpec array_access_at_params[] = {
    self_param,
    positional("index", "The index at which to retrieve the item. If negative, indexes from the back.", &int_spec),
    default_param};
constexpr ParamSpec push_params[] = {self_param, positional("value", "The value to insert at the end of the array.",
                                                            &any_spec)};
constexpr ParamSpec insert_params[] = {
    self_param,
    positional("index", "The index at which to insert the item. If negative, indexes from the back.", &int_spec),
    positional("value", "The value to insert into the array.", &any_spec)};
constexpr ParamSpec remove_params[] = {
    self_param,
    positional("index", "The index at which to remove the item. If negative, indexes from the back.", &int_spec),
    default_param};
// `end` is spelled out in full because it is positional and yet has a default, which positional()
// cannot express.
constexpr ParamSpec array_access_slice_params[] = {
    self_param,
    positional("start", "The start index (inclusive). If negative, indexes from the back.", &int_spec),
    ParamSpec{"end", "The end index (exclusive). If omitted, the whole slice until the end of the array is extracted. "
                     "If negative, indexes from the back.",
              &int_or_none_spec, &none_default, true, false, false, false, false},
    named("count", "The number of items to extract. This is equivalent to passing `start + count` as the `end` "
                   "position. Mutually exclusive with `end`.",
          &int_spec)};
constexpr ParamSpec contains_params[] = {self_param,
                                         positional("value", "The value to search for.", &any_spec)};
constexpr ParamSpec search_params[] = {
    self_param, positional("searcher", "The function to apply to each item. Must return a boolean.", &func_spec)};
// Lists `start` before `end`, in the order they are written when both are given; range() itself
// sorts out the case of one bound.
constexpr ParamSpec range_params[] = {
    ParamSpec{"start", "The start of the range (inclusive).", &int_spec, &zero_default, true, false, false, false,
              false},
    positional("end", "The end of the range (exclusive).", &int_spec),
    named("step", "The distance between the generated numbers.", &int_spec, &one_default)};
constexpr ParamSpec enumerate_params[] = {
    self_param, named("start", "The index returned for the first pair of the returned list.", &int_spec, &zero_default)};

} // namespace

// The records stand outside the unnamed namespace because array_methods.hpp declares them extern
// for the array type's scope. That earlier declaration also gives these const objects external
// linkage, which they would otherwise lack.
const FuncTable len_fn{"len", "Length", "The number of values in the array.", {}, array_access_self_only, &int_spec, &array_access_len};
// first and last differ only in the template argument of end_item(), which picks the front or the
// back item.
const FuncTable first_fn{"first", "First", "Returns the first item in the array. May be used on the left-hand side "
                         "of an assignment. Returns the default value if the array is empty or fails with an error "
                         "if no default value was specified.",
                         {}, end_item_params, &any_spec, &end_item<false>};
const FuncTable last_fn{"last", "Last", "Returns the last item in the array. May be used on the left-hand side of an "
                        "assignment. Returns the default value if the array is empty or fails with an error if no "
                        "default value was specified.",
                        {}, end_item_params, &any_spec, &end_item<true>};
const FuncTable at_fn{"at", "At", "Returns the item at the specified index in the array. May be used on the "
                      "left-hand side of an assignment. Returns the default value if the index is out of bounds or "
                      "fails with an error if no default value was specified.",
                      {}, array_access_at_params, &any_spec, &array_access_at};
const FuncTable push_fn{"push", "Push", "Adds a value to the end of the array.", {}, push_params, &none_spec, &push};
const FuncTable pop_fn{"pop", "Pop", "Removes the last item from the array and returns it. Fails with an error if "
                       "the array is empty.",
                       {}, array_access_self_only, &any_spec, &pop};
const FuncTable insert_fn{"insert", "Insert", "Inserts a value into the array at the specified index, shifting all "
                          "subsequent elements to the right. Fails with an error if the index is out of bounds.",
                          {}, insert_params, &none_spec, &insert};
const FuncTable remove_fn{"remove", "Remove", "Removes the value at the specified index from the array and returns "
                          "it.",
                          {}, remove_params, &any_spec, &remove};
const FuncTable slice_fn{"slice", "Slice", "Extracts a subslice of the array. Fails with an error if the start or "
                         "end index is out of bounds.",
                         {}, array_access_slice_params, &array_spec, &array_access_slice};
const FuncTable contains_fn{"contains", "Contains", "Whether the array contains the specified value.", {},
                            contains_params, &bool_spec, &contains};
const FuncTable find_fn{"find", "Find", "Searches for an item for which the given function returns `true` and "
                        "returns the first match or `none` if there is no match.",
                        {}, search_params, &any_or_none_spec, &find};
const FuncTable position_fn{"position", "Position", "Searches for an item for which the given function returns "
                            "`true` and returns the index of the first match or `none` if there is no match.",
                            {}, search_params, &int_or_none_spec, &position};
const FuncTable enumerate_fn{"enumerate", "Enumerate", "Returns a new array with the values alongside their indices.",
                             {}, enumerate_params, &array_spec, &enumerate};
const FuncTable rev_fn{"rev", "Reverse", "Return a new array with the same items, but in reverse order.", {},
                       array_access_self_only, &array_spec, &rev};
const FuncTable flatten_fn{"flatten", "Flatten", "Combine all nested arrays into a single flat one.", {}, array_access_self_only,
                           &array_spec, &flatten};
const FuncTable to_dict_fn{"to-dict", "To Dict", "Converts an array of pairs into a dictionary. The first value of "
                           "each pair is the key, the second the value.",
                           {}, array_access_self_only, &dict_spec, &to_dict};

} // namespace array_methods

// Defined one namespace further out than the method records and without a `self` parameter, as it
// creates an array instead of working on one. The wrapper and its parameters are still reachable
// through array_methods, even from its unnamed namespace, within this source file.
const FuncTable array_range_fn{"range", "Range", "Create an array consisting of a sequence of numbers.", {},
                               array_methods::range_params, &array_methods::array_spec, &array_methods::range};

} // namespace tessary::foundations

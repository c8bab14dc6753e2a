// array_transform.cpp - the array methods that build a new array or one value out of the
// items: map, filter, the folds, join, intersperse, zip, windows, chunks and split.
//
// None of them changes the receiver. A callback's own error ends the method at once and
// passes through unchanged.
#include "values/array_methods.hpp"

#include "tessary/foundations/casts/int_casts.hpp"
#include "tessary/foundations/values/limits.hpp"
#include "tessary/foundations/values/ops.hpp"

#include <fmt/format.h>

namespace tessary::foundations::array_methods {

namespace {

// Takes the receiver and the other parameters from the argument list in order, runs over the
// items, and returns either one value or a vector wrapped as an array. TESSARY_TRY leaves the
// method on a failure, which drops any partial result. Methods that use up the items get them as a
// vector from take_items; filter, windows, chunks and split instead read the receiver through
// items() and copy what they keep. The tables at the end tie each function to its name, parameter
// list and result type.
Value array_value(std::vector<Value> items) { return Value(Array(utils::EcoVec<Value>(std::move(items)))); }

// Shared by intersperse and windows, which test the result size before they reserve memory for it.
diag::Diagnostics array_transform_too_large(const Arguments& args) { return diag::error_at(args.span(), Str("number too large")); }

diag::SourceResult<Value> map(EngineContext& engine, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Func mapper = TESSARY_TRY(expect_func(args, "mapper"));
    // Finishing the arguments before the loop means a malformed call fails before the callback has
    // run even once.
    TESSARY_TRY(args.finish());
    std::vector<Value> items = take_items(std::move(self));
    // Each result overwrites the slot its item came from, so length and order are kept and no
    // second vector is needed.
    for (Value& item : items)
        item = TESSARY_TRY(call_function(mapper, engine, {std::move(item)}));
    return array_value(std::move(items));
}

diag::SourceResult<Value> filter(EngineContext& engine, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Func test = TESSARY_TRY(expect_func(args, "test"));
    TESSARY_TRY(args.finish());
    std::vector<Value> kept;
    // The item is passed on as a const reference and not moved, because it must still be intact
    // when the test accepts it and it is copied into the result.
    for (const Value& item : self.items())
        if (TESSARY_TRY(call_predicate(test, engine, item)))
            kept.push_back(item);
    return array_value(std::move(kept));
}

// any and all: stop at the first item whose test answers `Decisive`.
template <bool Decisive>
diag::SourceResult<Value> quantify(EngineContext& engine, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Func test = TESSARY_TRY(expect_func(args, "test"));
    TESSARY_TRY(args.finish());
    // With items (1, 2, 3) and the test x > 1, any returns true at 2 and never tests 3, while all
    // returns false at 1. Only the verdict matters afterwards, so the item can be moved into the
    // call.
    for (Value& item : take_items(std::move(self)))
        if (TESSARY_TRY(call_predicate(test, engine, std::move(item))) == Decisive)
            return Value(Decisive);
    // Also the answer for an empty array: false for any, true for all.
    return Value(!Decisive);
}

diag::SourceResult<Value> fold(EngineContext& engine, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Value acc = TESSARY_TRY(args.expect<Value>("init"));
    Func folder = TESSARY_TRY(expect_func(args, "folder"));
    TESSARY_TRY(args.finish());
    // Folds from the left with the accumulator as first argument: init 10, items (1, 2, 3) and
    // subtraction give ((10 - 1) - 2) - 3 = 4. acc is moved from during the call and is valid
    // again once the result is assigned. An empty array returns init untouched.
    for (Value& item : take_items(std::move(self)))
        acc = TESSARY_TRY(call_function(folder, engine, {std::move(acc), std::move(item)}));
    return acc;
}

diag::SourceResult<Value> reduce(EngineContext& engine, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Func reducer = TESSARY_TRY(expect_func(args, "reducer"));
    TESSARY_TRY(args.finish());
    std::vector<Value> items = take_items(std::move(self));
    // There is no init to fall back on, so an empty array gives a default Value, not an error as
    // in sum and product. The check also protects items[0] below.
    if (items.empty())
        return Value();
    // The first item seeds the accumulator, so n items take n - 1 calls, and a single item is
    // returned without calling the reducer.
    Value acc = std::move(items[0]);
    for (std::size_t i = 1; i < items.size(); ++i)
        acc = TESSARY_TRY(call_function(reducer, engine, {std::move(acc), std::move(items[i])}));
    return acc;
}

// sum and product: the operator over the items from the first, or the default of an
// empty array.
template <auto Op>
diag::SourceResult<Value> combine(EngineContext&, Arguments& args, std::string_view empty_message)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::optional<Value> fallback = TESSARY_TRY(args.named<Value>("default"));
    TESSARY_TRY(args.finish());
    std::vector<Value> items = take_items(std::move(self));
    // The default is used for an empty array only; it is not added to or multiplied with the
    // items.
    if (items.empty()) {
        if (fallback)
            return std::move(*fallback);
        return std::unexpected(diag::hinted_error_at(args.span(), Str(empty_message)));
    }
    // Starting from the first item instead of a zero or a one keeps this independent of the item
    // type. A single item is returned as it is, without Op being applied.
    Value acc = std::move(items[0]);
    // The operator knows nothing of the call site, so result_at attaches the span of the call to
    // its error.
    for (std::size_t i = 1; i < items.size(); ++i)
        acc = TESSARY_TRY(diag::result_at(Op(std::move(acc), std::move(items[i])), args.span()));
    return acc;
}

diag::SourceResult<Value> sum(EngineContext& engine, Arguments& args)
{
    return combine<&ops_add>(engine, args, "cannot calculate sum of empty array with no default");
}

diag::SourceResult<Value> product(EngineContext& engine, Arguments& args)
{
    return combine<&ops_mul>(engine, args, "cannot calculate product of empty array with no default");
}

diag::SourceResult<Value> join(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    // An explicit none for `separator` or `default` counts as absent; «last: none» is given.
    std::optional<std::optional<Value>> separator = TESSARY_TRY(args.eat<std::optional<Value>>());
    std::optional<Value> last = TESSARY_TRY(args.named<Value>("last"));
    std::optional<std::optional<Value>> fallback = TESSARY_TRY(args.named<std::optional<Value>>("default"));
    TESSARY_TRY(args.finish());
    // Must come before take_items, since self is moved from there and its emptiness could no
    // longer be asked. The inner optional is tested too, so that a default of none falls through
    // to the ordinary result.
    if (fallback && *fallback && self.empty())
        return std::move(**fallback);
    // Two layers are unwrapped: the outer tells whether the argument was passed, the inner whether
    // it was something other than none. In both absent cases the separator is a default Value.
    Value sep = separator && *separator ? **separator : Value();
    std::vector<Value> items = take_items(std::move(self));
    Value acc;
    // Before every item but the first a separator is joined on, then the item itself. Items a, b,
    // c with separator s and last t are joined as a, s, b, t, c.
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) {
            // True just before the final item. With two items the only gap is also the last one,
            // so `last` replaces the separator altogether; with one item neither is used.
            bool use_last = last && k + 1 == items.size();
            acc = TESSARY_TRY(diag::result_at(ops_join(std::move(acc), use_last ? *last : sep), args.span()));
        }
        acc = TESSARY_TRY(diag::result_at(ops_join(std::move(acc), std::move(items[k])), args.span()));
    }
    return acc;
}

diag::SourceResult<Value> intersperse(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Value separator = TESSARY_TRY(args.expect<Value>("separator"));
    TESSARY_TRY(args.finish());
    std::vector<Value> items = take_items(std::move(self));
    // Has to be handled here: for zero items the unsigned 2 * size - 1 below would wrap to a huge
    // reservation.
    if (items.empty())
        return array_value({});
    // Dividing the limit avoids an overflow in the multiplication. Any size that passes gives 2n -
    // 1 items, which stays below max_array_len.
    if (items.size() > max_array_len / 2)
        return std::unexpected(array_transform_too_large(args));
    std::vector<Value> out;
    // n items have n - 1 gaps, so 3 items become 5.
    out.reserve(2 * items.size() - 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.push_back(separator);
        out.push_back(std::move(items[i]));
    }
    return array_value(std::move(out));
}

diag::SourceResult<Value> zip(EngineContext&, Arguments& args)
{
    // The other arrays are every remaining positional argument; func_call rejects the
    // named leftovers afterwards.
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    bool exact = TESSARY_TRY(args.named<bool>("exact")).value_or(false);
    std::vector<Spanned<Array>> others = TESSARY_TRY(args.all<Spanned<Array>>());
    std::vector<Value> items = take_items(std::move(self));
    std::vector<Value> rows;
    // With nothing to zip with, each item still becomes a row, an array of one: (1, 2) gives ((1),
    // (2)).
    if (others.empty()) {
        rows.reserve(items.size());
        for (Value& item : items)
            rows.emplace_back(Array(utils::EcoVec<Value>{std::move(item)}));
        return array_value(std::move(rows));
    }
    // A single partner is the simple case: the row count is known up front and the error can speak
    // of a first and a second array.
    if (others.size() == 1) {
        const Array& other = others[0].value;
        if (exact && other.size() != items.size())
            return std::unexpected(diag::error_at(
                others[0].span, Str(fmt::format("second array has different length ({}) from first array ({})",
                                                other.size(), items.size()))));
        // Without exact the longer array is cut: lengths 3 and 2 give 2 rows.
        std::size_t n = std::min(items.size(), other.size());
        rows.reserve(n);
        // The receiver's items are ours to move, while those of the other array are reached
        // through a const reference and copied.
        for (std::size_t i = 0; i < n; ++i)
            rows.emplace_back(Array(utils::EcoVec<Value>{std::move(items[i]), other.items()[i]}));
        return array_value(std::move(rows));
    }
    // The lengths are compared before any row is built, and the mismatches are collected, so one
    // call reports every array of the wrong length, each at its own span.
    if (exact) {
        diag::Diagnostics errors;
        for (const auto& [other, span] : others)
            if (other.size() != items.size())
                diag::diagnostics_append(
                    errors, diag::error_at(span, Str(fmt::format("array has different length ({}) from first "
                                                                 "array ({})",
                                                                 other.size(), items.size()))));
        if (!errors.empty())
            return std::unexpected(std::move(errors));
    }
    // An upper bound: a shorter partner ends the loop early.
    rows.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::vector<Value> row;
        row.reserve(1 + others.size());
        row.push_back(std::move(items[i]));
        for (const auto& other : others) {
            if (i >= other.value.size())
                return array_value(std::move(rows));  // the unfinished row is dropped
            row.push_back(other.value.items()[i]);
        }
        rows.push_back(array_value(std::move(row)));
    }
    return array_value(std::move(rows));
}

diag::SourceResult<Value> windows(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::uint64_t size = TESSARY_TRY(args.expect<PositiveCount>("window-size")).value;
    TESSARY_TRY(args.finish());
    // A view into self, which therefore has to stay alive and unmodified until the windows are
    // copied out.
    auto items = self.items();
    std::vector<Value> out;
    // Fewer items than one window holds give an empty array. The test must precede the subtraction
    // below, which is unsigned and would wrap.
    if (items.size() < size)
        return array_value(std::move(out));
    // Windows overlap: n items give up to n^2 / 4 values in all.
    std::uint64_t count = items.size() - size + 1;
    // Compares count * size with the limit by division, so the product cannot overflow. With 5
    // items and size 3 there are 3 windows holding 9 values. The division needs a nonzero size,
    // which is why the argument is read as a PositiveCount.
    if (count > max_array_len / size)
        return std::unexpected(array_transform_too_large(args));
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto window = items.subspan(i, size);
        out.push_back(array_value(std::vector<Value>(window.begin(), window.end())));
    }
    return array_value(std::move(out));
}

diag::SourceResult<Value> chunks(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::uint64_t size = TESSARY_TRY(args.expect<PositiveCount>("chunk-size")).value;
    bool exact = TESSARY_TRY(args.named<bool>("exact")).value_or(false);
    TESSARY_TRY(args.finish());
    auto items = self.items();
    // Rounds up by default and down with exact, which leaves out a short remainder: 7 items in
    // chunks of 3 give 3 chunks, or 2 with exact.
    std::size_t count = exact ? items.size() / size : items.size() / size + (items.size() % size != 0);
    std::vector<Value> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The min shortens only a final partial chunk: for 7 items and size 3, the chunk at i = 2
        // starts at 6 and takes 1 item.
        auto chunk = items.subspan(i * size, std::min<std::uint64_t>(size, items.size() - i * size));
        out.push_back(array_value(std::vector<Value>(chunk.begin(), chunk.end())));
    }
    return array_value(std::move(out));
}

diag::SourceResult<Value> split(EngineContext&, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    Value at = TESSARY_TRY(args.expect<Value>("at"));
    TESSARY_TRY(args.finish());
    auto items = self.items();
    std::vector<Value> segments;
    segments.reserve(1);
    std::size_t start = 0;
    // Runs one step past the last item so that the closing segment is emitted by the same code. An
    // empty array thus yields one empty segment, not an empty result.
    for (std::size_t i = 0; i <= items.size(); ++i) {
        // The bounds test comes first, because at i == items.size() there is no item to compare.
        if (i < items.size() && !ops_equal(items[i], at))
            continue;
        segments.push_back(array_value(std::vector<Value>(items.begin() + static_cast<std::ptrdiff_t>(start),
                                                          items.begin() + static_cast<std::ptrdiff_t>(i))));
        // Skips the separator itself. Splitting (1, 0, 0, 2) at 0 gives (1), () and (2):
        // neighbouring separators leave an empty segment, as does one at either end.
        start = i + 1;
    }
    return array_value(std::move(segments));
}

CastSpec arrays_spec() { return array_spec(); }

// The names in these lists repeat the strings the functions pass when they read their arguments,
// so a renamed parameter has to change in both places.
constexpr ParamSpec map_params[] = {self_param, positional("mapper", "The function to apply to each item.",
                                                           &func_spec)};
// Shared by filter, any and all.
constexpr ParamSpec test_params[] = {
    self_param, positional("test", "The function to apply to each item. Must return a boolean.", &func_spec)};
constexpr ParamSpec fold_params[] = {
    self_param, positional("init", "The initial value to start with.", &any_spec),
    positional("folder", "The folding function. Must have two parameters: One for the accumulated value and one for "
                         "an item.",
               &func_spec)};
constexpr ParamSpec reduce_params[] = {
    self_param, positional("reducer", "The reducing function. Must have two parameters: One for the accumulated "
                                      "value and one for an item.",
                           &func_spec)};
constexpr ParamSpec combine_params[] = {
    self_param, named("default", "What to return if the array is empty. Must be set if the array can be empty.",
                      &any_spec)};
// The separator is written out as a full ParamSpec because it is positional and yet has a default,
// none, matching the optional read in join.
constexpr ParamSpec join_params[] = {
    self_param,
    ParamSpec{"separator", "A value to insert between each item of the array.", &any_or_none_spec, &none_default,
              true, false, false, false, false},
    named("last", "An alternative separator between the last two items.", &any_spec),
    named("default", "What to return if the array is empty.", &any_or_none_spec, &none_default)};
constexpr ParamSpec intersperse_params[] = {
    self_param, positional("separator", "The value that will be placed between each adjacent element.", &any_spec)};
constexpr ParamSpec zip_params[] = {
    self_param,
    named("exact", "Whether all arrays have to have the same length. For example, `{(1, 2).zip((1, 2, 3), exact: "
                   "true)}` produces an error.",
          &bool_spec, &false_default),
    ParamSpec{"others", "The arrays to zip with.", &arrays_spec, nullptr, true, false, true, true, false}};
// Described as a plain integer, though windows reads it as a PositiveCount; the narrower range is
// enforced by that cast, not by this entry. The same holds for chunk-size.
constexpr ParamSpec windows_params[] = {
    self_param, positional("window-size", "How many elements each window will contain.", &int_spec)};
constexpr ParamSpec chunks_params[] = {
    self_param, positional("chunk-size", "How many elements each chunk may at most contain.", &int_spec),
    named("exact", "Whether to keep the remainder if its size is less than `chunk-size`.", &bool_spec,
          &false_default)};
constexpr ParamSpec split_params[] = {self_param, positional("at", "The value to split at.", &any_spec)};

} // namespace

const FuncTable map_fn{"map", "Map", "Produces a new array in which all items from the original one were "
                       "transformed with the given function.",
                       {}, map_params, &array_spec, &map};
const FuncTable filter_fn{"filter", "Filter", "Produces a new array with only the items from the original one for "
                          "which the given function returns true.",
                          {}, test_params, &array_spec, &filter};
// any and all are one template: the argument is both the verdict that stops the loop and the value
// then returned.
const FuncTable any_fn{"any", "Any", "Whether the given function returns `true` for any item in the array.", {},
                       test_params, &bool_spec, &quantify<true>};
const FuncTable all_fn{"all", "All", "Whether the given function returns `true` for all items in the array.", {},
                       test_params, &bool_spec, &quantify<false>};
const FuncTable fold_fn{"fold", "Fold", "Folds all items into a single value using an accumulator function.", {},
                        fold_params, &any_spec, &fold};
const FuncTable reduce_fn{"reduce", "Reduce", "Reduces the elements to a single one, by repeatedly applying a "
                          "reducing operation.",
                          {}, reduce_params, &any_spec, &reduce};
const FuncTable sum_fn{"sum", "Sum", "Sums all items (works for all types that can be added).", {}, combine_params,
                       &any_spec, &sum};
const FuncTable product_fn{"product", "Product", "Calculates the product of all items (works for all types that can "
                           "be multiplied).",
                           {}, combine_params, &any_spec, &product};
const FuncTable join_fn{"join", "Join", "Combine all items in the array into one.", {}, join_params, &any_spec, &join};
const FuncTable intersperse_fn{"intersperse", "Intersperse", "Returns an array with a copy of the separator value "
                               "placed between adjacent elements.",
                               {}, intersperse_params, &array_spec, &intersperse};
const FuncTable zip_fn{"zip", "Zip", "Zips the array with other arrays.", {}, zip_params, &array_spec, &zip};
const FuncTable windows_fn{"windows", "Windows", "Returns sliding windows of `window-size` elements over an array.",
                           {}, windows_params, &array_spec, &windows};
const FuncTable chunks_fn{"chunks", "Chunks", "Splits an array into non-overlapping chunks, starting at the "
                          "beginning, ending with a single remainder chunk.",
                          {}, chunks_params, &array_spec, &chunks};
const FuncTable split_fn{"split", "Split", "Split the array at occurrences of the specified value.", {}, split_params,
                         &array_spec, &split};

} // namespace tessary::foundations::array_methods

// array_sort.cpp - `sorted` and `dedup`, and the two comparisons behind `sorted`.
//
// A sort cannot be interrupted, so a comparison that fails records the first failure in
// a slot, answers "not less", and the sort runs to its end; `sorted` then returns what
// the slot holds. Keys are never cached: every comparison computes them again.
#include "tessary/foundations/values/array_sort.hpp"

#include "values/array_methods.hpp"

#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/stable_sort.hpp"

namespace tessary::foundations {

namespace {

using array_methods::call_function;

// The first failure of one sort; later ones are dropped.
class FailureSlot {
public:
    void offer(diag::Diagnostics failure)
    {
        if (!m_failure)
            m_failure = std::move(failure);
    }
    [[nodiscard]] bool filled() const noexcept { return m_failure.has_value(); }
    [[nodiscard]] diag::Diagnostics take() && { return std::move(*m_failure); }

private:
    std::optional<diag::Diagnostics> m_failure;
};

struct SortContext {
    EngineContext& engine;
    syntax::Span call_span;
    const std::optional<Func>& key;
    const std::optional<Func>& by;
    FailureSlot slot;

    [[nodiscard]] diag::SourceResult<Value> key_of(const Value& item)
    {
        if (!key)
            return item;
        return call_function(*key, engine, {item});
    }

    // Without `by`: whether a's key orders strictly before b's. Without `key` the items
    // are their own keys and are compared where they lie.
    [[nodiscard]] bool key_less(const Value& a, const Value& b)
    {
        if (!key)
            return less(a, b);
        // Both keys are computed before either is looked at.
        auto ka = key_of(a);
        auto kb = key_of(b);
        if (!ka || !kb) {
            slot.offer(!ka ? std::move(ka).error() : std::move(kb).error());
            return false;
        }
        return less(*ka, *kb);
    }

    [[nodiscard]] bool less(const Value& a, const Value& b)
    {
        auto order = ops_compare(a, b);
        if (!order) {
            if (!slot.filled()) {
                std::string_view hint = key ? "consider defining the comparison with `by` or choosing a different `key`"
                                            : "consider choosing a `key` or defining the comparison with `by`";
                slot.offer(diag::hinted_error_at(call_span, diag::HintedString(std::move(order).error(), {Str(hint)})));
            }
            return false;
        }
        return *order == std::partial_ordering::less;
    }

    // With `by`: whether the earlier and the later item are in order.
    [[nodiscard]] diag::SourceResult<bool> in_order(const Value& earlier, const Value& later)
    {
        Value kx = TESSARY_TRY(key_of(earlier));
        Value ky = TESSARY_TRY(key_of(later));
        Value answer = TESSARY_TRY(call_function(*by, engine, {std::move(kx), std::move(ky)}));
        if (!answer.is(ValueKind::Bool))
            return std::unexpected(diag::error_at(
                call_span, Str("expected boolean from `by` function, got " + std::string(answer.type().long_name))));
        return answer.as_bool();
    }

    // An item with its place in the input: `by` is always asked in input order.
    using Indexed = std::pair<std::size_t, Value>;

    [[nodiscard]] bool by_less(const Indexed& p, const Indexed& q)
    {
        bool p_first = p.first < q.first;
        auto answer = p_first ? in_order(p.second, q.second) : in_order(q.second, p.second);
        if (!answer) {
            slot.offer(std::move(answer).error());
            return false;
        }
        return p_first ? *answer : !*answer;
    }
};

} // namespace

diag::SourceResult<Array> array_sorted(Array array, EngineContext& engine, syntax::Span call_span,
                                       const std::optional<Func>& key, const std::optional<Func>& by)
{
    SortContext context{engine, call_span, key, by, {}};
    std::vector<Value> items = array_methods::take_items(std::move(array));
    if (!by) {
        stable_merge_sort(items, [&](const Value& a, const Value& b) { return context.key_less(a, b); });
    } else {
        std::vector<SortContext::Indexed> pairs;
        pairs.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            pairs.emplace_back(i, std::move(items[i]));
        stable_merge_sort(pairs, [&](const SortContext::Indexed& p, const SortContext::Indexed& q) {
            return context.by_less(p, q);
        });
        items.clear();
        for (auto& pair : pairs)
            items.push_back(std::move(pair.second));
    }
    if (context.slot.filled())
        return std::unexpected(std::move(context.slot).take());
    return Array(utils::EcoVec<Value>(std::move(items)));
}

diag::SourceResult<Array> array_dedup(Array array, EngineContext& engine, const std::optional<Func>& key)
{
    auto key_of = [&](const Value& item) -> diag::SourceResult<Value> {
        if (!key)
            return item;
        return call_function(*key, engine, {item});
    };
    std::vector<Value> items = array_methods::take_items(std::move(array));
    std::vector<Value> kept;
    kept.reserve(items.size());
    for (Value& x : items) {
        Value kx = TESSARY_TRY(key_of(x));
        bool duplicate = false;
        for (const Value& y : kept) {
            // The keys of kept items are computed again each time: they are not stored.
            Value ky = TESSARY_TRY(key_of(y));
            if (ops_equal(kx, ky)) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate)
            kept.push_back(std::move(x));
    }
    return Array(utils::EcoVec<Value>(std::move(kept)));
}

namespace array_methods {

namespace {

diag::SourceResult<Value> sorted(EngineContext& engine, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::optional<Func> key = TESSARY_TRY(named_func(args, "key"));
    std::optional<Func> by = TESSARY_TRY(named_func(args, "by"));
    TESSARY_TRY(args.finish());
    Array out = TESSARY_TRY(array_sorted(std::move(self), engine, args.span(), key, by));
    return Value(std::move(out));
}

diag::SourceResult<Value> dedup(EngineContext& engine, Arguments& args)
{
    Array self = TESSARY_TRY(args.expect<Array>("self"));
    std::optional<Func> key = TESSARY_TRY(named_func(args, "key"));
    TESSARY_TRY(args.finish());
    Array out = TESSARY_TRY(array_dedup(std::move(self), engine, key));
    return Value(std::move(out));
}

constexpr ParamSpec key_param = named(
    "key", "If given, applies this function to the elements in the array to determine the keys to sort or to "
           "deduplicate by.",
    &func_spec);
constexpr ParamSpec sorted_params[] = {
    self_param, key_param,
    named("by", "If given, uses this function to compare elements in the array. It receives two items and returns "
                "whether they are in order (`true`) or must be swapped (`false`). To keep the sort stable, it must "
                "return `true` for equal items. When `key` is also given, it receives the keys instead of the "
                "items.",
          &func_spec)};
constexpr ParamSpec dedup_params[] = {self_param, key_param};

} // namespace

const FuncTable sorted_fn{"sorted", "Sorted", "Return a sorted version of this array, optionally by a given key "
                          "function or comparison function. The sorting algorithm used is stable.",
                          {}, sorted_params, &array_spec, &sorted};
const FuncTable dedup_fn{"dedup", "Deduplicate", "Deduplicates all items in the array. Returns a new array with all "
                         "duplicate items removed. Only the first element of each duplicate is kept.",
                         {}, dedup_params, &array_spec, &dedup};

} // namespace array_methods

} // namespace tessary::foundations

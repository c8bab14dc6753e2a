// args.cpp - argument lists: taking, leftovers, missing arguments, equality and joining.
#include "tessary/foundations/calls/args.hpp"

#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/ops.hpp"
#include "tessary/foundations/values/value.hpp"

#include <algorithm>

namespace tessary::foundations {

// Holds call arguments as one ordered list of positional and named entries, and offers the ways to
// consume, extend, compare and join such lists. The taking functions remove what they return, and
// finish reports the first entry nobody took, so it belongs after them. Functions that change
// entries in place first get a writable buffer through make_mut, and several test beforehand
// whether there is anything to change.
void Arguments::push(Arg arg) { m_items.push_back(std::move(arg)); }

void Arguments::push_positional(Value value, syntax::Span span)
{
    push(Arg{std::nullopt, std::move(value), span, span});
}

void Arguments::push_named(Str name, Value value, syntax::Span span)
{
    push(Arg{std::move(name), std::move(value), span, span});
}

// The index must be below the list's size, since nothing checks it here; the later entries move
// down and keep their order.
Arg Arguments::remove_at(std::size_t i)
{
    auto& items = m_items.make_mut();
    Arg arg = std::move(items[i]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    return arg;
}

bool Arguments::has_positional() const noexcept
{
    return std::ranges::any_of(m_items, [](const Arg& arg) { return !arg.name; });
}

std::optional<Arg> Arguments::take_positional()
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i].name)
            return remove_at(i);
    return std::nullopt;
}

Arguments Arguments::take()
{
    Arguments taken(m_span, std::move(m_items));
    m_items.clear();
    return taken;
}

// Moves the named entries into a dictionary and closes the gaps in a single pass. With (a: 1, 2,
// b: 3, 4), the 2 moves to slot 0 and the 4 to slot 1, then everything from slot 2 on is erased.
Dictionary Arguments::take_named()
{
    Dictionary named;
    if (std::ranges::none_of(m_items, [](const Arg& arg) { return arg.name.has_value(); }))
        return named;
    auto& items = m_items.make_mut();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name) {
            named.insert(std::move(*items[i].name), std::move(items[i].value));
            continue;
        }
        // Skipped while nothing has been removed yet, as the entry would otherwise be moved onto
        // itself.
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    return named;
}

diag::SourceResult<void> Arguments::finish()
{
    if (m_items.empty())
        return {};
    const Arg& first = m_items[0];
    std::string message = first.name ? "unexpected argument: " + first.name->str() : "unexpected argument";
    return std::unexpected(diag::error_at(first.span, Str(message)));
}

diag::Diagnostics Arguments::missing_argument(std::string_view name) const
{
    for (const Arg& arg : m_items) {
        if (!arg.name || arg.name->view() != name)
            continue;
        diag::SourceDiagnostic d = diag::diagnostic_error(arg.span, Str("the argument `" + std::string(name) + "` is positional"));
        diag::diagnostic_hint(d, Str("try removing `" + std::string(name) + ":`"));
        return diag::diagnostics_of_one(std::move(d));
    }
    return diag::error_at(m_span, Str("missing argument: " + std::string(name)));
}

void args_insert(Arguments& args, std::size_t index, syntax::Span value_span, Value value)
{
    auto& items = args.m_items.make_mut();
    // The index counts named entries too, and one past the end appends.
    index = std::min(index, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index),
                 Arg{std::nullopt, std::move(value), value_span, args.m_span});
}

// Takes the first n positional entries in order and leaves named ones in place. When there are
// fewer than n the call fails, and those found have by then left the list.
diag::SourceResult<std::vector<Arg>> args_take_positional(Arguments& args, std::size_t n)
{
    std::vector<Arg> taken;
    if (n == 0)
        return taken;
    if (args.has_positional()) {
        // One compacting pass: the kept items move down over the taken ones.
        auto& items = args.m_items.make_mut();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].name && taken.size() < n) {
                taken.push_back(std::move(items[i]));
                continue;
            }
            if (kept != i)
                items[kept] = std::move(items[i]);
            ++kept;
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    }
    if (taken.size() < n)
        return std::unexpected(diag::error_at(args.span(), Str("not enough arguments")));
    return taken;
}

namespace {

Dictionary named_of(const Arguments& list)
{
    Dictionary named;
    for (const Arg& arg : list.items())
        if (arg.name)
            named.insert(*arg.name, arg.value);
    return named;
}

} // namespace

// Positional values are compared in order and named ones by name, wherever they stand: (1, a: 2,
// 3) equals (a: 2, 1, 3), because both give 1, 3 and a: 2. Spans play no part.
bool args_equal(const Arguments& a, const Arguments& b)
{
    if (a.items().shares_buffer_with(b.items()))
        return true;
    auto pa = a.items().begin(), pb = b.items().begin();
    const auto ea = a.items().end(), eb = b.items().end();
    for (;;) {
        while (pa != ea && pa->name)
            ++pa;
        while (pb != eb && pb->name)
            ++pb;
        // If only one side has run out, the positional counts differ and the lists are unequal.
        if (pa == ea || pb == eb) {
            if (pa != ea || pb != eb)
                return false;
            break;
        }
        if (!ops_equal(pa->value, pb->value))
            return false;
        ++pa;
        ++pb;
    }
    Dictionary na = named_of(a), nb = named_of(b);
    if (na.size() != nb.size())
        return false;
    // With equal sizes, finding each name of one side in the other is enough; no reverse pass is
    // needed.
    for (std::size_t i = 0; i < na.size(); ++i) {
        const Value* other = nb.get(na.key_at(i).view());
        if (other == nullptr || !ops_equal(na.value_at(i), *other))
            return false;
    }
    return true;
}

bool operator==(const Arguments& a, const Arguments& b) { return args_equal(a, b); }

// Entries of the second list win over equally named ones of the first: (1, x: 2) joined with (x:
// 3, 4) gives (1, x: 3, 4). The filter reads the second list, so it must run before that list is
// moved from.
Arguments args_join(Arguments a, Arguments b)
{
    if (!b.m_items.empty()) {
        auto named_in_b = [&](const Arg& arg) {
            return arg.name && std::ranges::any_of(b.m_items, [&](const Arg& other) {
                       return other.name && *other.name == *arg.name;
                   });
        };
        if (std::ranges::any_of(a.m_items, named_in_b))
            std::erase_if(a.m_items.make_mut(), named_in_b);
        a.m_items.append(std::move(b.m_items));
    }
    // The result comes from two places, so it has no single span, even when the second list is
    // empty.
    a.m_span = syntax::Span::detached();
    return a;
}

// Fills just one half of the key, the integer or the text; a symbol counts as its text.
diag::HintedResult<AtKey> cast_int_or_str(Value value)
{
    if (value.is(ValueKind::Int))
        return AtKey{value.as_int(), {}};
    if (value.is(ValueKind::Str))
        return AtKey{std::nullopt, value.as_str()};
    if (value.is(ValueKind::Symbol))
        return AtKey{std::nullopt, Str(value.as_symbol().get())};
    return std::unexpected(cast_mismatch<AtKey>(value));
}

} // namespace tessary::foundations

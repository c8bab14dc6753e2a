// hash.cpp - value hashes that follow equality.
#include "tessary/foundations/values/hash.hpp"

#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/nested_arrays.hpp"
#include "tessary/foundations/styles/styles.hpp"
#include "values/nesting_depth.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessary::foundations {

namespace {

// Integers and floats share one tag so that equal numbers feed the same bytes.
constexpr std::uint8_t number_tag = 0xff;
// What a value nested deeper than the walk follows feeds, whatever it is.
constexpr std::uint8_t too_deep_tag = 0xfe;

void hash_float(platform::memo::SipHasher& h, double f)
{
    double whole = std::trunc(f);
    if (f == whole && f >= -9223372036854775808.0 && f < 9223372036854775808.0) {
        // A whole float equals the integer of the same value (and -0.0 equals 0).
        h.write_u8(number_tag);
        h.write_i64(static_cast<std::int64_t>(whole));
        return;
    }
    h.write_u8(number_tag);
    h.write_u8(1);
    std::uint64_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h.write_u64(bits);
}

} // namespace

void value_hash(platform::memo::SipHasher& h, const Value& value)
{
    detail::NestingDepth depth;
    if (depth.exceeded()) {
        h.write_u8(too_deep_tag);
        return;
    }
    switch (value.kind()) {
    case ValueKind::Int:
        h.write_u8(number_tag);
        h.write_i64(value.as_int());
        return;
    case ValueKind::Float: hash_float(h, value.as_float()); return;
    case ValueKind::Decimal:
        // A whole decimal equals the integer of the same value.
        if (auto whole = value.as_decimal().exact_int()) {
            h.write_u8(number_tag);
            h.write_i64(*whole);
            return;
        }
        break;
    case ValueKind::Length:
    case ValueKind::Relative: {
        // A length equals the relative length with a zero ratio part, so both hash alike.
        layout::Rel rel = value.as_rel();
        h.write_u8(static_cast<std::uint8_t>(ValueKind::Relative));
        for (double f : {rel.rel.value, rel.abs.abs.to_raw(), rel.abs.em.get()}) {
            f = f == 0.0 ? 0.0 : f;  // -0.0 equals 0.0
            std::uint64_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h.write_u64(bits);
        }
        return;
    }
    default: break;
    }
    h.write_u8(static_cast<std::uint8_t>(value.kind()));
    switch (value.kind()) {
    case ValueKind::Bool: h.write_u8(value.as_bool() ? 1 : 0); break;
    case ValueKind::Angle:
    case ValueKind::Ratio:
    case ValueKind::Fraction: {
        double f = value.as_scalar() == 0.0 ? 0.0 : value.as_scalar();  // -0.0 equals 0.0
        std::uint64_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h.write_u64(bits);
        break;
    }
    case ValueKind::Str: h.write_str(value.as_str().view()); break;
    case ValueKind::Symbol: {
        // As equality sees it: a single text is one default variant.
        const Symbol& s = value.as_symbol();
        h.write_str(s.modifiers());
        if (s.is_single()) {
            h.write_u64(1);
            h.write_str({});
            h.write_str(s.get());
            break;
        }
        h.write_u64(s.variants().size());
        for (const SymbolVariant& v : s.variants()) {
            h.write_str(v.modifiers);
            h.write_str(v.value);
        }
        break;
    }
    case ValueKind::Version: {
        // Trailing zeros do not change a version.
        auto c = value.as_version().components();
        std::size_t n = c.size();
        while (n > 0 && c[n - 1] == 0)
            --n;
        h.write_u64(n);
        for (std::size_t i = 0; i < n; ++i)
            h.write_u64(c[i]);
        break;
    }
    case ValueKind::Color: visualize::hash_color(value.as_color(), h); break;
    case ValueKind::Gradient:
    case ValueKind::Tiling: value.as_paint_record().ops().hash(value.as_paint_record(), h); break;
    case ValueKind::Dyn: {
        const DynValue& dyn = value.as_dyn();
        h.write_str(value.type().name);
        dyn.ops().hash(dyn, h);
        break;
    }
    case ValueKind::Datetime: {
        // Only the parts of the form take part in equality.
        const Datetime& d = value.as_datetime();
        h.write_u8(static_cast<std::uint8_t>(d.form()));
        if (d.has_date()) {
            h.write_i64(d.date().year);
            h.write_u64(d.date().ordinal);
        }
        if (d.has_time()) {
            h.write_u64(d.time().hour * 3600u + d.time().minute * 60u + d.time().second);
            h.write_u64(d.time().nanosecond);
        }
        break;
    }
    case ValueKind::Decimal: {
        // Equal decimals differ only in trailing zeros, which the normal form drops.
        Decimal n = value.as_decimal().normalized();
        auto coefficient = n.coefficient();
        h.write_u8(n.is_negative() ? 1 : 0);
        h.write_u64(static_cast<std::uint64_t>(coefficient));
        h.write_u64(static_cast<std::uint64_t>(coefficient >> 64));
        h.write_u8(static_cast<std::uint8_t>(n.scale()));
        break;
    }
    case ValueKind::Duration:
        h.write_i64(value.as_duration().seconds);
        h.write_i64(value.as_duration().nanoseconds);
        break;
    case ValueKind::Bytes: {
        auto digest = value.as_bytes().hash128();
        h.write_u64(digest.low);
        h.write_u64(digest.high);
        break;
    }
    case ValueKind::Array: array_hash(h, value.as_array()); break;
    case ValueKind::Dictionary: {
        // Equality ignores the order of pairs, so the pairs are combined by a sum.
        const Dictionary& d = value.as_dict();
        std::uint64_t low = 0, high = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            platform::memo::SipHasher pair;
            pair.write_str(d.key_at(i).view());
            value_hash(pair, d.value_at(i));
            auto digest = pair.finish128();
            low += digest.low;
            high += digest.high;
        }
        h.write_u64(d.size());
        h.write_u64(low);
        h.write_u64(high);
        break;
    }
    case ValueKind::Function: func_hash(h, value.as_func()); break;
    case ValueKind::Arguments: args_hash(h, value.as_args()); break;
    case ValueKind::Type: h.write_str(value.as_type().table->name); break;
    case ValueKind::Label: h.write_u64(value.as_label().name.raw()); break;
    case ValueKind::Module: {
        // Equal modules share one record, so its address stands for everything but the name.
        const Module& module = value.as_module();
        h.write_str(module.name() ? module.name()->view() : std::string_view());
        h.write_u64(reinterpret_cast<std::uintptr_t>(module.record_address()));
        break;
    }
    case ValueKind::Content: content_hash(h, value.as_content()); break;
    // The list's own words: equal lists are those whose hashes agree.
    case ValueKind::Styles: value.as_styles().hash_into(h); break;
    default: break;
    }
}

void args_hash(platform::memo::SipHasher& h, const Arguments& captured)
{
    // The named ones as a dictionary: the last value of a name, in any order.
    const auto& items = captured.items();
    h.write_u64(static_cast<std::uint64_t>(std::ranges::count_if(items, [](const Arg& arg) { return !arg.name; })));
    Dictionary named;
    for (const Arg& arg : items) {
        if (arg.name)
            named.insert(*arg.name, arg.value);
        else
            value_hash(h, arg.value);
    }
    value_hash(h, Value(std::move(named)));
}

platform::memo::Hash128 value_hash128(const Value& value)
{
    platform::memo::SipHasher h;
    value_hash(h, value);
    return h.finish128();
}

} // namespace tessary::foundations

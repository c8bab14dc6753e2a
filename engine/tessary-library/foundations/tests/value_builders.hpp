// value_builders.hpp - arrays and dictionaries written inline in tests.
#pragma once

#include "tessary/foundations/values/value.hpp"

#include <initializer_list>
#include <utility>

namespace tessary::foundations::testing {

inline Array array_of(std::initializer_list<Value> items)
{
    Array a;
    for (const auto& v : items)
        a.push(v);
    return a;
}

// Pairs in insertion order.
inline Dictionary dict_of(std::initializer_list<std::pair<const char*, Value>> pairs)
{
    Dictionary d;
    for (const auto& [k, v] : pairs)
        d.insert(Str(k), v);
    return d;
}

} // namespace tessary::foundations::testing

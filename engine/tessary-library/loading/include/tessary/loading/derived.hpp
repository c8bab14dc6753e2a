// derived.hpp - Derived: a field that keeps its data sources together with the data
// loaded from them (the syntax definitions of raw text, for one).
//
// Scripts only ever see the sources: reading the field gives them back as they were
// given, and the loaded data stays with the engine.
#pragma once

#include "tessary/foundations/casts/array_list_cast.hpp"
#include "tessary/loading/data_source.hpp"

#include <utility>

namespace tessary::loading {

template <typename D>
struct Derived {
    foundations::OneOrMultiple<DataSource> source;
    D derived;
};

// A source as scripts wrote it: the path as a string, or the bytes.
[[nodiscard]] foundations::Value data_source_value(const DataSource& source);

// Two sources are equal as scripts wrote them: paths by their text, data by its bytes.
[[nodiscard]] bool data_source_equal(const DataSource& a, const DataSource& b) noexcept;

// The field as scripts see it: an array of its sources, in order; the loaded data is
// released.
template <typename D>
[[nodiscard]] foundations::Value derived_into_value(Derived<D> field)
{
    foundations::Array sources;
    for (const DataSource& s : field.source.items)
        sources.push(data_source_value(s));
    return foundations::Value(std::move(sources));
}

} // namespace tessary::loading

// standard_library.hpp - StandardLibrary: the built library that every evaluation reads.
//
// Its global module holds every global definition, its math module the names visible in
// math, and `std` is the binding that offers the global module under that name. The
// library is built once and is read-only afterwards; stacks only refer to it.
#pragma once

#include "tessary/foundations/calls/module.hpp"
#include "tessary/foundations/calls/scope.hpp"

#include <cstdint>

namespace tessary::foundations {

struct StandardLibrary {
    Module global;  // named "global"
    Module math;    // named "math"
    Binding std;    // the global module: detached span, writable, no category
    // Of the global module's scope and the math module (its record: the library's modules
    // never change): which library a cached result saw.
    platform::memo::Hash128 hash;
};

// A library from its two modules, with the `std` binding made from the global one.
[[nodiscard]] inline StandardLibrary standard_library_new(Module global, Module math)
{
    Binding std_binding = binding_new(Value(global), syntax::Span::detached());
    platform::memo::SipHasher hasher;
    scope_hash(hasher, global.scope());
    hasher.write_u64(reinterpret_cast<std::uintptr_t>(math.record_address()));
    return StandardLibrary{std::move(global), std::move(math), std::move(std_binding), hasher.finish128()};
}

} // namespace tessary::foundations

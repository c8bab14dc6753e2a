// nesting_depth.hpp - NestingDepth: how deep this thread is inside one value walk.
//
// Each recursive step of a walk over a value (representation, hash) holds one guard; the
// depth is per thread, so walks on different threads never see each other.
#pragma once

#include "tessary/foundations/values/limits.hpp"

#include <cstddef>

namespace tessary::foundations::detail {

class NestingDepth {
public:
    NestingDepth() noexcept { ++t_depth; }
    ~NestingDepth() { --t_depth; }
    NestingDepth(const NestingDepth&) = delete;
    NestingDepth& operator=(const NestingDepth&) = delete;

    [[nodiscard]] static bool exceeded() noexcept { return t_depth > max_nesting_depth; }
    // Deeper than the representation follows (less deep than the other walks: each level
    // indents every line below it, so the text grows with the square of the depth).
    [[nodiscard]] static bool exceeded_for_repr() noexcept { return t_depth > repr_max_depth; }

private:
    static inline thread_local std::size_t t_depth = 0;
};

} // namespace tessary::foundations::detail

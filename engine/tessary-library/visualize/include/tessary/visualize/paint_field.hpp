// paint_field.hpp - paints as element fields and style values: read back as the colour,
// gradient or tiling they came from; two paints compare by paint_eq.
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/values/value_debug.hpp"
#include "tessary/visualize/stroke.hpp"

namespace tessary::foundations {

template <>
struct FieldTraits<visualize::Paint> {
    [[nodiscard]] static Value to_value(const visualize::Paint& p) { return p.value(); }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::Paint>::describe(); }
    static void hash(platform::memo::SipHasher& h, const visualize::Paint& p) { visualize::hash_paint(p, h); }
    [[nodiscard]] static bool equal(const visualize::Paint& a, const visualize::Paint& b) { return a == b; }
    static void debug(std::string& out, const visualize::Paint& p) { out += value_debug(p.value()); }
};

} // namespace tessary::foundations

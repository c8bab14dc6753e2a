// stroke_field.hpp - strokes as element fields: how a field of stroke type is stored in
// set rules, and how the values of nested set rules fold (inner parts win; an inner none
// or auto is kept as it is).
#pragma once

#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/visualize/stroke.hpp"

namespace tessary::foundations {

template <>
struct FieldTraits<visualize::StrokeValue> {
    [[nodiscard]] static Value to_value(const visualize::StrokeValue& s) { return visualize::stroke_into_value(s); }
    [[nodiscard]] static CastSpec describe() { return Cast<visualize::StrokeValue>::describe(); }
    static void hash(platform::memo::SipHasher& h, const visualize::StrokeValue& s) { visualize::hash_stroke(s, h); }
    [[nodiscard]] static bool equal(const visualize::StrokeValue& a, const visualize::StrokeValue& b) { return a == b; }
    static void debug(std::string& out, const visualize::StrokeValue& s) { out += visualize::debug_stroke(s); }
};

template <>
struct FieldFold<visualize::StrokeValue> {
    [[nodiscard]] static visualize::StrokeValue fold(visualize::StrokeValue inner, visualize::StrokeValue outer)
    {
        return visualize::stroke_fold(std::move(inner), std::move(outer));
    }
};

template <>
struct FieldFold<std::optional<visualize::StrokeValue>> {
    [[nodiscard]] static std::optional<visualize::StrokeValue> fold(std::optional<visualize::StrokeValue> inner,
                                                                    std::optional<visualize::StrokeValue> outer)
    {
        return visualize::stroke_fold_optional(std::move(inner), std::move(outer));
    }
};

template <>
struct FieldFold<Smart<visualize::StrokeValue>> {
    [[nodiscard]] static Smart<visualize::StrokeValue> fold(Smart<visualize::StrokeValue> inner,
                                                            Smart<visualize::StrokeValue> outer)
    {
        return visualize::stroke_fold_smart(std::move(inner), std::move(outer));
    }
};

} // namespace tessary::foundations

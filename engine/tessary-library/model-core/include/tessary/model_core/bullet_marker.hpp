// bullet_marker.hpp - BulletMarker: what a bullet list shows before each item, chosen by
// how deeply the list is nested.
//
// A list of marker pieces cycles by depth (the outermost list takes the first piece, a
// list nested once the second, and so on, round again after the last); a function is
// called with the depth and shows what it returns.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/casts/cast.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/elements/element_record.hpp"
#include "tessary/foundations/calls/func.hpp"

#include <cstdint>
#include <variant>
#include <vector>

namespace tessary::foundations {
struct EngineContext;
}

namespace tessary::model {

struct BulletMarker {
    // At least one piece; or the function of the depth.
    std::variant<std::vector<foundations::Content>, foundations::Func> form;
};

// The three default pieces "•", "‣" and "–", built once and shared.
[[nodiscard]] const BulletMarker& default_bullet_marker();

// The marker for an item of a list at `depth`: the piece at depth modulo the count, or
// the function's result for the integer depth as content (its failure passed on).
[[nodiscard]] diag::SourceResult<foundations::Content> resolve_bullet_marker(const BulletMarker& marker,
                                                                             foundations::EngineContext& engine,
                                                                             std::uint64_t depth);

} // namespace tessary::model

namespace tessary::foundations {

template <>
struct FieldTraits<model::BulletMarker> {
    // One piece as the content, several as an array, the function as itself.
    [[nodiscard]] static Value to_value(const model::BulletMarker& m);
    [[nodiscard]] static bool equal(const model::BulletMarker& a, const model::BulletMarker& b);
    static void hash(platform::memo::SipHasher& h, const model::BulletMarker& m);
    static void debug(std::string& out, const model::BulletMarker& m);
    [[nodiscard]] static CastSpec describe();
};

// Content (none, a symbol or a string included) as one piece; a non-empty array of
// contents as the pieces; a function or a type as the function.
template <>
struct Cast<model::BulletMarker> {
    [[nodiscard]] static bool is(const Value& v) noexcept;
    [[nodiscard]] static diag::HintedResult<model::BulletMarker> cast(Value v);
    [[nodiscard]] static CastSpec describe() { return FieldTraits<model::BulletMarker>::describe(); }
};

} // namespace tessary::foundations

// tiling.hpp - Tiling: a paint that repeats one laid-out tile in a grid.
//
// The body is laid out once, when the tiling is made, into one frame; the record keeps
// that frame with the tile size, the spacing between tiles and the box the grid is laid
// over. The record is immutable and shared by every value and paint that holds it; the
// only state it gains is the frame's hash, computed on first use and then read without
// a lock. Painting repeats the frame with a step of size plus spacing on each axis, which
// the constructor keeps positive (tiles may overlap, but never start at one place).
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/foundations/calls/args.hpp"
#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/content/content.hpp"
#include "tessary/foundations/values/dyn_value.hpp"
#include "tessary/foundations/calls/func.hpp"
#include "tessary/foundations/values/type_table.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/layout_types/frame.hpp"
#include "tessary/geometry/length.hpp"
#include "tessary/geometry/size.hpp"
#include "tessary/visualize/relative_to.hpp"

#include <optional>
#include <string>

namespace tessary::visualize {

struct TilingData {
    layout::Frame frame;
    mutable foundations::CachedHash frame_hash;  // 0 until first needed
    layout::Size size;                           // finite, neither side zero
    layout::Size spacing;                        // finite; negative spacing overlaps tiles
    std::optional<RelativeTo> relative;          // none: auto
};

// The tiling value of a record, and the record of a tiling value.
[[nodiscard]] foundations::Value tiling_value(TilingData data);
[[nodiscard]] const TilingData* value_tiling(const foundations::Value& value) noexcept;

// Checks the size (none: the body's own size) and the spacing in that order, lays the
// body out once through the engine's layout routine and makes the tiling; the failures
// point at the size's, the spacing's or the call's span.
[[nodiscard]] diag::SourceResult<foundations::Value> tiling_construct(
    foundations::EngineContext& engine, syntax::Span span,
    std::optional<foundations::Spanned<foundations::Axes<layout::Length>>> size,
    foundations::Spanned<foundations::Axes<layout::Length>> spacing, std::optional<RelativeTo> relative,
    const foundations::Content& body);

// The 128-bit hash of the frame, computed once per record.
[[nodiscard]] platform::memo::Hash128 tiling_frame_hash(const TilingData& tiling);
// The tiling with only its placement replaced (a new record; holders of the old one keep
// theirs). Any other value is given back as it is.
[[nodiscard]] foundations::Value tiling_set_relative(foundations::Value tiling, std::optional<RelativeTo> relative);

// "tiling((30pt, 30pt), ..)", with ", spacing: (..)" unless both spacings are zero.
[[nodiscard]] std::string repr_tiling(const TilingData& tiling);
// The same record, or the same frame hash, size, spacing and placement.
[[nodiscard]] bool tiling_equal(const TilingData& a, const TilingData& b) noexcept;
void hash_tiling(const TilingData& tiling, platform::memo::SipHasher& hasher);

extern const foundations::FuncTable tiling_fn;
// The documentation of the tiling type.
extern const std::string_view tiling_docs;

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct DynTraits<visualize::TilingData> {
    static const TypeTable& type() noexcept { return kind_type(ValueKind::Tiling); }
    static void repr(const visualize::TilingData& t, std::string& out) { out += visualize::repr_tiling(t); }
    static void debug(const visualize::TilingData& t, std::string& out) { out += visualize::repr_tiling(t); }
    static bool equal(const visualize::TilingData& a, const visualize::TilingData& b) noexcept
    {
        return visualize::tiling_equal(a, b);
    }
    static void hash(const visualize::TilingData& t, platform::memo::SipHasher& h) { visualize::hash_tiling(t, h); }
};

} // namespace tessary::foundations

// tiling.cpp - tilings: the constructor with its checks and the single layout of the
// body, the code form, equality and hash.
#include "tessary/visualize/tiling.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/axes.hpp"
#include "tessary/foundations/content/content_cast.hpp"
#include "tessary/foundations/calls/engine_context.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/routines.hpp"
#include "tessary/foundations/styles/style_chain.hpp"
#include "tessary/introspection/location_assignment.hpp"
#include "tessary/layout_types/region.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace tessary::visualize {

namespace F = foundations;
using F::Arguments;
using F::CastSpec;
using F::Value;
using F::ValueKind;
using diag::SourceResult;
using layout::AbsLength;
using layout::Length;

namespace {

using LengthPair = F::Axes<Length>;

// Lengths here have an absolute and an em part. Later code reads only `abs`, so an em part that
// slipped through would be lost silently: (10pt, 1em) has to fail here, or it would be treated as
// 10pt by 0pt.
bool absolute(const LengthPair& p) { return p.x.em.get() == 0 && p.y.em.get() == 0; }
// Rejects NaN as well as infinity, in either part of either axis.
bool finite(const LengthPair& p)
{
    return std::isfinite(p.x.abs.to_raw()) && std::isfinite(p.y.abs.to_raw()) && std::isfinite(p.x.em.get()) &&
           std::isfinite(p.y.em.get());
}
// A length counts as zero only when both parts are zero, so 0pt + 1em is not zero. The constructor
// tests `absolute` first, which leaves just the absolute part to decide.
bool zero(const Length& l) { return l.abs.to_raw() == 0 && l.em.get() == 0; }

diag::Diagnostics tiling_hinted(syntax::Span span, const char* message, const char* hint)
{
    return diag::hinted_error_at(span, diag::HintedString(utils::SharedText(message), {utils::SharedText(hint)}));
}

// Painting steps by size plus spacing; a step that is not positive on an axis would
// put every tile at one place (a division by zero for the painter, an endless loop for
// some viewers). Overlap, a step smaller than the size, stays allowed.
std::optional<diag::Diagnostics> check_step(layout::Size size, layout::Size spacing, syntax::Span span)
{
    // Worked per axis: size 20pt with spacing -15pt steps by 5pt and passes, while spacing -20pt
    // steps by 0 and is refused. The test is written as "both greater than zero" so that a NaN sum
    // also falls through to the error.
    if ((size.x + spacing.x).to_raw() > 0 && (size.y + spacing.y).to_raw() > 0)
        return std::nullopt;
    return tiling_hinted(span, "tile spacing must be greater than the negative tile size",
                  "tiles may overlap, but the size plus the spacing must be positive on both axes");
}

} // namespace

// Whatever can be judged from the arguments alone is checked before the body is laid out, so a bad
// size or spacing costs no layout. Checks that need the size of the laid-out body come after it.
// The first fault found is returned, placed at the span of the argument that caused it where one
// is known.
SourceResult<Value> tiling_construct(F::EngineContext& engine, syntax::Span span,
                                     std::optional<F::Spanned<LengthPair>> size, F::Spanned<LengthPair> spacing,
                                     std::optional<RelativeTo> relative, const F::Content& body)
{
    if (size) {
        if (!absolute(size->value))
            return std::unexpected(diag::error_at(size->span, "tile size must be absolute"));
        // One zero axis is enough to refuse the size, as a tile of 20pt by 0pt covers no area.
        if (zero(size->value.x) || zero(size->value.y) || !finite(size->value))
            return std::unexpected(diag::error_at(size->span, "tile size must be non-zero and non-infinite"));
    }
    if (!absolute(spacing.value))
        return std::unexpected(diag::error_at(spacing.span, "tile spacing must be absolute"));
    if (!finite(spacing.value))
        return std::unexpected(diag::error_at(spacing.span, "tile spacing must be finite"));
    // Dropping the em parts loses nothing, since `absolute` has just shown them to be zero.
    const layout::Size gaps{spacing.value.x.abs, spacing.value.y.abs};
    // Without a spacing argument the spacing is zero and the step the size: a negative
    // size given is then where the fault lies.
    const syntax::Span step_span = spacing.span.is_detached() && size ? size->span : spacing.span;
    // With a given size the step is already known. With an automatic size the same check has to
    // wait until the frame exists, near the end of this function.
    if (size)
        if (auto fault = check_step({size->value.x.abs, size->value.y.abs}, gaps, step_span))
            return std::unexpected(std::move(*fault));

    // Without a given size the region has no limit on either axis, so the frame that comes back
    // sets the tile size.
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    const layout::Region region{size ? layout::Size{size->value.x.abs, size->value.y.abs}
                                     : layout::Size{AbsLength::raw(unbounded), AbsLength::raw(unbounded)},
                                {false, false}};
    // Both pointers are tested before the call below goes through them. A missing routine is a
    // failure of the engine's setup, not of the user's input, so it is thrown rather than returned
    // as a diagnostic.
    if (engine.routines == nullptr || engine.routines->layout_single_frame == nullptr)
        throw utils::InternalFault("a tiling needs a layout routine");
    // The library's defaults only: the styles where `tiling` is called do not reach the
    // body, and its elements are located from the root, as a document of their own.
    introspection::LocationSplitter root(introspection::LocationSource{});
    layout::Frame frame =
        TESSARY_TRY(engine.routines->layout_single_frame(engine, body, root, F::StyleChain(), region));
    // The given size wins over whatever the layout produced: a 10pt square in a tile of 30pt by
    // 30pt repeats every 30pt, not every 10pt.
    if (size)
        frame.set_size(region.size);
    const layout::Size tile = frame.size();
    // Reached in practice by an automatic size, for example with an empty body, because a given
    // size of zero was refused above. That is why the hint suggests setting the size.
    if (tile.x.to_raw() == 0 || tile.y.to_raw() == 0)
        return std::unexpected(tiling_hinted(span, "tile size must be non-zero", "try setting the size manually"));
    // The automatic size is known only now: a body 30pt wide with spacing -30pt gives a step of 0
    // and is refused here.
    if (!size)
        if (auto fault = check_step(tile, gaps, step_span))
            return std::unexpected(std::move(*fault));
    // `tile` was copied out of the frame earlier, so it stays valid after the frame is moved. The
    // frame's hash starts empty and is filled on first use by `tiling_frame_hash`.
    return tiling_value(TilingData{std::move(frame), {}, tile, gaps, relative});
}

namespace {

// Adapter from call arguments to the typed overload above. Each failed read returns its error at
// once, and `finish` runs only after all four arguments have been taken.
SourceResult<Value> tiling_construct(F::EngineContext& engine, Arguments& args)
{
    auto size = TESSARY_TRY(args.named<F::Spanned<F::Smart<LengthPair>>>("size"));
    auto spacing = TESSARY_TRY(args.named<F::Spanned<LengthPair>>("spacing"));
    auto relative = TESSARY_TRY(args.named<F::Smart<RelativeTo>>("relative"));
    F::Content body = TESSARY_TRY(args.expect<F::Content>("body"));
    TESSARY_TRY(args.finish());
    std::optional<F::Spanned<LengthPair>> given;
    // A missing size and an explicit `auto` both end as an empty optional, so the typed overload
    // has a single automatic case. The span travels with the value for use in errors.
    if (size && !size->value.is_auto())
        given = F::Spanned<LengthPair>{size->value.custom(), size->span};
    // The detached span on the default spacing is a signal: the typed overload reads it as "no
    // spacing was written" and then blames the size for a bad step.
    return tiling_construct(
        engine, args.span(), given, spacing.value_or(F::Spanned<LengthPair>{LengthPair{}, syntax::Span::detached()}),
        relative && !relative->is_auto() ? std::optional<RelativeTo>(relative->custom()) : std::nullopt, body);
}

CastSpec tiling_array_or_auto() { return F::Cast<F::Smart<LengthPair>>::describe(); }
CastSpec tiling_array_spec() { return CastSpec::of_kind(ValueKind::Array); }
CastSpec tiling_relative_spec() { return F::Cast<F::Smart<RelativeTo>>::describe(); }
CastSpec content_spec() { return CastSpec::of_kind(ValueKind::Content); }
CastSpec tiling_spec() { return CastSpec::of_kind(ValueKind::Tiling); }
Value tiling_auto_default() { return Value::auto_(); }
// This is the default shown by the parameter table. The constructor supplies its own zero pair
// when spacing is missing, so the two must be changed together.
Value zero_spacing()
{
    F::Array pair;
    pair.push(Value(Length{}));
    pair.push(Value(Length{}));
    return Value(std::move(pair));
}

// The names must match those `tiling_construct` asks for, because the reading is done there by
// name. `body` alone has no default function, in line with `expect` being used for it.
constexpr F::ParamSpec tiling_params[] = {
    {"size", "The bounding box of each cell of the tiling.", &tiling_array_or_auto, &tiling_auto_default, false, true, false, false,
     false},
    {"spacing", "The spacing between cells of the tiling.", &tiling_array_spec, &zero_spacing, false, true, false, false,
     false},
    {"relative",
     "The [relative placement](#relativeness) of the tiling.\n\nFor an element placed at the root/top level of the "
     "document, the\nparent is the page itself. For other elements, the parent is the\ninnermost block, box, column, "
     "grid, or stack that contains the\nelement.",
     &tiling_relative_spec, &tiling_auto_default, false, true, false, false, false},
    {"body", "The content of each cell of the tiling.", &content_spec, nullptr, true, false, false, true, false},
};

// Wraps each plain length in a `Length` with an empty em part so that `repr_length` can format it.
std::string pair_text(layout::Size s)
{
    return "(" + F::repr_length(Length{s.x, {}}) + ", " + F::repr_length(Length{s.y, {}}) + ")";
}

} // namespace

// `tiling_construct` has two overloads; the type of the table's field selects the one that takes
// `Arguments`.
const F::FuncTable tiling_fn{"tiling", "Construct",
                             "Construct a new tiling.\n\n```example\n#let pat = tiling(\n  size: (20pt, 20pt),\n  "
                             "relative: \"parent\",\n  place(\n    dx: 5pt,\n    dy: 5pt,\n    rotate(45deg, square(\n"
                             "      size: 5pt,\n      fill: black,\n    )),\n  ),\n)\n\n#rect(width: 100%, height: "
                             "60pt, fill: pat)\n```",
                             {}, tiling_params, &tiling_spec, &tiling_construct};

const std::string_view tiling_docs =
    "A repeating tiling fill.\n\n"
    "Tilings repeat one tile of content in a grid over the whole area they fill or stroke. Like a color or a "
    "gradient, a tiling can fill a shape, a block or a box, paint a stroke or fill text.\n\n"
    "```example\n#let pat = tiling(size: (30pt, 30pt))[\n  #place(line(start: (0%, 0%), end: (100%, 100%)))\n"
    "  #place(line(start: (0%, 100%), end: (100%, 0%)))\n]\n\n#rect(fill: pat, width: 100%, height: 60pt, stroke: "
    "1pt)\n```\n\n"
    "# Tile size\nThe tile size is given with the `size` argument. By default it is the size of the laid-out body; "
    "a given size clips nothing: content outside the tile stays where it is and may overlap the neighbouring "
    "tiles. The body is laid out once, with the default styles only: set rules around the call do not apply to "
    "it.\n\n"
    "# Spacing\nThe `spacing` argument adds space between the tiles on each axis. A negative spacing makes the "
    "tiles overlap; the size plus the spacing must stay positive.\n\n"
    "```example\n#rect(\n  width: 100%,\n  height: 60pt,\n  fill: tiling(\n    spacing: (10pt, 10pt),\n"
    "    relative: \"parent\",\n    square(size: 30pt, fill: gradient.conic(..color.map.rainbow)),\n  ),\n)\n```\n\n"
    "# Tilings on text\nOn text only the `auto` and `\"parent\"` placements are supported: a tiling relative to "
    "`\"self\"` cannot fill text.\n\n"
    "# Relativeness\nThe grid is laid over the box of the painted item (`\"self\"`) or of its parent container "
    "(`\"parent\"`). For an element placed at the root/top level of the document, the parent is the page itself. "
    "For other elements, the parent is the innermost block, box, column, grid, or stack that contains the "
    "element. With `auto`, text is painted relative to its parent and everything else relative to itself.";

// The record is stored without its static type, so the kind tag and `TilingData` belong together:
// `value_tiling` tests the first before asking for the second.
Value tiling_value(TilingData data)
{
    return Value::paint_record(ValueKind::Tiling, F::DynValue::of(std::move(data)));
}

// Gives null for any other kind of value. The pointer refers to the record held by the value and
// does not own it, so it must not outlive that record.
const TilingData* value_tiling(const Value& value) noexcept
{
    return value.is(ValueKind::Tiling) ? value.as_paint_record().get<TilingData>() : nullptr;
}

// Computes the hash once and keeps it in the tiling, even through a const reference. A low half of
// 0 means "not computed yet"; a real hash that happens to have it is merely computed again each
// time, with the same result. The frame must not change once its hash is stored.
platform::memo::Hash128 tiling_frame_hash(const TilingData& tiling)
{
    if (platform::memo::Hash128 cached = tiling.frame_hash.load(); cached.low != 0)
        return cached;
    platform::memo::SipHasher h;
    layout::frame_hash(h, tiling.frame);
    const platform::memo::Hash128 hash = h.finish128();
    tiling.frame_hash.store(hash);
    return hash;
}

// Values of other kinds, and tilings that already have this placement, come back as they are.
// Otherwise a copy is changed, so other holders of the record keep their placement. The body is
// not laid out again, and the frame hash does not depend on `relative`.
Value tiling_set_relative(Value tiling, std::optional<RelativeTo> relative)
{
    const TilingData* t = value_tiling(tiling);
    if (t == nullptr || t->relative == relative)
        return tiling;
    TilingData changed = *t;
    changed.relative = relative;
    return tiling_value(std::move(changed));
}

// Spacing is shown only if it is non-zero on some axis. A 20pt square tile without spacing gives
// `tiling((20pt, 20pt), ..)`, where the dots stand for what is left out, including the placement.
std::string repr_tiling(const TilingData& t)
{
    std::string out = "tiling(" + pair_text(t.size);
    if (t.spacing.x.to_raw() != 0 || t.spacing.y.to_raw() != 0)
        out += ", spacing: " + pair_text(t.spacing);
    return out + ", ..)";
}

bool tiling_equal(const TilingData& a, const TilingData& b) noexcept
{
    if (&a == &b)
        return true;
    // The cheap fields go first, so frames are hashed only when everything else matches. Frames
    // are compared by their 128-bit hashes, not element by element.
    return a.size == b.size && a.spacing == b.spacing && a.relative == b.relative &&
           tiling_frame_hash(a) == tiling_frame_hash(b);
}

// Feeds in the same four properties that `tiling_equal` compares. A field added to one has to be
// added to the other.
void hash_tiling(const TilingData& t, platform::memo::SipHasher& h)
{
    const platform::memo::Hash128 frame = tiling_frame_hash(t);
    h.write_u64(frame.low);
    h.write_u64(frame.high);
    for (AbsLength l : {t.size.x, t.size.y, t.spacing.x, t.spacing.y})
        h.write_u64(std::bit_cast<std::uint64_t>(l.to_raw()));
    // The presence flag keeps an unset placement apart from a set one: unset writes the single
    // byte 0, while set writes 1 followed by the placement's own byte.
    h.write_u8(t.relative.has_value());
    if (t.relative)
        h.write_u8(static_cast<std::uint8_t>(*t.relative));
}

} // namespace tessary::visualize

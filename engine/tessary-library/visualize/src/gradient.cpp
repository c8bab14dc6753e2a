// gradient.cpp - gradient records: construction and the checks of their stops,
// sampling, the reading methods, sharp and repeated forms, code form, debug text, hash.
#include "tessary/visualize/gradient.hpp"

#include "tessary/diag/error_at.hpp"
#include "tessary/foundations/calls/args_access.hpp"
#include "tessary/foundations/values/direction_value.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/scope.hpp"
#include "tessary/visualize/color_value.hpp"

#include "platform/memo/cache.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace tessary::visualize {

namespace F = foundations;
using F::Arguments;
using F::CastSpec;
using F::Value;
using F::ValueKind;
using diag::SourceResult;

namespace {

// Builds gradient values from script arguments and implements what can be asked of them. A
// constructor fills a `GradientData`, has its stops checked and given offsets, and wraps the
// record in a `Value`. A method first unwraps `self`, then reads the record or makes a changed
// copy; none edits it in place. Sampling ends in `stop_list_color_at`, which relies on the order
// and range of offsets that the constructors establish. Function tables join names, parameters and
// callbacks, and `gradient_scope` gathers them. Angles are kept in radians and ratios as
// fractions, with 1 for 100%.
constexpr double tau = 2 * std::numbers::pi;

// A stop as written: a colour and perhaps its offset.
struct ColorStop {
    Color color;
    // Empty means that the stop was written as a bare colour, which is not the same as an offset
    // of 0.
    std::optional<double> offset;
};

} // namespace

} // namespace tessary::visualize

namespace tessary::foundations {

// Accepts a bare colour, which leaves the offset empty, or an array of a colour and a ratio:
// `(red, 25%)` gives the offset 0.25.
template <>
struct Cast<visualize::ColorStop> {
    // Tests the kind only, so an array of the wrong length passes here and is refused in `cast`.
    static bool is(const Value& v) noexcept { return v.is(ValueKind::Color) || v.is(ValueKind::Array); }
    static diag::HintedResult<visualize::ColorStop> cast(Value v)
    {
        if (v.is(ValueKind::Color))
            return visualize::ColorStop{v.as_color(), std::nullopt};
        // Whatever is not a colour is read as an array, so the value must be one that `is`
        // accepts.
        const Array& items = v.as_array();
        if (items.size() != 2)
            return std::unexpected(diag::HintedString("a color stop must contain exactly two entries"));
        visualize::Color color = TESSARY_TRY(cast_value<visualize::Color>(items.items()[0]));
        layout::Ratio offset = TESSARY_TRY(cast_value<layout::Ratio>(items.items()[1]));
        return visualize::ColorStop{color, offset.value};
    }
    // Lists the same two kinds that `is` accepts. The parameter table gets them through
    // `stops_spec`, so the two must change together.
    static CastSpec describe()
    {
        return CastSpec::any_of({CastSpec::of_kind(ValueKind::Color), CastSpec::of_kind(ValueKind::Array)});
    }
};


} // namespace tessary::foundations

namespace tessary::visualize {

namespace {

using Stop = GradientStop<Color>;

diag::Diagnostics gradient_hinted(syntax::Span span, const char* message, const char* hint)
{
    return diag::hinted_error_at(span, diag::HintedString(utils::SharedText(message), {utils::SharedText(hint)}));
}

// Gives each stop its final offset in one of two modes. If no offset is written, the stops are
// spread evenly: four stops get 0, 1/3, 2/3 and 1. If at least one is written, every stop must
// have one, they must not decrease, they must lie between 0 and 1, and the two ends must be
// exactly 0 and 1.
SourceResult<std::vector<Stop>> resolve_stop_offsets_uncached(const std::vector<F::Spanned<ColorStop>>& stops)
{
    std::vector<Stop> out;
    std::size_t n = stops.size();
    bool any = std::any_of(stops.begin(), stops.end(), [](const auto& s) { return s.value.offset.has_value(); });
    if (!any) {
        for (std::size_t i = 0; i < n; ++i) {
            // A single stop would make this 0/0, which is NaN and becomes 0 in the next line.
            // `take_stops` lets only lists of two or more through.
            double t = static_cast<double>(i) / static_cast<double>(n - 1);
            out.push_back({stops[i].value.color, std::isnan(t) ? 0.0 : t});
        }
        return out;
    }
    // Starting at minus infinity lets the first stop pass the order test whatever its offset; a
    // wrong first offset is left to the range and first-stop checks.
    double last = -std::numeric_limits<double>::infinity();
    for (const auto& s : stops) {
        if (!s.value.offset)
            return std::unexpected(gradient_hinted(s.span, "either all stops must have an offset or none of them can",
                                          "try adding an offset to all stops"));
        // Equal neighbours are allowed and make a hard edge: with stops at 0, 0.5, 0.5 and 1 the
        // colour jumps at 0.5.
        if (*s.value.offset < last)
            return std::unexpected(diag::error_at(s.span, "offsets must be in monotonic order"));
        last = *s.value.offset;
    }
    // This is a second pass, so a missing offset or a wrong order anywhere in the list is reported
    // before a value out of range.
    for (const auto& s : stops)
        if (*s.value.offset > 1 || *s.value.offset < 0)
            return std::unexpected(diag::error_at(s.span, "offset must be between 0 and 1"));
    // The list cannot be empty here, because an empty one has no offsets and has already returned
    // through the even spread.
    if (*stops.front().value.offset != 0)
        return std::unexpected(gradient_hinted(stops.front().span, "first stop must have an offset of 0", "try setting this stop to `0%`"));
    if (*stops.back().value.offset != 1)
        return std::unexpected(gradient_hinted(stops.back().span, "last stop must have an offset of 100%", "try setting this stop to `100%`"));
    for (const auto& s : stops)
        out.push_back({s.value.color, *s.value.offset});
    return out;
}

// Memoized on the stops as written (colours, offsets and the spans the diagnostics
// point at), so a document that builds the same gradient again resolves it once.
SourceResult<std::vector<Stop>> resolve_stop_offsets(const std::vector<F::Spanned<ColorStop>>& stops)
{
    // The cache is allocated once and never destroyed, so using it does not depend on the order in
    // which statics are torn down at exit.
    static auto& cache = *new platform::memo::Cache<platform::memo::HashKey, SourceResult<std::vector<Stop>>>();
    platform::memo::SipHasher h;
    h.write_u64(stops.size());
    for (const auto& s : stops) {
        hash_color(s.value.color, h);
        // The flag keeps a stop without an offset apart from one at 0, since both write the same
        // zero bits next.
        h.write_u8(s.value.offset.has_value());
        h.write_u64(std::bit_cast<std::uint64_t>(s.value.offset.value_or(0.0)));
        // Errors are cached as well and carry a source position, so the span must be in the key.
        // Without it, the same mistake made in a second place would be reported at the first.
        h.write_u64(s.span.raw());
    }
    return cache.call(h.finish128(), [&] { return resolve_stop_offsets_uncached(stops); });
}

// The stops, space and relative placement every constructor reads first. The stops are
// checked only once every argument is read (`take_stops`), so that a wrong argument is
// reported before too few stops.
struct CommonArgs {
    GradientData g;
    std::vector<F::Spanned<ColorStop>> stops;
};

// The reading order decides which error is seen when several arguments are wrong. `angle_first`
// reads the angle ahead of the space, as the conic form needs; without it no angle is read, and
// one that was passed stays in `args`.
SourceResult<CommonArgs> common(Arguments& args, GradientKind kind, bool angle_first)
{
    CommonArgs c;
    c.g.kind = kind;
    c.stops = TESSARY_TRY(args.all<F::Spanned<ColorStop>>());
    if (angle_first)
        c.g.angle = TESSARY_TRY(args.named<layout::Angle>("angle")).value_or(layout::Angle{0}).radians;
    c.g.space = TESSARY_TRY(args.named<ColorSpace>("space")).value_or(ColorSpace::Oklab);
    // A missing argument and an explicit `auto` have the same effect: `g.relative` keeps its
    // initial value.
    auto relative = TESSARY_TRY(args.named<F::Smart<RelativeTo>>("relative"));
    if (relative && !relative->is_auto())
        c.g.relative = relative->custom();
    return c;
}

// At least two stops, their offsets resolved into `g`.
SourceResult<void> take_stops(const Arguments& args, GradientData& g, const std::vector<F::Spanned<ColorStop>>& stops)
{
    // The count is tested before the offsets are resolved, because the even spread divides by the
    // count less one.
    if (stops.size() < 2)
        return std::unexpected(gradient_hinted(args.span(), "a gradient must have at least two stops",
                                      "try filling the shape with a single color instead"));
    g.stops = TESSARY_TRY(resolve_stop_offsets(stops));
    return {};
}

F::Axes<double> ratio_pair(const F::Axes<layout::Ratio>& a) { return {a.x.value, a.y.value}; }

// Reads the shared arguments itself and then settles the direction. The kind is not set here, so
// the initial kind of `GradientData` has to be the linear one.
SourceResult<Value> construct_linear(F::EngineContext&, Arguments& args)
{
    std::vector<F::Spanned<ColorStop>> stops = TESSARY_TRY(args.all<F::Spanned<ColorStop>>());
    GradientData g;
    g.space = TESSARY_TRY(args.named<ColorSpace>("space")).value_or(ColorSpace::Oklab);
    auto relative = TESSARY_TRY(args.named<F::Smart<RelativeTo>>("relative"));
    if (relative && !relative->is_auto())
        g.relative = relative->custom();
    // An explicit angle wins: `dir` is looked up only if no angle was given, and with neither the
    // record keeps its initial angle.
    if (auto angle = TESSARY_TRY(args.named<layout::Angle>("angle")); angle) {
        g.angle = angle->radians;
    } else if (auto dir = TESSARY_TRY(args.named<layout::Direction>("dir")); dir) {
        // Indexed by the enumerator's value, so the entries must stay in the order ltr, rtl, ttb,
        // btt. They are the angles that `repr_gradient` turns back into names; top to bottom, for
        // instance, is pi/2.
        const double by_dir[] = {0, std::numbers::pi, std::numbers::pi / 2, 3 * std::numbers::pi / 2};
        g.angle = by_dir[static_cast<std::size_t>(*dir)];
    }
    TESSARY_TRY(take_stops(args, g, stops));
    return gradient_value(std::move(g));
}

SourceResult<Value> construct_conic(F::EngineContext&, Arguments& args)
{
    auto [g, stops] = TESSARY_TRY(common(args, GradientKind::Conic, true));
    if (auto center = TESSARY_TRY(args.named<F::Axes<layout::Ratio>>("center")))
        g.center = ratio_pair(*center);
    // Finishing the arguments comes before the stop checks, so an error from it wins over one
    // about the stops.
    TESSARY_TRY(args.finish());
    TESSARY_TRY(take_stops(args, g, stops));
    return gradient_value(std::move(g));
}

// On top of the shared arguments this sets an end circle and a focal circle, and requires the
// focal one to lie strictly inside the other. Those tests need both radii and both centres, so
// they come after every argument has been read.
SourceResult<Value> construct_radial(F::EngineContext&, Arguments& args)
{
    auto [g, stops] = TESSARY_TRY(common(args, GradientKind::Radial, false));
    if (auto center = TESSARY_TRY(args.named<F::Axes<layout::Ratio>>("center")))
        g.center = ratio_pair(*center);
    if (auto radius = TESSARY_TRY(args.named<layout::Ratio>("radius")))
        g.radius = radius->value;
    auto focal_center = TESSARY_TRY(args.named<F::Smart<F::Axes<layout::Ratio>>>("focal-center"));
    // Read together with its span, so that a focal radius that is too large is reported at the
    // argument itself.
    auto focal_radius = TESSARY_TRY(args.named<F::Spanned<layout::Ratio>>("focal-radius"));
    g.focal_radius = focal_radius ? focal_radius->value.value : 0.0;
    TESSARY_TRY(args.finish());
    TESSARY_TRY(take_stops(args, g, stops));
    // Equal radii pass this test but fail the distance test below, where the room left is 0 and no
    // distance is smaller.
    if (g.focal_radius > g.radius)
        return std::unexpected(gradient_hinted(focal_radius ? focal_radius->span : syntax::Span::detached(),
                                      "the focal radius must be smaller than the end radius",
                                      "try using a focal radius of `0%` instead"));
    // A missing or `auto` focal centre follows the end circle's centre, so this has to run after
    // `center` has been read.
    g.focal_center = focal_center && !focal_center->is_auto() ? ratio_pair(focal_center->custom()) : g.center;
    // A NaN difference counts as 0. For the radii that means no room, so the gradient is refused;
    // a plain comparison with NaN would be false and let it pass.
    auto no_nan = [](double x) { return std::isnan(x) ? 0.0 : x; };
    double d = std::hypot(no_nan(g.focal_center.x - g.center.x), no_nan(g.focal_center.y - g.center.y));
    // The focal circle fits if the centres are closer than the difference of the radii. With
    // centres (50%, 50%) and (70%, 50%), radius 50% and focal radius 10%, the distance 0.2 is
    // below 0.4 and passes; a focal centre at (95%, 50%) gives 0.45 and fails.
    if (d >= no_nan(g.radius - g.focal_radius))
        return std::unexpected(gradient_hinted(args.span(), "the focal circle must be inside of the end circle",
                                      "try using a focal center of `auto` instead"));
    return gradient_value(std::move(g));
}

// --- methods ---

// The gradient `self`, kept alive by its value while its record is read in place.
class SelfGradient {
public:
    explicit SelfGradient(Value value) noexcept : m_value(std::move(value)) {}
    // There is no null test because `self_gradient`, which makes these objects, has already
    // checked the value. The callers keep a named `self` beside the reference, since the reference
    // must not outlive it.
    [[nodiscard]] const GradientData& operator*() const noexcept { return *value_gradient(m_value); }

private:
    Value m_value;
};

// First step of every method: takes `self` out of the arguments and refuses a value without a
// gradient record, with the usual cast error placed at the span of the call.
SourceResult<SelfGradient> self_gradient(Arguments& args)
{
    Value self = TESSARY_TRY(args.expect<Value>("self"));
    if (!value_gradient(self))
        return std::unexpected(diag::error_at(args.span(), utils::SharedText(diag::HintedString(F::cast_info_error(
                                                               CastSpec::of_kind(ValueKind::Gradient), self))
                                                               .message())));
    return SelfGradient(std::move(self));
}

// A gradient of the same kind, geometry, space and placement with other stops.
GradientData with_stops(const GradientData& g, std::vector<Stop> stops)
{
    // Copies field by field, so the old stop list is not duplicated only to be replaced. A field
    // added to `GradientData` must be added here too, or sharp and repeated gradients silently
    // lose it.
    GradientData out;
    out.kind = g.kind;
    out.stops = std::move(stops);
    out.angle = g.angle;
    out.center = g.center;
    out.radius = g.radius;
    out.focal_center = g.focal_center;
    out.focal_radius = g.focal_radius;
    out.space = g.space;
    out.relative = g.relative;
    out.anti_alias = g.anti_alias;
    return out;
}

Value ratio_value(double r) { return Value(layout::Ratio{r}); }
Value pair_value(const F::Axes<double>& a)
{
    F::Array array;
    array.push(ratio_value(a.x));
    array.push(ratio_value(a.y));
    return Value(std::move(array));
}

SourceResult<Value> method_kind(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    // Indexed by `GradientKind`, so the order linear, radial, conic must match the enum. The
    // result is the constructor as a function value, not its name.
    const F::FuncTable* kinds[] = {&gradient_linear_fn, &gradient_radial_fn, &gradient_conic_fn};
    return Value(F::Func(*kinds[static_cast<std::size_t>(g.kind)]));
}

// Gives the resolved offsets and not the written ones, so three bare colours come back with 0%,
// 50% and 100%.
SourceResult<Value> method_stops(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    F::Array out;
    for (const Stop& s : g.stops) {
        F::Array pair;
        pair.push(Value(s.color));
        pair.push(ratio_value(s.offset));
        out.push(Value(std::move(pair)));
    }
    return Value(std::move(out));
}

SourceResult<Value> gradient_method_space(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    return color_space_into_value(g.space);
}

SourceResult<Value> method_relative(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    return relative_value(g.relative);
}

SourceResult<Value> method_angle(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    // The record has an angle whatever its kind, but a radial gradient does not use it, so `none`
    // is returned in place of a number without meaning. The getters below treat the fields of
    // other kinds in the same way.
    return g.kind == GradientKind::Radial ? Value::none() : Value(layout::Angle{g.angle});
}

SourceResult<Value> method_center(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    return g.kind == GradientKind::Linear ? Value::none() : pair_value(g.center);
}

SourceResult<Value> method_radius(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    return g.kind == GradientKind::Radial ? ratio_value(g.radius) : Value::none();
}

SourceResult<Value> method_focal_center(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    return g.kind == GradientKind::Radial ? pair_value(g.focal_center) : Value::none();
}

SourceResult<Value> method_focal_radius(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    return g.kind == GradientKind::Radial ? ratio_value(g.focal_radius) : Value::none();
}

// A position that remembers its unit: `value` is in radians if `angle` is set, and otherwise a
// fraction of the gradient's length.
struct SamplePosition {
    double value = 0;
    bool angle = false;
};

} // namespace

} // namespace tessary::visualize

namespace tessary::foundations {

template <>
struct Cast<visualize::SamplePosition> {
    static bool is(const Value& v) noexcept { return v.is(ValueKind::Ratio) || v.is(ValueKind::Angle); }
    // Neither clamps nor wraps the position; that is left to the sampling functions, which treat
    // the two units differently.
    static diag::HintedResult<visualize::SamplePosition> cast(Value v)
    {
        if (v.is(ValueKind::Angle))
            return visualize::SamplePosition{v.as_angle().radians, true};
        return visualize::SamplePosition{v.as_ratio().value, false};
    }
    static CastSpec describe()
    {
        return CastSpec::any_of({CastSpec::of_kind(ValueKind::Ratio), CastSpec::of_kind(ValueKind::Angle)});
    }
};

} // namespace tessary::foundations

namespace tessary::visualize {

namespace {

// Picks the sampler by unit. Both 50% and 180deg reach the middle of the gradient, since a full
// turn covers its whole length.
Color sample(const GradientData& g, SamplePosition p)
{
    return p.angle ? gradient_sample_angle(g, p.value) : gradient_sample_ratio(g, p.value);
}

SourceResult<Value> method_sample(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    SamplePosition t = TESSARY_TRY(args.expect<SamplePosition>("t"));
    return Value(sample(g, t));
}

SourceResult<Value> method_samples(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    std::vector<SamplePosition> ts = TESSARY_TRY(args.all<SamplePosition>());
    F::Array out;
    // Each colour gets the index of its position, and ratios and angles may be mixed in one call.
    for (SamplePosition t : ts)
        out.push(Value(sample(g, t)));
    return Value(std::move(out));
}

// Reads a count together with its span, which the callers reuse for their own limits. Zero is
// accepted here, so each caller has to set its own minimum.
SourceResult<std::pair<std::uint64_t, syntax::Span>> count_arg(Arguments& args, std::string_view name)
{
    auto [n, span] = TESSARY_TRY(args.expect_spanned<std::int64_t>(name));
    // The sign is tested before the conversion to unsigned, where -1 would turn into 2^64 - 1.
    if (n < 0)
        return std::unexpected(diag::error_at(span, "number must be at least zero"));
    if (static_cast<std::uint64_t>(n) > max_gradient_count)
        return std::unexpected(diag::error_at(span, "number too large"));
    return std::pair<std::uint64_t, syntax::Span>(static_cast<std::uint64_t>(n), span);
}

// Makes `n` flat bands by writing two stops of the same colour for each. The colours are sampled
// evenly from start to end, so five steps take them at 0, 0.25, 0.5, 0.75 and 1, while the bands
// begin at 0, 0.2, 0.4, 0.6 and 0.8 before smoothing.
SourceResult<Value> method_sharp(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    auto [n, steps_span] = TESSARY_TRY(count_arg(args, "steps"));
    auto smoothness = TESSARY_TRY(args.named<F::Spanned<layout::Ratio>>("smoothness"));
    // The minimum of two also keeps the divisor `nd - 1` in the loop from being 0.
    if (n < 2)
        return std::unexpected(diag::error_at(steps_span, "sharp gradients must have at least two stops"));
    double s = smoothness ? smoothness->value.value : 0.0;
    // Written as a negated range so that NaN is refused too. A missing smoothness counts as 0 and
    // passes, so `smoothness` is present whenever the error reads its span.
    if (!(s >= 0 && s <= 1))
        return std::unexpected(diag::error_at(smoothness->span, "smoothness must be between 0 and 1"));
    // Each step makes two stops, hence half of the limit.
    if (n > max_gradient_stops / 2)
        return std::unexpected(diag::error_at(steps_span, "number too large"));
    double nd = static_cast<double>(n);
    // Each inner edge of a band is pulled in by `d`. At full smoothness the gap between two bands
    // is 2d = 1/(2n), half of a band's share; at 0 the bands touch and the colour jumps.
    double d = s / (4 * nd);
    std::vector<Stop> stops;
    stops.reserve(2 * n);
    for (std::uint64_t i = 0; i < n; ++i) {
        double at = static_cast<double>(i) / (nd - 1);
        Color c = gradient_sample_ratio(g, std::isnan(at) ? 0.0 : at);
        double start = static_cast<double>(i) / nd;
        double end = static_cast<double>(i + 1) / nd;
        // The outermost edges are not moved, so the new stops still run from 0 to 1. With two
        // steps and a smoothness of 1, `d` is 0.125 and the bands are 0 to 0.375 and 0.625 to 1.
        if (i != 0)
            start += d;
        // True for every band but the last: for two steps, 1 < 3 holds for the first and 3 < 3
        // fails for the second.
        if (2 * i + 1 < 2 * n - 1)
            end -= d;
        stops.push_back({c, start});
        stops.push_back({c, end});
    }
    GradientData out = with_stops(g, gradient_stops_without_repeats(std::move(stops)));
    // Must come after `with_stops`, which copies the setting of the source gradient.
    out.anti_alias = false;
    return gradient_value(std::move(out));
}

SourceResult<Value> method_repeat(F::EngineContext&, Arguments& args)
{
    const SelfGradient self = TESSARY_TRY(self_gradient(args));
    const GradientData& g = *self;
    auto [n, span] = TESSARY_TRY(count_arg(args, "repetitions"));
    bool mirror = TESSARY_TRY(args.named<bool>("mirror")).value_or(false);
    // Zero has passed `count_arg`, so it is refused here.
    if (n == 0)
        return std::unexpected(diag::error_at(span, "must repeat at least once"));
    // Every gradient has at least two stops, so the division is safe.
    if (n > max_gradient_stops / g.stops.size())
        return std::unexpected(diag::error_at(span, "number too large"));
    // The limit above divides instead of multiplying, so a large count cannot overflow the product
    // of count and stops. An error from the repetition itself is placed at the `repetitions`
    // argument.
    auto stops = TESSARY_TRY(diag::result_at(gradient_repeat_stops<Color>(g.stops, n, mirror), span));
    return gradient_value(with_stops(g, gradient_stops_without_repeats(std::move(stops))));
}

// --- parameter records ---

CastSpec stops_spec() { return F::Cast<ColorStop>::describe(); }
// Used for the colour space and rules nothing out; the real check is the cast to `ColorSpace` when
// the constructors read the argument.
CastSpec gradient_any_spec() { return CastSpec::any_value(); }
CastSpec relative_spec() { return F::Cast<F::Smart<RelativeTo>>::describe(); }
CastSpec dir_spec() { return CastSpec::of_type(F::direction_type()); }
CastSpec gradient_angle_spec() { return CastSpec::of_kind(ValueKind::Angle); }
CastSpec gradient_array_spec() { return CastSpec::of_kind(ValueKind::Array); }
// Joins the two forms of `focal-center`, in step with the `Smart` type that `construct_radial`
// reads.
CastSpec array_or_auto() { return F::cast_info_union(gradient_array_spec(), CastSpec::of_kind(ValueKind::Auto)); }
CastSpec gradient_ratio_spec() { return CastSpec::of_kind(ValueKind::Ratio); }
CastSpec gradient_spec() { return CastSpec::of_kind(ValueKind::Gradient); }
CastSpec int_spec() { return CastSpec::of_kind(ValueKind::Int); }
CastSpec gradient_bool_spec() { return CastSpec::of_kind(ValueKind::Bool); }
CastSpec sample_spec() { return F::Cast<SamplePosition>::describe(); }
CastSpec gradient_func_spec() { return CastSpec::of_kind(ValueKind::Function); }
CastSpec gradient_color_spec() { return CastSpec::of_kind(ValueKind::Color); }
CastSpec any_result() { return CastSpec::any_value(); }

// The constructors apply Oklab on their own when `space` is missing, without calling this
// function, so the two must be kept equal.
Value gradient_oklab_default() { return color_space_into_value(ColorSpace::Oklab); }
Value auto_default() { return Value::auto_(); }
Value ltr_default() { return F::direction_value(layout::Direction::Ltr); }
Value zero_angle() { return Value(layout::Angle{0}); }
// The constructors leave the record's initial centre in place when none is given and do not look
// here, so that initial value has to agree with this one. `repr_gradient` also takes 0.5 as the
// default.
Value half_pair() { return pair_value({0.5, 0.5}); }
Value half() { return ratio_value(0.5); }
Value zero_ratio() { return ratio_value(0); }
Value false_default() { return Value(false); }

// Copied into all three constructor tables, so a change here shows in each of them.
constexpr F::ParamSpec stops_param{"stops", "The color [stops](#stops) of the gradient.", &stops_spec, nullptr,
                                   true, false, true, true, false};
constexpr F::ParamSpec space_param{"space",
                                   "The color space in which to interpolate the gradient.\n\nDefaults to a "
                                   "perceptually uniform color space called\n[Oklab]($color.oklab).",
                                   &gradient_any_spec, &gradient_oklab_default, false, true, false, false, false};
// The wording is the same as in `other_relative` and only the line breaks differ, so an edit to
// the text belongs in both.
constexpr F::ParamSpec linear_relative{
    "relative",
    "The [relative placement](#relativeness) of the gradient.\n\nFor an element placed at the root/top level of the "
    "document, the\nparent is the page itself. For other elements, the parent is the\ninnermost block, box, column, "
    "grid, or stack that contains the\nelement.",
    &relative_spec, &auto_default, false, true, false, false, false};
constexpr F::ParamSpec other_relative{
    "relative",
    "The [relative placement](#relativeness) of the gradient.\n\nFor an element placed at the root/top level of the "
    "document, the parent\nis the page itself. For other elements, the parent is the innermost block,\nbox, column, "
    "grid, or stack that contains the element.",
    &relative_spec, &auto_default, false, true, false, false, false};

// `angle` has no default here, because its absence is what makes `construct_linear` turn to `dir`.
constexpr F::ParamSpec linear_params[] = {
    stops_param, space_param, linear_relative,
    {"dir", "The direction of the gradient.", &dir_spec, &ltr_default, true, false, false, false, false},
    {"angle", "The angle of the gradient.", &gradient_angle_spec, nullptr, true, false, false, true, false},
};
// `construct_radial` does not consult these defaults but applies its own when an argument is
// missing, such as 0 for `focal-radius`. A changed default has to be changed in both places.
constexpr F::ParamSpec radial_params[] = {
    stops_param, space_param, other_relative,
    {"center",
     "The center of the end circle of the gradient.\n\nA value of `{(50%, 50%)}` means that the end circle is\ncentered "
     "inside of its container.",
     &gradient_array_spec, &half_pair, false, true, false, false, false},
    {"radius",
     "The radius of the end circle of the gradient.\n\nBy default, it is set to `{50%}`. The ending radius must be "
     "bigger\nthan the focal radius.",
     &gradient_ratio_spec, &half, false, true, false, false, false},
    {"focal-center",
     "The center of the focal circle of the gradient.\n\nThe focal center must be inside of the end circle.\n\nA value "
     "of `{(50%, 50%)}` means that the focal circle is\ncentered inside of its container.\n\nBy default it is set to "
     "the same as the center of the last circle.",
     &array_or_auto, &auto_default, false, true, false, false, false},
    {"focal-radius",
     "The radius of the focal circle of the gradient.\n\nThe focal center must be inside of the end circle.\n\nBy "
     "default, it is set to `{0%}`. The focal radius must be smaller\nthan the ending radius`.",
     &gradient_ratio_spec, &zero_ratio, false, true, false, false, false},
};
// The angle stands before the space, the order in which `common` reads them if `angle_first` is
// set.
constexpr F::ParamSpec conic_params[] = {
    stops_param,
    {"angle", "The angle of the gradient.", &gradient_angle_spec, &zero_angle, false, true, false, false, false},
    space_param,
    other_relative,
    {"center",
     "The center of the circle of the gradient.\n\nA value of `{(50%, 50%)}` means that the circle is centered "
     "inside\nof its container.",
     &gradient_array_spec, &half_pair, false, true, false, false, false},
};

// `self` is an ordinary argument, so each method's parameter list starts with it and
// `self_gradient` takes it off before anything else is read.
constexpr F::ParamSpec gradient_self_param{"self", "", &gradient_spec, nullptr, true, false, false, true, false};
constexpr F::ParamSpec gradient_self_only[] = {gradient_self_param};
constexpr F::ParamSpec sharp_params[] = {
    gradient_self_param,
    {"steps", "The number of stops in the gradient.", &int_spec, nullptr, true, false, false, true, false},
    {"smoothness", "How much to smooth the gradient.", &gradient_ratio_spec, &zero_ratio, false, true, false, false, false},
};
constexpr F::ParamSpec repeat_params[] = {
    gradient_self_param,
    {"repetitions", "The number of times to repeat the gradient.", &int_spec, nullptr, true, false, false, true,
     false},
    {"mirror",
     "Whether to mirror the gradient at every second repetition, i.e.,\nthe first instance (and all odd ones) stays "
     "unchanged.",
     &gradient_bool_spec, &false_default, false, true, false, false, false},
};
constexpr F::ParamSpec sample_params[] = {
    gradient_self_param,
    {"t", "The position at which to sample the gradient.", &sample_spec, nullptr, true, false, false, true, false},
};
constexpr F::ParamSpec samples_params[] = {
    gradient_self_param,
    {"ts", "The positions at which to sample the gradient.", &sample_spec, nullptr, true, false, true, true, false},
};

const F::FuncTable sharp_fn{"sharp", "Sharp",
                            "Creates a sharp version of this gradient.\n\nSharp gradients have discrete jumps between "
                            "colors, instead of a\nsmooth transition. They are particularly useful for creating color\n"
                            "lists for a preset gradient.",
                            {}, sharp_params, &gradient_spec, &method_sharp};
const F::FuncTable repeat_fn{"repeat", "Repeat",
                             "Repeats this gradient a given number of times, optionally mirroring it\nat every second "
                             "repetition.",
                             {}, repeat_params, &gradient_spec, &method_repeat};
const F::FuncTable kind_fn{"kind", "Kind", "Returns the kind of this gradient.", {}, gradient_self_only, &gradient_func_spec, &method_kind};
const F::FuncTable stops_fn{"stops", "Stops", "Returns the stops of this gradient.", {}, gradient_self_only, &gradient_array_spec,
                            &method_stops};
const F::FuncTable gradient_space_fn{"space", "Space", "Returns the mixing space of this gradient.", {}, gradient_self_only, &any_result,
                            &gradient_method_space};
const F::FuncTable relative_fn{"relative", "Relative", "Returns the relative placement of this gradient.", {},
                               gradient_self_only, &relative_spec, &method_relative};
const F::FuncTable angle_fn{"angle", "Angle",
                            "Returns the angle of this gradient.\n\nReturns `{none}` if the gradient is neither linear "
                            "nor conic.",
                            {}, gradient_self_only, &gradient_angle_spec, &method_angle};
const F::FuncTable center_fn{"center", "Center",
                             "Returns the center of this gradient.\n\nReturns `{none}` if the gradient is neither "
                             "radial nor conic.",
                             {}, gradient_self_only, &gradient_array_spec, &method_center};
const F::FuncTable radius_fn{"radius", "Radius",
                             "Returns the radius of this gradient.\n\nReturns `{none}` if the gradient is not radial.",
                             {}, gradient_self_only, &gradient_ratio_spec, &method_radius};
const F::FuncTable focal_center_fn{"focal-center", "Focal Center",
                                   "Returns the focal-center of this gradient.\n\nReturns `{none}` if the gradient is "
                                   "not radial.",
                                   {}, gradient_self_only, &gradient_array_spec, &method_focal_center};
const F::FuncTable focal_radius_fn{"focal-radius", "Focal Radius",
                                   "Returns the focal-radius of this gradient.\n\nReturns `{none}` if the gradient is "
                                   "not radial.",
                                   {}, gradient_self_only, &gradient_ratio_spec, &method_focal_radius};
const F::FuncTable sample_fn{"sample", "Sample",
                             "Sample the gradient at a given position.\n\nThe position is either a position along the "
                             "gradient (a [ratio] between\n`{0%}` and `{100%}`) or an [angle]. Any value outside of "
                             "this range will\nbe clamped.",
                             {}, sample_params, &gradient_color_spec, &method_sample};
const F::FuncTable samples_fn{"samples", "Samples",
                              "Samples the gradient at multiple positions at once and returns the\nresults as an array.",
                              {}, samples_params, &gradient_array_spec, &method_samples};

// --- text forms ---

std::string ratio_text(double r) { return F::format_float(r * 100.0, 2, false, "%"); }
// Divides by the size of one degree in radians, so pi/2 is written as 90deg.
std::string degrees_text(double radians) { return F::format_float(radians / (std::numbers::pi / 180.0), 2, false, "deg"); }
// Brings an angle into one turn. `fmod` keeps the sign of its first argument, so a negative
// remainder gets a full turn added: -pi/2 becomes 3pi/2. An infinite angle gives NaN, which the
// sampling and aspect functions replace with 0.
double reduce_turn(double a)
{
    double r = std::fmod(a, tau);
    return r < 0 ? r + tau : r;
}

// The space as code that evaluates back to it: the constructors that the global scope
// does not bind are reached through the colour type.
std::string space_code(ColorSpace space)
{
    std::string name = F::value_repr(color_space_into_value(space));
    // Only these three get the prefix. A new space that is not bound globally needs a case here,
    // or its printed code would not resolve.
    switch (space) {
    case ColorSpace::LinearRgb:
    case ColorSpace::Hsl:
    case ColorSpace::Hsv: return "color." + name;
    default: return name;
    }
}

// Passes no precision, where `ratio_text` and `degrees_text` ask for two digits, and adds the unit
// itself.
std::string debug_number(double v, std::string_view unit)
{
    std::string text = F::format_float(v, std::nullopt, true, "");
    return text + std::string(unit);
}

} // namespace

const F::FuncTable gradient_linear_fn{"linear", "Linear Gradient",
                                      "Creates a new linear gradient, in which colors transition along a\nstraight "
                                      "line.\n\n```example\n#rect(\n  width: 100%,\n  height: 20pt,\n  fill: "
                                      "gradient.linear(..color.map.viridis),\n)\n```",
                                      {}, linear_params, &gradient_spec, &construct_linear};
const F::FuncTable gradient_radial_fn{"radial", "Radial Gradient",
                                      "Creates a new radial gradient, in which colors radiate away from an\norigin.",
                                      {}, radial_params, &gradient_spec, &construct_radial};
const F::FuncTable gradient_conic_fn{"conic", "Conic Gradient",
                                     "Creates a new conic gradient, in which colors change radially around a\ncenter "
                                     "point.\n\nYou can control the center point of the gradient by using the "
                                     "`center`\nargument. By default, the center point is the center of the shape.",
                                     {}, conic_params, &gradient_spec, &construct_conic};

// The record is moved in, and `value_gradient` gives it out only as const, so a gradient is
// changed by copying its record and wrapping the copy, as `gradient_set_relative` does.
Value gradient_value(GradientData data)
{
    return Value::paint_record(ValueKind::Gradient, F::DynValue::of(std::move(data)));
}

// Returns null for a value of another kind, which callers use as the type test. The pointer leads
// into the value's record and must not be kept beyond it.
const GradientData* value_gradient(const Value& value) noexcept
{
    return value.is(ValueKind::Gradient) ? value.as_paint_record().get<GradientData>() : nullptr;
}

// The span points into `gradient`, so it is valid only while that record lives and its stop list
// is unchanged.
std::span<const GradientStop<Color>> gradient_stop_list(const GradientData& gradient) noexcept
{
    return gradient.stops;
}

Value gradient_set_relative(Value gradient, std::optional<RelativeTo> relative)
{
    const GradientData* g = value_gradient(gradient);
    // A value that is not a gradient, or that already has this placement, comes back as it is; the
    // record is copied only for a real change.
    if (g == nullptr || g->relative == relative)
        return gradient;
    GradientData changed = *g;
    changed.relative = relative;
    return gradient_value(std::move(changed));
}

// Searches for the first stop at or after `t` and mixes it with the stop before. The list needs at
// least two stops in ascending order. For stops at 0, 0.5 and 1 and `t` = 0.75 the search gives
// index 2, so the stops at 0.5 and 1 each weigh one half.
Color stop_list_color_at(std::span<const Stop> stops, ColorSpace space, double t)
{
    // NaN is replaced first because `clamp` would return it unchanged.
    if (std::isnan(t))
        t = 0;
    t = std::clamp(t, 0.0, 1.0);
    auto it = std::lower_bound(stops.begin(), stops.end(), t, [](const Stop& s, double v) { return s.offset < v; });
    auto k = static_cast<std::size_t>(it - stops.begin());
    // With resolved stops only `t` = 0 gets here. If several stops sit at 0, the last of them is
    // taken, which is the colour that the first visible stretch starts from.
    if (k == 0) {
        std::size_t i = 0;
        while (i + 1 < stops.size() && stops[i + 1].offset == 0)
            ++i;
        return stops[i].color;
    }
    // Keeps the index in range for a list that ends below `t`. Stops from `resolve_stop_offsets`
    // end at 1 and do not need it.
    if (k >= stops.size())
        k = stops.size() - 1;
    const Stop& left = stops[k - 1];
    const Stop& right = stops[k];
    // When the search finds a stop, the left offset is strictly below `t` and the right one is
    // not, so the divisor is positive even where stops share an offset.
    double u = (t - left.offset) / (right.offset - left.offset);
    const std::pair<Color, double> pairs[] = {{left.color, 1 - u}, {right.color, u}};
    auto mixed = mix_weighted_colors(pairs, space);
    // If the mix yields no colour, the right stop's colour is used.
    return mixed ? *mixed : right.color;
}

Color gradient_sample_ratio(const GradientData& g, double t) { return stop_list_color_at(g.stops, g.space, t); }

// Angles wrap where ratios are clamped: -90deg becomes 270deg and samples at 0.75, and 450deg
// samples at 0.25. The gradient's own `angle` is not added.
Color gradient_sample_angle(const GradientData& g, double radians)
{
    double t = reduce_turn(radians) / tau;
    return gradient_sample_ratio(g, std::isnan(t) ? 0.0 : t);
}

// Adjusts an angle for the aspect ratio `q` by dividing its tangent. For 45 degrees and `q` = 2
// the tangent 1 becomes 0.5, which gives about 26.6 degrees.
double angle_for_aspect(double a, double q)
{
    double r = reduce_turn(a);
    double b = std::atan(std::tan(r) / q);
    double g = std::fmod(a / (std::numbers::pi / 180.0), 360.0);
    if (g < 0)
        g += 360;
    // `atan` returns only angles from -90 to 90 degrees, so the half plane has to be restored from
    // the original angle. With `q` = 2, 135 degrees gives -26.6, and adding 180 makes 153.4; 315
    // degrees also gives -26.6, and adding 360 makes 333.4.
    if (g > 90 && g <= 270)
        b += std::numbers::pi;
    else if (g > 270)
        b += tau;
    double out = reduce_turn(b);
    // An angle of 0 with `q` = 0 is 0/0; such a NaN result becomes 0.
    return std::isnan(out) ? 0.0 : out;
}

// Writes the gradient as a constructor call and leaves out arguments that have their default, so a
// radial gradient with centre (50%, 50%) and radius 50% shows neither. Each argument ends in a
// comma and a space, because the stops always follow.
std::string repr_gradient(const GradientData& g)
{
    constexpr double eps = 2.220446049250313e-16;
    std::string out;
    // Appends to `out`, so each case must first assign its opening text and write its own
    // arguments before calling this.
    auto space_and_relative = [&] {
        if (g.space != ColorSpace::Oklab)
            out += "space: " + space_code(g.space) + ", ";
        if (g.relative)
            out += "relative: " + F::repr_str(relative_to_name(*g.relative)) + ", ";
    };
    auto pair_text = [](const F::Axes<double>& a) { return "(" + ratio_text(a.x) + ", " + ratio_text(a.y) + ")"; };
    bool conic = g.kind == GradientKind::Conic;
    switch (g.kind) {
    case GradientKind::Linear: {
        out = "gradient.linear(";
        // Reduced to one turn before the comparisons, so an angle of -pi/2 is recognised as `btt`.
        double n = reduce_turn(g.angle);
        // Left to right is the default direction, so nothing is written for it.
        if (std::abs(n) < eps) {
        } else if (std::abs(n - std::numbers::pi / 2) < eps) {
            out += "dir: ttb, ";
        } else if (std::abs(n - std::numbers::pi) < eps) {
            out += "dir: rtl, ";
        } else if (std::abs(n - 3 * std::numbers::pi / 2) < eps) {
            out += "dir: btt, ";
        } else {
            out += "angle: " + degrees_text(g.angle) + ", ";
        }
        space_and_relative();
        break;
    }
    case GradientKind::Radial:
        out = "gradient.radial(";
        if (g.center.x != 0.5 || g.center.y != 0.5)
            out += "center: " + pair_text(g.center) + ", ";
        if (g.radius != 0.5)
            out += "radius: " + ratio_text(g.radius) + ", ";
        // Compared with the end circle's centre and not with 50%, because that centre is what
        // `auto` resolves to.
        if (g.focal_center.x != g.center.x || g.focal_center.y != g.center.y)
            out += "focal-center: " + pair_text(g.focal_center) + ", ";
        if (g.focal_radius != 0)
            out += "focal-radius: " + ratio_text(g.focal_radius) + ", ";
        space_and_relative();
        break;
    case GradientKind::Conic:
        out = "gradient.conic(";
        if (std::abs(reduce_turn(g.angle)) > eps)
            out += "angle: " + degrees_text(g.angle) + ", ";
        if (g.center.x != 0.5 || g.center.y != 0.5)
            out += "center: " + pair_text(g.center) + ", ";
        space_and_relative();
        break;
    }
    for (std::size_t i = 0; i < g.stops.size(); ++i) {
        const Stop& s = g.stops[i];
        out += i == 0 ? "(" : ", (";
        out += F::repr_color(s.color) + ", ";
        if (conic) {
            // Conic stops are shown as degrees of the turn: an offset of 0.25 is written as 90deg.
            double radians = s.offset * 360.0 * (std::numbers::pi / 180.0);
            out += degrees_text(std::isnan(radians) ? 0.0 : radians);
        } else {
            out += ratio_text(s.offset);
        }
        out += ")";
    }
    return out + ")";
}

// Unlike `repr_gradient`, this prints the fields of the kind even when they have their defaults.
// `tail` holds the part shared by the three kinds, including the closing brace, so it has to come
// last.
std::string fmt_gradient_debug(const GradientData& g)
{
    std::string stops = "[";
    for (std::size_t i = 0; i < g.stops.size(); ++i) {
        stops += i == 0 ? "(" : ", (";
        stops += fmt_color_debug(g.stops[i].color) + ", " + debug_number(g.stops[i].offset * 100.0, "%") + ")";
    }
    stops += "]";
    auto axes = [](const F::Axes<double>& a) {
        return "Axes(" + debug_number(a.x * 100.0, "%") + ", " + debug_number(a.y * 100.0, "%") + ")";
    };
    std::string tail = ", space: " + std::string(color_space_name(g.space)) + ", relative: " +
                       (g.relative ? std::string("Custom(") + (*g.relative == RelativeTo::Self_ ? "Self_" : "Parent") + ")"
                                   : std::string("Auto")) +
                       ", anti_alias: " + (g.anti_alias ? "true" : "false") + " }";
    std::string angle = debug_number(g.angle / (std::numbers::pi / 180.0), "deg");
    switch (g.kind) {
    case GradientKind::Linear: return "LinearGradient { stops: " + stops + ", angle: " + angle + tail;
    case GradientKind::Radial:
        return "RadialGradient { stops: " + stops + ", center: " + axes(g.center) + ", radius: " +
               debug_number(g.radius * 100.0, "%") + ", focal_center: " + axes(g.focal_center) +
               ", focal_radius: " + debug_number(g.focal_radius * 100.0, "%") + tail;
    case GradientKind::Conic:
        return "ConicGradient { stops: " + stops + ", angle: " + angle + ", center: " + axes(g.center) + tail;
    }
    // Reached only if `kind` holds a value outside the three cases.
    return {};
}

// Writes the fields of all kinds, used or not. A field added to `GradientData` belongs here too,
// or gradients that differ only in it would get the same hash.
void hash_gradient(const GradientData& g, platform::memo::SipHasher& h)
{
    h.write_u8(static_cast<std::uint8_t>(g.kind));
    // The count goes ahead of the stops, so the hash input shows where the list ends and the
    // single fields begin.
    h.write_u64(g.stops.size());
    for (const Stop& s : g.stops) {
        hash_color(s.color, h);
        // The bits are hashed and not the number, so 0.0 and -0.0 differ here although they
        // compare equal.
        h.write_u64(std::bit_cast<std::uint64_t>(s.offset));
    }
    for (double v : {g.angle, g.center.x, g.center.y, g.radius, g.focal_center.x, g.focal_center.y, g.focal_radius})
        h.write_u64(std::bit_cast<std::uint64_t>(v));
    h.write_u8(static_cast<std::uint8_t>(g.space));
    // 2 marks an automatic placement; it stays distinct as long as no enumerator of `RelativeTo`
    // has that value.
    h.write_u8(g.relative ? static_cast<std::uint8_t>(*g.relative) : 2);
    h.write_u8(g.anti_alias);
}

const F::Scope& gradient_scope()
{
    // Built on the first call and shared afterwards. If several threads arrive at once, one builds
    // it and the others wait, as C++ prescribes for local statics.
    static const F::Scope scope = [] {
        F::Scope s = F::Scope::flagged();
        // Holds the three constructors and the thirteen methods. A new function table cannot be
        // reached through this scope until it is listed here.
        for (const F::FuncTable* f :
             {&gradient_linear_fn, &gradient_radial_fn, &gradient_conic_fn, &sharp_fn, &repeat_fn, &kind_fn, &stops_fn,
              &gradient_space_fn, &relative_fn, &angle_fn, &center_fn, &radius_fn, &focal_center_fn, &focal_radius_fn,
              &sample_fn, &samples_fn})
            s.define_func(*f);
        return s;
    }();
    return scope;
}

} // namespace tessary::visualize

// surface.cpp - content streams: states, paths, paints, shadings and glyph runs.
//
// Design notes:
//  1. Content is drawn in the layout's y-down space. A page's stream starts with the flip
//     into it; a tiling cell's stream is in the pattern's own space, which the pattern's
//     matrix maps, so it needs none.
//  2. Pattern matrices map into the default space of the stream that uses the pattern,
//     not into the space current at the use: every use of a gradient or tiling makes its
//     own pattern with the current transform folded into its matrix.
//  3. Each drawing is bracketed by q/Q, so that its colours and graphics state do not
//     leak into the next one.
//  4. A gradient whose stops differ in opacity is drawn through a luminosity soft mask
//     that paints the same gradient with the opacities as grey levels.
#include "writer_state.hpp"

#include "pdf_syntax.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <stdexcept>
#include <string_view>

namespace platform::pdf {

using namespace std::string_view_literals;

namespace {

using detail::write_int;
using detail::write_name;
using detail::write_number;
using detail::write_ref;

// The numbers, spaced, between `before` and `after` (each at most a number's room long).
void write_numbers(std::string& out, std::initializer_list<double> values, std::string_view before = "",
                   std::string_view after = "")
{
    // Most numbers are short: spelt into one buffer with what is around them, and
    // appended at once.
    char text[8 * detail::short_number_room];
    std::memcpy(text, before.data(), before.size());
    char* at = text + before.size();
    bool first = true;
    for (const double v : values) {
        if (static_cast<std::size_t>(std::end(text) - at) <= detail::short_number_room) {
            out.append(text, at);
            at = text;
        }
        if (!first)
            *at++ = ' ';
        first = false;
        char* end = detail::write_common_number(at, v);
        if (end == nullptr)
            end = detail::write_short_number(at, v);
        if (end != nullptr) {
            at = end;
            continue;
        }
        out.append(text, at);
        at = text;
        write_number(out, v);
    }
    if (static_cast<std::size_t>(std::end(text) - at) < after.size()) {
        out.append(text, at);
        at = text;
    }
    std::memcpy(at, after.data(), after.size());
    out.append(text, at + after.size());
}

void write_matrix(std::string& out, const Transform& t)
{
    write_numbers(out, {t.sx, t.ky, t.kx, t.sy, t.tx, t.ty});
}

void write_path(std::string& out, const Path& path)
{
    for (const PathSegment& s : path.segments()) {
        switch (s.kind) {
        case PathSegment::Kind::Move:
            write_numbers(out, {s.points[0].x, s.points[0].y});
            out += " m\n"sv;
            break;
        case PathSegment::Kind::Line:
            write_numbers(out, {s.points[0].x, s.points[0].y});
            out += " l\n"sv;
            break;
        case PathSegment::Kind::Cubic:
            write_numbers(out, {s.points[0].x, s.points[0].y, s.points[1].x, s.points[1].y, s.points[2].x,
                                s.points[2].y});
            out += " c\n"sv;
            break;
        case PathSegment::Kind::Close:
            out += "h\n"sv;
            break;
        }
    }
}

// --- colours and gradient functions ---

enum class Space : std::uint8_t { Grey, Srgb, Cmyk };

std::vector<double> components(const Color& color, Space space)
{
    auto unit = [](std::uint8_t b) { return b / 255.0; };
    if (const auto* g = std::get_if<Grey>(&color)) {
        if (space == Space::Grey)
            return {unit(g->value)};
        if (space == Space::Srgb)
            return {unit(g->value), unit(g->value), unit(g->value)};
        return {0, 0, 0, 1 - unit(g->value)};
    }
    if (const auto* c = std::get_if<Srgb>(&color)) {
        if (space == Space::Srgb)
            return {unit(c->r), unit(c->g), unit(c->b)};
        const double k = 1 - std::max({unit(c->r), unit(c->g), unit(c->b)});
        const double d = k < 1 ? 1 - k : 1;
        return {(1 - unit(c->r) - k) / d, (1 - unit(c->g) - k) / d, (1 - unit(c->b) - k) / d, k};
    }
    const auto& c = std::get<Cmyk>(color);
    if (space == Space::Cmyk)
        return {unit(c.c), unit(c.m), unit(c.y), unit(c.k)};
    const double k = 1 - unit(c.k);
    return {(1 - unit(c.c)) * k, (1 - unit(c.m)) * k, (1 - unit(c.y)) * k};
}

Space stops_space(const std::vector<Stop>& stops)
{
    const bool all_cmyk = std::ranges::all_of(stops, [](const Stop& s) { return std::holds_alternative<Cmyk>(s.color); });
    const bool all_grey = std::ranges::all_of(stops, [](const Stop& s) { return std::holds_alternative<Grey>(s.color); });
    return all_cmyk ? Space::Cmyk : all_grey ? Space::Grey : Space::Srgb;
}

std::string space_operand(DocumentState& doc, Space space)
{
    std::string out;
    if (space == Space::Cmyk) {
        doc.use_cmyk();
        return "/DeviceCMYK";
    }
    write_ref(out, space == Space::Grey ? doc.grey_space_ref() : doc.srgb_space_ref());
    return out;
}

// One channel of a gradient: the colours in their space, or the opacities as grey.
struct Channel {
    bool opacity = false;
    Space space = Space::Srgb;
};

std::vector<double> stop_values(const Stop& stop, const Channel& channel)
{
    if (channel.opacity)
        return {std::clamp<double>(stop.opacity, 0, 1)};
    return components(stop.color, channel.space);
}

std::string exponential(const std::vector<double>& c0, const std::vector<double>& c1)
{
    std::string out = "<< /FunctionType 2 /Domain [0 1] /N 1 /C0 [";
    for (std::size_t i = 0; i < c0.size(); ++i) {
        out += i > 0 ? " " : "";
        write_number(out, c0[i]);
    }
    out += "] /C1 ["sv;
    for (std::size_t i = 0; i < c1.size(); ++i) {
        out += i > 0 ? " " : "";
        write_number(out, c1[i]);
    }
    out += "] >>"sv;
    return out;
}

// The colour along [0, 1]: a stitching of one exponential function per pair of stops
// that are apart, padded with the end colours.
std::string stops_function(const std::vector<Stop>& stops, const Channel& channel)
{
    struct Segment {
        double t0, t1;
        std::vector<double> c0, c1;
    };
    std::vector<Segment> segments;
    const auto& first = stops.front();
    const auto& last = stops.back();
    const double start = std::clamp<double>(first.offset, 0, 1);
    if (start > 0)
        segments.push_back({0, start, stop_values(first, channel), stop_values(first, channel)});
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const double t0 = std::clamp<double>(stops[i].offset, 0, 1), t1 = std::clamp<double>(stops[i + 1].offset, 0, 1);
        if (t1 > t0)
            segments.push_back({t0, t1, stop_values(stops[i], channel), stop_values(stops[i + 1], channel)});
    }
    const double end = std::clamp<double>(last.offset, 0, 1);
    if (end < 1 || segments.empty())
        segments.push_back({segments.empty() ? 0 : end, 1, stop_values(last, channel), stop_values(last, channel)});
    if (segments.size() == 1)
        return exponential(segments[0].c0, segments[0].c1);
    std::string out = "<< /FunctionType 3 /Domain [0 1] /Functions [";
    for (const auto& s : segments)
        out += exponential(s.c0, s.c1) + " ";
    out += "] /Bounds ["sv;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        out += i > 0 ? " " : "";
        write_number(out, segments[i].t1);
    }
    out += "] /Encode ["sv;
    for (std::size_t i = 0; i < segments.size(); ++i)
        out += i > 0 ? " 0 1" : "0 1";
    out += "] >>"sv;
    return out;
}

// The colour at t in [0, 1] along the stops, for the mesh of a sweep.
std::vector<double> stops_at(const std::vector<Stop>& stops, const Channel& channel, double t)
{
    if (t <= stops.front().offset)
        return stop_values(stops.front(), channel);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const double t0 = stops[i].offset, t1 = stops[i + 1].offset;
        if (t > t1 || t1 <= t0)
            continue;
        const auto a = stop_values(stops[i], channel), b = stop_values(stops[i + 1], channel);
        const double v = (t - t0) / (t1 - t0);
        std::vector<double> out(a.size());
        for (std::size_t k = 0; k < a.size(); ++k)
            out[k] = a[k] + (b[k] - a[k]) * v;
        return out;
    }
    return stop_values(stops.back(), channel);
}

std::string color_space_entry(DocumentState& doc, const Channel& channel)
{
    return channel.opacity ? std::string("/DeviceGray") : space_operand(doc, channel.space);
}

std::string axial_or_radial(DocumentState& doc, const std::variant<LinearGradient, RadialGradient>& g,
                            const Channel& channel)
{
    std::string out;
    if (const auto* l = std::get_if<LinearGradient>(&g)) {
        out = "<< /ShadingType 2 /ColorSpace " + color_space_entry(doc, channel) + " /Coords [";
        write_numbers(out, {l->x1, l->y1, l->x2, l->y2});
        out += "] /Function " + stops_function(l->stops, channel);
        out += l->anti_alias ? " /AntiAlias true" : "";
    } else {
        const auto& r = std::get<RadialGradient>(g);
        out = "<< /ShadingType 3 /ColorSpace " + color_space_entry(doc, channel) + " /Coords [";
        write_numbers(out, {r.fx, r.fy, std::max(0.0F, r.fr), r.cx, r.cy, std::max(0.0F, r.cr)});
        out += "] /Function " + stops_function(r.stops, channel);
        out += r.anti_alias ? " /AntiAlias true" : "";
    }
    out += " /Extend [true true] >>"sv;
    return out;
}

void push_u32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xff);
}

// A sweep as a fan of thin triangles around the centre, each shaded from the colour at
// its first edge to the colour at its second, out to `radius`.
std::uint32_t sweep_shading(DocumentState& doc, const SweepGradient& g, const Channel& channel, double radius)
{
    const double span = g.end_angle - g.start_angle;
    const int wedges = std::clamp(static_cast<int>(std::ceil(std::abs(span))), 4, 720) * 2;
    const double x0 = g.cx - radius, x1 = g.cx + radius, y0 = g.cy - radius, y1 = g.cy + radius;
    const std::size_t n = channel.opacity ? 1 : channel.space == Space::Cmyk ? 4 : channel.space == Space::Grey ? 1 : 3;
    auto coord = [](double v, double lo, double hi) {
        return static_cast<std::uint32_t>(std::clamp((v - lo) / (hi - lo), 0.0, 1.0) * 4294967295.0);
    };
    std::string data;
    auto vertex = [&](double x, double y, const std::vector<double>& color) {
        data += '\0';
        push_u32(data, coord(x, x0, x1));
        push_u32(data, coord(y, y0, y1));
        for (std::size_t k = 0; k < n; ++k) {
            const auto v = static_cast<std::uint16_t>(std::lround(std::clamp(color[k], 0.0, 1.0) * 65535));
            data += static_cast<char>(v >> 8);
            data += static_cast<char>(v & 0xff);
        }
    };
    for (int i = 0; i < wedges; ++i) {
        const double t0 = static_cast<double>(i) / wedges, t1 = static_cast<double>(i + 1) / wedges;
        const double a0 = (g.start_angle + span * t0) * std::numbers::pi / 180;
        const double a1 = (g.start_angle + span * t1) * std::numbers::pi / 180;
        const auto c0 = stops_at(g.stops, channel, t0), c1 = stops_at(g.stops, channel, t1);
        vertex(g.cx, g.cy, c0);
        vertex(g.cx + radius * std::cos(a0), g.cy + radius * std::sin(a0), c0);
        vertex(g.cx + radius * std::cos(a1), g.cy + radius * std::sin(a1), c1);
    }
    std::string entries = "/ShadingType 4 /ColorSpace " + color_space_entry(doc, channel) +
                          " /BitsPerCoordinate 32 /BitsPerComponent 16 /BitsPerFlag 8 /Decode [";
    write_numbers(entries, {x0, x1, y0, y1});
    for (std::size_t k = 0; k < n; ++k)
        entries += " 0 1"sv;
    entries += "]"sv;
    entries += g.anti_alias ? " /AntiAlias true" : "";
    return doc.add(doc.stream(entries, data, true));
}

const std::vector<Stop>* gradient_stops(const Paint& paint)
{
    if (const auto* l = std::get_if<LinearGradient>(&paint))
        return &l->stops;
    if (const auto* r = std::get_if<RadialGradient>(&paint))
        return &r->stops;
    if (const auto* s = std::get_if<SweepGradient>(&paint))
        return &s->stops;
    return nullptr;
}

const Transform* gradient_transform(const Paint& paint)
{
    if (const auto* l = std::get_if<LinearGradient>(&paint))
        return &l->transform;
    if (const auto* r = std::get_if<RadialGradient>(&paint))
        return &r->transform;
    if (const auto* s = std::get_if<SweepGradient>(&paint))
        return &s->transform;
    return nullptr;
}

// The radius around a sweep's centre that covers `area` (in the space drawn in).
double sweep_radius(const SweepGradient& g, const Rect& area)
{
    const Transform& t = g.transform;
    const double det = static_cast<double>(t.sx) * t.sy - static_cast<double>(t.kx) * t.ky;
    if (!(std::abs(det) > 1e-12))
        return 1e4;
    // The area's corners in the gradient's space.
    const double ix[] = {area.x0, area.x1, area.x0, area.x1}, iy[] = {area.y0, area.y0, area.y1, area.y1};
    double radius = 1;
    for (int i = 0; i < 4; ++i) {
        const double dx = ix[i] - t.tx, dy = iy[i] - t.ty;
        const double x = (t.sy * dx - t.kx * dy) / det, y = (-t.ky * dx + t.sx * dy) / det;
        radius = std::max(radius, std::hypot(x - g.cx, y - g.cy));
    }
    return std::isfinite(radius) ? radius * 1.05 + 1 : 1e4;
}

std::uint32_t shading_ref(DocumentState& doc, const Paint& paint, const Channel& channel, const Rect& area)
{
    if (const auto* s = std::get_if<SweepGradient>(&paint))
        return sweep_shading(doc, *s, channel, sweep_radius(*s, area));
    if (const auto* l = std::get_if<LinearGradient>(&paint))
        return doc.add({axial_or_radial(doc, *l, channel), std::nullopt});
    return doc.add({axial_or_radial(doc, std::get<RadialGradient>(paint), channel), std::nullopt});
}

// The opacity all stops share, or none when they differ.
std::optional<float> uniform_opacity(const std::vector<Stop>& stops)
{
    for (const Stop& s : stops)
        if (s.opacity != stops.front().opacity)
            return std::nullopt;
    return std::clamp(stops.front().opacity, 0.0F, 1.0F);
}

} // namespace

// --- the surface ---

Surface::Surface(Document& document, std::unique_ptr<SurfaceState> state)
    : m_document(&document), m_state(std::move(state))
{
}
Surface::Surface(std::unique_ptr<SurfaceState> state) : m_document(nullptr), m_state(std::move(state)) {}
Surface::Surface(Surface&&) noexcept = default;
Surface& Surface::operator=(Surface&&) noexcept = default;
Surface::~Surface()
{
    // A recorded page left unfinished (its export failed) records no more.
    if (m_state && m_state->recorder && m_document->state().recorder == m_state->recorder.get())
        m_document->state().recorder = nullptr;
}

namespace {

// The deepest nesting of states, into the document and the page being recorded.
void note_nesting(DocumentState& doc, std::size_t depth)
{
    doc.max_nesting = std::max(doc.max_nesting, depth);
    if (doc.recorder != nullptr)
        doc.recorder->recording.nesting = std::max(doc.recorder->recording.nesting, depth);
}

// Takes the content from `start` on as a marked-content operator just appended; a page
// being recorded leaves it out of its drawing.
void note_marked(SurfaceState& s, std::size_t start)
{
    if (s.recorder) {
        s.recorder->marks.emplace_back(start, s.content.size());
        s.recorder->marks_length += s.content.size() - start;
    }
}

// Appends a marked-content operator.
void write_marked(SurfaceState& s, std::string_view op)
{
    const std::size_t start = s.content.size();
    s.content += op;
    note_marked(s, start);
}

} // namespace

void Surface::content_point()
{
    SurfaceState& s = *m_state;
    if (s.recorder) {
        s.recorder->recording.points.push_back(s.content.size() - s.recorder->marks_length);
        s.recorder->point_marks.push_back(s.recorder->marks_length);
    } else if (s.draws_nothing()) {
        if (s.replay && s.replay_point >= s.replay->points.size())
            throw std::logic_error("a replayed page met more content points than its recording");
        ++s.replay_point;
        s.replay_cuts.push_back(s.content.size());
    }
    if (s.taken) {
        SurfaceState::TakenMarks& taken = *s.taken;
        if (taken.point >= taken.cuts.size())
            throw std::logic_error("a page met more content points than the sections it took");
        const std::size_t from = taken.cuts[taken.point];
        ++taken.point;
        const std::size_t to = taken.point < taken.cuts.size() ? taken.cuts[taken.point] : taken.marks.size();
        if (to > from)
            write_marked(s, std::string_view(taken.marks).substr(from, to - from));
    }
}

void Surface::take_marks(Surface&& marks)
{
    SurfaceState& s = *m_state;
    SurfaceState& m = *marks.m_state;
    const bool begun = s.replay_point != 0 || s.marked_depth != 0 || s.taken || (s.replay && !s.content.empty()) ||
                       (s.recorder && !s.recorder->recording.points.empty());
    if (!m.marks_only || s.marks_only || !s.page || m.page != s.page || begun)
        throw std::logic_error("sections taken into another page than theirs, or into a page begun");
    DocumentState& doc = m_document->state();
    doc.pages[*s.page].mcid_count = m.mcid_count;
    if (s.replay) {
        if (m.replay_point > s.replay->points.size())
            throw std::logic_error("a replayed page took sections at more content points than its recording");
        s.content = std::move(m.content);
        s.replay_cuts = std::move(m.replay_cuts);
        s.replay_point = m.replay_point;
    } else {
        auto taken = std::make_unique<SurfaceState::TakenMarks>();
        taken->marks = std::move(m.content);
        taken->cuts = std::move(m.replay_cuts);
        const std::size_t first = taken->cuts.empty() ? taken->marks.size() : taken->cuts.front();
        if (first > 0)
            write_marked(s, std::string_view(taken->marks).substr(0, first));
        s.taken = std::move(taken);
    }
    s.marked_depth = m.marked_depth;
}

namespace {

// The numbers of moves spelt lately, by the bits of the float: a run of text is moved to
// its line, and a book's lines stand at the same few places on every page. Direct-mapped;
// an entry of size 0 is empty.
struct MoveNumber {
    std::uint32_t bits = 0;
    std::uint32_t size = 0;
    char text[24] = {};
};
// One a thread: pages are drawn on several.
thread_local std::array<MoveNumber, std::size_t{1} << detail::adjustment_slot_bits> move_numbers{};

// Writes the number at `at` as write_numbers does, when it is a short one, and gives
// where it ended; nullptr, writing nothing, for any other.
char* put_move_number(char* at, float value) noexcept
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    MoveNumber& entry = move_numbers[detail::adjustment_slot(bits)];
    if (entry.size != 0 && entry.bits == bits) {
        std::memcpy(at, entry.text, sizeof entry.text);
        return at + entry.size;
    }
    char* end = detail::write_common_number(at, value);
    if (end == nullptr)
        end = detail::write_short_number(at, value);
    if (end == nullptr)
        return nullptr;
    const auto size = static_cast<std::size_t>(end - at);
    if (size <= sizeof entry.text) {
        entry.bits = bits;
        entry.size = static_cast<std::uint32_t>(size);
        std::memcpy(entry.text, at, size);
    }
    return end;
}

// "q 1 0 0 1 x y cm\n" in one piece, when both numbers are short ones; false, writing
// nothing, else.
bool write_move(std::string& out, float x, float y)
{
    constexpr std::string_view before = "q 1 0 0 1 ", after = " cm\n";
    char text[before.size() + 2 * detail::short_number_room + 1 + after.size()];
    std::memcpy(text, before.data(), before.size());
    char* at = put_move_number(text + before.size(), x);
    if (at == nullptr)
        return false;
    *at++ = ' ';
    at = put_move_number(at, y);
    if (at == nullptr)
        return false;
    std::memcpy(at, after.data(), after.size());
    out.append(text, at + after.size());
    return true;
}

} // namespace

void Surface::push_transform(const Transform& transform)
{
    SurfaceState& s = *m_state;
    if (s.draws_nothing())
        return;
    // Most are moves alone (each run of text is drawn at its place): their four fixed
    // numbers written at once.
    if (transform.sx == 1 && transform.ky == 0 && transform.kx == 0 && transform.sy == 1) {
        if (!write_move(s.content, transform.tx, transform.ty))
            write_numbers(s.content, {transform.tx, transform.ty}, "q 1 0 0 1 "sv, " cm\n"sv);
    } else
        write_numbers(s.content, {transform.sx, transform.ky, transform.kx, transform.sy, transform.tx, transform.ty},
                      "q "sv, " cm\n"sv);
    s.saved.push_back(s.ctm);
    s.ctm = concat(s.ctm, transform);
    note_nesting(m_document->state(), s.saved.size());
}

void Surface::push_clip(const Path& path, FillRule rule)
{
    SurfaceState& s = *m_state;
    if (s.draws_nothing())
        return;
    s.content += "q\n"sv;
    write_path(s.content, path);
    s.content += rule == FillRule::EvenOdd ? "W* n\n" : "W n\n";
    s.saved.push_back(s.ctm);
    note_nesting(m_document->state(), s.saved.size());
}

void Surface::pop()
{
    SurfaceState& s = *m_state;
    if (s.saved.empty())
        return;
    s.content += "Q\n"sv;
    s.ctm = s.saved.back();
    s.saved.pop_back();
}

std::size_t Surface::depth() const noexcept { return m_state->saved.size(); }
void Surface::set_location(std::uint64_t location) noexcept { m_state->location = location; }
void Surface::reset_location() noexcept { m_state->location = 0; }
std::uint64_t Surface::location() const noexcept { return m_state->location; }
void Surface::set_fill(std::optional<Fill> fill) { m_state->fill = std::move(fill); }
void Surface::set_stroke(std::optional<Stroke> stroke) { m_state->stroke = std::move(stroke); }

namespace {

struct PaintSetup {
    std::optional<float> opacity;             // from stops of one opacity
    std::optional<std::uint32_t> mask_shading;  // from stops of several
    std::optional<Transform> mask_transform;
};

// Appends to `ops` what sets the paint for filling (`stroke` false) or stroking, and
// gives what its opacities need.
PaintSetup paint_setup(DocumentState& doc, SurfaceState& s, const Paint& paint, bool stroke, const Rect& area,
                       std::string& ops)
{
    PaintSetup out;
    if (const auto* color = std::get_if<Color>(&paint)) {
        if (const auto* c = std::get_if<Cmyk>(color)) {
            doc.use_cmyk();
            write_numbers(ops, {c->c / 255.0, c->m / 255.0, c->y / 255.0, c->k / 255.0});
            ops += stroke ? " K\n" : " k\n";
            return out;
        }
        const bool grey = std::holds_alternative<Grey>(*color);
        const std::uint32_t space = grey ? doc.grey_space_ref() : doc.srgb_space_ref();
        SurfaceState::SolidPaint& last = s.solid[stroke ? 1 : 0];
        if (last.space != space || last.color != *color) {
            const std::string name = fmt::format("Cs{}", space);
            s.resources.color_spaces[name] = space;
            last.ops.clear();
            write_name(last.ops, name);
            last.ops += stroke ? " CS " : " cs ";
            for (const double v : components(*color, grey ? Space::Grey : Space::Srgb)) {
                write_number(last.ops, v);
                last.ops += ' ';
            }
            last.ops += stroke ? "SC\n" : "sc\n";
            last.color = *color;
            last.space = space;
        }
        ops += last.ops;
        return out;
    }

    std::uint32_t pattern = 0;
    if (const auto* tiling = std::get_if<TilingPattern>(&paint)) {
        const detail::StreamRecord& cell = doc.streams.at(tiling->stream.index);
        std::string entries = "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 ";
        write_numbers(entries, {std::max(0.0F, tiling->width), std::max(0.0F, tiling->height)});
        entries += "] /XStep "sv;
        write_number(entries, tiling->x_step);
        entries += " /YStep "sv;
        write_number(entries, tiling->y_step);
        entries += " /Matrix ["sv;
        write_matrix(entries, concat(s.ctm, tiling->transform));
        entries += "] /Resources " + detail::resources_dict(cell.resources);
        pattern = doc.add(doc.stream(entries, cell.content, true));
    } else {
        const Channel channel{false, stops_space(*gradient_stops(paint))};
        const std::uint32_t shading = shading_ref(doc, paint, channel, area);
        std::string body = "<< /Type /Pattern /PatternType 2 /Shading ";
        write_ref(body, shading);
        body += " /Matrix ["sv;
        write_matrix(body, concat(s.ctm, *gradient_transform(paint)));
        body += "] >>"sv;
        pattern = doc.add({body, std::nullopt});
        const auto& stops = *gradient_stops(paint);
        out.opacity = uniform_opacity(stops);
        if (!out.opacity) {
            out.mask_shading = shading_ref(doc, paint, Channel{true, Space::Grey}, area);
            out.mask_transform = *gradient_transform(paint);
        }
    }
    const std::string name = fmt::format("P{}", pattern);
    s.resources.patterns[name] = pattern;
    ops += stroke ? "/Pattern CS " : "/Pattern cs ";
    write_name(ops, name);
    ops += stroke ? " SCN\n" : " scn\n";
    return out;
}

// The graphics state for the opacities of a drawing, and its name in the resources.
void set_opacity(DocumentState& doc, SurfaceState& s, float fill, float stroke, const PaintSetup* masked,
                 const Rect& area)
{
    fill = std::clamp(std::isfinite(fill) ? fill : 1.0F, 0.0F, 1.0F);
    stroke = std::clamp(std::isfinite(stroke) ? stroke : 1.0F, 0.0F, 1.0F);
    if (fill == 1 && stroke == 1 && masked == nullptr)
        return;
    if (std::ranges::find(doc.transparency, s.location) == doc.transparency.end())
        doc.transparency.push_back(s.location);
    std::string dict = "<< /Type /ExtGState /ca ";
    write_number(dict, fill);
    dict += " /CA "sv;
    write_number(dict, stroke);
    if (masked != nullptr) {
        std::string entries = "/Type /XObject /Subtype /Form /BBox [";
        write_numbers(entries, {area.x0, area.y0, area.x1, area.y1});
        entries += "] /Group << /Type /Group /S /Transparency /CS /DeviceGray >> /Resources << /Shading << /Sh "sv;
        write_ref(entries, *masked->mask_shading);
        entries += " >> >>"sv;
        std::string content = "q ";
        write_matrix(content, *masked->mask_transform);
        content += " cm /Sh sh Q\n"sv;
        doc.measure(content);
        const std::uint32_t form = doc.add(doc.stream(entries, content, true));
        dict += " /SMask << /Type /Mask /S /Luminosity /G "sv;
        write_ref(dict, form);
        dict += " >>"sv;
    }
    dict += " >>"sv;
    const std::uint32_t ref = doc.ext_gstate_ref(dict);
    const std::string name = fmt::format("G{}", ref);
    s.resources.ext_gstates[name] = ref;
    write_name(s.content, name);
    s.content += " gs\n"sv;
}

void write_stroke_params(std::string& out, const Stroke& stroke)
{
    write_number(out, std::max(0.0F, stroke.width));
    out += " w "sv;
    write_int(out, static_cast<int>(stroke.cap));
    out += " J "sv;
    write_int(out, static_cast<int>(stroke.join));
    out += " j "sv;
    write_number(out, std::max(1.0F, std::isfinite(stroke.miter_limit) ? stroke.miter_limit : 4.0F));
    out += " M\n"sv;
    if (!stroke.dash)
        return;
    // A pattern with a negative length, or of no length at all, cannot be drawn: solid.
    float total = 0;
    bool valid = !stroke.dash->array.empty();
    for (const float v : stroke.dash->array) {
        valid = valid && std::isfinite(v) && v >= 0;
        total += v;
    }
    if (!valid || !(total > 0))
        return;
    out += '[';
    for (std::size_t i = 0; i < stroke.dash->array.size(); ++i) {
        out += i > 0 ? " " : "";
        write_number(out, stroke.dash->array[i]);
    }
    out += "] "sv;
    write_number(out, std::isfinite(stroke.dash->offset) ? stroke.dash->offset : 0);
    out += " d\n"sv;
}

// Sets fill and stroke for one drawing inside its q/Q; false when neither is set.
bool begin_paint(DocumentState& doc, SurfaceState& s, const Rect& area, bool use_fill)
{
    const Fill* fill = use_fill && s.fill ? &*s.fill : nullptr;
    const Stroke* stroke = s.stroke ? &*s.stroke : nullptr;
    if (fill == nullptr && stroke == nullptr)
        return false;
    s.content += "q\n"sv;
    float fill_opacity = fill != nullptr ? fill->opacity : 1;
    float stroke_opacity = stroke != nullptr ? stroke->opacity : 1;
    std::optional<PaintSetup> masked;
    if (fill != nullptr) {
        PaintSetup setup = paint_setup(doc, s, fill->paint, false, area, s.content);
        fill_opacity *= setup.opacity.value_or(1);
        if (setup.mask_shading)
            masked = std::move(setup);
    }
    if (stroke != nullptr) {
        PaintSetup setup = paint_setup(doc, s, stroke->paint, true, area, s.content);
        stroke_opacity *= setup.opacity.value_or(1);
        if (setup.mask_shading && !masked)
            masked = std::move(setup);
        write_stroke_params(s.content, *stroke);
    }
    set_opacity(doc, s, fill_opacity, stroke_opacity, masked ? &*masked : nullptr, area);
    return true;
}

// The most a solid fill's operators take that a run writes with the rest of it.
constexpr std::size_t solid_room = 64;

// The operators of the fill, when it is the solid colour the surface filled with last,
// alone and fully covering, as most runs of text are: begin_paint would write "q" and
// them again. Null for any other paint.
const std::string* repeated_solid_fill(DocumentState& doc, SurfaceState& s)
{
    if (!s.fill || s.stroke || s.fill->opacity != 1)
        return nullptr;
    const auto* color = std::get_if<Color>(&s.fill->paint);
    const SurfaceState::SolidPaint& last = s.solid[0];
    // The same colour is of the same space, which is made already.
    if (color == nullptr || std::holds_alternative<Cmyk>(*color) || last.ops.empty() ||
        last.ops.size() + 2 > solid_room || last.color != *color)
        return nullptr;
    const std::uint32_t space = std::holds_alternative<Grey>(*color) ? doc.grey_space_ref() : doc.srgb_space_ref();
    return last.space == space ? &last.ops : nullptr;
}

} // namespace

void Surface::draw_path(const Path& path)
{
    SurfaceState& s = *m_state;
    if (s.draws_nothing())
        return;
    DocumentState& doc = m_document->state();
    const float grow = s.stroke ? std::max(0.0F, s.stroke->width) : 0;
    const Rect area{path.bounds().x0 - grow, path.bounds().y0 - grow, path.bounds().x1 + grow, path.bounds().y1 + grow};
    if (!begin_paint(doc, s, area, true))
        return;
    write_path(s.content, path);
    const bool even_odd = s.fill && s.fill->rule == FillRule::EvenOdd;
    if (s.fill && s.stroke)
        s.content += even_odd ? "B*\n" : "B\n";
    else if (s.fill)
        s.content += even_odd ? "f*\n" : "f\n";
    else
        s.content += "S\n"sv;
    s.content += "Q\n"sv;
}

namespace {

void write_actual_text(std::string& out, std::string_view text)
{
    out += "/Span << /ActualText "sv;
    const std::string units = "\xFE\xFF" + detail::utf16be(text);
    detail::write_hex(out, std::span(reinterpret_cast<const std::uint8_t*>(units.data()), units.size()));
    out += " >> BDC\n"sv;
}

// A glyph run's operators, gathered a chunk at a time and appended to the content in one
// piece: a run writes some ten bytes a glyph, and appending each piece on its own costs
// more than the bytes. The writer takes where to write with room for some bytes, writes
// through a pointer of its own (one the compiler need not read again after each byte) and
// hands back where it ended.
class RunContent {
public:
    explicit RunContent(std::string& out) noexcept : m_out(out) {}
    RunContent(const RunContent&) = delete;
    RunContent& operator=(const RunContent&) = delete;
    ~RunContent() = default;  // what was not flushed belongs to a drawing that failed

    // Where to write `size` more bytes, at most a chunk.
    [[nodiscard]] char* room(std::size_t size)
    {
        if (static_cast<std::size_t>(std::end(m_chunk) - m_at) < size)
            flush();
        return m_at;
    }
    // The bytes up to `end` are written.
    void wrote(char* end) noexcept { m_at = end; }
    // The last place from which `size` more bytes fit in the chunk.
    [[nodiscard]] const char* last_room(std::size_t size) const noexcept { return std::end(m_chunk) - size; }
    // Writes the number at `at`, taking detail::short_number_room of the room made, and
    // gives where it ended; a number longer than that is written on its own, and leaves
    // the whole chunk free.
    [[nodiscard]] char* number(char* at, double value)
    {
        if (char* end = detail::write_short_number(at, value))
            return end;
        m_at = at;
        flush();
        write_number(m_out, value);
        return m_at;
    }
    // Everything written so far, appended to the content.
    void flush()
    {
        m_out.append(m_chunk, m_at);
        m_at = m_chunk;
    }

private:
    std::string& m_out;
    char m_chunk[4096];
    char* m_at = m_chunk;
};

char* put_text(char* at, std::string_view text) noexcept
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// "<XXXX> ", written as one eight-byte word (the eighth byte is room the chunk has).
char* put_glyph_word(char* at, std::uint64_t word) noexcept
{
    std::memcpy(at, &word, 8);
    return at + 7;
}

// The most one glyph of a run writes: the close of a text array, a new text matrix and
// the open of an array, an adjustment and the glyph (with the byte past it).
constexpr std::size_t glyph_room = std::string_view("] TJ\n1 0 0 -1  Tm\n[ ").size() +
                                   3 * detail::short_number_room + std::string_view("<0000> ").size() + 1;

// One a thread: pages are drawn on several.
thread_local std::array<detail::AdjustmentText, std::size_t{1} << detail::adjustment_slot_bits> adjustment_texts{};

// How the short road reads a Glyph.
struct GlyphFields {
    static std::uint16_t id(const Glyph& g) noexcept { return g.id; }
    static float x_advance(const Glyph& g) noexcept { return g.x_advance; }
    static float x_offset(const Glyph& g) noexcept { return g.x_offset; }
    static std::uint32_t text_start(const Glyph& g) noexcept { return g.text_start; }
    static std::uint32_t text_end(const Glyph& g) noexcept { return g.text_end; }
    static bool flat(const Glyph& g) noexcept
    {
        return (std::bit_cast<std::uint32_t>(g.y_offset) | std::bit_cast<std::uint32_t>(g.y_advance)) == 0;
    }
};

// Glyph records as a source.
class GlyphSpan final : public GlyphSource {
public:
    explicit GlyphSpan(std::span<const Glyph> glyphs) noexcept : m_glyphs(glyphs) {}
    [[nodiscard]] std::size_t size() const noexcept override { return m_glyphs.size(); }
    [[nodiscard]] Glyph glyph(std::size_t i) const noexcept override { return m_glyphs[i]; }
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> text_range(std::size_t i) const noexcept override
    {
        return {m_glyphs[i].text_start, m_glyphs[i].text_end};
    }
    [[nodiscard]] std::size_t ids(std::size_t from, std::span<std::uint16_t> out) const noexcept override
    {
        const std::size_t n = std::min(out.size(), m_glyphs.size() - from);
        for (std::size_t k = 0; k < n; ++k)
            out[k] = m_glyphs[from + k].id;
        return n;
    }
    [[nodiscard]] std::size_t write_known(const detail::KnownGlyphs& run, std::size_t i, detail::RunPen& pen,
                                          char*& out, const char* last) const noexcept override
    {
        return detail::write_known_glyphs<GlyphFields>(run, m_glyphs.data(), m_glyphs.size(), i, pen, out, last);
    }

private:
    std::span<const Glyph> m_glyphs;
};

} // namespace

[[gnu::noinline]] char* detail::write_new_adjustment(char* at, float adjust, AdjustmentText& entry) noexcept
{
    char* end = write_common_number(at, adjust);
    if (end == nullptr)
        return nullptr;
    *end++ = ' ';
    const auto size = static_cast<std::size_t>(end - at);
    if (size <= sizeof entry.text) {
        entry.bits = std::bit_cast<std::uint32_t>(adjust);
        entry.size = static_cast<std::uint32_t>(size);
        std::memcpy(entry.text, at, size);
    }
    return end;
}

void Surface::draw_glyphs(Point start, std::span<const Glyph> glyphs, const Font& font, std::string_view text,
                          float size, bool outline)
{
    draw_glyphs(start, GlyphSpan(glyphs), font, text, size, outline);
}

void Surface::draw_glyphs(Point start, const GlyphSource& glyphs, const Font& font, std::string_view text,
                          float size, bool outline)
{
    SurfaceState& s = *m_state;
    const std::size_t count = glyphs.size();
    if (s.draws_nothing() || count == 0 || !std::isfinite(size) || !std::isfinite(start.x) || !std::isfinite(start.y))
        return;
    DocumentState& doc = m_document->state();
    const std::size_t index = doc.font_use(font);
    detail::FontUse& use = doc.fonts[index];
    const Font::Record& record = font.record();
    if (doc.recorder != nullptr) {
        const std::vector<bool>& noted = doc.noted_glyphs(index);
        std::array<std::uint16_t, 256> ids;
        for (std::size_t from = 0; from < count;) {
            const std::size_t n = glyphs.ids(from, ids);
            for (std::size_t k = 0; k < n; ++k)
                if (ids[k] < record.glyph_count && !noted[ids[k]])
                    doc.note_glyph(index, ids[k]);
            from += n;
        }
    }
    if (use.known.size() < record.glyph_count)
        detail::size_glyph_knowledge(use, record.glyph_count);

    // The area the run covers matters to paints other than colours alone (gradients and
    // their masks); most runs are of one colour and need not add up their advances.
    Rect area{};
    if ((!outline && s.fill && !std::holds_alternative<Color>(s.fill->paint)) ||
        (s.stroke && !std::holds_alternative<Color>(s.stroke->paint))) {
        float width = 0;
        for (std::size_t k = 0; k < count; ++k)
            width += glyphs.glyph(k).x_advance * size;
        const float reach = std::abs(size) * 2;
        area = {std::min(start.x, start.x + width) - reach, start.y - reach, std::max(start.x, start.x + width) + reach,
                start.y + reach};
    }
    const std::string* const repeated = outline ? nullptr : repeated_solid_fill(doc, s);
    if (repeated == nullptr) {
        bool drawn = false;
        if (outline) {
            std::optional<Fill> fill = std::move(s.fill);
            s.fill.reset();
            drawn = begin_paint(doc, s, area, false);
            s.fill = std::move(fill);
        } else {
            drawn = begin_paint(doc, s, area, true);
        }
        if (!drawn)
            return;
    }
    const int mode = outline || !s.fill ? 1 : s.stroke ? 2 : 0;

    // The font is named in the resources the first time the stream draws with it; its
    // name is "F" and its index.
    if (s.fonts_named.size() <= index)
        s.fonts_named.resize(index + 1);
    if (!s.fonts_named[index]) {
        s.resources.fonts[detail::font_resource_name(index)] = use.ref;
        s.fonts_named[index] = true;
    }
    RunContent out(s.content);
    {
        char* at = out.room(glyph_room + solid_room);
        if (repeated != nullptr)
            at = put_text(put_text(at, "q\n"), *repeated);
        at = put_text(at, "BT\n/F");
        at = detail::write_number_digits(at, index);
        *at++ = ' ';
        at = out.number(at, size);
        at = put_text(at, " Tf ");
        *at++ = static_cast<char>('0' + mode);
        out.wrote(put_text(at, " Tr\n"));
    }

    // What the loop reads again and again, in locals of its own: the bytes it writes might
    // otherwise be anything it reads.
    const char* const text_data = text.data();
    const std::size_t text_size = text.size();
    const std::uint32_t glyph_count = record.glyph_count;
    const Font::Record::DrawnGlyph* const drawn_glyphs = record.drawn.data();
    std::uint16_t* const known = use.known.data();
    std::string* const known_text = use.known_text.data();
    const detail::KnownGlyphs known_glyphs{text_data,  text_size,   size,         known,
                                           known_text, glyph_count, drawn_glyphs, adjustment_texts.data()};

    float pen_x = start.x, pen_y = start.y;
    bool on_line = false;  // whether a text line is open: line_y is its baseline, y-down
    float line_y = 0;
    float cursor = 0;      // where the viewer's pen stands on that line
    bool open = false;
    auto close_array = [&open](char* at) {
        if (open)
            at = put_text(at, "] TJ\n");
        open = false;
        return at;
    };
    // The glyph at `at`, after the adjustment that moves the viewer's pen from the cursor
    // to `x`, and where it ends; the pen moves on by the glyph's advance.
    auto place = [&](char* at, const Glyph& g, float x) {
        const float adjust = (cursor - x) / size * 1000;
        if (std::abs(adjust) > 1e-3F) {
            at = out.number(at, adjust);
            *at++ = ' ';
        }
        const bool in_font = g.id < glyph_count;
        at = put_glyph_word(at, in_font ? drawn_glyphs[g.id].shown : detail::glyph_id_word(g.id));
        cursor = x + (in_font ? drawn_glyphs[g.id].em_advance : 0.0F) * size;
        pen_x += g.x_advance * size;
        pen_y -= g.y_advance * size;
        return at;
    };
    for (std::size_t i = 0; i < count;) {
        // On an open line, most glyphs stand alone for text they are known to stand for,
        // on the line's baseline: they take the adjustment and the glyph alone, as place
        // writes them; what that road leaves goes the general road below.
        if (on_line && open) {
            detail::RunPen pen{pen_x, pen_y, cursor, line_y};
            char* at = out.room(glyph_room);
            i = glyphs.write_known(known_glyphs, i, pen, at, out.last_room(glyph_room));
            pen_x = pen.x;
            pen_y = pen.y;
            cursor = pen.cursor;
            out.wrote(at);
            if (i == count)
                break;
        }
        // A cluster: the glyphs that stand for one and the same piece of text.
        const Glyph first = glyphs.glyph(i);
        const std::pair<std::uint32_t, std::uint32_t> range{first.text_start, first.text_end};
        std::size_t end = i + 1;
        while (end < count && glyphs.text_range(end) == range)
            ++end;
        const std::string_view cluster = detail::text_cluster(range.first, range.second, text_data, text_size);
        bool actual = end - i > 1 && !cluster.empty();
        if (!actual && first.id < glyph_count) {
            const std::uint16_t id = first.id;
            std::string& text_known = known_text[id];
            if (known[id] == 0 || (text_known.empty() && !cluster.empty())) {
                auto [it, inserted] = use.glyph_text.try_emplace(id, std::string(cluster));
                if (!inserted && it->second.empty() && !cluster.empty())
                    it->second = std::string(cluster);
                detail::set_glyph_known(use, id, known[id] != 0, it->second);
                doc.learn(index, id);
            }
            // A glyph already standing for other text keeps it; this use says its own.
            actual = !cluster.empty() && !detail::same_text(text_known, cluster);
        }
        if (actual) {
            out.wrote(close_array(out.room(glyph_room)));
            out.flush();
            write_actual_text(s.content, cluster);
        }
        for (std::size_t k = i; k < end; ++k) {
            const Glyph g = k == i ? first : glyphs.glyph(k);
            if (g.id < glyph_count && known[g.id] == 0) {
                use.glyph_text.try_emplace(g.id, std::string());
                if (!use.glyph_location[g.id])
                    use.glyph_location[g.id] = g.location != 0 ? g.location : s.location;
                known[g.id] = detail::glyph_known_code(known_text[g.id]);
                doc.learn(index, g.id);
            }
            const float x = pen_x + g.x_offset * size;
            const float y = pen_y - g.y_offset * size;
            if (!std::isfinite(x) || !std::isfinite(y))
                break;
            char* at = out.room(glyph_room);
            if (!on_line || std::abs(line_y - y) > 1e-4F || !open) {
                if (!on_line || std::abs(line_y - y) > 1e-4F || std::abs(cursor - x) > 1e-4F) {
                    at = put_text(close_array(at), "1 0 0 -1 ");
                    at = out.number(at, x);
                    *at++ = ' ';
                    at = out.number(at, y);
                    at = put_text(at, " Tm\n");
                    cursor = x;
                    on_line = true;
                    line_y = y;
                }
                if (!open)
                    *at++ = '[';
                open = true;
            }
            out.wrote(place(at, g, x));
        }
        if (actual)
            out.wrote(put_text(close_array(out.room(glyph_room)), "EMC\n"));
        i = end;
    }
    out.wrote(put_text(close_array(out.room(glyph_room)), "ET\nQ\n"));
    out.flush();
}

std::optional<ContentRef> Surface::begin_tagged(std::optional<std::string_view> lang)
{
    SurfaceState& s = *m_state;
    if (!s.page)
        return std::nullopt;
    std::uint32_t* count = &s.mcid_count;
    if (!s.marks_only) {
        DocumentState& doc = m_document->state();
        if (*s.page >= doc.pages.size())
            return std::nullopt;
        count = &doc.pages[*s.page].mcid_count;
    }
    const ContentRef ref{static_cast<std::uint32_t>(*s.page), (*count)++};
    const std::size_t start = s.content.size();
    // Written at once but for the language, which a page's sections seldom name.
    constexpr std::string_view open = "/Span << /MCID ", close = " >> BDC\n";
    char text[open.size() + 20 + close.size()];
    std::memcpy(text, open.data(), open.size());
    char* at = detail::write_number_digits(text + open.size(), ref.mcid);
    if (lang) {
        s.content.append(text, at);
        s.content += " /Lang "sv;
        detail::write_text_string(s.content, *lang);
        at = text;
    }
    std::memcpy(at, close.data(), close.size());
    s.content.append(text, at + close.size());
    note_marked(s, start);
    ++s.marked_depth;
    return ref;
}

void Surface::begin_artifact(ArtifactKind kind)
{
    SurfaceState& s = *m_state;
    switch (kind) {
    case ArtifactKind::Header:
        write_marked(s, "/Artifact << /Type /Pagination /Subtype /Header >> BDC\n");
        break;
    case ArtifactKind::Footer:
        write_marked(s, "/Artifact << /Type /Pagination /Subtype /Footer >> BDC\n");
        break;
    case ArtifactKind::Page:
        write_marked(s, "/Artifact << /Type /Page >> BDC\n");
        break;
    case ArtifactKind::Other:
        write_marked(s, "/Artifact BMC\n");
        break;
    }
    ++s.marked_depth;
}

bool Surface::end_marked()
{
    SurfaceState& s = *m_state;
    if (s.marked_depth == 0)
        return false;
    write_marked(s, "EMC\n");
    --s.marked_depth;
    return true;
}

std::size_t Surface::marked_depth() const noexcept { return m_state->marked_depth; }

Surface Surface::new_stream()
{
    if (m_document == nullptr)
        throw std::logic_error("a surface of marked sections alone has no document to draw a stream in");
    auto state = std::make_unique<SurfaceState>();
    return Surface(*m_document, std::move(state));
}

StreamId Surface::finish_stream() &&
{
    while (!m_state->saved.empty())
        pop();
    while (end_marked()) {
    }
    DocumentState& doc = m_document->state();
    doc.measure(m_state->content);
    doc.streams.push_back({std::move(m_state->content), std::move(m_state->resources)});
    return StreamId{static_cast<std::uint32_t>(doc.streams.size() - 1)};
}

} // namespace platform::pdf

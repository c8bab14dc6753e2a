// path.hpp - Path and PathBuilder: the outlines the writer fills, strokes and clips with.
#pragma once

#include "platform/pdf/geometry.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::pdf {

struct PathSegment {
    enum class Kind : std::uint8_t { Move, Line, Cubic, Close };
    Kind kind = Kind::Move;
    Point points[3] = {};  // Move and Line: [0]; Cubic: two control points, then the end
};

// A finished path: its segments, all of them finite, and their bounds.
class Path {
public:
    [[nodiscard]] const std::vector<PathSegment>& segments() const noexcept { return m_segments; }
    [[nodiscard]] const Rect& bounds() const noexcept { return m_bounds; }
    // The path with every point mapped; none when a mapped point is not finite.
    [[nodiscard]] std::optional<Path> transformed(const Transform& t) const;

private:
    friend class PathBuilder;
    std::vector<PathSegment> m_segments;
    Rect m_bounds;
};

// Collects segments. A segment with a coordinate that is not finite is refused (the
// builder keeps what it had); a line or curve before any move starts at the origin.
class PathBuilder {
public:
    void move_to(Point p);
    void line_to(Point p);
    void cubic_to(Point c1, Point c2, Point end);
    void close();
    // Adds the closed rectangle when its sides are finite and not negative; false otherwise.
    bool push_rect(float x, float y, float width, float height);
    // None when nothing was added.
    [[nodiscard]] std::optional<Path> finish() &&;

private:
    void extend(Point p);
    std::vector<PathSegment> m_segments;
    std::optional<Rect> m_bounds;
    bool m_open = false;
};

} // namespace platform::pdf

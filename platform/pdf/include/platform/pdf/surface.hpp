// surface.hpp - Surface: draws into one page's content stream or into a pattern's.
//
// A surface keeps a stack of states (transforms and clips); every push is matched by a
// pop, and finishing a surface pops what is still pushed. Drawing uses the fill and the
// stroke last set. Coordinates are y-down, as in the layout.
#pragma once

#include "platform/pdf/font.hpp"
#include "platform/pdf/paint.hpp"
#include "platform/pdf/path.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace platform::pdf {

class Document;
struct SurfaceState;

class Surface {
public:
    Surface(Surface&&) noexcept;
    Surface& operator=(Surface&&) noexcept;
    ~Surface();

    void push_transform(const Transform& transform);
    void push_clip(const Path& path, FillRule rule);
    void pop();
    [[nodiscard]] std::size_t depth() const noexcept;

    // The source location attached to what is drawn next (0: none).
    void set_location(std::uint64_t location) noexcept;
    void reset_location() noexcept;
    [[nodiscard]] std::uint64_t location() const noexcept;

    void set_fill(std::optional<Fill> fill);
    void set_stroke(std::optional<Stroke> stroke);
    void draw_path(const Path& path);
    // Draws the glyphs from `start` on the baseline; each glyph stands for its bytes of
    // `text`, which copy and search as text. With `outline` the glyphs are only stroked.
    void draw_glyphs(Point start, std::span<const Glyph> glyphs, const Font& font, std::string_view text, float size,
                     bool outline);

    // A surface drawing into a new stream of the same document, for a tiling's cell.
    [[nodiscard]] Surface new_stream();
    // Ends a surface made by new_stream and gives the stream's id.
    [[nodiscard]] StreamId finish_stream() &&;

private:
    friend class Document;
    Surface(Document& document, std::unique_ptr<SurfaceState> state);
    Document* m_document;
    std::unique_ptr<SurfaceState> m_state;
};

} // namespace platform::pdf

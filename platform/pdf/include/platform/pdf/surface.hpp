// surface.hpp - Surface: draws into one page's content stream or into a pattern's.
//
// A surface keeps a stack of states (transforms and clips); every push is matched by a
// pop, and finishing a surface pops what is still pushed. Drawing uses the fill and the
// stroke last set. Coordinates are y-down, as in the layout.
#pragma once

#include "platform/pdf/font.hpp"
#include "platform/pdf/glyph_source.hpp"
#include "platform/pdf/image.hpp"
#include "platform/pdf/paint.hpp"
#include "platform/pdf/path.hpp"
#include "platform/pdf/structure.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class QPDF;

namespace platform::pdf {

class Document;
struct SurfaceState;

// Where a page drawn as a form comes from: a PDF file, or a drawing of our own (an SVG
// rendered to a one-page PDF) whose producer is known.
enum class EmbeddedPage : std::uint8_t { File, Drawing };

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
    // The same for glyphs read where their caller keeps them.
    void draw_glyphs(Point start, const GlyphSource& glyphs, const Font& font, std::string_view text, float size,
                     bool outline);

    // Draws the image into the rectangle from the origin to (width, height); nothing for
    // a side that is not positive and finite.
    void draw_image(const Image& image, float width, float height);
    // Draws page `index` of `source` as a form into the rectangle from the origin to
    // (width, height), turned by the page's rotation. The caller holds what guards the
    // source while this runs; `key` names the source file, whose objects and pages are
    // copied once. False, drawing nothing, for a page that is not there or a size that
    // is not positive and finite, and, for a file, for one newer than the version
    // written (finishing then fails). Under a standard, a file's page fails the check
    // (its objects are not checked here); a drawing's objects are looked through as they
    // are copied for what the standard forbids.
    bool draw_pdf_page(QPDF& source, memo::Hash128 key, std::uint64_t index, float width, float height,
                       EmbeddedPage origin = EmbeddedPage::File);

    // Opens a marked-content section that the structure tree can own, with the language of
    // its text when that differs from its element's; none on a surface that draws no page
    // (a tiling's cell), which opens nothing. Each open section is ended by end_marked.
    [[nodiscard]] std::optional<ContentRef> begin_tagged(std::optional<std::string_view> lang = std::nullopt);
    // Opens an artifact section: content that is not part of the document's structure.
    void begin_artifact(ArtifactKind kind);
    // Ends the innermost open section; false, writing nothing, when none is open.
    bool end_marked();
    [[nodiscard]] std::size_t marked_depth() const noexcept;

    // A point where marked-content sections may open or end. The page's drawing between
    // two content points is the same whatever sections the structure opens there, so a
    // replayed page takes its recorded drawing up to here. The caller meets the same
    // points, in the same order, for the same drawing.
    void content_point();

    // Takes the sections that `marks`, a surface of Document::start_marks for this page,
    // opened and ended at its content points, with their numbers, as this page's own. The
    // page is just started and has met no content point. A replayed page takes them as
    // they are; a page that draws writes the run of them after each content point as it
    // meets the point; it must meet the same points, or finishing it fails.
    void take_marks(Surface&& marks);

    // A surface drawing into a new stream of the same document, for a tiling's cell; a
    // surface of Document::start_marks has none, and fails.
    [[nodiscard]] Surface new_stream();
    // Ends a surface made by new_stream and gives the stream's id.
    [[nodiscard]] StreamId finish_stream() &&;

private:
    friend class Document;
    Surface(Document& document, std::unique_ptr<SurfaceState> state);
    explicit Surface(std::unique_ptr<SurfaceState> state);  // of no document
    Document* m_document;
    std::unique_ptr<SurfaceState> m_state;
};

} // namespace platform::pdf

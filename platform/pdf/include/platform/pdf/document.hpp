// document.hpp - Document: the PDF being written, its pages, and finishing it into bytes.
//
// Pages are added in order; each is drawn through its surface and ends when the surface
// is finished. Fonts, colour spaces, patterns and graphics states are shared between
// pages and written once. Finishing subsets and embeds the fonts, lays out the objects
// (object streams and a cross-reference stream from PDF 1.5 on, a classic table for
// PDF 1.4) and gives the bytes, or the error of the part that could not be written.
// The same calls give the same bytes: nothing depends on the clock or on addresses.
#pragma once

#include "platform/pdf/attachment.hpp"
#include "platform/pdf/font.hpp"
#include "platform/pdf/metadata.hpp"
#include "platform/pdf/structure.hpp"
#include "platform/pdf/surface.hpp"
#include "platform/pdf/validation.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::pdf {

enum class Version : std::uint8_t { Pdf14, Pdf15, Pdf16, Pdf17, Pdf20 };

struct Settings {
    Version version = Version::Pdf17;
    bool compress = true;
    // The first half of the file identifier is derived from this when given, else from
    // the file's content, like the second half.
    std::optional<std::string> identifier;
    // Lists the embedded files in the catalog's associated files, as archives that allow
    // attachments ask (a standard that allows them does so too).
    bool associated_files = false;
    // The standard the document is checked against at finish; none checks nothing. The
    // version is then one the standard allows: PDF 1.4 for PDF/A-1, PDF 2.0 for PDF/A-4,
    // at most PDF 1.7 for the others.
    std::optional<Standard> standard;
    // Keeps the deflated content of each page, and each object stream, for the documents
    // after this one, which find it there when they write the same; without, they are only
    // deflated.
    bool keep_page_contents = true;
};

// The version written for the settings: the asked one when the standard allows it.
[[nodiscard]] Version effective_version(const Settings& settings) noexcept;

enum class LabelStyle : std::uint8_t { Decimal, LowerRoman, UpperRoman, LowerAlpha, UpperAlpha };

// How viewers number a page and the pages after it up to the next label.
struct PageLabel {
    std::optional<LabelStyle> style;
    std::optional<std::string> prefix;
    std::optional<std::uint32_t> start;  // at least 1
    friend bool operator==(const PageLabel&, const PageLabel&) = default;
};

struct PageSettings {
    float width = 0, height = 0;
    // None: the page shows no number, while any page of the document has a label.
    std::optional<PageLabel> label;
    // None unless both sides are finite and positive.
    [[nodiscard]] static std::optional<PageSettings> make(float width, float height);
};

// A name that links and viewers can jump to: a point on a page, y-down from the top.
struct NamedDestination {
    std::string name;
    std::uint32_t page = 0;
    Point point;
};

// One bookmark: its title, where it jumps to (as a named destination's point) and the
// bookmarks under it, in order.
struct OutlineItem {
    std::string title;
    std::uint32_t page = 0;
    Point point;
    std::vector<OutlineItem> children;
};

// Where a link annotation leads: a URI, a point on a page (y-down from the top, as a
// named destination's point), or a named destination.
struct UriTarget {
    std::string uri;
};
struct PointTarget {
    std::uint32_t page = 0;
    Point point;
};
struct NamedTarget {
    std::string name;
};
using LinkTarget = std::variant<UriTarget, PointTarget, NamedTarget>;

// A link on a page: one rectangle, or several (one link over several lines) that become
// quad points. Rectangles are in points, y-down from the page's top-left corner.
struct LinkAnnotation {
    std::vector<Rect> rects;
    LinkTarget target;
    std::optional<std::string> alt;  // the annotation's description
    std::uint64_t location = 0;      // its source, for validation errors; 0: none
};

struct WriterError {
    // EmbeddedPdf: a page of a PDF file newer than the written version was drawn.
    enum class Kind : std::uint8_t { Font, Validation, EmbeddedPdf };
    Kind kind = Kind::Font;
    std::optional<Font> font;
    std::string message;
    std::vector<ValidationError> validation;  // Kind::Validation: every violation, in order
    Version embedded_version = Version::Pdf14;  // Kind::EmbeddedPdf: the file's version
    std::uint64_t location = 0;                 // Kind::EmbeddedPdf: where it was drawn; 0: none
};

struct DocumentState;

// A page's drawing as a recorded page left it, with what the drawing read of its document
// and what it changed there, so that a later document can take it instead of drawing the
// page again. It holds the fonts it drew with alive.
struct PageRecording;

struct GlyphUpdates;

// What checking a recording in a document found (Document::check_replay): whether the
// page would replay there, what replaying it changes of what is known of its glyphs
// (none: nothing), and how far the document's learning of glyphs had come.
struct ReplayCheck {
    bool holds = false;
    std::shared_ptr<const GlyphUpdates> updates;
    std::size_t learnt = 0;
};

class Document {
public:
    explicit Document(Settings settings);
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // Starts the next page; it is complete when its surface is finished.
    [[nodiscard]] Surface start_page(const PageSettings& settings);
    // Starts the next page as start_page does, recording its drawing: finishing it gives
    // the recording, unless the page made objects of its own, drew images or set
    // opacities (whose objects and checks a replay would not repeat).
    [[nodiscard]] Surface start_recorded_page(const PageSettings& settings);
    // Starts the next page over a recorded drawing, when what that drawing read of its
    // document (font slots and numbers, colour spaces) reads the same here and what is
    // known here of each glyph it drew makes it draw the same; none, changing nothing,
    // otherwise. Its surface draws nothing: at each content point it takes the recorded
    // drawing up to the same point, and the marked-content sections opened and ended
    // through it are written between, as the structure now asks. Finishing it applies
    // what the drawing changed.
    [[nodiscard]] std::optional<Surface> start_replayed_page(const PageSettings& settings,
                                                             std::shared_ptr<const PageRecording> recording);
    // The same, for a recording checked in this document or in a snapshot of it before:
    // what that check found stands, but for the recording's glyphs this document has
    // learnt of since, which are checked again.
    [[nodiscard]] std::optional<Surface> start_replayed_page(const PageSettings& settings,
                                                             std::shared_ptr<const PageRecording> recording,
                                                             const ReplayCheck& checked);
    // Whether start_replayed_page would take the recording here now, and what the replay
    // would change, for a start later in this document or in the one this is a snapshot of.
    [[nodiscard]] ReplayCheck check_replay(const PageRecording& recording) const;
    // A surface that only takes the marked-content sections of the document's page
    // `page`: it draws nothing, and reads and changes no document, so that the structure
    // can walk a page on one thread while the pages before it are written on another. The
    // page takes them at its turn (Surface::take_marks). Room is made for about `points`
    // content points.
    [[nodiscard]] static Surface start_marks(std::size_t page, std::size_t points = 0);
    // Ends the page; gives the recording of a recorded or replayed page that can be
    // replayed, else none.
    std::shared_ptr<const PageRecording> finish_page(Surface&& surface);
    [[nodiscard]] std::size_t page_count() const noexcept;
    // Deflates, on all the cores, the contents of the pages finished so far that wait to
    // be deflated at finish, as finish would: a caller that keeps no page's recording
    // frees each page's drawing here rather than holding them all until finish. The bytes
    // are the same either way.
    void deflate_finished_pages();

    // A document of its own to record one page in ahead of its turn, drawn as this
    // document would draw its next page now: it reads this document's fonts, colour spaces
    // and what is known of each glyph, and changes nothing here. Its recorded page's
    // recording is replayed here at the page's turn (start_replayed_page), when it holds
    // then. Drafts of several pages may be drawn at the same time, on several threads, as
    // long as this document outlives them and nothing changes it meanwhile. A draft draws
    // recorded pages only, and neither images nor pages of PDF files: a page that draws
    // one cannot be replayed.
    [[nodiscard]] Document draft() const;
    // A copy of what drafts read of this document as it stands, to make drafts from while
    // this document goes on: a draft of the copy draws as this document would have drawn
    // its next page when the copy was made, and is replayed here the same way.
    [[nodiscard]] Document snapshot() const;
    // The same, made from an earlier snapshot of this document that nothing reads any
    // more: only what this document learnt since, and the fonts it brought in since, are
    // copied into it. Anything else given makes a snapshot anew.
    [[nodiscard]] Document snapshot(Document&& earlier) const;
    // The fonts and colour spaces drawn with so far. A draft knows those there were when it
    // was made: one of a page that needs another cannot be replayed, and a draft made
    // after the page that brought it in can.
    [[nodiscard]] std::size_t shared_resource_count() const noexcept;
    // Gives the font its slot and object now, between pages, as the first page to draw
    // with it would: drafts made after this know it, so their pages can be replayed.
    void bring_in_font(const Font& font);

    void set_named_destinations(std::vector<NamedDestination> destinations);
    // Adds a link to a started page. A link without a rectangle, or to a page that does
    // not exist when the document is finished, is left out. A URI's bytes outside the
    // printable ASCII range (and spaces) are percent-encoded, so that it stays 7-bit.
    void add_link(std::size_t page, LinkAnnotation link);
    [[nodiscard]] std::size_t link_count(std::size_t page) const noexcept;
    // False, adding nothing, when an attachment of the same name is there already.
    [[nodiscard]] bool embed_file(Attachment attachment);
    // Written as the document information and the XMP packet; the language and the
    // reading direction also go into the catalog.
    void set_metadata(Metadata metadata);
    // The bookmarks, shown closed; items on pages that do not exist are left out with
    // everything under them.
    void set_outline(std::vector<OutlineItem> roots);

    // The logical structure; written with /MarkInfo when it has a root element. The
    // tagged standards fail without one.
    void set_structure(StructTree tree);

    // The file. A caller done with the bytes may hand them to recycle_file_bytes.
    [[nodiscard]] std::expected<std::vector<std::uint8_t>, WriterError> finish() &&;

    [[nodiscard]] DocumentState& state() noexcept { return *m_state; }

private:
    // The next page's entry and its surface, recorded or not.
    [[nodiscard]] Surface new_page(const PageSettings& settings);
    // The next page's entry and its surface over the recording, whose changes to what is
    // known of glyphs are applied.
    [[nodiscard]] Surface replayed_surface(const PageSettings& settings, std::shared_ptr<const PageRecording> recording);
    std::unique_ptr<DocumentState> m_state;
};

// Gives a finished file's bytes back once they are written: the next file is written into
// their room, already in memory, unless the room is very large.
void recycle_file_bytes(std::vector<std::uint8_t> bytes) noexcept;

} // namespace platform::pdf

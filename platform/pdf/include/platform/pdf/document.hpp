// document.hpp - Document: the PDF being written, its pages, and finishing it into bytes.
//
// Pages are added in order; each is drawn through its surface and ends when the surface
// is finished. Fonts, colour spaces, patterns and graphics states are shared between
// pages and written once. Finishing subsets and embeds the fonts, lays out the objects
// (object streams and a cross-reference stream from PDF 1.5 on, a classic table for
// PDF 1.4) and gives the bytes, or the error of the part that could not be written.
// The same calls give the same bytes: nothing depends on the clock or on addresses.
#pragma once

#include "platform/pdf/font.hpp"
#include "platform/pdf/surface.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::pdf {

enum class Version : std::uint8_t { Pdf14, Pdf15, Pdf16, Pdf17, Pdf20 };

struct Settings {
    Version version = Version::Pdf17;
    bool compress = true;
    // The first half of the file identifier is derived from this when given, else from
    // the file's content, like the second half.
    std::optional<std::string> identifier;
};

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

struct WriterError {
    enum class Kind : std::uint8_t { Font };
    Kind kind = Kind::Font;
    std::optional<Font> font;
    std::string message;
};

struct DocumentState;

class Document {
public:
    explicit Document(Settings settings);
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // Starts the next page; it is complete when its surface is finished.
    [[nodiscard]] Surface start_page(const PageSettings& settings);
    void finish_page(Surface&& surface);
    [[nodiscard]] std::size_t page_count() const noexcept;

    void set_named_destinations(std::vector<NamedDestination> destinations);

    [[nodiscard]] std::expected<std::vector<std::uint8_t>, WriterError> finish() &&;

    [[nodiscard]] DocumentState& state() noexcept { return *m_state; }

private:
    std::unique_ptr<DocumentState> m_state;
};

} // namespace platform::pdf

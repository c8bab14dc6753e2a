// docx_export.hpp - the editor's document tree, a section or a whole book, as a DOCX
// document model (platform::docx::wml), which platform::docx::write_package writes.
//
// Blocks become paragraphs: headings with the styles "Heading1" to "Heading6",
// quotations indented and in italic, code in the character style "HTML Code", scene
// breaks as a centred ornament (three asterisks unless the book names another), page
// breaks as a break, pictures the document holds (PNG, JPEG, GIF) centred on lines of
// their own, at their size within the text's width and height, with their descriptions;
// a picture a word processor cannot show gives its description in its place. Lists keep their
// paragraphs and nesting: an item's first paragraph carries its number, its further
// paragraphs are indented to the same place, and a nested list is one level deeper
// (levels 0 to 8 are defined). Bullets share one numbering instance; each ordered list
// has one of its own, so every list counts from 1. Colours are read as CSS colours and
// written as six hexadecimal digits or left out. Walks stop descending at
// max_docx_depth and write deeper blocks as their text. Stored HTML is read into a
// document tree first, so it keeps its headings, lists, marks and scene breaks.
#pragma once

#include "folvane/records/export_rows.hpp"
#include "folvane/records/layout_settings.hpp"
#include "platform/docx/wml.hpp"
#include "folvane/utils/document_attrs.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace folvane::utils::docx_export {

using Json = nlohmann::ordered_json;
namespace wml = platform::docx::wml;

inline constexpr int max_docx_depth = 48;
inline constexpr std::uint32_t bullet_numbering = 1;

// The document being built, with the numbering instances handed out so far.
class DocxBody {
public:
    // Pictures fit the text area of the document's page as it stands now.
    explicit DocxBody(wml::Document& document)
        : m_document(document)
        , m_picture_width(document.section.size.width - document.section.margins.left
                          - document.section.margins.right - document.section.margins.gutter)
        , m_picture_height(document.section.size.height - document.section.margins.top
                           - document.section.margins.bottom)
    {
    }

    void append(wml::Paragraph paragraph)
    {
        m_document.body.push_back(std::move(paragraph));
        m_after_text = false;
    }
    // A paragraph of running text: in a book, one that follows another gets the book's
    // first-line indent (none after a heading, a scene break or a list).
    void append_text(wml::Paragraph paragraph)
    {
        if (m_indent && m_after_text && !paragraph.properties.first_line && !paragraph.properties.left)
            paragraph.properties.first_line = *m_indent;
        m_document.body.push_back(std::move(paragraph));
        m_after_text = true;
    }
    // A paragraph with no text in it: the page shows a blank line, and the paragraph
    // after it is set as if it followed what came before the blank one.
    void append_blank(wml::Paragraph paragraph) { m_document.body.push_back(std::move(paragraph)); }
    // The place of a new picture in the document's pictures.
    [[nodiscard]] std::size_t add_picture(wml::Picture picture)
    {
        m_document.pictures.push_back(std::move(picture));
        return m_document.pictures.size() - 1;
    }
    // The largest size a picture is shown at, in twips: the text's width and height.
    [[nodiscard]] std::pair<std::int64_t, std::int64_t> picture_box() const { return {m_picture_width, m_picture_height}; }

    // A new instance of the numbering of ordered lists, counting from `start` in the
    // list's numbers (decimal, letters or roman numerals).
    [[nodiscard]] std::uint32_t ordered_numbering(std::uint32_t start = 1,
                                                  utils::ListNumbers numbers = utils::ListNumbers::Decimal);

    // The book's first-line indent in twips, and the paragraph its scene breaks are.
    void set_text_indent(std::int64_t twips) { m_indent = twips; }
    void set_scene_break(wml::Paragraph paragraph) { m_scene_break = std::move(paragraph); }
    [[nodiscard]] const wml::Paragraph& scene_break() const { return m_scene_break; }
    // Headings of the documents stand this many levels below their own: in a book of
    // parts, a chapter's own heading is the second level, so its sections' the third.
    void set_heading_offset(std::uint32_t levels) { m_heading_offset = levels; }
    [[nodiscard]] std::uint32_t heading_offset() const { return m_heading_offset; }

    // The paragraphs appended from `from` on, for a page that sets them its own way.
    [[nodiscard]] std::size_t size() const { return m_document.body.size(); }
    [[nodiscard]] wml::Paragraph& at(std::size_t index) { return m_document.body[index]; }

private:
    wml::Document& m_document;
    std::int64_t m_picture_width;
    std::int64_t m_picture_height;
    std::optional<std::int64_t> m_indent;
    std::uint32_t m_heading_offset = 0;
    bool m_after_text = false;
    wml::Paragraph m_scene_break{{.justification = "center"}, {wml::Run::text("*\u2003*\u2003*")}};
};

// The two abstract numberings (bullets, decimal numbers; nine levels each) and the
// bullets' instance 1.
void add_list_numbering(wml::Document& document);

void node_to_docx(DocxBody& body, const Json& node);
// `numbering` is bullet_numbering, or an instance from ordered_numbering().
void list_to_docx(DocxBody& body, const Json& list, std::uint32_t numbering);
[[nodiscard]] wml::Run inline_to_docx_runs(const Json& node);
[[nodiscard]] std::optional<std::string> docx_alignment(const Json& node);
[[nodiscard]] std::string node_text_for_docx(const Json& node);
void html_to_docx(DocxBody& body, std::string_view html);

// One section: numbering, the paragraph styles, the titles, then the blocks; fails with
// "AST root must have a 'content' array".
[[nodiscard]] std::expected<wml::Document, std::string>
export_docx(const Json& document, std::string_view section_title, std::string_view book_title);

// A whole book (or one chapter, `single_chapter`), nodes in print order, laid out on the
// page of `layout` with margins mirrored on facing pages: the front matter's pages set
// as the PDF sets them, without folios; the contents as entries that lead to their
// headings, with their page numbers as fields; parts, chapters and their sections in
// heading styles of the book's fonts and sizes; the text justified and hyphenated in the
// book's language. With `fonts_folder`, the book's fonts found there travel inside the
// document, cut down to its letters. Fails only when the page and margins leave no room
// for text.
[[nodiscard]] std::expected<wml::Document, std::string>
export_book_docx(std::span<const records::ExportNode> nodes, std::string_view book_title, std::string_view author,
                 std::string_view body_font, std::string_view heading_font, const records::LayoutSettings& layout,
                 bool single_chapter, const std::optional<std::filesystem::path>& fonts_folder = std::nullopt);

// Inches as twips: times 1440, truncated toward zero, held to [low, high]; not a number: 0.
[[nodiscard]] std::int64_t inches_to_twips(double inches, std::int64_t low, std::int64_t high);

} // namespace folvane::utils::docx_export

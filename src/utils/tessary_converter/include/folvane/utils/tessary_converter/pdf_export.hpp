// pdf_export.hpp - typeset PDF files of one section and of a whole book through Tessary.
//
// Each export makes one generated markup source ("main.tsr") with the images of the
// content beside it ("img_1.png", ...) and has the program's PDF session of the engine
// (tessary/compile/pdf_session.hpp) typeset it in the program's own fonts (the "fonts"
// folder of the resource folder) or, when that folder holds none, the system's; it writes
// the bytes through a temporary file renamed into place, so a failed export leaves an
// existing file as it was. Exports share nothing but what the session keeps (the engine's
// caches, keyed by content; the last compile's sources and index, which change no byte of
// another export; the faces parsed from the fonts folder, kept while its files keep their
// names, sizes and times of change); so any number may run at once.
//
// Console lines go to standard error, each tagged: "[folvane/fonts] ..." for the fonts
// folder, "[pdf/tessary-compile] ..." for the warnings and errors of a compile, in the
// order of their places in the files, as the command line prints them.
#pragma once

#include "folvane/records/export_rows.hpp"
#include "folvane/records/layout_settings.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folvane::utils::tessary_converter {

// The faces of the font files of `resource_dir`/fonts, files in name order and faces in
// index order: files ending in .ttf, .otf, .woff or .woff2 (any letter case), each listed
// from the parts of it that describe its faces (its directories and a few small tables),
// whose slots read the whole file when an export first uses the face. No folder, or none there: nothing, silently. A folder that cannot be
// listed, or an entry that cannot be read, prints a "[folvane/fonts]" line and is passed
// over; a face that does not parse is passed over silently.
struct FontFileListed {
    std::filesystem::path path;
    std::size_t faces = 0;  // its faces that parse
};
[[nodiscard]] std::vector<FontFileListed> load_fonts_dir(const std::optional<std::filesystem::path>& resource_dir);

// Whether another command may follow the one running in this process (so, unless told
// otherwise): a program that ends after its command says false before running it, and an
// export then keeps nothing of its pages for a later one, which lowers the memory it
// peaks at. The bytes written are the same.
void set_calls_follow(bool follow) noexcept;

// The PDF of one section: its document tree under the one-section page set-up.
// Fails with "[pdf/tessary-compile] Tessary compilation failed: ...", "[pdf/render] PDF
// rendering failed: ..." or "[pdf/write] Cannot write PDF to '<path>': ...".
[[nodiscard]] std::expected<void, std::string>
export_pdf_document(const nlohmann::ordered_json& document, std::string_view section_title, std::string_view book_title,
                    const std::filesystem::path& output, const std::optional<std::filesystem::path>& resource_dir,
                    const records::LayoutSettings& settings);

// The PDF of a whole book (nodes in print order), or of one chapter with
// `single_chapter`. A node whose content cannot be converted fails with the converter's
// text unchanged; then as export_pdf_document.
[[nodiscard]] std::expected<void, std::string>
render_book_pdf(std::span<const records::ExportNode> nodes, std::string_view title, std::string_view author,
                std::string_view output_path, const std::optional<std::filesystem::path>& resource_dir,
                const records::LayoutSettings& settings, bool single_chapter);
// The same, taking the nodes: they are let go once the book's markup is made (empty
// after the call), so that their text is not held while the book is typeset.
[[nodiscard]] std::expected<void, std::string>
render_book_pdf(std::vector<records::ExportNode>&& nodes, std::string_view title, std::string_view author,
                std::string_view output_path, const std::optional<std::filesystem::path>& resource_dir,
                const records::LayoutSettings& settings, bool single_chapter);

} // namespace folvane::utils::tessary_converter

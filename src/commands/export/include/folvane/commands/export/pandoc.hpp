// pandoc.hpp - PDF, EPUB, DOCX and RTF of a book through the external program pandoc.
//
// The book is written as one HTML document from its outline (parts, chapters and
// sections in tree order, each group by position; zones play no part here), with the
// text of chapters and sections from a content map. pandoc, found on the PATH and
// started with an argument vector, converts it. It gets ten minutes; a run that fails
// on a PDF with an error naming "xelatex" (or a character "not set up for use with
// LaTeX", which is what pandoc versions that do not name it report) is tried once more
// with that engine.
//
// pandoc reads only the book's own files and reaches no network: it runs in a folder of
// the export's own, which holds the input and the book's pictures (pictures_into), looks
// for pictures there alone, and is started without network (utils::ProgramOptions).
#pragma once

#include "folvane/records/export_rows.hpp"

#include <chrono>
#include <expected>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace folvane::commands::exports {

struct BookText;

inline constexpr std::chrono::minutes pandoc_time_limit{10};
inline constexpr std::chrono::seconds pandoc_probe_limit{10};

// Node id to stored content, for the nodes with non-empty content.
using ContentMap = std::map<std::string, std::string, std::less<>>;

[[nodiscard]] std::string book_html_for_pandoc(std::span<const records::ExportNodeShort> nodes,
                                               const ContentMap& contents, const BookText& book);

struct PandocJob {
    std::string input;  // the HTML file
    std::string output; // the file pandoc writes
    std::string from;   // "html"
    std::string to;     // "pdf", "epub3", "docx" or "rtf"
    std::string title;
    std::string language;
    // The folder pandoc runs in and takes pictures from, and from nowhere else; empty:
    // the caller's folder, without such a bound (the version probe).
    std::string resources;
};

// The book's HTML with its pictures put into `folder` for pandoc: each picture the book
// holds itself (a data: URL of a PNG, JPEG, GIF or WebP image) is written there as a
// file and named in its place; every other picture (a web address, a file elsewhere on
// the machine, an SVG drawing, bytes of no picture) is left out, its alt text kept in
// its place, so that pandoc has nothing to fetch and nothing to read beyond the folder.
// Fails with the system's text when a picture cannot be written.
[[nodiscard]] std::expected<std::string, std::string> pictures_into(std::string_view html,
                                                                    const std::filesystem::path& folder);

// Nothing on success; "Pandoc not found. Install from pandoc.org" when it cannot start,
// "Pandoc error: " and its standard error when it fails.
[[nodiscard]] std::expected<void, std::string>
run_pandoc(const PandocJob& job, std::chrono::milliseconds limit = pandoc_time_limit);

// The first line of "pandoc --version", or the error text when it cannot start.
[[nodiscard]] std::expected<std::string, std::string>
pandoc_version(std::chrono::milliseconds limit = pandoc_probe_limit);

} // namespace folvane::commands::exports

// sample_book.hpp - a generated book for the end-to-end tests and the compile benchmark:
// a title, a table of contents, and numbered chapters of justified, hyphenated
// paragraphs, with the page number in every footer; on request with footnotes and
// floating figures, lists and a long table, and pictures.
//
// The text is made from a fixed word list by a seeded generator, so the same options
// always give the same markup. Chapter titles are distinct and none is a prefix of
// another, so a reader of the PDF's text can find each one on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessary::compile {

struct SampleBookOptions {
    std::size_t chapters = 30;
    std::size_t paragraphs_per_chapter = 36;  // about ten A4 pages a chapter: 300 pages in all
    std::size_t words_per_paragraph = 120;
    std::uint64_t seed = 1;
    // With notes: a footnote on every fifth paragraph and a figure floating at the top of
    // each chapter's third paragraph.
    bool notes = false;
    // Each chapter also ends with a bullet list and a numbered list, and an appendix
    // chapter holds a table of `table_rows` rows over many pages, its header repeated.
    bool lists_and_table = false;
    std::size_t table_rows = 800;
    // Each chapter also shows a picture of its own (a PNG of 240 x 160 pixels) and the
    // book's one SVG logo.
    bool images = false;
};

struct SampleBook {
    std::string markup;               // the main source
    std::vector<std::string> titles;  // the chapter titles, in order, without their numbers
    // Files beside the main source that it refers to: a name and the bytes.
    std::vector<std::pair<std::string, std::string>> files;
};

[[nodiscard]] SampleBook sample_book(const SampleBookOptions& options = {});

// Writes the book's markup to `path` and its files beside it; the message of the
// failure, if any.
[[nodiscard]] std::optional<std::string> write_sample_book(const SampleBook& book, const std::filesystem::path& path);

} // namespace tessary::compile

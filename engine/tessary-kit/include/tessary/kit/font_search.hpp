// font_search.hpp - search_fonts: the faces of font files in folders and in the system's
// font directories, listed in a font book with one file slot each.
//
// Only descriptions are made while searching: every face's file is read once to
// describe its faces and then let go; a face is parsed for good only when a compilation
// first asks its slot for it (lazy_font.hpp).
#pragma once

#include "tessary/kit/lazy_font.hpp"
#include "tessary/text/font_index.hpp"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tessary::kit {

// One face a database lists: its file and its index in the file.
struct FontFile {
    std::filesystem::path path;
    std::uint32_t index = 0;
};

// The font files of folders, in the order they were loaded: folder by folder, and within
// one folder its font files (".ttf", ".otf", ".ttc", ".otc", any letter case) below it,
// sorted by path. A file already loaded is not listed again.
class FontDatabase {
public:
    void load_folder(const std::filesystem::path& folder);
    // The font directories of the system's font configuration.
    void load_system_fonts();

    [[nodiscard]] const std::vector<std::filesystem::path>& files() const noexcept { return m_files; }

private:
    std::vector<std::filesystem::path> m_files;
};

// The font directories the system's font configuration names, in its order; those that
// do not exist are left out.
[[nodiscard]] std::vector<std::filesystem::path> system_font_folders();

struct FontSearch {
    text::FontIndex book;
    std::vector<LazyFont> slots;  // slot i belongs to entry i of the book
};

// Loads the folders, then (with the flag) the system fonts, and lists every face that
// can be described, file by file and face by face. A file that cannot be read, or a
// face without a usable description, is passed over.
[[nodiscard]] FontSearch search_fonts(FontDatabase& database, std::span<const std::filesystem::path> folders,
                                      bool include_system);

} // namespace tessary::kit

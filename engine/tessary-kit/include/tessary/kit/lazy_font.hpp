// lazy_font.hpp - LazyFont: one slot of an engine's font list, a font given directly or
// one face of a font file that is read when a compilation first asks for it.
//
// An engine lists every face it may use in its font book when it is built, but parses
// only the fonts it was handed. A face found on disk is remembered by path and face
// index; its file is read and parsed on the first request, under a once-cell: one thread
// loads, threads asking at the same time wait for its result, and the result (a font,
// or none when the file cannot be read or the face does not parse) stays for the life
// of the slot. Copies of a slot share it: a program that builds one engine after another
// hands each the same slots, and a face loaded for one serves the next.
#pragma once

#include "tessary/text/font.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tessary::kit {

class LazyFont {
public:
    // A slot holding a parsed font.
    [[nodiscard]] static LazyFont given(text::Font font);
    // A slot naming face `index` of the file at `path`, empty until first use.
    [[nodiscard]] static LazyFont in_file(std::filesystem::path path, std::uint32_t index);

    LazyFont(const LazyFont&);
    LazyFont& operator=(const LazyFont&);
    LazyFont(LazyFont&&) noexcept;
    LazyFont& operator=(LazyFont&&) noexcept;
    ~LazyFont();

    // The slot's font: the given one, or the file's face loaded on first use.
    [[nodiscard]] std::optional<text::Font> get() const;

    // The file of a file slot; none for a given font.
    [[nodiscard]] const std::filesystem::path* file_path() const noexcept;
    [[nodiscard]] std::uint32_t face_index() const noexcept;
    // Whether a file slot has been loaded already (always true for a given font).
    [[nodiscard]] bool loaded() const noexcept;
    // Why a file slot that was loaded holds no font ("No such file or directory", ...);
    // none while it is not loaded, when it holds one, and for a given font.
    [[nodiscard]] std::optional<std::string> failure() const;

private:
    struct FileSlot;
    LazyFont() = default;

    std::optional<text::Font> m_font;    // a given font
    std::shared_ptr<FileSlot> m_file;    // a file slot: path, face index, once-cell
};

// The once-initialiser of a file slot: reads the whole file (refusing one larger than
// the cap) and parses the face; none on any failure.
[[nodiscard]] std::optional<text::Font> load_font(const std::filesystem::path& path, std::uint32_t index);
// The same, with the reason when there is none.
[[nodiscard]] std::expected<text::Font, std::string> load_font_file(const std::filesystem::path& path,
                                                                    std::uint32_t index);

// The largest font file a slot reads: big collections of CJK faces stay below it.
inline constexpr std::uintmax_t font_file_size_cap = std::uintmax_t{256} << 20;  // 256 MiB

} // namespace tessary::kit

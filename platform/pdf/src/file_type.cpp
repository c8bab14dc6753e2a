// file_type.cpp - the signature table of the file-type detector.
#include "platform/pdf/file_type.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform::pdf {

namespace {

using C = FileCategory;

// Tests for a signature at a fixed offset. Input too short to hold it gives false, so callers may
// probe any offset without checking the length first; an empty span matches none of the signatures
// used here.
bool at(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view signature) noexcept
{
    if (bytes.size() < offset + signature.size())
        return false;
    // The cast matters where char is signed: '\xff' would promote to -1 and never equal the byte
    // 0xff, so the JPEG and gzip rows, among others, would stop matching.
    return std::equal(signature.begin(), signature.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

struct Signature {
    // Counted from the start of the file. The tar row uses 257, so it needs at least 262 bytes of
    // input to match.
    std::size_t offset;
    // The rows use sv literals so that zero bytes count: the xz signature is six bytes long, and a
    // plain C string would end before its final \x00.
    std::string_view bytes;
    FileType type;
};

using namespace std::string_view_literals;

// Checked in order: longer signatures before the shorter ones they begin with.
constexpr std::array signatures{
    Signature{0, "PK\x03\x04"sv, {C::Archive, "application/zip"}},
    Signature{0, "PK\x05\x06"sv, {C::Archive, "application/zip"}},
    Signature{0, "PK\x07\x08"sv, {C::Archive, "application/zip"}},
    Signature{0, "\x1f\x8b\x08"sv, {C::Archive, "application/gzip"}},
    Signature{0, "\xfd" "7zXZ\x00"sv, {C::Archive, "application/x-xz"}},
    Signature{0, "\x28\xb5\x2f\xfd"sv, {C::Archive, "application/zstd"}},
    Signature{0, "\xed\xab\xee\xdb"sv, {C::Archive, "application/x-rpm"}},
    Signature{0, "\x04\x22\x4d\x18"sv, {C::Archive, "application/x-lz4"}},
    Signature{0, "LZIP"sv, {C::Archive, "application/x-lzip"}},
    Signature{0, "Rar!\x1a\x07\x00"sv, {C::Archive, "application/vnd.rar"}},
    Signature{0, "Rar!\x1a\x07\x01\x00"sv, {C::Archive, "application/vnd.rar"}},
    Signature{0, "BZ3v1"sv, {C::Archive, "application/vnd.bzip3"}},
    Signature{0, "BZh"sv, {C::Archive, "application/x-bzip2"}},
    Signature{0, "\x1f\x9d"sv, {C::Archive, "application/x-compress"}},
    Signature{0, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"sv, {C::Archive, "application/x-ole-storage"}},
    Signature{0, "7z\xbc\xaf\x27\x1c"sv, {C::Archive, "application/x-7z-compressed"}},
    Signature{0, "MSCF"sv, {C::Archive, "application/vnd.ms-cab-compressed"}},
    Signature{0, "!<arch>\ndebian-binary"sv, {C::Archive, "application/vnd.debian.binary-package"}},
    Signature{0, "!<arch>\n"sv, {C::Archive, "application/x-unix-archive"}},
    Signature{257, "ustar"sv, {C::Archive, "application/x-tar"}},
    Signature{0, "#!AMR"sv, {C::Audio, "audio/amr"}},
    Signature{0, "MAC "sv, {C::Audio, "audio/x-ape"}},
    Signature{0, "fLaC"sv, {C::Audio, "audio/x-flac"}},
    Signature{0, "ID3"sv, {C::Audio, "audio/mpeg"}},
    Signature{0, "FLV\x01"sv, {C::Video, "video/x-flv"}},
    Signature{0, "\x89PNG\r\n\x1a\n"sv, {C::Image, "image/png"}},
    Signature{0, "\xff\xd8\xff"sv, {C::Image, "image/jpeg"}},
    Signature{0, "GIF8"sv, {C::Image, "image/gif"}},
    Signature{0, "%PDF-"sv, {C::Document, "application/pdf"}},
};

// The ISO base media file's major brand ("ftyp" box first).
std::optional<FileType> media_file(std::span<const std::uint8_t> bytes) noexcept
{
    // Bytes 0 to 3 hold the box size, which varies and is not looked at. The match proves only 8
    // bytes, hence the separate test for 12 before the brand at 8 to 11 is read.
    if (!at(bytes, 4, "ftyp") || bytes.size() < 12)
        return std::nullopt;
    // A view into the caller's bytes, always four characters, so brands shorter than that are
    // compared with their padding spaces, as in "M4A ".
    const std::string_view brand(reinterpret_cast<const char*>(bytes.data() + 8), 4);
    if (brand == "M4A " || brand == "M4B ")
        return FileType{C::Audio, "audio/m4a"};
    if (brand == "M4V " || brand == "M4VH" || brand == "M4VP")
        return FileType{C::Video, "video/x-m4v"};
    if (brand == "qt  ")
        return FileType{C::Video, "video/quicktime"};
    static constexpr std::string_view mp4[] = {"isom", "iso2", "iso4", "iso5", "iso6", "mp41", "mp42",
                                               "avc1", "dash", "mmp4", "MSNV", "NDAS", "F4V "};
    if (std::ranges::find(mp4, brand) != std::end(mp4))
        return FileType{C::Video, "video/mp4"};
    return std::nullopt;
}

// Matroska and WebM share the EBML header; its document type tells them apart.
std::optional<FileType> ebml_file(std::span<const std::uint8_t> bytes) noexcept
{
    if (!at(bytes, 0, "\x1a\x45\xdf\xa3"))
        return std::nullopt;
    // The header's elements are not parsed: the document type is searched for as text in the first
    // 64 bytes, or in fewer if the input is shorter. A header cut off before that text gives no
    // type.
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 64));
    if (head.find("webm") != std::string_view::npos)
        return FileType{C::Video, "video/webm"};
    if (head.find("matroska") != std::string_view::npos)
        return FileType{C::Video, "video/x-matroska"};
    return std::nullopt;
}

// MPEG audio frames and ADTS streams begin with a sync word.
std::optional<FileType> audio_frames(std::span<const std::uint8_t> bytes) noexcept
{
    if (bytes.size() < 2 || bytes[0] != 0xff)
        return std::nullopt;
    if (bytes[1] == 0xf1 || bytes[1] == 0xf9)
        return FileType{C::Audio, "audio/aac"};
    // Reached by MPEG audio without a leading ID3 tag; tagged files already matched the signature
    // table.
    if (bytes[1] == 0xfb || bytes[1] == 0xf3 || bytes[1] == 0xf2)
        return FileType{C::Audio, "audio/mpeg"};
    return std::nullopt;
}

} // namespace

// Runs from the most specific evidence to the weakest: the two-byte sync test comes last because
// it could most easily match other data. An empty result means that nothing matched.
std::optional<FileType> detect_file_type(std::span<const std::uint8_t> bytes) noexcept
{
    // An Ogg page header takes 27 bytes plus one per segment, so with a single segment the first
    // packet starts at 28. Without OpusHead there, the answer is audio/ogg.
    if (at(bytes, 0, "OggS"))
        return at(bytes, 28, "OpusHead") ? FileType{C::Audio, "audio/opus"} : FileType{C::Audio, "audio/ogg"};
    // Bytes 4 to 7 are the RIFF chunk size and are skipped. RIFF files of other kinds go on to the
    // later checks.
    if (at(bytes, 0, "RIFF") && at(bytes, 8, "WAVE"))
        return FileType{C::Audio, "audio/x-wav"};
    if (at(bytes, 0, "RIFF") && at(bytes, 8, "WEBP"))
        return FileType{C::Image, "image/webp"};
    // The first match wins, so a Debian package is found before the plain "!<arch>" row could
    // claim it. Likewise a tar file whose first entry name starts with "GIF8" is still a tar,
    // since the ustar row precedes the image rows.
    for (const auto& s : signatures)
        if (at(bytes, s.offset, s.bytes))
            return s.type;
    if (auto media = media_file(bytes))
        return media;
    if (auto ebml = ebml_file(bytes))
        return ebml;
    return audio_frames(bytes);
}

// Looks the MIME type up by exact spelling in the list for its category. A type added to the
// detector counts as not compressed until it is listed here too.
bool is_compressed_type(const FileType& type) noexcept
{
    // Tar and plain Unix archives are left out, as both store their members as they are.
    static constexpr std::string_view archives[] = {
        "application/zip",          "application/gzip",           "application/x-xz",
        "application/zstd",         "application/x-rpm",          "application/x-lz4",
        "application/x-lzip",       "application/vnd.rar",        "application/x-bzip2",
        "application/vnd.bzip3",    "application/x-compress",     "application/x-ole-storage",
        "application/x-7z-compressed", "application/vnd.ms-cab-compressed", "application/vnd.debian.binary-package",
    };
    // Holds the audio types the detector returns except audio/x-wav.
    static constexpr std::string_view audio[] = {"audio/m4a",  "audio/ogg",  "audio/amr",   "audio/aac",
                                                 "audio/mpeg", "audio/opus", "audio/x-ape", "audio/x-flac"};
    static constexpr std::string_view video[] = {"video/mp4",   "video/webm",      "video/x-m4v",
                                                 "video/x-flv", "video/quicktime", "video/x-matroska"};
    // Generic because the three arrays differ in length, and so in type.
    auto in = [&type](const auto& list) { return std::ranges::find(list, type.mime) != std::end(list); };
    switch (type.category) {
    case FileCategory::Archive:
        return in(archives);
    case FileCategory::Audio:
        return in(audio);
    case FileCategory::Video:
        return in(video);
    // Images and documents end here, so PNG and PDF give false whatever their contents.
    default:
        return false;
    }
}

} // namespace platform::pdf

// font_search.cpp - the font files of folders and of the system, and their faces.
#include "tessary/kit/font_search.hpp"

#include "tessary/text/font_describe.hpp"
#include "tessary/text/font_face.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

namespace tessary::kit {

namespace fs = std::filesystem;

namespace {

// Folders nested deeper than this below a font folder are not searched: font trees are
// shallow. (A link back to a folder already walked is not followed at all.)
constexpr int max_folder_depth = 16;

// Goes by the name alone, so a broken file with a font extension passes here and drops out later,
// when it is described.
bool is_font_file(const fs::path& path)
{
    std::string extension = path.extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc" || extension == ".otc";
}

// None when the size cannot be told, is above the cap, or the file yields fewer bytes than that
// size. The cap is tested before the buffer is allocated.
std::optional<std::vector<std::uint8_t>> read_font_file(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > font_file_size_cap)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (!file || !file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return std::nullopt;
    return data;
}

} // namespace

void FontDatabase::load_folder(const fs::path& folder)
{
    std::error_code error;
    std::vector<fs::path> found;
    // Starting with the folder itself stops a link back to the top from being walked. The lookup
    // also fails for a missing folder, which then adds nothing.
    std::vector<fs::path> walked{fs::canonical(folder, error)};
    if (error)
        return;
    auto options = fs::directory_options::skip_permission_denied | fs::directory_options::follow_directory_symlink;
    fs::recursive_directory_iterator it(folder, options, error), end;
    for (; !error && it != end; it.increment(error)) {
        // Entries directly in the folder have depth 0, so the deepest files taken are at depth 15;
        // at 16 files are skipped as well as folders.
        if (it.depth() >= max_folder_depth) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code kind_error;
        if (it->is_directory(kind_error)) {
            fs::path canonical = fs::canonical(it->path(), kind_error);
            // Links are followed, so one folder can turn up under several paths; comparing
            // canonical paths enters it once. A folder that cannot be resolved is not entered.
            if (kind_error || std::ranges::find(walked, canonical) != walked.end())
                it.disable_recursion_pending();
            else
                walked.push_back(std::move(canonical));
            continue;
        }
        if (it->is_regular_file(kind_error) && is_font_file(it->path()))
            found.push_back(it->path());
    }
    // Directory iteration has no fixed order. The sort uses the paths as found, while the
    // canonical ones are stored: if a.ttf links to z.ttf beside m.ttf, the list becomes z.ttf,
    // m.ttf.
    std::ranges::sort(found);
    for (fs::path& path : found) {
        std::error_code canonical_error;
        fs::path canonical = fs::canonical(path, canonical_error);
        if (canonical_error)
            continue;
        // Compares with files of earlier calls too, so a file keeps its first place when an
        // overlapping folder is loaded later.
        if (std::ranges::find(m_files, canonical) != m_files.end())
            continue;
        m_files.push_back(std::move(canonical));
    }
}

std::vector<fs::path> system_font_folders()
{
    // The configuration only: its <dir> entries, without scanning any font.
    std::unique_ptr<FcConfig, void (*)(FcConfig*)> config(FcInitLoadConfig(), &FcConfigDestroy);
    std::vector<fs::path> folders;
    if (!config)
        return folders;
    // Declared after config, so the list is released before the configuration.
    std::unique_ptr<FcStrList, void (*)(FcStrList*)> dirs(FcConfigGetFontDirs(config.get()), &FcStrListDone);
    if (!dirs)
        return folders;
    while (FcChar8* dir = FcStrListNext(dirs.get())) {
        fs::path folder(reinterpret_cast<const char*>(dir));
        std::error_code error;
        if (fs::is_directory(folder, error))
            folders.push_back(std::move(folder));
    }
    return folders;
}

void FontDatabase::load_system_fonts()
{
    for (const fs::path& folder : system_font_folders())
        load_folder(folder);
}

// Goes over all of the database's files, so those loaded before this call are listed as well.
FontSearch search_fonts(FontDatabase& database, std::span<const fs::path> folders, bool include_system)
{
    for (const fs::path& folder : folders)
        database.load_folder(folder);
    if (include_system)
        database.load_system_fonts();

    FontSearch search;
    for (const fs::path& path : database.files()) {
        // A file that vanished or changed since the folder was listed is passed over.
        auto data = read_font_file(path);
        if (!data)
            continue;
        const std::uint32_t count = text::FontFace::count_in(*data);
        for (std::uint32_t index = 0; index < count; ++index) {
            auto description = text::describe_font_data(*data, index);
            if (!description)
                continue;
            // Both lists grow together, and only once a description exists, which keeps slot and
            // entry numbers equal. The face index is kept apart from them: if face 0 of the first
            // file is unusable, slot 0 names face 1.
            search.book.push(std::move(*description));
            search.slots.push_back(LazyFont::in_file(path, index));
        }
    }
    return search;
}

} // namespace tessary::kit

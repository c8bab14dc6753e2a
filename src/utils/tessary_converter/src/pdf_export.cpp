// pdf_export.cpp - the PDF of a section or a book: its markup, typeset by the program's
// one PDF session of the engine, and written to its file.
// The fonts folder is listed on a thread of its own while the markup is made; the engine
// reads a face's file only when the book first uses the face. The session keeps the
// folder's faces while its files are unchanged, and what the last export's compile leaves
// to the next (tessary/compile/pdf_session.hpp).
#include "folvane/utils/tessary_converter/pdf_export.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/tessary_converter/book_markup.hpp"
#include "folvane/utils/tessary_converter/document_markup.hpp"
#include "folvane/utils/tessary_converter/document_source.hpp"

#include "tessary/compile/pdf_session.hpp"
#include "tessary/text/font_listing.hpp"

#include "platform/pdf/document.hpp"
#include "platform/runtime/data_parallel_pool.hpp"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <future>
#include <memory>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folvane::utils::tessary_converter {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view compile_failed = "[pdf/tessary-compile] Tessary compilation failed: ";

void console_line(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool is_font_extension(std::string_view name)
{
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension(name.substr(dot + 1));
    std::ranges::transform(extension, extension.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == "ttf" || extension == "otf" || extension == "woff" || extension == "woff2";
}

bool is_font_extension(const fs::path& path) { return is_font_extension(std::string_view(path.filename().native())); }

// Closes the descriptor when it goes.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// What `read_file(size, read)` gives of the font file at `path` (an expected with an
// errno), reading from the open file; or the errno of the failure, EISDIR for a folder.
template <typename ReadFile>
[[nodiscard]] auto with_font_file(const char* path, ReadFile read_file)
    -> decltype(read_file(std::uint64_t{}, std::declval<const tessary::text::FontFileRead&>()))
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    const FdCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::unexpected(errno);
    if (S_ISDIR(info.st_mode))
        return std::unexpected(EISDIR);
    const tessary::text::FontFileRead read_at = [fd](std::uint64_t offset, std::span<std::uint8_t> into) {
        while (!into.empty()) {
            const ssize_t n = ::pread(fd, into.data(), into.size(), static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                break;  // cut short since it was looked at: the rest stays zero
            into = into.subspan(static_cast<std::size_t>(n));
            offset += static_cast<std::uint64_t>(n);
        }
        return 0;
    };
    return read_file(info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0, read_at);
}

// The faces of a font file that load, as the font book lists them, read from the parts
// of the file that describe them (list_font_faces); or the errno of the failure.
[[nodiscard]] std::expected<std::vector<tessary::text::ListedFace>, int> font_file_faces(const fs::path& path)
{
    return with_font_file(path.c_str(), tessary::text::list_font_faces);
}

// The coverage of a listed face, read from its file's character map when the book is
// first asked what the face covers (most faces never are). A file that can no longer
// be read covers nothing: no text falls back to it, and a face of it chosen by its
// family fails to load, which the export reports.
std::shared_ptr<const tessary::text::FaceCoverageSource> font_file_coverage(std::string path, std::uint32_t index)
{
    return std::make_shared<const tessary::text::FaceCoverageSource>([path = std::move(path), index] {
        auto coverage = with_font_file(path.c_str(), [index](std::uint64_t size, const tessary::text::FontFileRead& read) {
            return tessary::text::read_face_coverage(size, read, index);
        });
        return coverage ? std::move(*coverage) : tessary::text::CodepointRuns();
    });
}

// The diagnostics of a compile on the console as the command line prints them, every
// line under the compile's tag.
void print_diagnostics(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts) {
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            console_line("[pdf/tessary-compile] " + text.substr(start, end - start));
            start = end + 1;
        }
    }
}

// The program's one session: exports follow one another in one window, most of them of
// the book exported the time before. Never destroyed: what it holds is freed with the
// process, not while other statics of the engine go away at its end.
tessary::compile::PdfSession& pdf_session()
{
    static tessary::compile::PdfSession& session = *new tessary::compile::PdfSession;
    return session;
}

// Whether a command may follow the one running (set_calls_follow).
std::atomic<bool> g_calls_follow{true};

// A font file as the folder lists it: the same name, size and time of change mean the
// same bytes, so the faces parsed from it can serve again.
struct FontStamp {
    std::string path;
    std::uintmax_t size = 0;
    std::int64_t changed = 0;  // nanoseconds since the epoch

    friend bool operator==(const FontStamp&, const FontStamp&) = default;
};

// The font files of the folder with their stamps, in the order load_fonts_dir reads them;
// none when the folder cannot be listed or a file cannot be looked at (then the fonts are
// read afresh, and load_fonts_dir says what went wrong).
std::optional<std::vector<FontStamp>> font_stamps(const fs::path& folder)
{
    // Each file is looked at from the open folder, not by its whole path again, and named
    // as the folder's entries name it (the folder, a separator, the file's name).
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return std::nullopt;
    std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(dir), &::closedir);
    if (!stream) {
        ::close(dir);
        return std::nullopt;
    }
    std::string prefix = folder.string();
    if (folder.has_filename())
        prefix += fs::path::preferred_separator;
    std::vector<FontStamp> stamps;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream.get());
        if (entry == nullptr) {
            if (errno != 0)
                return std::nullopt;
            break;
        }
        if (!is_font_extension(std::string_view(entry->d_name)))
            continue;
        struct stat info {};
        if (::fstatat(dir, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        stamps.push_back({prefix + entry->d_name, static_cast<std::uintmax_t>(info.st_size),
                          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    std::ranges::sort(stamps, {}, &FontStamp::path);
    return stamps;
}

struct ProgramFonts {
    tessary::kit::FontSearch faces;
    bool files = false;  // whether the folder held font files at all
};

// The stamp of the folder's font files for the session's kept faces: empty when the
// folder cannot be listed or holds none (then the fonts are read afresh).
std::string font_stamp(const std::optional<std::vector<FontStamp>>& stamps)
{
    std::string stamp;
    if (!stamps)
        return stamp;
    for (const FontStamp& file : *stamps) {
        stamp += file.path;
        stamp += '\0';
        stamp += std::to_string(file.size);
        stamp += '\0';
        stamp += std::to_string(file.changed);
        stamp += '\0';
    }
    return stamp;
}

// The faces of the fonts folder, each a slot that reads its file when first used, and
// the files read (load_fonts_dir).
struct FontsFolder {
    tessary::kit::FontSearch faces;
    std::vector<FontFileListed> files;
};

// The faces of the font files of the fonts folder, those of `stamps` when given (the
// folder's files looked at just before, in its order), else those it lists.
FontsFolder list_fonts_dir(const std::optional<fs::path>& resource_dir,
                           const std::vector<FontStamp>* stamps = nullptr);

// The faces of the program's fonts folder. An export in the window follows the last one
// within moments, so the session keeps the folder's faces while its files stay as they
// were: a second export lists nothing, and the faces the first one used are loaded.
ProgramFonts program_fonts(const std::optional<fs::path>& resource_dir)
{
    std::optional<std::vector<FontStamp>> stamps;
    if (resource_dir)
        stamps = font_stamps(*resource_dir / "fonts");
    ProgramFonts fonts;
    fonts.files = true;  // kept faces are of files read
    fonts.faces = pdf_session().fonts(font_stamp(stamps), [&] {
        FontsFolder folder = list_fonts_dir(resource_dir, stamps ? &*stamps : nullptr);
        fonts.files = !folder.files.empty();
        // Complete only when every listed file was read: a file passed over is reported again.
        const bool complete = stamps && folder.files.size() == stamps->size();
        return tessary::compile::FontFilesRead{std::move(folder.faces), complete};
    });
    return fonts;
}

// The program's fonts, read and parsed on a thread of their own from the start of an
// export, while the export makes and parses the book's markup, which needs none of them;
// taken when the engine is built. Its end waits for the thread, taken or not. On one
// core the thread would read them no sooner, and it would fill pages of memory of its
// own: then they are read when taken.
class FontsLoading {
public:
    explicit FontsLoading(const std::optional<fs::path>& resource_dir)
        : m_resource_dir(resource_dir)
    {
        if (platform::runtime::shared_data_parallel_pool().concurrency() < 2)
            return;
        try {
            m_loading = std::async(std::launch::async, [this] { return program_fonts(m_resource_dir); });
        } catch (const std::system_error&) {
            // No thread to be had: take() reads them.
        }
    }
    // The thread reads the folder's path from here.
    FontsLoading(const FontsLoading&) = delete;
    FontsLoading& operator=(const FontsLoading&) = delete;

    ProgramFonts take() { return m_loading.valid() ? m_loading.get() : program_fonts(m_resource_dir); }

private:
    const std::optional<fs::path> m_resource_dir;
    std::future<ProgramFonts> m_loading;
};

// Typesets the markup, with the files it includes, its images and the program's fonts,
// and writes the PDF.
[[nodiscard]] std::expected<void, std::string> typeset(FontsLoading& fonts_loading, std::string markup,
                                                       std::vector<MarkupFile> contents, const MarkupImages& images,
                                                       const std::optional<fs::path>& resource_dir,
                                                       const fs::path& output)
{
    namespace compile = tessary::compile;
    compile::PdfRequest request;
    request.markup = std::move(markup);
    request.included.reserve(contents.size());
    for (MarkupFile& file : contents)
        request.included.push_back({std::move(file.path), std::move(file.markup)});
    std::vector<compile::BinaryFile> files;
    files.reserve(images.size());
    for (const auto& [name, bytes] : images)
        files.push_back({name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}});
    request.files = files;
    // An engine without a single face could set no text at all: rather than a PDF of
    // blank pages, the system's fonts stand in.
    request.fonts = [&] {
        ProgramFonts fonts = fonts_loading.take();
        if (fonts.faces.slots.empty() && fonts.files)
            console_line("[folvane/fonts] No usable font in '" + (*resource_dir / "fonts").string()
                         + "'; using the system's fonts");
        return std::move(fonts.faces);
    };

    request.calls_follow = g_calls_follow.load(std::memory_order_relaxed);
    compile::PdfResult typeset = pdf_session().typeset(std::move(request));
    print_diagnostics(typeset.diagnostics);
    if (!typeset.pdf) {
        const compile::PdfFailure& failure = typeset.pdf.error();
        if (failure.stage == compile::PdfFailure::Stage::Render)
            return std::unexpected("[pdf/render] PDF rendering failed: " + failure.text);
        if (failure.stage == compile::PdfFailure::Stage::Font)
            return std::unexpected("[pdf/fonts] " + failure.text);
        return std::unexpected(std::string(compile_failed) + failure.text);
    }
    const std::string_view bytes(reinterpret_cast<const char*>(typeset.pdf->data()), typeset.pdf->size());
    if (auto written = replace_file(output, bytes); !written)
        return std::unexpected("[pdf/write] Cannot write PDF to '" + output.string() + "': " + written.error());
    platform::pdf::recycle_file_bytes(std::move(*typeset.pdf));
    return {};
}

// The font files of the fonts folder, sorted by name; none with a message when it cannot
// be read.
std::vector<fs::path> font_entries(const fs::path& fonts)
{
    std::error_code error;
    if (!fs::exists(fs::status(fonts, error)) || error)
        return {};
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(fonts, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) {
        console_line("[folvane/fonts] Cannot read fonts dir '" + fonts.string() + "': " + lib::os_error_text(error));
        return {};
    }
    // Listing order is the file system's; sorted, every export sees the same font book.
    std::ranges::sort(entries);
    std::erase_if(entries, [](const fs::path& entry) { return !is_font_extension(entry); });
    return entries;
}

FontsFolder list_fonts_dir(const std::optional<fs::path>& resource_dir, const std::vector<FontStamp>* stamps)
{
    FontsFolder folder;
    if (!resource_dir)
        return folder;
    std::vector<fs::path> entries;
    if (stamps) {
        // The same names in the same order: a path of the folder orders as its name does.
        entries.reserve(stamps->size());
        for (const FontStamp& stamp : *stamps)
            entries.emplace_back(stamp.path);
    } else {
        entries = font_entries(*resource_dir / "fonts");
    }
    // Listed on a few threads (the folder is some tens of files, and the first export waits
    // for them), no more than the cores the program may run on, each from the few
    // kilobytes of it that describe its faces; then taken in the sorted order, failures
    // reported in it. On one core a thread more would only take memory of its own.
    std::vector<std::expected<std::vector<tessary::text::ListedFace>, int>> listed(entries.size(), std::unexpected(0));
    std::atomic<std::size_t> next{0};
    const auto read_some = [&] {
        for (std::size_t i = next.fetch_add(1); i < entries.size(); i = next.fetch_add(1)) {
            try {
                listed[i] = font_file_faces(entries[i]);
            } catch (const std::bad_alloc&) {
                listed[i] = std::unexpected(ENOMEM);
            }
        }
    };
    constexpr std::size_t fonts_read_threads = 4;
    std::vector<std::jthread> readers;
    const std::size_t threads = std::min<std::size_t>(
        {fonts_read_threads, entries.size(), platform::runtime::shared_data_parallel_pool().concurrency()});
    for (std::size_t i = 1; i < threads; ++i) {
        try {
            readers.emplace_back(read_some);
        } catch (const std::system_error&) {
            break;  // no thread to be had: this one reads the rest
        }
    }
    read_some();
    readers.clear();  // joins
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!listed[i]) {
            console_line("[folvane/fonts] Skipping '" + entries[i].string() + "': "
                         + lib::os_error_text(listed[i].error()));
            continue;
        }
        folder.files.push_back({entries[i], listed[i]->size()});
        for (tessary::text::ListedFace& face : *listed[i]) {
            folder.faces.book.push(std::move(face.description), font_file_coverage(entries[i].native(), face.index));
            folder.faces.slots.push_back(tessary::kit::LazyFont::in_file(entries[i], face.index));
        }
    }
    return folder;
}

} // namespace

void set_calls_follow(bool follow) noexcept { g_calls_follow.store(follow, std::memory_order_relaxed); }

std::vector<FontFileListed> load_fonts_dir(const std::optional<fs::path>& resource_dir)
{
    return list_fonts_dir(resource_dir).files;
}

std::expected<void, std::string> export_pdf_document(const nlohmann::ordered_json& document,
                                                     std::string_view section_title, std::string_view book_title,
                                                     const fs::path& output, const std::optional<fs::path>& resource_dir,
                                                     const records::LayoutSettings& settings)
{
    FontsLoading fonts(resource_dir);
    MarkupImages images;
    const std::string body = document_to_markup(document, images, settings.recto_chapter_start,
                                                settings.scene_break_style, settings.scene_break_custom);
    return typeset(fonts, document_main_source(body, section_title, book_title, settings), {}, images, resource_dir,
                   output);
}

namespace {

// The book's markup, made while the program's fonts are read; `markup_made` is called
// once it is made, then the book is typeset.
template <class MarkupMade>
std::expected<void, std::string> typeset_book(std::span<const records::ExportNode> nodes, std::string_view title,
                                              std::string_view author, std::string_view output_path,
                                              const std::optional<fs::path>& resource_dir,
                                              const records::LayoutSettings& settings, bool single_chapter,
                                              MarkupMade&& markup_made)
{
    FontsLoading fonts(resource_dir);
    // A process whose last command this is makes the contents' markup for this book alone.
    const bool keep = g_calls_follow.load(std::memory_order_relaxed);
    auto markup = book_layout_markup(nodes, title, author, settings, single_chapter, true, keep);
    markup_made();
    if (!markup)
        return std::unexpected(std::move(markup.error()));
    return typeset(fonts, std::move(markup->markup), std::move(markup->contents), markup->images, resource_dir,
                   fs::path(output_path));
}

} // namespace

std::expected<void, std::string> render_book_pdf(std::span<const records::ExportNode> nodes, std::string_view title,
                                                 std::string_view author, std::string_view output_path,
                                                 const std::optional<fs::path>& resource_dir,
                                                 const records::LayoutSettings& settings, bool single_chapter)
{
    return typeset_book(nodes, title, author, output_path, resource_dir, settings, single_chapter, [] {});
}

std::expected<void, std::string> render_book_pdf(std::vector<records::ExportNode>&& nodes, std::string_view title,
                                                 std::string_view author, std::string_view output_path,
                                                 const std::optional<fs::path>& resource_dir,
                                                 const records::LayoutSettings& settings, bool single_chapter)
{
    // The rows (the stored text of every node) are let go before the book is typeset.
    return typeset_book(nodes, title, author, output_path, resource_dir, settings, single_chapter,
                        [&nodes] { std::vector<records::ExportNode>().swap(nodes); });
}

} // namespace folvane::utils::tessary_converter

// pdf_export.cpp - compiling a markup source with its included files, images and the
// program's fonts, and writing the PDF of a section or a book.
// The fonts folder is read on a thread of its own while the markup is made, its parsed
// faces kept while its files are unchanged; the last compile's source and index are kept
// so the next export of the same book finds again what its unchanged chapters laid out.
#include "folvane/utils/tessary_converter/pdf_export.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/tessary_converter/book_markup.hpp"
#include "folvane/utils/tessary_converter/document_markup.hpp"
#include "folvane/utils/tessary_converter/document_source.hpp"

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/as_lib/file_provider.hpp"
#include "tessary/as_lib/engine_host.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/compile/diagnostic_text.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/syntax/source.hpp"

#include "platform/memo/eviction.hpp"
#include "platform/pdf/document.hpp"
#include "platform/runtime/data_parallel_pool.hpp"
#include "platform/runtime/disposer.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace folvane::utils::tessary_converter {

namespace fs = std::filesystem;

namespace {

using FontFiles = std::vector<std::vector<std::uint8_t>>;

constexpr std::string_view compile_failed = "[pdf/tessary-compile] Tessary compilation failed: ";

void console_line(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool is_font_extension(const fs::path& path)
{
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    std::ranges::transform(extension, extension.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == "ttf" || extension == "otf" || extension == "woff" || extension == "woff2";
}

// Closes the descriptor when it goes.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// The whole file, or the errno of the failure; a folder fails with EISDIR.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, int> read_whole(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    const FdCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::unexpected(errno);
    if (S_ISDIR(info.st_mode))
        return std::unexpected(EISDIR);
    // Read straight into a buffer of the file's size: a font folder is megabytes, and
    // every page of a buffer that is written twice costs twice.
    std::vector<std::uint8_t> bytes(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // At the size the file had: the end, or more that was written since.
            std::uint8_t chunk[1 << 16];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return std::unexpected(errno);
            if (n == 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
            filled = bytes.size();
            continue;
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::unexpected(errno);
        if (n == 0) {
            bytes.resize(filled);  // the file was cut short while it was read
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    return bytes;
}

std::string joined_messages(const tessary::diag::Diagnostics& diagnostics)
{
    std::string text;
    for (const auto& diagnostic : diagnostics) {
        if (!text.empty())
            text += "; ";
        text += std::string_view(diagnostic.message);
    }
    return text;
}

// The diagnostics of a compile on the console as the command line prints them: the
// warnings, then the errors, each in the order of their places in the files, every
// line under the compile's tag. The errors are given back in that order.
tessary::diag::Diagnostics print_diagnostics(const tessary::as_lib::EmbeddedEngine& engine,
                                             const std::vector<tessary::diag::SourceDiagnostic>& warnings,
                                             const tessary::diag::Diagnostics& errors)
{
    namespace compile = tessary::compile;
    const tessary::as_lib::EmbeddedHost world(engine, std::chrono::system_clock::now());
    const auto print = [&](std::vector<tessary::diag::SourceDiagnostic> list) {
        list = compile::in_source_order(world, std::move(list));
        for (const auto& diagnostic : list) {
            const std::string text = compile::diagnostic_text(world, diagnostic);
            for (std::size_t start = 0; start < text.size();) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                console_line("[pdf/tessary-compile] " + text.substr(start, end - start));
                start = end + 1;
            }
        }
        return list;
    };
    print(warnings);
    return tessary::diag::Diagnostics(print({errors.begin(), errors.end()}));
}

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
    // Each file is looked at from the open folder, not by its whole path again.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return std::nullopt;
    const FdCloser closer{dir};
    std::error_code error;
    std::vector<FontStamp> stamps;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!is_font_extension(it->path()))
            continue;
        struct stat info {};
        if (::fstatat(dir, it->path().filename().c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        stamps.push_back({it->path().string(), static_cast<std::uintmax_t>(info.st_size),
                          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    if (error)
        return std::nullopt;
    std::ranges::sort(stamps, {}, &FontStamp::path);
    return stamps;
}

struct ProgramFonts {
    std::vector<tessary::text::Font> faces;
    bool files = false;  // whether the folder held font files at all
};

// The faces of the program's fonts folder. An export in the window follows the last one
// within moments, so the parsed faces of the folder are kept while its files stay as they
// were: a second export reads and parses nothing.
ProgramFonts program_fonts(const std::optional<fs::path>& resource_dir)
{
    static std::mutex mutex;
    static std::vector<FontStamp> kept_stamps;  // of the folder whose faces are kept
    static ProgramFonts kept;
    std::optional<std::vector<FontStamp>> stamps;
    if (resource_dir)
        stamps = font_stamps(*resource_dir / "fonts");
    if (stamps && !stamps->empty()) {
        std::lock_guard lock(mutex);
        if (*stamps == kept_stamps)
            return kept;
    }
    FontFiles font_files = load_fonts_dir(resource_dir);
    ProgramFonts fonts;
    if (font_files.empty())
        return fonts;
    const std::size_t files_read = font_files.size();
    fonts.faces = tessary::as_lib::collect_fonts(std::move(font_files));
    fonts.files = true;
    // Kept only when every listed file was read: a file passed over is reported again.
    if (stamps && files_read == stamps->size()) {
        std::lock_guard lock(mutex);
        kept_stamps = std::move(*stamps);
        kept = fonts;
    }
    return fonts;
}

// The program's fonts, read and parsed on a thread of their own from the start of an
// export, while the export makes and parses the book's markup, which needs none of them;
// taken when the engine is built. Its end waits for the thread, taken or not.
class FontsLoading {
public:
    explicit FontsLoading(const std::optional<fs::path>& resource_dir)
        : m_resource_dir(resource_dir)
    {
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

// What the last export's compile leaves to the next: its main source and the index it
// ended with. Exports follow one another in one window, most of them of the book exported
// the time before. The next main source is numbered after the last, so that what was
// laid out of the unchanged chapters is found again even when the edit added or removed
// a paragraph; the next compile starts from the index and, after an edit that moved no
// page, settles in one layout attempt instead of two. Both are sound for another book's
// text too: they then save nothing.
struct LastCompile {
    std::optional<tessary::syntax::Source> source;
    std::shared_ptr<const tessary::introspection::LayoutIndex> index;
    // The files the book's markup included, its chapters' and its contents', by their
    // paths, which go by their places in the book: a file in the next export is the same
    // source when its text is the same, else made after it. Its evaluation is then found
    // again, and so is what was laid out of the rest of its chapter.
    std::unordered_map<std::string, tessary::syntax::Source> contents;
};

std::mutex last_compile_mutex;
// Never destroyed: what it holds is freed with the process, not while other statics of
// the engine go away at its end.
LastCompile& last_compile_kept = *new LastCompile;

LastCompile last_compile()
{
    std::lock_guard lock(last_compile_mutex);
    return last_compile_kept;
}

void keep_compile(LastCompile compile)
{
    {
        std::lock_guard lock(last_compile_mutex);
        std::swap(last_compile_kept, compile);
    }
    // The index and the source of the compile before are freed off the exporting thread.
    platform::runtime::dispose_later(std::move(compile));
}

// The sources of the included files, each the one of the last compile where its text is
// the same; the new ones are parsed on the shared pool. Fails when a file can have no id.
[[nodiscard]] std::expected<std::unordered_map<std::string, tessary::syntax::Source>, std::string>
content_sources(std::vector<MarkupFile> files, const LastCompile& last)
{
    namespace as_lib = tessary::as_lib;
    std::vector<std::optional<tessary::syntax::Source>> made(files.size());
    std::vector<std::optional<std::string>> errors(files.size());
    platform::runtime::shared_data_parallel_pool().for_each(files.size(), [&](std::size_t i) {
        MarkupFile& file = files[i];
        const auto before = last.contents.find(file.path);
        if (before == last.contents.end()) {
            auto source = as_lib::project_source_new(file.path, std::move(file.markup));
            if (source)
                made[i] = std::move(*source);
            else
                errors[i] = as_lib::embed_error_text(source.error());
        } else if (before->second.text() == file.markup) {
            made[i] = before->second;
        } else {
            made[i] = as_lib::main_source_after(before->second, std::move(file.markup));
        }
    });
    std::unordered_map<std::string, tessary::syntax::Source> sources;
    sources.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (errors[i])
            return std::unexpected(std::string(compile_failed) + *errors[i]);
        sources.insert_or_assign(std::move(files[i].path), std::move(*made[i]));
    }
    return sources;
}

// Compiles the markup, with the files it includes, its images and the program's fonts,
// and writes the PDF.
[[nodiscard]] std::expected<void, std::string> typeset(FontsLoading& fonts_loading, std::string markup,
                                         std::vector<MarkupFile> contents, const MarkupImages& images,
                                         const std::optional<fs::path>& resource_dir, const fs::path& output)
{
    namespace as_lib = tessary::as_lib;

    LastCompile last = last_compile();
    std::optional<tessary::syntax::Source> main;
    if (last.source) {
        main = as_lib::main_source_after(*last.source, std::move(markup));
    } else {
        auto made = as_lib::main_source_new(std::move(markup));
        if (!made)
            return std::unexpected(std::string(compile_failed) + as_lib::embed_error_text(made.error()));
        main = std::move(*made);
    }
    auto content_files = content_sources(std::move(contents), last);
    if (!content_files)
        return std::unexpected(std::move(content_files.error()));
    as_lib::EngineBuilder builder = as_lib::new_engine_builder(*main);
    if (!content_files->empty()) {
        as_lib::SourceMap map;
        for (const auto& [path, source] : *content_files)
            map.insert_or_assign(source.id().raw(), source);
        builder = as_lib::add_file_provider(std::move(builder), std::make_unique<as_lib::SourceMapProvider>(std::move(map)));
    }
    // Exports follow one another in one window: what the last few compiles used stays
    // cached (the fonts' shaping, paragraphs, chapters whose text did not change), and
    // what none of them used is dropped, so the caches do not grow over a day of writing.
    // The caches are aged once this export is done, on the disposing thread, however it
    // ends.
    builder.eviction_age = std::nullopt;
    struct AgeCachesAfter {
        ~AgeCachesAfter() { platform::memo::evict_later(platform::memo::default_max_age); }
    } age_caches_after;
    if (!images.empty()) {
        std::vector<as_lib::StaticFile> files;
        files.reserve(images.size());
        for (const auto& [name, bytes] : images)
            files.push_back({name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}});
        as_lib::StaticFileMap map;
        if (auto collected = as_lib::collect_static_files(files, map); !collected)
            return std::unexpected(std::string(compile_failed) + as_lib::embed_error_text(collected.error()));
        builder = as_lib::add_static_file_provider(std::move(builder), std::move(map));
    }

    // An engine without a single face could set no text at all: rather than a PDF of
    // blank pages, the system's fonts stand in.
    ProgramFonts fonts = fonts_loading.take();
    if (fonts.faces.empty() && fonts.files)
        console_line("[folvane/fonts] No usable font in '" + (*resource_dir / "fonts").string()
                     + "'; using the system's fonts");
    if (!fonts.faces.empty())
        builder.fonts = std::move(fonts.faces);
    else
        builder.font_search = as_lib::FontSearchSettings{{}, true};
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(builder));

    tessary::compile::CompileOptions options;
    options.start_index = last.index.get();
    auto compiled = tessary::compile::compile(engine, options);
    const tessary::diag::Diagnostics no_errors;
    const auto& errors = compiled.output ? no_errors : compiled.output.error().diagnostics;
    auto ordered_errors = print_diagnostics(engine, compiled.warnings, errors);
    if (!compiled.output) {
        compiled.output.error().diagnostics = std::move(ordered_errors);
        return std::unexpected(std::string(compile_failed) + as_lib::embed_error_text(compiled.output.error()));
    }

    auto pdf = tessary::pdf_export::export_pdf(*compiled.output, tessary::pdf_export::pdf_options_default());
    if (!pdf)
        return std::unexpected("[pdf/render] PDF rendering failed: " + joined_messages(pdf.error()));
    keep_compile({std::move(main),
                  std::make_shared<const tessary::introspection::LayoutIndex>(std::move(compiled.output->index)),
                  std::move(*content_files)});
    // The pages, and what was kept of the compile before, are freed while the file is written.
    platform::runtime::dispose_later(std::move(compiled));
    platform::runtime::dispose_later(std::move(last));

    const std::string_view bytes(reinterpret_cast<const char*>(pdf->data()), pdf->size());
    if (auto written = replace_file(output, bytes); !written)
        return std::unexpected("[pdf/write] Cannot write PDF to '" + output.string() + "': " + written.error());
    platform::pdf::recycle_file_bytes(std::move(*pdf));
    return {};
}

} // namespace

FontFiles load_fonts_dir(const std::optional<fs::path>& resource_dir)
{
    FontFiles files;
    if (!resource_dir)
        return files;
    const fs::path folder = *resource_dir / "fonts";
    std::error_code error;
    if (!fs::exists(fs::status(folder, error)) || error)
        return files;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    if (error) {
        console_line("[folvane/fonts] Cannot read fonts dir '" + folder.string() + "': " + lib::os_error_text(error));
        return {};
    }
    // Listing order is the file system's; sorted, every export sees the same font book.
    std::ranges::sort(entries);
    std::erase_if(entries, [](const fs::path& entry) { return !is_font_extension(entry); });
    // Read on a few threads (the folder is some tens of files, megabytes in all, and the
    // first export waits for them), then taken in the sorted order, failures reported in it.
    std::vector<std::expected<std::vector<std::uint8_t>, int>> contents(entries.size(), std::unexpected(0));
    std::atomic<std::size_t> next{0};
    const auto read_some = [&] {
        for (std::size_t i = next.fetch_add(1); i < entries.size(); i = next.fetch_add(1)) {
            try {
                contents[i] = read_whole(entries[i]);
            } catch (const std::bad_alloc&) {
                contents[i] = std::unexpected(ENOMEM);
            }
        }
    };
    constexpr std::size_t fonts_read_threads = 4;
    std::vector<std::jthread> readers;
    for (std::size_t i = 1; i < std::min(fonts_read_threads, entries.size()); ++i) {
        try {
            readers.emplace_back(read_some);
        } catch (const std::system_error&) {
            break;  // no thread to be had: this one reads the rest
        }
    }
    read_some();
    readers.clear();  // joins
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!contents[i]) {
            console_line("[folvane/fonts] Skipping '" + entries[i].string() + "': "
                         + lib::os_error_text(contents[i].error()));
            continue;
        }
        files.push_back(std::move(*contents[i]));
    }
    return files;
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

std::expected<void, std::string> render_book_pdf(std::span<const records::ExportNode> nodes, std::string_view title,
                                                 std::string_view author, std::string_view output_path,
                                                 const std::optional<fs::path>& resource_dir,
                                                 const records::LayoutSettings& settings, bool single_chapter)
{
    FontsLoading fonts(resource_dir);
    auto markup = book_layout_markup(nodes, title, author, settings, single_chapter, true);
    if (!markup)
        return std::unexpected(std::move(markup.error()));
    return typeset(fonts, std::move(markup->markup), std::move(markup->contents), markup->images, resource_dir,
                   fs::path(output_path));
}

} // namespace folvane::utils::tessary_converter

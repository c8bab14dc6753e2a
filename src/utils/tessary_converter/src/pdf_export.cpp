#include "folvane/utils/tessary_converter/pdf_export.hpp"

#include "folvane/lib/os_error.hpp"
#include "folvane/utils/file_writer.hpp"
#include "folvane/utils/tessary_converter/book_markup.hpp"
#include "folvane/utils/tessary_converter/document_markup.hpp"
#include "folvane/utils/tessary_converter/document_source.hpp"

#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/pdf_export/export.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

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

// The whole file, or the errno of the failure; a folder fails with EISDIR.
std::expected<std::vector<std::uint8_t>, int> read_whole(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::unexpected(errno);
    if (S_ISDIR(info.st_mode))
        return std::unexpected(EISDIR);
    std::vector<std::uint8_t> bytes;
    if (info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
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

// A warning as the console shows it: the message, then each hint.
void print_warning(const tessary::diag::SourceDiagnostic& warning)
{
    std::string line = "[pdf/tessary-compile] warning: " + std::string(std::string_view(warning.message));
    for (const auto& hint : warning.hints)
        line += " (hint: " + std::string(std::string_view(hint)) + ")";
    console_line(line);
}

// Compiles the markup with its images and the program's fonts, and writes the PDF.
std::expected<void, std::string> typeset(const std::string& markup, const MarkupImages& images,
                                         const std::optional<fs::path>& resource_dir, const fs::path& output)
{
    namespace as_lib = tessary::as_lib;
    const FontFiles font_files = load_fonts_dir(resource_dir);

    auto builder = as_lib::new_engine_builder(markup);
    if (!builder)
        return std::unexpected(std::string(compile_failed) + as_lib::embed_error_text(builder.error()));
    if (!images.empty()) {
        std::vector<as_lib::StaticFile> files;
        files.reserve(images.size());
        for (const auto& [name, bytes] : images)
            files.push_back({name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}});
        as_lib::StaticFileMap map;
        if (auto collected = as_lib::collect_static_files(files, map); !collected)
            return std::unexpected(std::string(compile_failed) + as_lib::embed_error_text(collected.error()));
        builder = as_lib::add_static_file_provider(std::move(*builder), std::move(map));
    }

    std::vector<tessary::text::Font> fonts;
    if (!font_files.empty()) {
        std::vector<std::span<const std::uint8_t>> buffers(font_files.begin(), font_files.end());
        fonts = as_lib::collect_fonts(buffers);
        // An engine without a single face could set no text at all: rather than a PDF of
        // blank pages, the system's fonts stand in.
        if (fonts.empty())
            console_line("[folvane/fonts] No usable font in '" + (*resource_dir / "fonts").string()
                         + "'; using the system's fonts");
    }
    if (!fonts.empty())
        builder->fonts = std::move(fonts);
    else
        builder->font_search = as_lib::FontSearchSettings{{}, true};
    const as_lib::EmbeddedEngine engine = as_lib::build_engine(std::move(*builder));

    auto compiled = tessary::compile::compile(engine);
    if (!compiled.output)
        return std::unexpected(std::string(compile_failed) + as_lib::embed_error_text(compiled.output.error()));
    for (const auto& warning : compiled.warnings)
        print_warning(warning);

    auto pdf = tessary::pdf_export::export_pdf(*compiled.output, tessary::pdf_export::pdf_options_default());
    if (!pdf)
        return std::unexpected("[pdf/render] PDF rendering failed: " + joined_messages(pdf.error()));

    const std::string_view bytes(reinterpret_cast<const char*>(pdf->data()), pdf->size());
    if (auto written = replace_file(output, bytes); !written)
        return std::unexpected("[pdf/write] Cannot write PDF to '" + output.string() + "': " + written.error());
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
    for (const fs::path& entry : entries) {
        if (!is_font_extension(entry))
            continue;
        auto bytes = read_whole(entry);
        if (!bytes) {
            console_line("[folvane/fonts] Skipping '" + entry.string() + "': " + lib::os_error_text(bytes.error()));
            continue;
        }
        files.push_back(std::move(*bytes));
    }
    return files;
}

std::expected<void, std::string> export_pdf_document(const nlohmann::ordered_json& document,
                                                     std::string_view section_title, std::string_view book_title,
                                                     const fs::path& output, const std::optional<fs::path>& resource_dir,
                                                     const records::LayoutSettings& settings)
{
    MarkupImages images;
    const std::string body = document_to_markup(document, images, settings.recto_chapter_start,
                                                settings.scene_break_style, settings.scene_break_custom);
    return typeset(document_main_source(body, section_title, book_title, settings), images, resource_dir, output);
}

std::expected<void, std::string> render_book_pdf(std::span<const records::ExportNode> nodes, std::string_view title,
                                                 std::string_view author, std::string_view output_path,
                                                 const std::optional<fs::path>& resource_dir,
                                                 const records::LayoutSettings& settings, bool single_chapter)
{
    auto markup = book_layout_markup(nodes, title, author, settings, single_chapter);
    if (!markup)
        return std::unexpected(std::move(markup.error()));
    return typeset(markup->markup, markup->images, resource_dir, fs::path(output_path));
}

} // namespace folvane::utils::tessary_converter

// tessary_main.cpp - the `tessary` command: compiles a markup file of a project folder.
//
//   tessary compile IN.tsr OUT.pdf [--root DIR] [--font-path DIR]... [--pdf-standard NAME]
//   tessary html-tree IN.tsr OUT.txt [--root DIR] [--font-path DIR]...
//
// NAME is a standard's display name ("PDF/UA-1", "PDF/A-2b" ...); the PDF is then checked
// against it and its violations are the compile's errors.
//
// html-tree evaluates the input with the library's HTML module, realizes the document for
// the HTML target and writes the text of its tree of html.elem nodes.
//
// The input is the main source at its path below the root (by default the input's own
// folder); every file is read through a folder world confined to the root, so an input
// or an included file outside it is refused as access denied. Fonts come from the
// --font-path folders, else from the program's fonts folder (the resource folder's, or
// the one beside the program that the build fills), else from the system's font
// directories.
//
// Diagnostics go to standard error as "path:line:col: error: message" with their hints,
// the warnings first and then the errors, each in the order of their places in the files.
// An output that is no regular file (a folder, a named pipe, a device) is never
// replaced: it is refused before the compile starts.
// Exit status: 0 when the output was written, 1 when the compile failed (or no output
// could be written), 2 for a bad command line.
#include "tessary/as_lib/embedded_engine.hpp"
#include "tessary/as_lib/world_host.hpp"
#include "tessary/compile/compile.hpp"
#include "tessary/compile/diagnostic_text.hpp"
#include "tessary/compile/html_tree.hpp"
#include "tessary/kit/font_search.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/pdf_export/export.hpp"
#include "tessary/syntax/file_interner.hpp"

#include "platform/runtime/thread.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using namespace tessary;
namespace fs = std::filesystem;

// Deep documents recurse deeply; the compile runs on a thread with room for it.
constexpr std::size_t compile_stack_bytes = std::size_t{256} << 20;

constexpr std::string_view usage_text =
    "usage: tessary compile IN.tsr OUT.pdf [--root DIR] [--font-path DIR]... [--pdf-standard NAME]\n"
    "       tessary html-tree IN.tsr OUT.txt [--root DIR] [--font-path DIR]...\n";

// The standard of a display name; none for a name no standard has.
std::optional<pdf_export::PdfValidator> validator_named(std::string_view name)
{
    for (int i = 0; i <= static_cast<int>(pdf_export::PdfValidator::PdfA4e); ++i) {
        const auto validator = static_cast<pdf_export::PdfValidator>(i);
        if (pdf_export::pdf_validator_name(validator) == name)
            return validator;
    }
    return std::nullopt;
}

struct Command {
    bool html_tree = false;
    fs::path input;
    fs::path output;
    std::optional<fs::path> root;
    std::vector<fs::path> font_paths;
    pdf_export::PdfValidator validator = pdf_export::PdfValidator::None;
};

std::optional<Command> parse(const std::vector<std::string_view>& args)
{
    if (args.empty() || (args[0] != "compile" && args[0] != "html-tree"))
        return std::nullopt;
    Command command;
    command.html_tree = args[0] == "html-tree";
    std::vector<std::string_view> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--pdf-standard") {
            if (i + 1 == args.size() || command.validator != pdf_export::PdfValidator::None)
                return std::nullopt;
            const auto validator = validator_named(args[++i]);
            if (!validator)
                return std::nullopt;
            command.validator = *validator;
            continue;
        }
        if (arg == "--root" || arg == "--font-path") {
            if (i + 1 == args.size())
                return std::nullopt;
            const fs::path value(args[++i]);
            if (arg == "--root") {
                if (command.root)
                    return std::nullopt;
                command.root = value;
            } else {
                command.font_paths.push_back(value);
            }
            continue;
        }
        if (arg.starts_with("--"))
            return std::nullopt;
        positional.push_back(arg);
    }
    if (positional.size() != 2)
        return std::nullopt;
    command.input = fs::path(positional[0]);
    command.output = fs::path(positional[1]);
    return command;
}

// The program's fonts folder, the first of these that holds any font: "fonts" of the
// resource folder named by FOLVANE_RESOURCE_DIR, "fonts" beside the program (the build
// tree), "share/folvane/fonts" beside the program's folder (an installed program).
std::optional<fs::path> program_fonts_folder()
{
    std::vector<fs::path> candidates;
    if (const char* resources = std::getenv("FOLVANE_RESOURCE_DIR"); resources && *resources)
        candidates.push_back(fs::path(resources) / "fonts");
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back(program.parent_path() / "fonts");
        candidates.push_back(program.parent_path().parent_path() / "share" / "folvane" / "fonts");
    }
    for (const fs::path& folder : candidates) {
        kit::FontDatabase database;
        database.load_folder(folder);
        if (!database.files().empty())
            return folder;
    }
    return std::nullopt;
}

// Why the output cannot be written, told before anything is compiled: a name that
// names a folder ("out/", ".", ".."), or something there that is no regular file (a
// folder, a named pipe, a socket, a device), which the rename below would replace.
std::optional<std::string> output_refusal(const fs::path& target)
{
    const std::string shown = target.string();
    const std::string name = target.filename().string();
    if (shown.ends_with('/') || name == "." || name == "..")
        return "the path names a folder, not a file";
    struct stat info{};
    if (::stat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return std::nullopt;
    if (S_ISDIR(info.st_mode))
        return "it is a folder, not a regular file";
    if (S_ISFIFO(info.st_mode))
        return "it is a named pipe, not a regular file";
    if (S_ISSOCK(info.st_mode))
        return "it is a socket, not a regular file";
    return "it is a device, not a regular file";
}

// Writes the bytes to a new file beside the target and renames it into place, so that a
// reader never sees half a file and a failed write leaves an earlier file as it was.
// The message of the failure, if any.
std::optional<std::string> write_replacing(const fs::path& target, const std::vector<std::uint8_t>& bytes)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return std::string(std::strerror(errno));
    const fs::path temporary(pattern);
    std::size_t written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The temporary file is made readable like any other file the user writes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Looked at again just before the rename, for what was put there during the compile.
    if (error == 0)
        if (auto refused = output_refusal(target)) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return refused;
        }
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return std::string(std::strerror(error));
}

void print_diagnostics(const foundations::World& world, const std::vector<diag::SourceDiagnostic>& list)
{
    for (const auto& diagnostic : compile::in_source_order(world, list))
        std::cerr << compile::diagnostic_text(world, diagnostic);
}

void print_diagnostics(const foundations::World& world, const diag::Diagnostics& list)
{
    print_diagnostics(world, std::vector<diag::SourceDiagnostic>(list.begin(), list.end()));
}

void print_path_error(const syntax::PathError& error)
{
    std::cerr << "error: " << error.message() << "\n";
    for (const auto& hint : error.hints())
        std::cerr << "  hint: " << hint << "\n";
}

int run(const Command& command)
{
    if (auto refused = output_refusal(command.output)) {
        std::cerr << "tessary: cannot write " << command.output.string() << ": " << *refused << "\n";
        return 1;
    }
    std::error_code error;
    // The input's folder is taken as written (its last name is not resolved): whether a
    // link there may be followed is the folder world's decision.
    const fs::path input = fs::absolute(command.input, error).lexically_normal();
    const fs::path root_given = command.root ? *command.root : input.parent_path();
    const fs::path root = fs::canonical(root_given, error);
    if (error || !fs::is_directory(root)) {
        std::cerr << "tessary: the root is not a folder: " << root_given.string() << "\n";
        return 2;
    }
    const fs::path input_folder = fs::weakly_canonical(input.parent_path(), error);
    const fs::path relative = (input_folder / input.filename()).lexically_relative(root);
    // Outside the root the relative path climbs with "..", which the interner refuses
    // as access denied; nothing outside the root is ever read.
    auto main = syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/" + relative.generic_string()));
    if (relative.empty() || !main) {
        print_path_error(main ? syntax::PathError(syntax::PathError::Kind::AccessDenied) : main.error());
        return 1;
    }

    std::vector<fs::path> font_folders = command.font_paths;
    bool system_fonts = false;
    if (font_folders.empty()) {
        if (auto bundled = program_fonts_folder())
            font_folders.push_back(*bundled);
        else
            system_fonts = true;
    }
    kit::FontDatabase database;
    const kit::FontSearch fonts = kit::search_fonts(database, font_folders, system_fonts);
    const loading::FolderWorld world(root);
    const foundations::StandardLibrary& library =
        command.html_tree ? compile::html_library() : as_lib::embedded_library();
    const as_lib::WorldHost host({&world, &library, &fonts.book, fonts.slots, *main}, std::chrono::system_clock::now());

    if (command.html_tree) {
        std::optional<compile::HtmlTreeResult> tree;
        auto started = platform::runtime::run_on_thread_with_stack(
            "tessary html-tree", compile_stack_bytes, [&] { tree = compile::html_tree(host); });
        if (!started || !tree) {
            std::cerr << "tessary: cannot run the compile\n";
            return 1;
        }
        print_diagnostics(host, tree->warnings);
        if (!tree->tree) {
            print_diagnostics(host, tree->tree.error());
            return 1;
        }
        const std::string& text = *tree->tree;
        if (auto failure = write_replacing(command.output, std::vector<std::uint8_t>(text.begin(), text.end()))) {
            std::cerr << "tessary: cannot write " << command.output.string() << ": " << *failure << "\n";
            return 1;
        }
        return 0;
    }

    std::optional<compile::CompileResult> result;
    auto started = platform::runtime::run_on_thread_with_stack(
        "tessary compile", compile_stack_bytes, [&] { result = compile::compile_host(host, 0); });
    if (!started) {
        std::cerr << "tessary: cannot start the compile: " << started.error() << "\n";
        return 1;
    }
    if (!result) {  // the compile thread ended without an answer
        std::cerr << "tessary: the compile ended without a result\n";
        return 1;
    }
    print_diagnostics(host, result->warnings);
    if (!result->output) {
        print_diagnostics(host, result->output.error().diagnostics);
        return 1;
    }
    pdf_export::PdfExportOptions options = pdf_export::pdf_options_default();
    options.validator = command.validator;
    auto bytes = pdf_export::export_pdf(*result->output, options);
    if (!bytes) {
        print_diagnostics(host, bytes.error());
        return 1;
    }
    if (auto failure = write_replacing(command.output, *bytes)) {
        std::cerr << "tessary: cannot write " << command.output.string() << ": " << *failure << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto command = parse(args);
    if (!command) {
        std::cerr << usage_text;
        return 2;
    }
    try {
        return run(*command);
    } catch (const std::exception& fault) {
        std::cerr << "tessary: internal error: " << fault.what() << " (please report this as a bug)\n";
        return 1;
    }
}

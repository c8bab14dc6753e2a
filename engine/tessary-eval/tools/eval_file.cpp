// eval_file.cpp - tessary-eval-file: evaluates one file of a project and prints the result.
//
//   tessary-eval-file --root DIR FILE
//
// Prints the repr of the module's content (nothing when it failed), then every warning
// and error as "path:line:col: warning: message" or "... error: ...", each followed by
// its hints ("  hint: ...") and trace points ("  trace: path:line:col"). Lines and
// columns count from 1, columns in characters. Exit status: 0 when the file evaluated,
// 1 when it failed, 2 for a bad command line.
#include "tessary/eval/eval.hpp"

#include "tessary/diag/file_error.hpp"
#include "tessary/foundations/repr.hpp"
#include "tessary/foundations/sink.hpp"
#include "tessary/foundations/value.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/syntax/parented_node.hpp"
#include "tessary/utils/internal_fault.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tessary;

int usage()
{
    std::cerr << "usage: tessary-eval-file --root DIR FILE\n";
    return 2;
}

// "path:line:col" of a span, the path relative to the root.
std::string place(const foundations::World& world, syntax::Span span)
{
    auto id = span.file_id();
    if (!id)
        return "<unknown>";
    std::string path(syntax::file_id_debug(*id));
    if (path.starts_with('/'))
        path.erase(0, 1);
    auto source = world.source(*id);
    if (!source)
        return path;
    auto range = syntax::source_span_range(*source, span);
    if (!range)
        return path;
    std::size_t line = 1, column = 1;
    std::string_view text = source->text();
    for (std::size_t i = 0; i < range->first && i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {  // a continuation byte is no new character
            ++column;
        }
    }
    return path + ":" + std::to_string(line) + ":" + std::to_string(column);
}

void print(const foundations::World& world, const diag::SourceDiagnostic& diagnostic)
{
    const char* severity = diagnostic.severity == diag::Severity::Warning ? "warning" : "error";
    std::cout << place(world, diagnostic.span) << ": " << severity << ": " << diagnostic.message.view() << "\n";
    for (const auto& hint : diagnostic.hints)
        std::cout << "  hint: " << hint.view() << "\n";
    for (const auto& point : diagnostic.trace)
        std::cout << "  trace: " << place(world, point.span) << "\n";
}

int run(const std::filesystem::path& root, std::string_view file)
{
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        std::cerr << "tessary-eval-file: the root is not a folder: " << root.string() << "\n";
        return 2;
    }
    std::string path(file);
    if (!path.starts_with('/'))
        path.insert(0, "/");
    auto id = syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make(path));
    if (!id) {
        std::cerr << "tessary-eval-file: " << id.error().message() << "\n";
        return 2;
    }
    loading::FolderWorld world(root);
    auto source = world.source(*id);
    if (!source) {
        std::cerr << "tessary-eval-file: " << diag::file_error_display(source.error()) << "\n";
        return 1;
    }
    static const foundations::StandardLibrary library = library::build_global_module({});
    foundations::Sink sink;
    diag::RecursionTrack route;
    auto module = eval::eval(eval::eval_routines(), world, library, sink, route, *source);
    if (module)
        std::cout << foundations::value_repr(foundations::Value(module->content())) << "\n";
    for (const auto& warning : sink.warnings())
        print(world, warning);
    for (const auto& delayed : sink.delayed())
        print(world, delayed);
    if (!module) {
        for (const auto& failure : module.error())
            print(world, failure);
    }
    return module && sink.delayed().empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() != 3 || args[0] != "--root")
        return usage();
    try {
        return run(std::filesystem::path(args[1]), args[2]);
    } catch (const utils::InternalFault& fault) {
        std::cerr << "tessary-eval-file: internal error: " << fault.what() << " (please report this)\n";
        return 1;
    }
}

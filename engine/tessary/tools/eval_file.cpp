// eval_file.cpp - tessary-eval-file: evaluates one file of a project and prints the result.
//
//   tessary-eval-file --root DIR FILE
//
// Prints the repr of the module's content (nothing when it failed), then every warning
// and error as "path:line:col: warning: message" or "... error: ...", each followed by
// its hints ("  hint: ...") and trace points ("  trace: path:line:col"), as the tessary
// command prints them. Exit status: 0 when the file evaluated,
// 1 when it failed, 2 for a bad command line.
//
// The file is evaluated with the routine table of a compile, so that whatever lays out
// content during evaluation (measuring, tilings, block bodies) works as it does there.
#include "tessary/compile/diagnostic_text.hpp"
#include "tessary/as_lib/routine_table.hpp"
#include "tessary/eval/eval.hpp"

#include "tessary/diag/file_error.hpp"
#include "tessary/foundations/values/repr.hpp"
#include "tessary/foundations/calls/sink.hpp"
#include "tessary/foundations/values/value.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/loading/folder_world.hpp"
#include "tessary/syntax/file_interner.hpp"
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

void print(const foundations::World& world, const diag::SourceDiagnostic& diagnostic)
{
    std::cout << compile::diagnostic_text(world, diagnostic);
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
    static const foundations::StandardLibrary library =
        library::build_global_module(library::library_builder_new(as_lib::routine_table()));
    foundations::Sink sink;
    diag::RecursionTrack route;
    auto module = eval::eval(as_lib::routine_table(), world, library, sink, route, *source);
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

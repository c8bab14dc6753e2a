// eval_fuzzer.cpp - libFuzzer target: any input evaluates as a file of a small project to a
// module or to errors, never to a crash, a hang past libFuzzer's timeout or an internal
// fault. The input is also the project's "other.tsr", so imports and includes of it
// (and cycles through it) are reached.
#include "tessary/eval/eval.hpp"

#include "tessary/foundations/calls/sink.hpp"
#include "tessary/library/global_module.hpp"
#include "tessary/loading/memory_world.hpp"
#include "tessary/syntax/file_interner.hpp"
#include "tessary/utils/internal_fault.hpp"

#include "platform/memo/eviction.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessary;
    static const foundations::StandardLibrary library =
        library::build_global_module(library::library_builder_new(eval::eval_routines()));
    static const syntax::FileId main_id = *syntax::file_id_intern(std::nullopt, syntax::ProjectPath::make("/main.tsr"));
    std::string_view input(reinterpret_cast<const char*>(data), size);
    loading::MemoryWorld world;
    world.add_file("/main.tsr", input);
    world.add_file("/other.tsr", input);
    auto source = world.source(main_id);
    if (!source)
        return 0;  // not UTF-8: the world refuses it before any evaluation
    foundations::Sink sink;
    diag::RecursionTrack route;
    try {
        (void)eval::eval(eval::eval_routines(), world, library, sink, route, *source);  // either result is fine
    } catch (const utils::InternalFault& fault) {
        std::fprintf(stderr, "internal fault: %s\n", fault.what());
        std::abort();
    }
    // Keep memory flat over millions of inputs.
    platform::memo::evict(0);
    return 0;
}

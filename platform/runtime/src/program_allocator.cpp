// program_allocator.cpp - how long the programs' allocator keeps memory it was given back,
// and how it commits the memory of a thread.
//
// Built into each program that allocates through mimalloc (see folvane_program_allocator).
// By default the allocator hands freed memory back to the system 25 ms after it was freed.
// An export in the window follows the last one within moments and frees and makes again
// much of what the last one made: its memory went back to the system while it ran, and
// every page of it came back through a page fault, each return stopping every core the
// process ran on to flush its address cache. A second keeps freed memory for the next
// export; it still goes back once the program stays idle for longer. A delay set in the
// environment (MIMALLOC_DECOMMIT_DELAY) still holds.
//
// A thread's first segment of memory is committed whole when it is made, as the main
// thread's is, not in steps as its pages are first used: a segment committed in steps
// clears its own bookkeeping (some forty kilobytes) when it is made, and every page of
// that was a page fault in each thread that allocates, the one that runs the calls of
// folvane-cli among them. Committing asks the system for no memory until a page is
// written. A delay set in the environment (MIMALLOC_EAGER_COMMIT_DELAY) still holds.
//
// The program's operator new and delete are mimalloc's, defined here: the program calls
// them without going through the loader's tables, and every library's calls reach them
// before the C++ library's own.
#include <mimalloc-new-delete.h>
#include <mimalloc.h>

#include <cstdlib>

namespace {

constexpr long keep_freed_ms = 1000;

[[maybe_unused]] const bool kept_freed_memory = [] {
    if (std::getenv("MIMALLOC_DECOMMIT_DELAY") == nullptr && std::getenv("MIMALLOC_RESET_DELAY") == nullptr)
        mi_option_set(mi_option_decommit_delay, keep_freed_ms);
    if (std::getenv("MIMALLOC_EAGER_COMMIT_DELAY") == nullptr)
        mi_option_set(mi_option_eager_commit_delay, 0);
    return true;
}();

} // namespace

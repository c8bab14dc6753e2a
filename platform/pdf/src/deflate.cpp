// deflate.cpp - the zlib-wrapped deflate of stream data (the Flate filter).
#include "writer_state.hpp"

#include <libdeflate.h>

#include <memory>
#include <new>
#include <string>

namespace platform::pdf::detail {

namespace {
constexpr std::size_t max_kept_scratch = std::size_t{1} << 22;
} // namespace

void deflate(std::string_view data, std::string& out, DeflateLevel level)
{
    // Level 6 balances size and time; level 1 takes a third of the time for a quarter
    // more bytes. The output is the same for the same input. One compressor per thread
    // and level serves every stream the thread writes.
    using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;
    thread_local const Compressor balanced(libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
    thread_local const Compressor fast(libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
    const Compressor& compressor = level == DeflateLevel::Fast ? fast : balanced;
    if (!compressor)
        throw std::bad_alloc();
    // Compressed into a buffer of the thread's and copied out: the bound is about the size
    // of the data, and a stream kept until the file is written should not hold that much.
    // The buffer is only written into, never cleared.
    struct Scratch {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    thread_local Scratch scratch;
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), data.size());
    if (scratch.size < bound) {
        scratch.bytes = std::make_unique_for_overwrite<char[]>(bound);
        scratch.size = bound;
    }
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), scratch.bytes.get(), bound);
    out.assign(scratch.bytes.get(), size);
    if (scratch.size > max_kept_scratch)
        scratch = {};
}

} // namespace platform::pdf::detail

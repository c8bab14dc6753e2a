// deflate.cpp - the zlib-wrapped deflate of stream data (the Flate filter).
#include "writer_state.hpp"

#include <libdeflate.h>

#include <memory>
#include <new>

namespace platform::pdf::detail {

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
    out.resize(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
    out.resize(size);
}

} // namespace platform::pdf::detail

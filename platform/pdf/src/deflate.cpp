// deflate.cpp - the zlib-wrapped deflate of stream data (the Flate filter).
#include "writer_state.hpp"

#include <libdeflate.h>

#include <memory>
#include <new>

namespace platform::pdf::detail {

void deflate(std::string_view data, std::string& out)
{
    // Level 6 balances size and time; the output is the same for the same input. One
    // compressor per thread serves every stream the thread writes.
    thread_local const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    out.resize(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), out.data(), out.size());
    out.resize(size);
}

} // namespace platform::pdf::detail

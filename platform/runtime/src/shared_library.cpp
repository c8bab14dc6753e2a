/*
 * Loads a shared library at run time and looks up its functions by name, handing failures back as
 * text instead of throwing or ending the program.
 */
#include "platform/runtime/shared_library.hpp"

#include <dlfcn.h>

namespace platform::runtime {

std::expected<SharedLibrary, std::string> SharedLibrary::open(const char* soname)
{
    // RTLD_NOW makes an undefined function fail here, not at its first call; RTLD_LOCAL keeps the
    // library's symbols from resolving those of libraries loaded later.
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        return std::unexpected(std::string("cannot load ") + soname + ": " + (reason ? reason : "unknown error"));
    }
    return SharedLibrary(handle, soname);
}

std::expected<void*, std::string> SharedLibrary::find(const char* name) const
{
    ::dlerror();
    void* symbol = ::dlsym(m_handle, name);
    if (!symbol)
        return std::unexpected(std::string(m_soname) + " has no function " + name);
    return symbol;
}

} // namespace platform::runtime

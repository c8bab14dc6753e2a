// shared_library.hpp - system libraries opened when a program first needs them.
//
// A library that only some commands use (the HTTP client, the protected key store) is
// not linked into the program: each linked library, with everything it links in turn,
// is loaded, relocated and initialised at every start, whether it is used or not.
// Such a library is opened by its versioned file name on first use instead, and the
// functions the program calls are looked up once.
#pragma once

#include <expected>
#include <string>

namespace platform::runtime {

class SharedLibrary {
public:
    // Opens the library (`soname`, such as "libz.so.1") with every symbol bound at once;
    // the error names the library and the loader's reason. The library stays loaded
    // until the process ends.
    [[nodiscard]] static std::expected<SharedLibrary, std::string> open(const char* soname);

    // Sets `slot` to the library's function `name`; the error names both.
    template <class Function>
    [[nodiscard]] std::expected<void, std::string> bind(Function*& slot, const char* name) const
    {
        auto found = find(name);
        if (!found)
            return std::unexpected(std::move(found.error()));
        slot = reinterpret_cast<Function*>(*found);
        return {};
    }

private:
    explicit SharedLibrary(void* handle, const char* soname)
        : m_handle(handle)
        , m_soname(soname)
    {
    }
    [[nodiscard]] std::expected<void*, std::string> find(const char* name) const;

    void* m_handle;
    const char* m_soname;
};

} // namespace platform::runtime

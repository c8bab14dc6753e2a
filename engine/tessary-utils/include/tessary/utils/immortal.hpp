// immortal.hpp - Immortal<T>: a process-wide object that is built on first use and never destroyed.
//
// The interners hand out references to their stored texts and paths for the whole life of
// the process; destroying them at exit would leave threads that still run with dangling
// references. Declare one as a function-local static, so that its creation is
// synchronised and happens on first use.
#pragma once

#include <new>
#include <utility>

namespace tessary::utils {

template <typename T>
class Immortal {
public:
    template <typename... Args>
    explicit Immortal(Args&&... args)
    {
        ::new (static_cast<void*>(m_storage)) T(std::forward<Args>(args)...);
    }
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;
    // Deliberately no destructor call: the object outlives every other static.
    ~Immortal() = default;

    [[nodiscard]] T& get() noexcept { return *std::launder(reinterpret_cast<T*>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};

} // namespace tessary::utils

// function_ref.hpp - FunctionRef: a non-owning reference to a callable, for consumers that
// the layout's enumerations call once per item.
//
// Like a string_view for callables: it must not outlive the callable it refers to, so it is
// only ever a parameter.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace tessary::layout::inline_ {

template <typename Signature>
class FunctionRef;

template <typename R, typename... Args>
class FunctionRef<R(Args...)> {
public:
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
    FunctionRef(F&& f) noexcept  // deliberately implicit, as for a view
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          m_call([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          })
    {
    }

    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void* m_object;
    R (*m_call)(void*, Args...);
};

} // namespace tessary::layout::inline_

// util.hpp - small pieces the drawing steps share: undoing surface pushes on every way
// out, curves as writer paths, lengths and transforms in points, and font names in messages.
#pragma once

#include "tessary/diag/diagnostic.hpp"
#include "tessary/geometry/curve.hpp"
#include "tessary/geometry/transform.hpp"
#include "tessary/text/font.hpp"

#include "platform/pdf/path.hpp"
#include "platform/pdf/surface.hpp"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessary::pdf_export {

// Runs the closure on the object once, when the guard leaves its scope by any path.
template <typename T, typename F>
class ScopeGuard {
public:
    ScopeGuard(T& object, F closure) : m_object(&object), m_closure(std::move(closure)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard()
    {
        if (m_closure)
            (*std::exchange(m_closure, std::nullopt))(*m_object);
    }
    [[nodiscard]] T& get() noexcept { return *m_object; }

private:
    T* m_object;
    std::optional<F> m_closure;
};

inline void pop_surface_state(platform::pdf::Surface& surface) { surface.pop(); }
inline void pop_surface_state_and_location(platform::pdf::Surface& surface)
{
    surface.pop();
    surface.reset_location();
}

template <typename F>
[[nodiscard]] ScopeGuard<platform::pdf::Surface, F> scope_guard(platform::pdf::Surface& surface, F closure)
{
    return ScopeGuard<platform::pdf::Surface, F>(surface, std::move(closure));
}

// An engine length (1/127 pt) in points.
[[nodiscard]] inline float to_points(layout::AbsLength length) noexcept
{
    return static_cast<float>(length.to_raw() / layout::AbsLength::units_per_pt);
}

// The transform with its translation in points; none when a part is not finite as a float.
[[nodiscard]] std::optional<platform::pdf::Transform> to_pdf_transform(const layout::Transform& t) noexcept;

// Appends the curve's items to the builder, coordinates in points.
void convert_curve(const layout::Curve& curve, platform::pdf::PathBuilder& builder);

// One error diagnostic with its hints, as the export reports them.
[[nodiscard]] diag::Diagnostics export_error(std::string message, std::initializer_list<std::string_view> hints = {},
                                             syntax::Span span = syntax::Span::detached());

// "font `\"Family\"`", as messages name a font; "a font" when none is known.
[[nodiscard]] std::string describe_font(const text::Font* font);

} // namespace tessary::pdf_export

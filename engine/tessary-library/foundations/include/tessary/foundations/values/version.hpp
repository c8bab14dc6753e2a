// version.hpp - Version: a version number with any number of components.
//
// Only the given components are stored; an infinite run of zeros follows them, so
// 1.2 equals 1.2.0 and the empty version equals 0. Components are unsigned 32-bit.
#pragma once

#include "tessary/diag/source_result.hpp"
#include "tessary/utils/eco_vec.hpp"

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessary::foundations {

class Scope;
struct FuncTable;

class Version {
public:
    Version() = default;
    explicit Version(utils::EcoVec<std::uint32_t> components) : m_components(std::move(components)) {}

    [[nodiscard]] std::span<const std::uint32_t> components() const noexcept { return m_components.as_span(); }
    // The component at a position, 0 beyond the given ones.
    [[nodiscard]] std::uint32_t get(std::size_t i) const noexcept
    {
        return i < m_components.size() ? m_components[i] : 0;
    }
    [[nodiscard]] std::uint32_t use_count() const noexcept { return m_components.use_count(); }

    friend bool operator==(const Version& a, const Version& b) noexcept
    {
        return (a <=> b) == std::strong_ordering::equal;
    }
    friend std::strong_ordering operator<=>(const Version& a, const Version& b) noexcept;

private:
    utils::EcoVec<std::uint32_t> m_components;
};

// `version.at`: negative counts from the back of the given components; beyond them 0.
[[nodiscard]] diag::StrResult<std::int64_t> version_at(const Version& version, std::int64_t index);
// The fields major, minor and patch; "unknown version component" otherwise.
[[nodiscard]] diag::StrResult<std::int64_t> version_component(const Version& version, std::string_view name);
// "1.2.3"; the empty version is the empty text.
[[nodiscard]] std::string version_text(const Version& version);
// "version(1, 2, 3)".
[[nodiscard]] std::string version_repr(const Version& version);

[[nodiscard]] const Scope& version_scope();
extern const FuncTable version_constructor;

} // namespace tessary::foundations

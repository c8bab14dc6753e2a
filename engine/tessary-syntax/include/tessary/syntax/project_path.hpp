// project_path.hpp - ProjectPath: a normalised path below the root of a project or package.
//
// The normal form starts with the root separator '/', followed by plain name components;
// only at the very front may ".." components stand, and such a path points above its
// root. The path operations never fail and never refuse such a path: refusing it is the
// job of the file-id interner, which every file access passes through.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::syntax {

class ProjectPath {
public:
    // The root alone.
    ProjectPath() : m_text("/") {}

    // Splits at '/' (separators collapse), skips "." components, lets ".." remove the
    // name before it and keeps a ".." that has no name before it.
    [[nodiscard]] static ProjectPath make(std::string_view text);

    // The path as displayed: "/chapters/one.tsr".
    [[nodiscard]] std::string_view text() const noexcept { return m_text; }
    // Without the leading root separator: "chapters/one.tsr"; empty for the root.
    [[nodiscard]] std::string_view rootless() const noexcept { return std::string_view(m_text).substr(1); }
    [[nodiscard]] std::vector<std::string_view> components() const;
    [[nodiscard]] bool is_root() const noexcept { return m_text.size() == 1; }
    // Whether ".." components climb above the root.
    [[nodiscard]] bool escapes_root() const noexcept;
    // The last component when it is a plain name; empty otherwise.
    [[nodiscard]] std::string_view file_name() const noexcept;

    // text written inside the file at this path: relative to this path's folder, or from
    // the root when it starts with '/'.
    [[nodiscard]] ProjectPath join(std::string_view text) const;
    // The final name with its extension replaced; an empty extension removes it. A path
    // whose last component is no name (the root, or a trailing "..") stays unchanged.
    [[nodiscard]] ProjectPath with_extension(std::string_view extension) const;

    friend bool operator==(const ProjectPath&, const ProjectPath&) = default;

private:
    explicit ProjectPath(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

[[nodiscard]] inline ProjectPath project_path_new(std::string_view text) { return ProjectPath::make(text); }
[[nodiscard]] inline ProjectPath project_path_join(const ProjectPath& base, std::string_view text)
{
    return base.join(text);
}
// A text that does not start with the root separator is returned unchanged.
[[nodiscard]] std::string_view project_path_rootless(std::string_view path) noexcept;

} // namespace tessary::syntax

template <>
struct std::hash<tessary::syntax::ProjectPath> {
    std::size_t operator()(const tessary::syntax::ProjectPath& path) const noexcept
    {
        return std::hash<std::string_view>{}(path.text());
    }
};

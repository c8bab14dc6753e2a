#include "tessary/syntax/project_path.hpp"

namespace tessary::syntax {
namespace {

template <typename F>
void for_each_component(std::string_view text, F&& visit)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('/', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > pos)
            visit(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

// The offset of the '.' that starts the extension of a name; npos when it has none. A
// dot at the start of the name does not count, so ".hidden" has no extension.
std::size_t extension_dot(std::string_view name) noexcept
{
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return std::string_view::npos;
    return dot;
}

} // namespace

ProjectPath ProjectPath::make(std::string_view text)
{
    std::vector<std::string_view> parts;
    for_each_component(text, [&](std::string_view part) {
        if (part == ".")
            return;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            return;
        }
        parts.push_back(part);
    });
    std::string out;
    out.reserve(text.size() + 1);
    for (auto part : parts) {
        out += '/';
        out += part;
    }
    if (out.empty())
        out = "/";
    return ProjectPath(std::move(out));
}

std::vector<std::string_view> ProjectPath::components() const
{
    std::vector<std::string_view> parts;
    for_each_component(m_text, [&](std::string_view part) { parts.push_back(part); });
    return parts;
}

bool ProjectPath::escapes_root() const noexcept { return m_text.starts_with("/..") && (m_text.size() == 3 || m_text[3] == '/'); }

std::string_view ProjectPath::file_name() const noexcept
{
    auto name = std::string_view(m_text).substr(m_text.rfind('/') + 1);
    return name == ".." ? std::string_view() : name;
}

ProjectPath ProjectPath::join(std::string_view text) const
{
    if (is_root() || text.starts_with('/'))
        return make(text);
    std::string joined(std::string_view(m_text).substr(0, m_text.rfind('/') + 1));
    joined += text;
    return make(joined);
}

ProjectPath ProjectPath::with_extension(std::string_view extension) const
{
    auto name = file_name();
    if (name.empty())
        return *this;
    std::string out(std::string_view(m_text).substr(0, m_text.size() - name.size()));
    auto dot = extension_dot(name);
    out += name.substr(0, dot);
    if (!extension.empty()) {
        out += '.';
        out += extension;
    }
    // An extension with a separator in it must not leave the path out of normal form.
    return make(out);
}

std::string_view project_path_rootless(std::string_view path) noexcept
{
    return path.starts_with('/') ? path.substr(1) : path;
}

} // namespace tessary::syntax

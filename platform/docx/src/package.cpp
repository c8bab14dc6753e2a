/*
 * Turns the names and targets written in a package into archive entries, and entries into XML
 * trees. A relationship target is joined to its base folder and its dot segments settled by
 * resolve_target; find_part looks up the resulting name, and parse_part reads and parses the entry
 * at that index. By contrast, inside_package only judges a raw name and rewrites nothing. No state
 * is kept between calls: a bad target or unreadable part comes back as an Error, an absent part as
 * an empty optional.
 */
#include "package.hpp"

#include <algorithm>
#include <vector>

namespace platform::docx::package {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b)
{
    // The sizes must match first, since this form of std::equal reads b for as long as a lasts.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool has_scheme(std::string_view target)
{
    const auto colon = target.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    const auto first_slash = target.find('/');
    return first_slash == std::string_view::npos || colon < first_slash;
}

Error outside(std::string_view target)
{
    return Error("relationship target outside the package: " + std::string(target));
}

} // namespace

bool inside_package(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || has_scheme(name))
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        // Only a whole segment counts, so "a..b" passes, while "a/../b" is refused although
        // resolve_target would accept it as "b".
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// The base is prepended as it stands, so a folder must end in "/".
std::expected<std::string, Error> resolve_target(std::string_view base, std::string_view target)
{
    if (target.empty() || has_scheme(target) || target.starts_with("//") || target.find('\\') != std::string_view::npos)
        return std::unexpected(outside(target));
    // Percent escapes are not decoded: a part is found by the name as written, so no
    // escaped ".." can climb out either.
    std::string joined = target.starts_with('/') ? std::string(target.substr(1)) : std::string(base) + std::string(target);
    // A stack of folders: "word/" with "../media/a.png" pushes "word", pops it, and leaves
    // "media/a.png".
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        auto end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty())
                return std::unexpected(outside(target));
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    // Nothing is left when the target names the root itself, as "/" does.
    if (segments.empty())
        return std::unexpected(outside(target));
    std::string name;
    for (const auto& s : segments)
        name += (name.empty() ? "" : "/") + s;
    return name;
}

std::optional<std::size_t> find_part(const zip::Archive& archive, std::string_view name)
{
    const auto& names = archive.names();
    // The first entry wins when names differ only in case.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (same_name(names[i], name))
            return i;
    return std::nullopt;
}

std::expected<std::unique_ptr<pugi::xml_document>, Error> parse_part(const zip::Archive& archive, std::size_t entry)
{
    const std::string& name = archive.names()[entry];
    auto bytes = archive.read(entry);
    if (!bytes)
        return std::unexpected(Error(bytes.error().text()));
    auto doc = std::make_unique<pugi::xml_document>();
    // parse_doctype keeps a declaration as a node, so that it can be seen and refused;
    // pugixml never expands entities it defines, but a document that needs them is not
    // one this reader should half-read.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_doctype;
    // load_buffer parses its own copy, so the tree outlives `bytes`.
    const auto parsed = doc->load_buffer(bytes->data(), bytes->size(), options, pugi::encoding_auto);
    if (!parsed)
        return std::unexpected(Error("XML error in " + name + " at offset " + std::to_string(parsed.offset) + ": "
                                     + parsed.description()));
    for (const auto& child : doc->children())
        if (child.type() == pugi::node_doctype)
            return std::unexpected(Error(name + " declares a document type (DOCTYPE), which is refused"));
    return doc;
}

// The result views the caller's characters and lives no longer than they do.
std::string_view local_name(std::string_view qualified)
{
    const auto colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

} // namespace platform::docx::package

/*
 * Opens links and files with the desktop's own programs through xdg-open. The page script catches
 * clicks on links meant for a new window and turns them into open_url calls, which take the same
 * route through handle() as calls made by the page itself. Each URL or path is checked before the
 * launcher gets it, and the launcher takes over the responder along with the arguments.
 */
#include "platform/shell/plugins.hpp"

#include "plugin_args.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform::shell {

namespace {

using namespace plugin_args;

// Runs after the page's own click handlers (bubbling phase, defaultPrevented honoured),
// so an editor that handles its links keeps doing so.
constexpr std::string_view opener_page_script = R"JS((() => {
  const schemes = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.altKey || e.metaKey) return;
    const start = e.target instanceof Element ? e.target : (e.target && e.target.parentElement);
    const link = start ? start.closest("a[href]") : null;
    if (!link) return;
    const target = typeof link.target === "string" ? link.target : (link.target && link.target.baseVal);
    if (target !== "_blank" && !e.ctrlKey && !e.shiftKey) return;
    const href = typeof link.href === "string" ? link.href : link.getAttribute("href");
    let url;
    try { url = new URL(href, document.baseURI); } catch (_) { return; }
    if (!schemes.includes(url.protocol)) return;
    e.preventDefault();
    window.__FOLVANE__.invoke("plugin:opener|open_url", { url: url.href }).catch((err) => console.error(err));
  });
})();
)JS";

std::string lower_ascii(std::string_view s)
{
    // Taking each character as unsigned char matters: tolower is undefined for negative values,
    // which a plain char can hold for bytes above 0x7F.
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// A path command's path: absolute, and present on disk.
[[nodiscard]] std::expected<std::filesystem::path, std::string> existing_path(const Json& args, std::string_view command)
{
    auto text = required_text(args, command, "path");
    if (!text)
        return std::unexpected(text.error());
    std::filesystem::path path(*text);
    if (!path.is_absolute())
        return std::unexpected(fmt::format("{}: the path must be absolute: {}", command, *text));
    // The error_code form reports a failed lookup without throwing, so a path that cannot be
    // examined is refused like a missing one.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::unexpected(fmt::format("{}: no such file or folder: {}", command, *text));
    // Resolves dots in the text alone, without following links on disk: "/a/b/../c" becomes
    // "/a/c".
    return path.lexically_normal();
}

// Naming a program would let a page start any program on PATH; the desktop's choice is used.
bool names_a_program(const Json& args) { return given(args, "with") != nullptr; }

} // namespace

bool is_openable_url(std::string_view url)
{
    // Control characters are refused anywhere in the text, before the scheme is looked at. Bytes
    // from 0x80 up pass.
    if (std::ranges::any_of(url, [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
        return false;
    auto colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    auto scheme = lower_ascii(url.substr(0, colon));
    auto rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https")
        return rest.starts_with("//") && rest.size() > 2;
    // For these two schemes the part after the colon is not examined; every other scheme is
    // refused.
    return scheme == "mailto" || scheme == "tel";
}

OpenerPlugin::OpenerPlugin(Launcher launch)
    : m_launch(std::move(launch))
{
}

Launcher OpenerPlugin::launch_program_default()
{
    // Wraps launch_program in a Launcher, the type the constructor takes, so another launcher can
    // be passed in its place.
    return [](std::vector<std::string> argv, Responder done) { launch_program(std::move(argv), std::move(done)); };
}

std::string OpenerPlugin::page_script() const { return std::string(opener_page_script); }

bool OpenerPlugin::handle(std::string_view command, Invoke& call, const AppHandle&)
{
    if (command != "open_url" && command != "open_path" && command != "reveal_item_in_dir")
        return false;
    // The reveal command is left out of this check because it does not read "with" at all.
    if (command != "reveal_item_in_dir" && names_a_program(call.args)) {
        call.responder.reject(fmt::format("{}: opening with a named program is not supported", command));
        return true;
    }
    if (command == "open_url") {
        auto url = required_text(call.args, command, "url");
        if (!url) {
            call.responder.reject(url.error());
            return true;
        }
        if (!is_openable_url(*url)) {
            call.responder.reject(fmt::format("Not allowed to open url {}", *url));
            return true;
        }
        // The URL travels as a single element of the argument list, so spaces or quotes in it do
        // not split it.
        m_launch({"xdg-open", *url}, std::move(call.responder));
        return true;
    }
    // Only open_path and reveal_item_in_dir get this far, and both need an absolute path that
    // exists.
    auto path = existing_path(call.args, command);
    if (!path) {
        call.responder.reject(path.error());
        return true;
    }
    // The desktop has no common "select this item" request that xdg-open knows, so the
    // folder holding the item is opened.
    auto target = command == "open_path" ? *path : path->parent_path();
    // For "/home/u/a.txt", open_path launches the file itself and reveal_item_in_dir launches
    // "/home/u".
    m_launch({"xdg-open", target.string()}, std::move(call.responder));
    return true;
}

} // namespace platform::shell

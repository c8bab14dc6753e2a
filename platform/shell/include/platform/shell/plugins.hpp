// plugins.hpp - the shell's own plugins: native dialogs, opening addresses and files, the
// process, the program's version, the page's zoom and events from the page. The updater
// has its own header (updater.hpp).
//
// They work with either back-end: the dialogs come from Shell::dialogs(), programs are
// started through a Launcher. Failures answer the call with plain texts.
#pragma once

#include "platform/shell/launch.hpp"
#include "platform/shell/shell.hpp"

namespace platform::shell {

// "dialog": message {title?, message} -> null; ask / confirm {title?, message} -> bool;
// open {title?, multiple?, directory?, defaultPath?, filters?: [{name, extensions}]} ->
// a path, a list of paths when `multiple`, or null when cancelled; save {title?,
// defaultPath?, filters?} -> a path or null.
//
// Its page script is empty: the page's own alert() and confirm() already reach the native
// boxes through the web view's script-dialog hook, which keeps confirm() synchronous.
class DialogPlugin final : public Plugin {
public:
    [[nodiscard]] std::string_view name() const override { return "dialog"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;
};

// "opener": open_url {url} for http, https, mailto and tel addresses only; open_path
// {path} and reveal_item_in_dir {path} for absolute paths that exist. All go through
// xdg-open. Its page script sends a link that would open a new window (target "_blank",
// or a click with Ctrl or Shift) to open_url instead.
class OpenerPlugin final : public Plugin {
public:
    explicit OpenerPlugin(Launcher launch = launch_program_default());
    [[nodiscard]] std::string_view name() const override { return "opener"; }
    [[nodiscard]] std::string page_script() const override;
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;

    static Launcher launch_program_default();

private:
    Launcher m_launch;
};

// True for the addresses open_url may hand on: "http://", "https://", "mailto:" and
// "tel:" (the scheme in any case), with no control characters.
[[nodiscard]] bool is_openable_url(std::string_view url);

// "process": exit {code?} asks the loop to end with `code` (0 by default), as a last
// window closing would; restart ends the loop and has the program start again.
class ProcessPlugin final : public Plugin {
public:
    [[nodiscard]] std::string_view name() const override { return "process"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;
};

// "app": version -> the program's version text, as the context has it.
class AppPlugin final : public Plugin {
public:
    [[nodiscard]] std::string_view name() const override { return "app"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;
};

// "webview": set_webview_zoom {value} scales the calling window's page by `value`, a
// number from 0.75 to 2 (the interface scale's range).
class WebviewPlugin final : public Plugin {
public:
    [[nodiscard]] std::string_view name() const override { return "webview"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;
};

inline constexpr double min_page_zoom = 0.75;
inline constexpr double max_page_zoom = 2.0;

// "event": emit {event, payload?} sends `event` back to the listeners of the calling
// window's own page (and of no other window). Event names are letters, digits and
// "-", "/", ":", "_".
class EventPlugin final : public Plugin {
public:
    [[nodiscard]] std::string_view name() const override { return "event"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;
};

[[nodiscard]] bool is_event_name(std::string_view name);

} // namespace platform::shell

// updater.hpp - the self-update plugin: is a newer version offered, and putting it in place.
//
// Design notes:
//   - Nothing is offered unless the build configured an update key (AppContext::updater):
//     without it the check sends no request and fails with no_self_update_text.
//   - Every request is https only, also across redirects, with connect, total and stall
//     timeouts and a size cap (64 KiB for the manifest, the settings' cap for the package).
//   - The manifest is checked field by field; a version that is not newer than the
//     running one is no update.
//   - The offer's signature names the version it was made for (update_signature.hpp):
//     one that differs from the manifest's version, or is not newer than the running
//     one, fails the check, and the download, before anything is downloaded.
//   - The package is downloaded into memory and its signature checked with the update key
//     (key id, package signature, trusted-comment signature) before anything is written.
//     Only then is it written beside the program file and renamed over it
//     (program_install.hpp). A restart then runs the installed path (launch.hpp).
//
// States of one update (per plugin):
//   none --check finds a newer version--> offered (an id the page holds)
//   offered --download_and_install--> installing --verified and renamed--> installed
//   installing --any failure--> offered again (the program file as it was)
// A later check replaces the offer; two installations never run at once.
//
// Commands:
//   check -> null (no newer version), or {rid, available: true, currentVersion, version,
//     date, body}; a failure's text otherwise
//   download_and_install {rid, onEvent} -> null once installed. Meanwhile the calling
//     window's page hears, under the event name `onEvent` and in this order:
//     {event: "Started", data: {contentLength}} (no contentLength when the server gave
//     none), {event: "Progress", data: {chunkLength}} as bytes arrive, {event: "Finished"}.
#pragma once

#include "platform/shell/shell.hpp"

#include <memory>

namespace platform::shell {

inline constexpr std::string_view no_self_update_text
    = "This build does not update itself: it was made without an update key";

class UpdaterPlugin final : public Plugin {
public:
    UpdaterPlugin();
    ~UpdaterPlugin() override;
    [[nodiscard]] std::string_view name() const override { return "updater"; }
    bool handle(std::string_view command, Invoke& call, const AppHandle& app) override;

    struct State;

private:
    std::shared_ptr<State> m_state; // shared with the running tasks
};

} // namespace platform::shell

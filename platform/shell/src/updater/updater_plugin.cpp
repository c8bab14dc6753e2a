/*
 * Answers two page commands: one asks the service for a newer version, the other downloads and
 * installs it. handle checks the arguments and hands the network and file work to spawn_blocking,
 * moving the responder along so that the job gives the answer. A successful check stores its
 * manifest under a fresh id, and the install command names that id, so address and signature come
 * from the stored offer and not from the page. Jobs share the State through a shared_ptr and may
 * outlive the plugin object; its mutex guards the ids, the offers and the installing flag.
 */
#include "platform/shell/updater.hpp"

#include "../plugins/plugin_args.hpp"
#include "platform/http/client.hpp"
#include "platform/shell/plugins.hpp"
#include "program_install.hpp"
#include "update_manifest.hpp"
#include "update_signature.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <mutex>

namespace platform::shell {

using namespace std::chrono_literals;

namespace {

// 64 << 10 is 65536 bytes, the limit for the answer to a check; packages have their own limit in
// the settings.
constexpr std::size_t max_manifest_bytes = 64u << 10;
// Progress reaches the page in pieces of at least this size or this age, so a large
// package does not become thousands of page events.
constexpr std::size_t progress_bytes = 256u << 10;
constexpr auto progress_interval = 100ms;

// Used for both the check and the download, so the https rule and the CA file are the same for
// both. Total time and body size are left to the callers, as they differ widely: 30 seconds
// against 30 minutes.
http::Request secure_request(const UpdaterSettings& settings, std::string url)
{
    return {.url = std::move(url),
            .connect_timeout = 10s,
            .https_only = true,
            .ca_file = settings.ca_file,
            .identity_encoding = true};
}

std::string failure_text(std::string_view doing, const http::Error& error)
{
    return fmt::format("{}: {}", doing, error.message);
}

// The package must be signed as the version it is offered as, and that version must be
// newer than the running one: a validly signed older package is never installed as a
// newer one. Its trusted comment alone tells, before anything is downloaded.
[[nodiscard]] std::expected<void, std::string> signed_as_offered(const updater::PublicKey& key, const updater::UpdateManifest& offer,
                                                   std::string_view current_text)
{
    auto comment = updater::trusted_comment(key, offer.signature);
    if (!comment)
        return std::unexpected(std::move(comment.error()));
    const auto text = updater::signed_version(*comment);
    if (!text)
        return std::unexpected(fmt::format("the update's signature names no version, so it cannot be the {} it "
                                           "is offered as",
                                           offer.version_text));
    const auto version = updater::parse_version(*text);
    if (!version)
        return std::unexpected(fmt::format("the update's signature names \"{}\", which is not a version number", *text));
    // Compares parsed versions, not texts, so build metadata makes no difference: an offer of
    // "1.2.0+a" matches a signed "1.2.0".
    if (updater::compare(*version, offer.version) != 0)
        return std::unexpected(fmt::format("the update is offered as version {} but was signed as version {}",
                                           offer.version_text, *text));
    const auto current = updater::parse_version(current_text);
    // A running version that cannot be parsed is refused as well, since nothing could then be
    // shown to be newer than it.
    if (!current || updater::compare(*version, *current) <= 0)
        return std::unexpected(fmt::format("the update was signed as version {}, which is not newer than the "
                                           "running version {}",
                                           *text, current_text));
    return {};
}

// Sends one event to a window's page, if the shell and the window still exist.
class PageEvents {
public:
    PageEvents(const AppHandle& app, std::string window, std::string event)
        : m_shell(app.shell().weak_from_this())
        , m_window(std::move(window))
        , m_event(std::move(event))
    {
    }
    void send(const Json& payload) const
    {
        // Holds the shell only for the length of this call, so a long download does not keep it
        // alive.
        auto shell = m_shell.lock();
        if (!shell)
            return;
        // Looked up by name for each event, so a window closed during the download is simply
        // passed over.
        if (auto window = shell->find_window(m_window))
            (void)window->emit(m_event, payload);
    }

private:
    std::weak_ptr<Shell> m_shell;
    std::string m_window;
    std::string m_event;
};

} // namespace

// Shared by the plugin and its background jobs; the fields are read and written with the mutex
// held.
struct UpdaterPlugin::State {
    std::mutex mutex;
    // Raised before use, so the first id is 1. Ids are not reused, so one from an earlier check
    // cannot match a later offer.
    std::uint64_t next_id = 0;
    std::map<std::uint64_t, updater::UpdateManifest> offers; // the latest check's offer only
    // Set by handle before the job is queued and cleared when the job ends.
    bool installing = false;
};

UpdaterPlugin::UpdaterPlugin()
    : m_state(std::make_shared<State>())
{
}

UpdaterPlugin::~UpdaterPlugin() = default;

namespace {

// Runs as a background job and answers through `done` on each path. Key and running version are
// parsed before the request, so a bad setting is reported without any network traffic.
void check(const std::shared_ptr<UpdaterPlugin::State>& state, UpdaterSettings settings, std::string current_text,
           Responder done)
{
    auto key = updater::parse_public_key(settings.pubkey);
    if (!key) {
        done.reject(key.error());
        return;
    }
    auto current = updater::parse_version(current_text);
    if (!current) {
        done.reject(fmt::format("the program's version \"{}\" is not a version number", current_text));
        return;
    }
    // front() needs a non-empty list; handle has already refused an empty one. Only the first
    // endpoint is asked.
    auto request = secure_request(settings, settings.endpoints.front());
    request.total_timeout = 30s;
    request.max_body = max_manifest_bytes;
    auto response = http::send(request);
    if (!response) {
        done.reject(failure_text("could not check for updates", response.error()));
        return;
    }
    if (!response->success()) {
        done.reject(fmt::format("the update service answered {}", http::status_text(response->status)));
        return;
    }
    auto manifest = updater::parse_manifest(response->body, updater::this_platform());
    if (!manifest) {
        done.reject(manifest.error());
        return;
    }
    // Having nothing newer is a normal answer, null, and not an error. It is decided before the
    // signature is looked at: 1.2.0 offered to a running 1.2.0 compares as 0 and ends here.
    if (updater::compare(manifest->version, *current) <= 0) {
        done.resolve(nullptr);
        return;
    }
    if (auto bound = signed_as_offered(*key, *manifest, current_text); !bound) {
        done.reject(std::move(bound.error()));
        return;
    }
    // Built while the manifest is still whole, as it is moved into the state below. A date or
    // notes not given go out as null, so the keys are present either way.
    Json offer{{"available", true}, {"currentVersion", current_text}, {"version", manifest->version_text},
               {"date", manifest->date ? Json(*manifest->date) : Json()},
               {"body", manifest->notes ? Json(*manifest->notes) : Json()}};
    {
        std::lock_guard lock(state->mutex);
        // Taking the id and replacing the old offer happen under one lock, so two checks at once
        // leave exactly one offer, that of the later one. The earlier id is then answered with
        // "check again".
        offer["rid"] = ++state->next_id;
        state->offers.clear();
        state->offers.emplace(state->next_id, std::move(*manifest));
    }
    done.resolve(std::move(offer));
}

void download_and_install(const std::shared_ptr<UpdaterPlugin::State>& state, UpdaterSettings settings,
                          std::string current_text, updater::UpdateManifest offer, std::filesystem::path program,
                          PageEvents events, Responder done)
{
    // Clears the installing flag on every way out, exceptions included. Without it one failed
    // download would block later installs until the program restarts.
    struct Release {
        std::shared_ptr<UpdaterPlugin::State> state;
        ~Release()
        {
            std::lock_guard lock(state->mutex);
            state->installing = false;
        }
    } release{state};

    auto key = updater::parse_public_key(settings.pubkey);
    if (!key) {
        done.reject(key.error());
        return;
    }
    // The same rule as in check, applied again with this job's own settings before any byte is
    // downloaded.
    if (auto bound = signed_as_offered(*key, offer, current_text); !bound) {
        done.reject(std::move(bound.error()));
        return;
    }
    // Bytes received but not yet reported. Each flush sends this amount and sets it back to zero,
    // so the page has to add up the chunkLength values to get the total.
    std::size_t unsent = 0;
    auto last_sent = std::chrono::steady_clock::now();
    auto flush = [&] {
        if (unsent == 0)
            return;
        events.send({{"event", "Progress"}, {"data", {{"chunkLength", unsent}}}});
        unsent = 0;
        last_sent = std::chrono::steady_clock::now();
    };
    auto request = secure_request(settings, offer.url);
    request.total_timeout = 30min;
    request.stall_timeout = 60s;
    request.max_body = settings.max_package_bytes;
    // contentLength is left out when the length is not known, so the page cannot count on a total.
    request.on_body_start = [&](std::optional<std::uint64_t> length) {
        Json data = Json::object();
        if (length)
            data["contentLength"] = *length;
        events.send({{"event", "Started"}, {"data", data}});
    };
    request.on_body_data = [&](std::size_t n) {
        unsent += n;
        // Tested only when data arrives; there is no timer. If 300 KiB come quickly in pieces of
        // 16 KiB, the 16th piece reaches 256 KiB and sends an event, and the other 44 KiB wait for
        // the flush after the download.
        if (unsent >= progress_bytes || std::chrono::steady_clock::now() - last_sent >= progress_interval)
            flush();
    };
    auto response = http::send(request);
    // Reports the rest that stayed below both limits. It runs before the result is looked at, so
    // the count is also complete for a failed download.
    flush();
    if (!response) {
        done.reject(failure_text("could not download the update", response.error()));
        return;
    }
    if (!response->success()) {
        done.reject(fmt::format("the update download answered {}", http::status_text(response->status)));
        return;
    }
    // Must stay ahead of install_program. Both work on the same body in memory, so the bytes that
    // were verified are the bytes that get written.
    if (auto verified = updater::verify_package(*key, offer.signature, response->body); !verified) {
        done.reject(verified.error());
        return;
    }
    if (auto installed = updater::install_program(program, response->body); !installed) {
        done.reject(installed.error());
        return;
    }
    // Sent after the install, so it means the program file has been replaced, not merely that the
    // download is over.
    events.send({{"event", "Finished"}});
    done.resolve(nullptr);
}

} // namespace

// Returns false only for a command that is not one of the two. A refused call still returns true,
// because its answer has been given through the responder.
bool UpdaterPlugin::handle(std::string_view command, Invoke& call, const AppHandle& app)
{
    if (command == "check") {
        const auto& settings = app.context().updater;
        if (settings.pubkey.empty() || settings.endpoints.empty()) {
            // No key, no check: said as it is, since "no newer version" would claim a
            // check that was never made.
            call.responder.reject(std::string(no_self_update_text));
            return true;
        }
        // Settings and version are captured as copies, as the job can run after this call has
        // returned. The responder is moved, so it must not be used here afterwards.
        app.runtime().spawn_blocking([state = m_state, settings, version = app.context().version,
                                      done = std::move(call.responder)]() mutable {
            check(state, std::move(settings), std::move(version), std::move(done));
        });
        return true;
    }
    if (command != "download_and_install")
        return false;

    const Json* rid = plugin_args::given(call.args, "rid");
    // Refuses -1, 1.5 and texts, so the conversion to a 64-bit id further down is exact.
    if (!rid || !rid->is_number_unsigned()) {
        call.responder.reject(plugin_args::wrong_type(command, "rid", "the id of a checked update"));
        return true;
    }
    auto channel = plugin_args::required_text(call.args, command, "onEvent");
    // The page picks the name under which it receives the download events, so it is checked before
    // any work starts.
    if (!channel || !is_event_name(*channel)) {
        call.responder.reject(channel ? plugin_args::wrong_type(command, "onEvent", "an event name") : channel.error());
        return true;
    }
    // Endpoints are not needed at this point, since the address comes from the stored offer.
    if (app.context().updater.pubkey.empty()) {
        call.responder.reject("no update key is configured");
        return true;
    }
    updater::UpdateManifest offer;
    {
        // Lookup, test and setting of the flag share one lock, so of two calls at the same time
        // only one can go on.
        std::lock_guard lock(m_state->mutex);
        auto found = m_state->offers.find(rid->get<std::uint64_t>());
        if (found == m_state->offers.end()) {
            call.responder.reject(fmt::format("{}: no update with id {}; check again", command, rid->dump()));
            return true;
        }
        if (m_state->installing) {
            call.responder.reject(fmt::format("{}: an update is already being installed", command));
            return true;
        }
        // Set here and not in the job, because a second command could arrive before the job
        // starts. From this point the job's Release must run to clear it.
        m_state->installing = true;
        // Copied and left in the map, so after a failed install the page can try again with the
        // same id.
        offer = found->second;
    }
    app.runtime().spawn_blocking([state = m_state, settings = app.context().updater, version = app.context().version,
                                  offer = std::move(offer), program = app.paths().program,
                                  events = PageEvents(app, call.window, *channel),
                                  done = std::move(call.responder)]() mutable {
        download_and_install(state, std::move(settings), std::move(version), std::move(offer), std::move(program),
                             std::move(events), std::move(done));
    });
    return true;
}

} // namespace platform::shell

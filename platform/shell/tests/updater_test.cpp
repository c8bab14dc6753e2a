// The updater against an HTTPS stand-in on 127.0.0.1 with a key pair made for this run:
// what is offered, what is installed, and what must leave the program file alone.
#include "platform/http/client.hpp"
#include "platform/shell/headless_shell.hpp"
#include "platform/shell/launch.hpp"
#include "platform/shell/plugins.hpp"
#include "platform/shell/updater.hpp"
#include "running_shell.hpp"
#include "test_server.hpp"
#include "update_signing.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace platform::shell;
using platform::http::testing::TestServer;
using platform::http::testing::TlsIdentity;
using platform::shell::testing::RunningShell;
using TestKey = platform::shell::testing::TestUpdateKey;
namespace fs = std::filesystem;

namespace {

constexpr const char* progress_event = "updater-progress";
// Both programs are shell scripts that write one word to the file named by their first argument,
// so running the installed file tells which one is there.
const std::string old_program = "#!/bin/sh\necho old > \"$1\"\n";
const std::string new_program = "#!/bin/sh\necho new > \"$1\"\n";
// Unlike the usual 0644 or 0755, so an install that gave the new file default permissions would
// show.
constexpr mode_t program_mode = 0751;
// The limit given to the updater as max_package_bytes; the oversized case sends more than this.
constexpr std::size_t package_cap = 4096;

// Without CAP_DAC_OVERRIDE even root meets a folder's permission bits. Threads started
// while this lives (the shell's workers) inherit the reduced set; the test thread gets
// its own back at the end.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride()
    {
        // Stays inactive for an ordinary user, who is bound by permission bits anyway, and when
        // the current set cannot be read.
        m_active = ::geteuid() == 0 && ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_active)
            return;
        // Version 3 of this kernel interface spreads the capability bits over two structs;
        // CAP_DAC_OVERRIDE lies in the first. Only the effective bit is cleared. The permitted one
        // stays, and that is what lets the destructor raise it again.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_active)
            (void)::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // Process id 0 means the calling thread, so the object must be destroyed on the thread that
    // made it.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives the text itself without JSON quotes, or the dump of any other payload, so a search for an
// error part works on every reply.
std::string text_of(const Json& payload) { return payload.is_string() ? payload.get<std::string>() : payload.dump(); }

// A directory is listed in no particular order, so the names are sorted to compare equal.
std::vector<std::string> entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// Permits what the tests call: the two updater commands, and the restart that follows an install.
// The version here is the one offers are compared with, so the tables below depend on 0.2.8.
AppContext updater_context(UpdaterSettings settings)
{
    AppContext ctx;
    ctx.product_name = "Folvane";
    ctx.version = "0.2.8";
    ctx.identifier = "org.folvane.updater-test";
    ctx.windows.push_back({.label = "main", .url = "index.html", .title = "Folvane"});
    ctx.allowed_plugin_commands = {"plugin:updater|check", "plugin:updater|download_and_install",
                                   "plugin:process|restart"};
    ctx.plugin_windows = {"main"};
    ctx.updater = std::move(settings);
    return ctx;
}

Builder updater_builder()
{
    Builder builder;
    builder.plugin(std::make_unique<UpdaterPlugin>());
    builder.plugin(std::make_unique<ProcessPlugin>());
    return builder;
}

// A headless shell with the updater, its program file at `program`, serving while it lives.
struct UpdaterApp : RunningShell {
    // For a program at case0/bin/folvane the data folder is case0/data. It stays out of bin, whose
    // entries are checked for stray files.
    UpdaterApp(UpdaterSettings settings, const fs::path& program)
        : RunningShell(updater_context(std::move(settings)), updater_builder(), {},
                       {.data_dir = program.parent_path().parent_path() / "data", .program = program})
    {
    }
    // Keeps the order of sending and drops events with other names or for other windows.
    std::vector<Json> progress() const
    {
        std::vector<Json> seen;
        for (const auto& e : shell->emitted())
            if (e.event == progress_event && e.window == "main")
                seen.push_back(e.payload);
        return seen;
    }
};

// How the manifest's signature is made; all but Good must lead to a refusal.
enum class Signing { Good, OtherSecretKey, OtherKeyId, TamperedComment, Unhashed, OverOtherBytes };
// How the package travels. WithoutLength is the one variant besides WithLength that still
// installs.
enum class Serving { WithLength, WithoutLength, Truncated, Oversized, RedirectToHttp };
// Names the step that ends the case: CheckFails is refused by the check, before a download,
// InstallFails by the download or install. NoOffer is a successful check with a null answer.
enum class Outcome { Installed, NoOffer, CheckFails, InstallFails };

// One row of the table below. The defaults describe a good update, so a row states just what
// departs from it. Rows without field names rely on the order of the fields here.
struct Case {
    const char* name;
    Outcome outcome;
    const char* error = "";          // part of the refusal's text
    std::string version = "0.3.0";   // the manifest's version
    Signing signing = Signing::Good;
    Serving serving = Serving::WithLength;
    bool http_package = false;       // the manifest names an http address
    std::string manifest;            // the manifest's text, when not made from the fields above
    bool endpoint_redirects_to_http = false;
    bool unwritable = false;         // the program's folder refuses new files
    bool no_key = false;             // the build configured no update key
    const char* signed_as = nullptr; // the version the signature names; null: the manifest's
};

} // namespace

// Each case gets a fresh program file and a fresh shell, while the two servers and the keys are
// shared. The case runs check, then the install if something was offered, and then looks at the
// file on disk. After an install it also restarts and runs the result.
TEST(Updater, InstallsOnlyAVerifiedNewerPackageAndRestartsIntoTheInstalledFile)
{
    const auto root = fs::temp_directory_path() / fmt::format("folvane_updater_{}", ::getpid());
    fs::remove_all(root);
    fs::create_directories(root);
    // The certificate made here is not known to the system, so the updater is given its ca_file
    // below.
    const auto tls = TlsIdentity::make(root);
    // The second key pair belongs to nobody the updater knows; it signs the forged case.
    const TestKey key, stranger;
    const std::array<unsigned char, 8> other_id = {1, 2, 3, 4, 5, 6, 7, 8};
    // With the 26 bytes of new_program this makes 4222, over the cap of 4096. The handler signs
    // these very bytes, so the signature is good and size is the reason for refusal.
    const std::string oversized = new_program + std::string(package_cap + 100, '#');

    // Must be set before a shell makes its first request, since the handler follows it without a
    // null check. Each shell is gone before the next case is set.
    const Case* current = nullptr; // the case the servers answer for
    // Would hand out the good package over plain http. An updater that followed such an address
    // would find what it wants, so the request count at the end is what reveals it.
    TestServer plain([](auto&) { return TestServer::respond(200, "OK", new_program); });
    // The handler uses server itself to build addresses. That works because it runs for requests,
    // which come after the construction.
    TestServer server(
        [&](const platform::http::testing::SeenRequest& req) -> std::optional<std::string> {
            const Case& c = *current;
            const std::string& package = c.serving == Serving::Oversized ? oversized : new_program;
            if (req.head.starts_with("GET /app/latest.json")) {
                if (c.endpoint_redirects_to_http)
                    return TestServer::respond(302, "Found", "", "Location: " + plain.url("/app/latest.json") + "\r\n");
                if (!c.manifest.empty())
                    return TestServer::respond(200, "OK", c.manifest);
                // Null signs for the manifest's own version. An empty text is different: sign()
                // then leaves the version out of the trusted comment altogether.
                const std::string version = c.signed_as ? c.signed_as : c.version;
                std::string signature = [&] {
                    switch (c.signing) {
                    case Signing::Good: return key.sign(package, {.version = version});
                    case Signing::OtherSecretKey: {
                        // A copy, because the id is replaced: the signature claims the right key
                        // but was made with another secret, so comparing ids is not enough to
                        // catch it.
                        TestKey forged = stranger;
                        forged.id = key.id; // claims the configured key's id
                        return forged.sign(package, {.version = version});
                    }
                    // The reverse of the forged case: the right secret key, but a foreign id in
                    // the signature.
                    case Signing::OtherKeyId: return key.sign(package, {.claimed_id = &other_id, .version = version});
                    case Signing::TamperedComment:
                        return key.sign(package, {.tampered_comment = true, .version = version});
                    case Signing::Unhashed: return key.sign(package, {.unhashed = true, .version = version});
                    // A genuine signature with a matching version, but for the old program's
                    // bytes. Nothing is wrong until the package is there to compare, so the
                    // install refuses it, not the check.
                    case Signing::OverOtherBytes: return key.sign(old_program, {.version = version});
                    }
                    return std::string();
                }();
                // An http address is refused at the check. The redirect starts from an https
                // address that looks fine and turns to http only during the download.
                const std::string url = c.http_package              ? plain.url("/pkg")
                                        : c.serving == Serving::RedirectToHttp ? server.url("/pkg-moved")
                                                                               : server.url("/pkg");
                // Both Linux architectures get the same entry, so the test can run on either.
                Json manifest{{"version", c.version},
                              {"date", "2025-05-01T12:00:00Z"},
                              {"notes", "Faster exports."},
                              {"platforms",
                               {{"linux-x86_64", {{"url", url}, {"signature", signature}}},
                                {"linux-aarch64", {{"url", url}, {"signature", signature}}}}}};
                return TestServer::respond(200, "OK", manifest.dump());
            }
            // Has to come before the "/pkg" test, which is a prefix of this path and would answer
            // it with the package.
            if (req.head.starts_with("GET /pkg-moved"))
                return TestServer::respond(302, "Found", "", "Location: " + plain.url("/pkg") + "\r\n");
            if (req.head.starts_with("GET /pkg")) {
                switch (c.serving) {
                // Without a Content-Length the closing connection marks the end of the body.
                case Serving::WithoutLength: return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + package;
                // Announces 50 bytes more than it sends, 76 for a package of 26, so the connection
                // closes before the body is complete.
                case Serving::Truncated:
                    return fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                                       package.size() + 50, package);
                default: return TestServer::respond(200, "OK", package);
                }
            }
            return TestServer::respond(404, "Not Found", "");
        },
        &tls);

    // The error texts are parts that must occur in the refusal. Rows with their own manifest name
    // x.org addresses, which are not contacted because the check already refuses the manifest.
    const Case cases[] = {
        {"a good update", Outcome::Installed},
        {"a package sent without a length", Outcome::Installed, "", "0.3.0", Signing::Good, Serving::WithoutLength},
        {"a newer pre-release", Outcome::Installed, "", "0.2.9-beta.1"},
        // A signature that is not the update key's is seen in its trusted comment, at the check.
        {"a bad signature", Outcome::CheckFails, "trusted comment is not signed", "0.3.0", Signing::OtherSecretKey},
        {"a signature of other bytes", Outcome::InstallFails, "does not match the package", "0.3.0",
         Signing::OverOtherBytes},
        {"another key id", Outcome::CheckFails, "signed with another key", "0.3.0", Signing::OtherKeyId},
        {"an edited trusted comment", Outcome::CheckFails, "trusted comment", "0.3.0", Signing::TamperedComment},
        {"an unhashed signature", Outcome::CheckFails, "without the package hash", "0.3.0", Signing::Unhashed},
        // An older package, validly signed, offered as a newer version: never downloaded.
        {.name = "an older package offered as a newer version", .outcome = Outcome::CheckFails,
         .error = "offered as version 9.9.9 but was signed as version 0.1.0", .version = "9.9.9",
         .signed_as = "0.1.0"},
        {.name = "a package signed as the running version", .outcome = Outcome::CheckFails,
         .error = "offered as version 0.3.0 but was signed as version 0.2.8", .signed_as = "0.2.8"},
        {.name = "a signature that names no version", .outcome = Outcome::CheckFails, .error = "names no version",
         .signed_as = ""},
        {.name = "a signature that names no version number", .outcome = Outcome::CheckFails,
         .error = "names \"latest\", which is not a version number", .signed_as = "latest"},
        {"a truncated download", Outcome::InstallFails, "could not download", "0.3.0", Signing::Good,
         Serving::Truncated},
        {"an oversized download", Outcome::InstallFails, "larger than 4096 bytes", "0.3.0", Signing::Good,
         Serving::Oversized},
        {"an http package", Outcome::CheckFails, "url is not an https address", "0.3.0", Signing::Good,
         Serving::WithLength, true},
        {"a package redirected to http", Outcome::InstallFails, "only https", "0.3.0", Signing::Good,
         Serving::RedirectToHttp},
        {.name = "a manifest redirected to http", .outcome = Outcome::CheckFails, .error = "only https",
         .endpoint_redirects_to_http = true},
        {.name = "a manifest that is not JSON", .outcome = Outcome::CheckFails, .error = "not a JSON object",
         .manifest = "<html>maintenance</html>"},
        {.name = "a version that is not a version number", .outcome = Outcome::CheckFails,
         .error = "\"0.3\" is not a version number",
         .manifest = R"({"version": "0.3", "platforms": {"linux-x86_64": {"url": "https://x.org/p", "signature": "c2ln"}}})"},
        {.name = "no entry for this platform", .outcome = Outcome::CheckFails, .error = "no entry for linux",
         .manifest = R"({"version": "0.3.0", "platforms": {"windows-x86_64": {"url": "https://x.org/p", "signature": "c2ln"}}})"},
        {.name = "a date that is no date", .outcome = Outcome::CheckFails, .error = "date is not a date",
         .manifest = R"({"version": "0.3.0", "date": "soon", "platforms": {"linux-x86_64": {"url": "https://x.org/p", "signature": "c2ln"}}})"},
        {.name = "no signature", .outcome = Outcome::CheckFails, .error = "signature is missing",
         .manifest = R"({"version": "0.3.0", "platforms": {"linux-x86_64": {"url": "https://x.org/p"}}})"},
        {"the running version", Outcome::NoOffer, "", "0.2.8"},
        {"an older version", Outcome::NoOffer, "", "0.2.7"},
        {"a pre-release of the running version", Outcome::NoOffer, "", "0.2.8-rc.1"},
        {.name = "an unwritable folder", .outcome = Outcome::InstallFails, .error = "could not install the update",
         .unwritable = true},
        {.name = "no configured key", .outcome = Outcome::CheckFails, .error = "This build does not update itself",
         .no_key = true},
    };

    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        // The number gives each case its own folder, so no file from an earlier case can pass for
        // this one's result.
        const auto folder = root / fmt::format("case{}", n++) / "bin";
        fs::create_directories(folder);
        const auto program = folder / "folvane";
        std::ofstream(program, std::ios::binary) << old_program;
        fs::permissions(program, static_cast<fs::perms>(program_mode));
        // The server keeps its requests across cases; this mark separates the ones made from here
        // on.
        const auto requests_before = server.requests().size();

        // Has to be in force before the shell is built, because threads take over the capabilities
        // of the thread that starts them. It is optional so that it can be ended before the shell
        // is.
        std::optional<WithoutPermissionOverride> no_override;
        if (c.unwritable) {
            fs::permissions(folder, static_cast<fs::perms>(0555));
            no_override.emplace();
        }
        {
            // An empty pubkey stands for a build without an update key; such a shell must refuse
            // the check without sending a request.
            UpdaterApp app({.endpoints = {server.url("/app/latest.json")},
                            .pubkey = c.no_key ? "" : key.setting(),
                            .ca_file = tls.ca_file.string(),
                            .max_package_bytes = package_cap},
                           program);
            auto offer = app.call("plugin:updater|check", Json::object());
            if (c.outcome == Outcome::CheckFails) {
                EXPECT_FALSE(offer.ok);
                EXPECT_NE(text_of(offer.payload).find(c.error), std::string::npos) << offer.payload;
                // Earlier cases did download packages, so the search starts at the mark taken
                // before this one. The prefix also covers /pkg-moved.
                const auto seen = server.requests();
                EXPECT_TRUE(std::none_of(seen.begin() + static_cast<std::ptrdiff_t>(requests_before), seen.end(),
                                         [](const auto& r) { return r.head.starts_with("GET /pkg"); }))
                    << "a refused offer is never downloaded";
            } else if (c.outcome == Outcome::NoOffer) {
                // Having nothing newer is no error. 0.2.8-rc.1 belongs here too, as a pre-release
                // ranks below its release, while 0.2.9-beta.1 is offered.
                EXPECT_TRUE(offer.ok) << offer.payload;
                EXPECT_EQ(offer.payload, nullptr);
            } else {
                // Stops the whole test if the check failed, since the install below needs the
                // offer's rid.
                ASSERT_TRUE(offer.ok) << offer.payload;
                EXPECT_EQ(offer.payload.value("version", ""), c.version);
                EXPECT_EQ(offer.payload.value("currentVersion", ""), "0.2.8");
                EXPECT_EQ(offer.payload.value("body", ""), "Faster exports.");
                EXPECT_EQ(offer.payload.value("date", ""), "2025-05-01T12:00:00Z");
                // The rid ties the install to the offer just checked, and onEvent names the event
                // under which progress is sent to the page.
                auto installed = app.call("plugin:updater|download_and_install",
                                          {{"rid", offer.payload["rid"]}, {"onEvent", progress_event}});
                EXPECT_EQ(installed.ok, c.outcome == Outcome::Installed) << installed.payload;
                if (!installed.ok) {
                    EXPECT_NE(text_of(installed.payload).find(c.error), std::string::npos) << installed.payload;
                }
                auto events = app.progress();
                // "Finished" must be the last event after a success and must not close the list
                // after a failure, even if the download had already reported progress.
                bool finished = !events.empty() && events.back() == Json{{"event", "Finished"}};
                EXPECT_EQ(finished, installed.ok);
                if (installed.ok) {
                    // At least one event each for start, progress and end; the loop below relies
                    // on the first and last being there.
                    ASSERT_GE(events.size(), 3u);
                    EXPECT_EQ(events.front()["event"], "Started");
                    // The length is passed on when the server gave one, and the field is absent
                    // otherwise rather than zero.
                    EXPECT_EQ(events.front()["data"].contains("contentLength"), c.serving == Serving::WithLength);
                    if (c.serving == Serving::WithLength) {
                        EXPECT_EQ(events.front()["data"]["contentLength"], new_program.size());
                    }
                    std::size_t sum = 0;
                    // Runs from the second event to the last but one, leaving out "Started" and
                    // "Finished". The chunk sizes must add up to the package's 26 bytes, however
                    // they were split.
                    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
                        EXPECT_EQ(events[i]["event"], "Progress");
                        sum += events[i]["data"]["chunkLength"].get<std::size_t>();
                    }
                    EXPECT_EQ(sum, new_program.size());
                }
            }
            // Gives back the capability first, then the folder's write permission, without which
            // an ordinary user could not remove the folder at the end.
            no_override.reset();
            if (c.unwritable)
                fs::permissions(folder, static_cast<fs::perms>(0755));

            const bool installed = c.outcome == Outcome::Installed;
            // Holds for every outcome: a refusal at any step leaves the old program's bytes in
            // place.
            EXPECT_EQ(read_file(program), installed ? new_program : old_program);
            // The mask keeps the permission bits with setuid, setgid and sticky, so none of these
            // may appear or vanish either.
            EXPECT_EQ(static_cast<mode_t>(fs::status(program).permissions()) & 07777, program_mode);
            // Covers failed installs as well: no partly written or temporary file may stay beside
            // the program.
            EXPECT_EQ(entries(folder), std::vector<std::string>{"folvane"}) << "a stray file was left";
            if (c.no_key) {
                EXPECT_EQ(server.requests().size(), requests_before) << "no key, no request";
            }
            if (!installed)
                continue;

            // The restart runs the installed path, which now holds the new program.
            EXPECT_TRUE(app.call("plugin:process|restart", Json::object()).ok);
            // Waits for the loop to end. The shell object lives on, so its restart flag and paths
            // can still be read.
            app.finish();
            EXPECT_TRUE(app.shell->restart_requested());
            // Lies beside bin, not in it, and is written by the program when it runs.
            const auto marker = folder.parent_path() / "ran";
            // The argument list wants writable character pointers, so the texts live in strings
            // that outlast the call.
            std::string arg0 = "folvane", arg1 = marker.string();
            char* argv[] = {arg0.data(), arg1.data(), nullptr};
            // The restart replaces the process that calls it, so it is done in a child and the
            // test itself goes on. If the call returns, the child leaves with 127 and without
            // running the parent's exit handlers, which the status check reports.
            pid_t child = ::fork();
            if (child == 0) {
                (void)restart_program(app.shell->paths().program, argv);
                ::_exit(127);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            // The word comes from the program that ran, which proves that the path holds the new
            // file and that it can be executed.
            EXPECT_EQ(read_file(marker), "new\n");
        }
    }
    // Taken over all cases, so it includes the http package address and both redirects.
    EXPECT_EQ(plain.requests().size(), 0u) << "nothing may be asked over plain http";
    fs::remove_all(root);
}

// The server takes the request for the package and never answers it. The test then cancels all
// requests from outside and expects the install to return with an error and the old program to
// remain.
TEST(Updater, AClosingProgramEndsADownloadAndKeepsTheProgram)
{
    const auto root = fs::temp_directory_path() / fmt::format("folvane_updater_cancel_{}", ::getpid());
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    const auto tls = TlsIdentity::make(root);
    const TestKey key;
    // Set by the server's handler and polled by the test thread, hence atomic.
    std::atomic<bool> asked_for_package = false;
    TestServer server(
        [&](const platform::http::testing::SeenRequest& req) -> std::optional<std::string> {
            if (req.head.starts_with("GET /pkg")) {
                asked_for_package = true;
                return std::nullopt; // the download stalls
            }
            // Date and notes are left out, and the offer is still accepted. sign() names version
            // 0.3.0 by default, which has to match the manifest's version.
            Json manifest{{"version", "0.3.0"},
                          {"platforms",
                           {{"linux-x86_64", {{"url", server.url("/pkg")}, {"signature", key.sign(new_program)}}},
                            {"linux-aarch64", {{"url", server.url("/pkg")}, {"signature", key.sign(new_program)}}}}}};
            return TestServer::respond(200, "OK", manifest.dump());
        },
        &tls);
    const auto program = root / "bin" / "folvane";
    std::ofstream(program, std::ios::binary) << old_program;
    {
        UpdaterApp app({.endpoints = {server.url("/app/latest.json")},
                        .pubkey = key.setting(),
                        .ca_file = tls.ca_file.string(),
                        .max_package_bytes = package_cap},
                       program);
        auto offer = app.call("plugin:updater|check", Json::object());
        ASSERT_TRUE(offer.ok) << offer.payload;
        // Written by the install thread and read after the join, so it needs no lock.
        std::optional<HeadlessShell::Reply> installed;
        // The call blocks until it is answered, so it gets a thread of its own and leaves this one
        // free to cancel it.
        std::thread install([&] {
            installed = app.call("plugin:updater|download_and_install",
                                 {{"rid", offer.payload["rid"]}, {"onEvent", progress_event}});
        });
        // Waits until the server has seen the package request, so the cancel meets a download
        // under way and not one yet to start.
        while (!asked_for_package)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The order matters: cancel, wait for the install to return, and only then allow requests
        // again, for whatever else runs in this process.
        platform::http::cancel_all_requests();
        install.join();
        platform::http::allow_requests();
        // Filled even though the download was cut off: the page's call is answered, not dropped.
        ASSERT_TRUE(installed);
        EXPECT_FALSE(installed->ok);
        EXPECT_EQ(text_of(installed->payload),
                  "could not download the update: the request was cancelled: the program is closing");
    }
    EXPECT_EQ(read_file(program), old_program);
    // The cancelled download leaves nothing beside the program.
    EXPECT_EQ(entries(root / "bin"), std::vector<std::string>{"folvane"});
    fs::remove_all(root);
}

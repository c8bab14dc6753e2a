// folvane-bridge: the real front-end and back-end in a browser, for end-to-end tests.
//
//   folvane-bridge --data-dir DIR [--port N]
//                  [--update-endpoint URL --update-pubkey KEY --update-ca PEM --update-target FILE]
//
// The update options point the updater at a stand-in service, trusted through its own
// authority, with a key made by the test; FILE plays the installed program: an update
// replaces it, and a restart runs it in place of the bridge.
//
// Serves the embedded front-end on 127.0.0.1 and carries its command calls and events
// over HTTP to the same application the window runs, on the headless shell. Calls need
// the per-run token that only the served page script knows (and the test that started
// the bridge, which reads it on standard output), and must come from the bridge's own
// origin; the script goes only to the page opened at the launch address, which the
// bridge also prints on standard output alone (bridge_routes.hpp). A test chooses a native menu item with POST /__menu {"id": ...}, as a click on
// the window's menu bar would, and answers the native dialogs with
//   POST /__dialog_answers {"confirm": bool, "files": [path, ...] | null}
// after which every confirmation answers `confirm` and every file chooser (open or
// save) answers `files`; null or a missing "files" cancels them. Built with the tests
// only; never part of a release.
#include "application.hpp"
#include "folvane/assets/embedded_assets.hpp"
#include "bridge_routes.hpp"
#include "http_server.hpp"
#include "platform/shell/asset_resolver.hpp"
#include "platform/shell/headless_shell.hpp"
#include "platform/shell/json_depth.hpp"
#include "platform/shell/launch.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <thread>

using folvane::bridge::HttpRequest;
using folvane::bridge::HttpResponse;
using platform::shell::Json;

namespace {

std::string random_token()
{
    std::random_device rd;
    std::string token;
    for (int i = 0; i < 4; ++i)
        token += fmt::format("{:08x}", rd());
    return token;
}

std::string page_script(const std::string& token, std::size_t first_event)
{
    return fmt::format(R"((() => {{
  const token = {};
  const headers = {{ "x-folvane-token": token }};
  const listeners = new Map();
  let next = {};
  async function invoke(cmd, args) {{
    const r = await fetch("/__invoke", {{ method: "POST",
      headers: {{ ...headers, "content-type": "application/json" }},
      body: JSON.stringify({{ cmd, args: args ?? {{}} }}) }});
    const reply = await r.json();
    if (!reply.ok) throw reply.payload;
    return reply.payload;
  }}
  // For tests: a click on the native menu item `id`.
  async function chooseMenu(id) {{
    const r = await fetch("/__menu", {{ method: "POST",
      headers: {{ ...headers, "content-type": "application/json" }}, body: JSON.stringify({{ id }}) }});
    if (!r.ok) throw new Error(await r.text());
  }}
  function listen(event, handler) {{
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(handler);
    return () => listeners.get(event).delete(handler);
  }}
  async function pump() {{
    for (;;) {{
      try {{
        const r = await fetch("/__events?since=" + next, {{ headers }});
        const body = await r.json();
        next = body.next;
        for (const e of body.events)
          for (const h of listeners.get(e.event) ?? []) {{
            try {{ h(e.payload); }} catch (err) {{ console.error(err); }}
          }}
      }} catch {{
        await new Promise((done) => setTimeout(done, 500));
      }}
    }}
  }}
  window.__FOLVANE__ = {{ invoke, listen, chooseMenu }};
  pump();
}})();
)",
                       Json(token).dump(), first_event);
}

HttpResponse json_response(const Json& value)
{
    return {.content_type = "application/json", .body = value.dump()};
}

// The answers of the headless shell's dialogs, for the file choosers and confirmations
// of the end-to-end tests.
HttpResponse set_dialog_answers(platform::shell::HeadlessShell& shell, const std::string& body)
{
    const Json answers = Json::parse(body, nullptr, false);
    if (answers.is_discarded() || !answers.is_object())
        return {.status = 400, .body = "dialog answers must be a JSON object"};
    const auto confirm = answers.value("confirm", Json(true));
    const auto files = answers.value("files", Json());
    if (!confirm.is_boolean() || !(files.is_null() || files.is_array()))
        return {.status = 400, .body = "confirm must be a boolean, files a list of paths or null"};
    std::optional<std::vector<std::string>> paths;
    if (files.is_array()) {
        paths.emplace();
        for (const auto& f : files) {
            if (!f.is_string())
                return {.status = 400, .body = "files must hold paths"};
            paths->push_back(f.get<std::string>());
        }
    }
    shell.set_dialog_answers(confirm.get<bool>(), std::move(paths));
    return json_response({{"ok", true}});
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::filesystem::path> data_dir;
    int port = 0;
    platform::shell::UpdaterSettings updater;
    std::optional<std::filesystem::path> update_target;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string_view a = argv[i];
        if (a == "--data-dir")
            data_dir = argv[i + 1];
        else if (a == "--port")
            port = std::atoi(argv[i + 1]);
        else if (a == "--update-endpoint")
            updater.endpoints = {argv[i + 1]};
        else if (a == "--update-pubkey")
            updater.pubkey = argv[i + 1];
        else if (a == "--update-ca")
            updater.ca_file = argv[i + 1];
        else if (a == "--update-target")
            update_target = argv[i + 1];
    }
    if (!data_dir) {
        std::fputs("usage: folvane-bridge --data-dir DIR [--port N]\n", stderr);
        return 2;
    }

    auto assets = folvane::assets::embedded_assets();
    auto context = folvane::lib::build_context_on_thread(assets);
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 101;
    }
    const std::string policy = context->content_security_policy;
    if (!updater.endpoints.empty())
        context->updater = std::move(updater);
    auto app = folvane::app::make_application();
    auto shell = platform::shell::HeadlessShell::create(std::move(*context), folvane::lib::make_builder(app),
                                                        {.data_dir = data_dir, .program = update_target});
    const std::string token = random_token();

    using folvane::bridge::Access;
    using folvane::bridge::Route;
    std::vector<Route> routes = {
        {"GET", "/__bridge.js", Access::Page,
         [&](const HttpRequest&) -> HttpResponse {
             return {.content_type = "text/javascript", .body = page_script(token, shell->emitted().size())};
         }},
        {"POST", "/__invoke", Access::Channel,
         [&](const HttpRequest& req) -> HttpResponse {
             // Read with its nesting bounded: too deep a value is never built, and refused.
             Json call;
             const auto read = platform::shell::parse_within_depth(req.body, call);
             if (call.is_discarded() || !call.is_object() || !call.contains("cmd") || !call["cmd"].is_string())
                 return {.status = 400, .body = "bad call"};
             if (read == platform::shell::DepthRead::TooDeep)
                 return {.content_type = "application/json",
                         .body = R"({"ok":false,"payload":)"
                             + Json(platform::shell::depth_refusal_text(call["cmd"].get<std::string>())).dump() + "}"};
             Json args = call.value("args", Json::object());
             auto reply = shell->invoke("main", call["cmd"].get<std::string>(), std::move(args),
                                        platform::shell::HeadlessShell::ReplyForm::Text)
                              .get();
             // The answer's text goes as the command wrote it.
             const auto payload = reply.ok ? platform::shell::joined_text(reply.text) : reply.payload.dump();
             return {.content_type = "application/json",
                     .body = std::string(R"({"ok":)") + (reply.ok ? "true" : "false") + R"(,"payload":)" + payload
                         + "}"};
         }},
        {"POST", "/__dialog_answers", Access::Channel,
         [&](const HttpRequest& req) -> HttpResponse { return set_dialog_answers(*shell, req.body); }},
        {"POST", "/__menu", Access::Channel,
         [&](const HttpRequest& req) -> HttpResponse {
             Json choice = Json::parse(req.body, nullptr, false);
             if (choice.is_discarded() || !choice.is_object() || !choice.contains("id") || !choice["id"].is_string())
                 return {.status = 400, .body = "bad menu choice"};
             std::string id = choice["id"].get<std::string>();
             auto menu = shell->menu();
             const auto* item = menu ? menu->find(id) : nullptr;
             if (!item || !item->enabled || item->kind == platform::shell::MenuItem::Kind::Submenu)
                 return {.status = 404, .body = "no such menu item"};
             shell->post_to_main([shell, id] { shell->handle_menu_event(id); });
             return json_response({{"ok", true}});
         }},
        {"GET", "/__events", Access::Channel,
         [&](const HttpRequest& req) -> HttpResponse {
             std::size_t since = 0;
             if (auto at = req.target.find("since="); at != std::string::npos)
                 since = std::strtoull(req.target.c_str() + at + 6, nullptr, 10);
             auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
             for (;;) {
                 auto all = shell->emitted();
                 if (all.size() > since || std::chrono::steady_clock::now() > deadline) {
                     Json events = Json::array();
                     for (std::size_t i = since; i < all.size(); ++i)
                         if (all[i].window == "main")
                             events.push_back({{"event", all[i].event}, {"payload", all[i].payload}});
                     return json_response({{"next", all.size()}, {"events", events}});
                 }
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
             }
         }},
    };
    auto files = [&](const HttpRequest& req) -> HttpResponse {
        const auto path = req.path();
        if (path.starts_with("/__"))
            return {.status = 404, .body = "not found"};
        auto found = platform::shell::resolve_asset(*assets, path);
        if (!found)
            return {.status = 404, .body = "not found"};
        HttpResponse response{.content_type = found->asset.mime_type, .body = std::move(found->asset.bytes)};
        response.headers["Content-Security-Policy"] = assets->policy_for(found->key, policy);
        if (folvane::assets::EmbeddedAssets::is_page(found->key)) {
            // The bridge's page script runs before any of the page's own.
            auto at = response.body.find("<head>");
            if (at != std::string::npos)
                response.body.insert(at + 6, "<script src=\"/__bridge.js\"></script>");
        }
        return response;
    };
    folvane::bridge::BridgeRoutes bridge(token, random_token(), std::move(routes), files);

    std::optional<folvane::bridge::HttpServer> server;
    try {
        server.emplace(folvane::bridge::HttpServerOptions{.port = port},
                       [&](const HttpRequest& head) { return bridge.admit(head); },
                       [&](const HttpRequest& req) { return bridge.handle(req); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    bridge.listen_on(server->port());
    std::printf("listening on %s\n", bridge.launch_address().c_str());
    // The test that started the bridge reads the token here for its own calls.
    std::printf("token %s\n", token.c_str());
    std::fflush(stdout);

    auto result = shell->run(folvane::lib::make_run_event_handler(app));
    server.reset();
    shell->runtime().shutdown();
    if (update_target && shell->restart_requested()) {
        std::fflush(nullptr);
        std::fprintf(stderr, "%s\n", platform::shell::restart_program(*update_target, argv).c_str());
        return 1;
    }
    return result.value_or(1);
}

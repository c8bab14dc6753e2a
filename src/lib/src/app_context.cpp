#include "folvane/lib/app.hpp"

#include <map>

namespace folvane::lib {

namespace {

// The start page the window shows until the front-end's assets are compiled in: it asks
// whether the database is ready through the command channel and prints the answer.
class StartPageAssets final : public platform::shell::AssetSource {
public:
    std::optional<platform::shell::Asset> get(std::string_view path) const override
    {
        static const std::map<std::string_view, platform::shell::Asset> files = {
            {"/index.html",
             {"text/html",
              R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Folvane</title>
<style>body{font:16px sans-serif;margin:3rem;color:#222}code{background:#eee;padding:2px 6px}</style>
</head><body><h1>Folvane</h1><p>Database ready: <code id="answer">asking…</code></p>
<script src="/start.js"></script></body></html>
)"}},
            {"/start.js",
             {"text/javascript",
              R"(const out = document.getElementById("answer");
function show(text) { out.textContent = text; document.title = "Folvane: " + text; }
window.__FOLVANE__.invoke("is_db_ready", {}).then((v) => show(JSON.stringify(v)), (e) => show(String(e)));
)"}},
        };
        auto it = files.find(path);
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
};

} // namespace

platform::shell::AppContext build_app_context()
{
    platform::shell::AppContext ctx;
    ctx.product_name = "Folvane";
    ctx.version = "0.2.8";
    ctx.identifier = "org.folvane.app";
    ctx.windows.push_back({.label = "main",
                           .url = "index.html",
                           .title = "Folvane",
                           .width = 1400,
                           .height = 900,
                           .min_width = 600,
                           .min_height = 500,
                           .resizable = true,
                           .center = false});
    ctx.content_security_policy = "default-src 'self'; object-src 'none'";
    ctx.allowed_plugin_commands = {
        "plugin:dialog|ask",      "plugin:dialog|confirm", "plugin:dialog|message", "plugin:dialog|open",
        "plugin:dialog|save",     "plugin:opener|open_url", "plugin:opener|open_path",
        "plugin:opener|reveal_item_in_dir", "plugin:process|exit", "plugin:process|restart",
    };
    ctx.assets = std::make_shared<StartPageAssets>();
    return ctx;
}

} // namespace folvane::lib

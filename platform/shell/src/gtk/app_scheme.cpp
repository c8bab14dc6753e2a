/*
 * Answers page requests for two custom URI schemes inside the process, one from the program's
 * asset source and one from a folder on disk. Each register function gives WebKit a callback and a
 * heap-allocated state object that the context then owns. A callback turns the request path into
 * bytes, a MIME type and a status, and ends in respond(), which builds the WebKit response and
 * finishes the request. A request is finished once, so a callback returns right after an error
 * answer.
 */
#include "app_scheme.hpp"

#include "gobject_ptr.hpp"
#include "platform/shell/asset_protocol.hpp"
#include "platform/shell/asset_resolver.hpp"
#include "platform/shell/page_bridge.hpp"

namespace platform::shell::gtk {

namespace {

struct SchemeState {
    std::shared_ptr<const AssetSource> assets;
    std::string policy;
};

// Every answer carries a policy: the file's own when it was found, else the program's.
void respond(WebKitURISchemeRequest* request, const SchemeState& state, int status, std::string mime,
             std::string bytes, const std::string& file_policy = {})
{
    const std::string& policy = file_policy.empty() ? state.policy : file_policy;
    // The body is moved onto the heap and freed by GLib once WebKit has read it.
    auto body = std::make_unique<std::string>(std::move(bytes));
    // Size and pointer are read before body.release() empties the unique_ptr. The string has to be
    // on the heap first: a short string keeps its characters inside the object itself, so a
    // pointer taken before that move could dangle.
    const auto size = body->size();
    const void* data = body->data();
    GBytes* gbytes = g_bytes_new_with_free_func(data, size, [](gpointer p) { delete static_cast<std::string*>(p); },
                                                body.release());
    auto stream = adopt(g_memory_input_stream_new_from_bytes(gbytes));
    // The stream holds its own reference to the bytes, so dropping this one leaves their lifetime
    // to the stream.
    g_bytes_unref(gbytes);
    auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!policy.empty())
        soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_request(WebKitURISchemeRequest* request, gpointer data)
{
    const auto& state = *static_cast<const SchemeState*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!uri || !is_app_origin(uri)) {
        respond(request, state, 403, "text/plain", "Forbidden");
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A null asset source gives the same 404 as an unknown path, and a null path is looked up as
    // "/".
    auto found = state.assets ? resolve_asset(*state.assets, path ? path : "/") : std::nullopt;
    if (!found) {
        respond(request, state, 404, "text/plain", "Not Found");
        return;
    }
    auto policy = state.assets->policy_for(found->key, state.policy);
    respond(request, state, 200, std::move(found->asset.mime_type), std::move(found->asset.bytes), policy);
}

} // namespace

void register_app_scheme(WebKitWebContext* context, std::shared_ptr<const AssetSource> assets,
                         std::string content_security_policy)
{
    const std::string scheme(app_scheme);
    auto state = std::make_unique<SchemeState>(SchemeState{std::move(assets), std::move(content_security_policy)});
    // release() passes the state to the context, which deletes it through the last argument, so it
    // outlives this call and serves later requests.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, state.release(),
                                           [](gpointer p) { delete static_cast<SchemeState*>(p); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Secure: the page is a secure context (crypto, clipboard) like an https page.
    // CORS-enabled: fetch() of its own files works.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

namespace {

struct AssetScope {
    std::filesystem::path root;
};

void on_asset_request(WebKitURISchemeRequest* request, gpointer data)
{
    const auto& scope = *static_cast<const AssetScope*>(data);
    // respond() reads only the policy of this state; it is empty, so these answers carry no policy
    // header.
    static const SchemeState no_policy{};
    const char* path = webkit_uri_scheme_request_get_path(request);
    // An empty root is refused before the path is looked at, so a shell set up without a folder
    // serves no file. Otherwise, with the root /data/pics, a request path is a full one such as
    // /data/pics/a.png, not a.png.
    auto file = scope.root.empty() ? std::unexpected(std::string("no asset folder"))
                                   : confine_asset_path(scope.root, path ? path : "");
    if (!file) {
        respond(request, no_policy, 404, "text/plain", "Not Found");
        return;
    }
    // The file can vanish between the check above and this read, so a failed read also ends in
    // 404.
    auto bytes = read_asset_file(*file);
    if (!bytes) {
        respond(request, no_policy, 404, "text/plain", "Not Found");
        return;
    }
    respond(request, no_policy, 200, std::string(mime_type_for(file->string())), std::move(*bytes));
}

} // namespace

void register_asset_scheme(WebKitWebContext* context, std::filesystem::path scope)
{
    auto state = std::make_unique<AssetScope>(AssetScope{std::move(scope)});
    webkit_web_context_register_uri_scheme(context, "asset", on_asset_request, state.release(),
                                           [](gpointer p) { delete static_cast<AssetScope*>(p); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "asset");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "asset");
}

} // namespace platform::shell::gtk

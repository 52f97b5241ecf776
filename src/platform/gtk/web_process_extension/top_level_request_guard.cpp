// Loaded by WebKit into every web process of the program. The window policy decides each
// navigation before it starts, but WebKit does not tell the program whether a navigation is the
// page's own or one of its frames'; so web links that frames of the service page may show are let
// through there. This guard stops the page's own ones before anything is sent: a request for a
// top-level document (Sec-Fetch-Dest "document", which pages cannot set or change) that is a web
// link off the service origin is turned into a request that cannot be loaded. The navigation
// then fails in the program, which tells the refused target by the prefix and hands it to the
// system browser when the user asked for it.
//
// The initialisation data is the service origin as (host, port).

#include <webkit/webkit-web-process-extension.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* refused_prefix = "skarvel-refused:";
constexpr gint default_https_port = 443;

struct ServiceOrigin {
    std::string host;
    gint port = default_https_port;
};

ServiceOrigin service;

bool is_top_level_document(WebKitURIRequest* request)
{
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
    const char* destination = headers ? soup_message_headers_get_one(headers, "Sec-Fetch-Dest") : nullptr;
    return destination && std::strcmp(destination, "document") == 0;
}

// Only web links are this guard's: every other scheme of a top-level navigation was decided in
// full before it started.
bool is_web_link_off_the_service(const char* uri)
{
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!parsed)
        return true;
    std::string scheme = g_uri_get_scheme(parsed);
    bool web = scheme == "http" || scheme == "https";
    const char* host = g_uri_get_host(parsed);
    gint port = g_uri_get_port(parsed);
    bool on_service = scheme == "https" && host && service.host == host
        && (port == service.port || (port == -1 && service.port == default_https_port))
        && !g_uri_get_userinfo(parsed);
    g_uri_unref(parsed);
    return web && !on_service;
}

gboolean on_send_request(WebKitWebPage*, WebKitURIRequest* request, WebKitURIResponse*, gpointer)
{
    const char* uri = webkit_uri_request_get_uri(request);
    if (!uri || !is_top_level_document(request) || !is_web_link_off_the_service(uri))
        return FALSE;
    // Cancelling the request instead (returning true) would show an empty page in its place.
    char* escaped = g_uri_escape_string(uri, nullptr, FALSE);
    std::string refused = std::string(refused_prefix) + escaped;
    g_free(escaped);
    webkit_uri_request_set_uri(request, refused.c_str());
    return FALSE;
}

void on_page_created(WebKitWebProcessExtension*, WebKitWebPage* page, gpointer)
{
    g_signal_connect(page, "send-request", G_CALLBACK(on_send_request), nullptr);
}

}

extern "C" G_MODULE_EXPORT void webkit_web_process_extension_initialize_with_user_data(
    WebKitWebProcessExtension* extension, const GVariant* data)
{
    const char* host = nullptr;
    guint16 port = default_https_port;
    if (data && g_variant_is_of_type(const_cast<GVariant*>(data), G_VARIANT_TYPE("(sq)")))
        g_variant_get(const_cast<GVariant*>(data), "(&sq)", &host, &port);
    service.host = host ? host : "";
    service.port = port;
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
}

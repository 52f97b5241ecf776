#include "platform/gtk/local_scheme.h"

#include "bridge/local_origin.h"
#include "core/entry_guard.h"
#include "links/local_url.h"
#include "platform/gtk/gobject_ptr.h"

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <string>

namespace skarvel::gtk {

namespace {

void answer_local_request(WebKitURISchemeRequest* request)
{
    auto answer = bridge::serve_local_request(webkit_uri_scheme_request_get_uri(request));

    // The embedded bytes live as long as the program, so the stream can borrow them.
    auto stream = GObjectPtr<GInputStream>::adopt(
        g_memory_input_stream_new_from_data(answer.body.data(), static_cast<gssize>(answer.body.size()), nullptr));
    auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
    std::string reason(answer.reason);
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), reason.c_str());
    std::string content_type(answer.content_type);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());

    // These headers replace all others, the content type included.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    for (const auto& [name, value] : answer.headers)
        soup_message_headers_append(headers, std::string(name).c_str(), std::string(value).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);

    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_local_request(WebKitURISchemeRequest* request, gpointer)
{
    if (run_guarded_or(false, [&] { answer_local_request(request); return true; }))
        return;
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the page could not be served");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

}

void register_local_scheme()
{
    WebKitWebContext* context = webkit_web_context_get_default();
    std::string scheme(links::local_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_local_request, nullptr, nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}

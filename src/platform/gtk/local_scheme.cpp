/*
 * Serves the local origin's custom scheme. Each WebKit request becomes a host::SchemeRequest,
 * which goes to the host's scheme handler together with a SchemeRequestReply. That reply finishes
 * the WebKit request on the main thread, with the handler's response, or with a generic error if
 * it is dropped unanswered or building the response throws. register_local_scheme connects
 * on_local_request to the default context, with the host as its data.
 */
#include "platform/gtk/local_scheme.h"

#include "core/entry_guard.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_webview_host.h"
#include "platform/gtk/host_window.h"
#include "platform/gtk/main_thread_job.h"

#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include <atomic>
#include <memory>
#include <string>

namespace skarvel::gtk {

namespace {

void finish_with_error(WebKitURISchemeRequest* request)
{
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the request could not be answered");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void finish_with_response(WebKitURISchemeRequest* request, host::SchemeResponse answer)
{
    // An own body is copied (a tile is tens of kilobytes).
    GBytes* bytes = answer.static_body.empty() ? g_bytes_new(answer.body.data(), answer.body.size())
                                               : g_bytes_new_static(answer.static_body.data(), answer.static_body.size());
    // Taken from the bytes, so the length is right whichever of the two bodies was used.
    auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    // The stream keeps its own reference to the bytes, so this one can go.
    g_bytes_unref(bytes);
    auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), answer.reason.c_str());
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());

    // These headers replace all others, the content type included.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // Content-Type comes first, then the handler's headers in order; appending keeps a repeated
    // name as a second value rather than replacing the first.
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    for (const auto& [name, value] : answer.headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);

    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Finishes one WebKit request on the main thread, whichever thread answers. A reply dropped
// without an answer finishes the request with an error, so that no load waits for ever.
class SchemeRequestReply final : public host::SchemeReply {
public:
    // The retained reference keeps the request alive after the signal handler returns, so it can
    // be answered later.
    explicit SchemeRequestReply(WebKitURISchemeRequest* request)
        : request_(std::make_shared<GObjectPtr<WebKitURISchemeRequest>>(GObjectPtr<WebKitURISchemeRequest>::retain(request)))
    {
    }

    ~SchemeRequestReply() override
    {
        // Whichever of finish and the destructor sets the flag first decides; a reply destroyed
        // after finish posts nothing.
        if (!answered_.exchange(true))
            post_main_thread_job([request = request_] { finish_with_error(request->get()); });
    }

    void finish(host::SchemeResponse response) override
    {
        // A second call to finish is ignored.
        if (answered_.exchange(true))
            return;
        post_main_thread_job([request = request_, response = std::move(response)]() mutable {
            // If building the response throws, the request still ends with an error instead of
            // staying open.
            if (!run_guarded_or(false, [&] { finish_with_response(request->get(), std::move(response)); return true; }))
                finish_with_error(request->get());
        });
    }

private:
    // Shared with the posted job, which drops the last reference on the main thread.
    std::shared_ptr<GObjectPtr<WebKitURISchemeRequest>> request_;
    // Atomic because finish and destruction may happen on threads other than the main one.
    std::atomic<bool> answered_ { false };
};

void on_local_request(WebKitURISchemeRequest* request, gpointer data)
{
    auto& host = *static_cast<GtkWebviewHost*>(data);
    auto handler = host.scheme_handler();
    // With no handler set, the request fails at once.
    if (!handler) {
        finish_with_error(request);
        return;
    }
    host::SchemeRequest call { .url = webkit_uri_scheme_request_get_uri(request) };
    WebKitWebView* webview = webkit_uri_scheme_request_get_web_view(request);
    // Window label and page URL are filled in only for webviews the host owns.
    if (const HostWindow* window = host.window_of(webview)) {
        call.window_label = window->label;
        const char* page = webkit_web_view_get_uri(webview);
        call.page_url = page ? page : "";
    }
    // Shared so the handler can keep it and answer later. If the handler throws, the last
    // reference eventually drops and the destructor finishes the request with an error.
    auto reply = std::make_shared<SchemeRequestReply>(request);
    run_guarded_or(false, [&] {
        handler->handle(std::move(call), reply);
        return true;
    });
}

}

void register_local_scheme(GtkWebviewHost& host)
{
    WebKitWebContext* context = webkit_web_context_get_default();
    std::string scheme(host::local_scheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_local_request, &host, nullptr);
    auto* security = webkit_web_context_get_security_manager(context);
    // Secure and CORS-enabled, so pages on this origin are treated like HTTPS ones and may make
    // cross-origin requests to it.
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}

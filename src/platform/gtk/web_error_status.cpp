/*
 * Translates a GError from a WebKit load into the WebView2 status numbers from the header, by
 * checking the error's domain first and then, for network and I/O errors, its code.
 */
#include "platform/gtk/web_error_status.h"

#include <gio/gio.h>
#include <webkit/webkit.h>

namespace skarvel::gtk {

std::int32_t web_error_status_for(const GError* error)
{
    // A missing error is reported as unexpected_error, not as unknown.
    if (!error)
        return web_error_status::unexpected_error;
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return web_error_status::operation_canceled;
        // A transport failure is treated like a refused connection.
        case WEBKIT_NETWORK_ERROR_TRANSPORT:
            return web_error_status::cannot_connect;
        default:
            return web_error_status::unexpected_error;
        }
    }
    // A navigation replaced by another one, or one a policy decision stopped, is cancelled.
    if (error->domain == WEBKIT_POLICY_ERROR)
        return web_error_status::operation_canceled;
    if (error->domain == G_RESOLVER_ERROR)
        return web_error_status::host_name_not_resolved;
    // Every TLS error, whatever its code, is reported as an invalid certificate.
    if (error->domain == G_TLS_ERROR)
        return web_error_status::certificate_is_invalid;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_TIMED_OUT:
            return web_error_status::timeout;
        case G_IO_ERROR_CONNECTION_REFUSED:
            return web_error_status::cannot_connect;
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return web_error_status::server_unreachable;
        case G_IO_ERROR_CONNECTION_CLOSED:
            return web_error_status::connection_aborted;
        case G_IO_ERROR_CANCELLED:
            return web_error_status::operation_canceled;
        default:
            return web_error_status::unexpected_error;
        }
    }
    // Errors from any other domain end here, so web_error_status::unknown is never returned.
    return web_error_status::unexpected_error;
}

}

/*
 * Connects a page's script to the host's command handler through a WebKit script-message channel
 * that can reply. The injected script wraps postMessage in a promise-returning invoke function.
 * Each message reaches on_command_message, which wraps WebKit's reply in a ScriptCommandReply and
 * passes the call to the host's handler, together with the window's label and the webview's own
 * URL. The reply can be answered from any thread, at most once. If it is dropped unanswered, it
 * still answers with a fixed error, so the page's promise is always settled.
 */
#include "platform/gtk/command_channel.h"

#include "core/entry_guard.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_webview_host.h"
#include "platform/gtk/host_window.h"
#include "platform/gtk/js_string.h"
#include "platform/gtk/main_thread_job.h"

#include <nlohmann/json.hpp>

#include <atomic>

namespace skarvel::gtk {

namespace {

// Must match the messageHandlers name the page script reads and the signal detail connected in
// install_command_channel.
constexpr const char* channel_name = "skarvelCommand";

// Replies as JSON text {"value": …} or {"error": "…"}; the page script turns the latter into a
// rejected promise with the message as its reason.
class ScriptCommandReply final : public host::CommandReply {
public:
    ScriptCommandReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply))
        , context_(static_cast<JSCContext*>(g_object_ref(context)))
    {
    }

    ~ScriptCommandReply() override
    {
        // A reply dropped without an answer still settles the page's promise. If it was answered,
        // deliver has already cleared both pointers, so the release below finds nothing to do.
        if (!answered_.exchange(true))
            deliver(R"({"error":"Kommandoen ga ikke noe svar."})");
        else
            release_on_main();
    }

    // `json` must already be JSON text, because it is spliced in without parsing: "42" becomes
    // {"value":42}.
    void succeed(std::string json) override
    {
        if (!answered_.exchange(true))
            deliver("{\"value\":" + json + "}");
    }

    void fail(std::string message) override
    {
        if (!answered_.exchange(true))
            deliver(nlohmann::json { { "error", message } }.dump());
    }

private:
    // WebKit objects are main-thread only: hand them over to the main loop together.
    void deliver(std::string text)
    {
        // Moving the pointers out leaves this object owning nothing, so at most one job ever holds
        // them and a later release_on_main posts nothing.
        post_main_thread_job([reply = std::exchange(reply_, nullptr), context = std::exchange(context_, nullptr),
                                 text = std::move(text)]() {
            auto value = GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, text.c_str()));
            webkit_script_message_reply_return_value(reply, value.get());
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
    }

    void release_on_main()
    {
        if (reply_)
            post_main_thread_job([reply = std::exchange(reply_, nullptr), context = std::exchange(context_, nullptr)]() {
                webkit_script_message_reply_unref(reply);
                g_object_unref(context);
            });
    }

    // Both owned until handed to the main loop, where WebKit objects must be released.
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    std::atomic<bool> answered_ { false };
};

// Without a handler the call is refused at once. Otherwise the page URL comes from the webview,
// not from the message, and the message text is cut to the host's byte limit before the handler
// sees it.
void handle_command_message(HostWindow& window, JSCValue* message, const std::shared_ptr<ScriptCommandReply>& reply)
{
    auto handler = window.host->command_handler();
    if (!handler) {
        reply->fail("commands are not available");
        return;
    }
    const char* page_url = webkit_web_view_get_uri(window.webview);
    handler->handle(
        host::CommandCall {
            .window_label = window.label,
            .page_url = page_url ? page_url : "",
            .message = bounded_js_string(message, host::max_command_message_bytes),
        },
        reply);
}

// Returning TRUE tells WebKit this handler takes charge of the reply. The shared
// ScriptCommandReply holds its own reference until it answers or is destroyed.
gboolean on_command_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data)
{
    run_guarded([&] {
        auto command_reply = std::make_shared<ScriptCommandReply>(reply, jsc_value_get_context(message));
        handle_command_message(*static_cast<HostWindow*>(data), message, command_reply);
    });
    return TRUE;
}

}

const char* const command_channel_script = R"JS((() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.skarvelCommand;
  if (!channel) return;
  const invoke = (command, args = {}) =>
    channel.postMessage(JSON.stringify({ command, args })).then((reply) => {
      const answer = JSON.parse(reply);
      if (Object.prototype.hasOwnProperty.call(answer, 'error')) throw answer.error;
      return answer.value;
    });
  Object.defineProperty(window, '__SKARVEL_DESKTOP__', { value: true });
  Object.defineProperty(window, '__SKARVEL_INVOKE__', { value: invoke });
})();)JS";

// Only pages in this window can reach the handler, because it is registered on the window's own
// content manager. `window` must outlive the connection, since its address is the signal data.
void install_command_channel(HostWindow& window)
{
    webkit_user_content_manager_register_script_message_handler_with_reply(window.content_manager, channel_name, nullptr);
    g_signal_connect(window.content_manager, "script-message-with-reply-received::skarvelCommand",
        G_CALLBACK(on_command_message), &window);
}

}

#include "platform/gtk/page_message_channel.h"

#include "core/entry_guard.h"
#include "host/page_post.h"
#include "platform/gtk/host_window.h"
#include "platform/gtk/js_string.h"

#include <nlohmann/json.hpp>

namespace skarvel::gtk {

namespace {

void on_page_message(WebKitUserContentManager*, JSCValue* value, gpointer data)
{
    run_guarded([&] {
        auto& window = *static_cast<HostWindow*>(data);
        if (!window.page_handlers)
            return;
        // Whatever the page posts straight to the raw handler is refused here, before conversion.
        auto post = bounded_js_string(value, host::max_page_post_units);
        if (!post)
            return;
        auto message = host::message_of_page_post(*post, window.page_message_token);
        if (!message)
            return;
        // Source and content checks are the launcher's (page_bridge/page_message.h).
        const char* source = webkit_web_view_get_uri(window.webview);
        if (!source)
            return;
        window.page_handlers->page_message(source, *message);
    });
}

}

std::string page_message_script(const std::string& token)
{
    // Everything the function needs is taken now, at document start, before any script of the
    // page runs: the raw handler, its postMessage and Reflect.apply. The token then meets nothing
    // the page could have replaced (no JSON.stringify, no toJSON, no prototype lookups): it is
    // joined to the message with the string operator and posted through the captured function.
    return R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.skarvelPage;
  if (!channel) return;
  const post = channel.postMessage;
  const apply = Reflect.apply;
  const token = )JS" + nlohmann::json(token).dump() + R"JS(;
  const maxLength = )JS" + std::to_string(host::max_page_message_bytes) + R"JS(;
  const postMessage = (message) => {
    if (typeof message !== 'string' || message.length > maxLength) return;
    apply(post, channel, [token + message]);
  };
  const webview = Object.freeze({ postMessage });
  const chrome = window.chrome && typeof window.chrome === 'object' ? window.chrome : {};
  Object.defineProperty(chrome, 'webview', { value: webview });
  if (window.chrome !== chrome) Object.defineProperty(window, 'chrome', { value: chrome });
})();)JS";
}

void install_page_message_channel(HostWindow& window, std::string token)
{
    window.page_message_token = std::move(token);
    webkit_user_content_manager_register_script_message_handler(window.content_manager, "skarvelPage", nullptr);
    g_signal_connect(window.content_manager, "script-message-received::skarvelPage", G_CALLBACK(on_page_message), &window);
}

}

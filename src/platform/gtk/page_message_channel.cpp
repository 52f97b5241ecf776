#include "platform/gtk/page_message_channel.h"

#include "platform/gtk/host_window.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace skarvel::gtk {

namespace {

void on_page_message(WebKitUserContentManager*, JSCValue* value, gpointer data)
{
    auto& window = *static_cast<HostWindow*>(data);
    if (!window.page_handlers || !jsc_value_is_string(value))
        return;
    char* text = jsc_value_to_string(value);
    auto envelope = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
    if (!envelope.is_object() || envelope.value("token", "") != window.page_message_token)
        return;

    // Size, source and content checks are the launcher's (page_bridge/page_message.h).
    const char* source = webkit_web_view_get_uri(window.webview);
    if (!source)
        return;
    auto message = envelope.find("message");
    std::optional<std::string> body;
    if (message != envelope.end() && message->is_string())
        body = message->get<std::string>();
    window.page_handlers->page_message(source, body ? std::optional<std::string_view>(*body) : std::nullopt);
}

}

std::string page_message_script(const std::string& token)
{
    return R"JS((() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.skarvelPage;
  if (!channel) return;
  const token = )JS" + nlohmann::json(token).dump() + R"JS(;
  const postMessage = (message) => {
    channel.postMessage(JSON.stringify({ token, message: typeof message === 'string' ? message : null }));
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

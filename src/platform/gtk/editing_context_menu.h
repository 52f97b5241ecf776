#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace skarvel::gtk {

// The workspace is an application, not a web page: a right-click shows none of the engine's own
// menu (Back, Forward, Stop, Reload…), except in a text field, where only its editing entries
// (cut, copy, paste, select all, spelling, emoji) remain.
void limit_context_menu_to_editing(WebKitWebView* webview);

}

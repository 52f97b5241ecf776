/*
 * Filters WebKit's context menu on each right-click. Outside editable content the menu is
 * suppressed. Inside it, keep_editing_entries strips every non-editing entry, and the menu is
 * shown only if something remains.
 */
#include "platform/gtk/editing_context_menu.h"

#include "core/entry_guard.h"

#include <webkit/webkit.h>

#include <vector>

namespace skarvel::gtk {

namespace {

bool is_editing_action(WebKitContextMenuAction action)
{
    switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        return true;
    default:
        return false;
    }
}

// Keeps the editing entries and the separators between groups of them.
void keep_editing_entries(WebKitContextMenu* menu)
{
    std::vector<WebKitContextMenuItem*> unwanted;
    // A separator is kept only between two editing entries: after an editing entry it waits as
    // pending, and it is confirmed when another editing entry follows. For Back, sep, Copy, sep,
    // sep, Paste, sep, Reload the result is Copy, sep, Paste.
    bool separator_allowed = false;
    WebKitContextMenuItem* pending_separator = nullptr;
    for (GList* entry = webkit_context_menu_get_items(menu); entry; entry = entry->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(entry->data);
        if (webkit_context_menu_item_is_separator(item)) {
            if (!separator_allowed || pending_separator)
                unwanted.push_back(item);
            else
                pending_separator = item;
            continue;
        }
        if (is_editing_action(webkit_context_menu_item_get_stock_action(item))) {
            separator_allowed = true;
            pending_separator = nullptr;
        } else {
            unwanted.push_back(item);
        }
    }
    if (pending_separator)
        unwanted.push_back(pending_separator);
    // Items are removed only after the walk, so the list being iterated is never changed during
    // it.
    for (auto* item : unwanted)
        webkit_context_menu_remove(menu, item);
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer)
{
    // Whatever goes wrong, the engine's menu is not shown.
    return run_guarded_or(TRUE, [&]() -> gboolean {
        if (!webkit_hit_test_result_context_is_editable(hit))
            return TRUE;
        keep_editing_entries(menu);
        return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
    });
}

}

void limit_context_menu_to_editing(WebKitWebView* webview)
{
    g_signal_connect(webview, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}

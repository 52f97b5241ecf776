#pragma once

#include <filesystem>
#include <optional>

typedef struct _WebKitWebView WebKitWebView;

namespace skarvel::gtk {

// Test builds answer file dialogs from a script instead of showing them, so that end-to-end
// tests can import and export through the real commands. Release builds link the variant that
// scripts nothing.
//
// The outer optional is empty when dialogs are not scripted (show the real dialog); otherwise
// it holds the path to answer with, or none for a cancelled dialog.
std::optional<std::optional<std::filesystem::path>> scripted_dialog_answer();

// Lets the page's own file choosers (an <input type="file">) take scripted answers too.
void script_page_file_choosers(WebKitWebView* webview);

}

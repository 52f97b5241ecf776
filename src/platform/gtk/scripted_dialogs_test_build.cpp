// Compiled into test builds only (see CMakeLists.txt). The test names a file in
// SKARVEL_TEST_DIALOG_ANSWER; each dialog reads the path it holds and deletes the file, so every
// answer is used once. A missing or empty file cancels the dialog: a test never waits on a real one.
#include "platform/gtk/scripted_dialogs.h"

#include <webkit/webkit.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace skarvel::gtk {

std::optional<std::optional<std::filesystem::path>> scripted_dialog_answer()
{
    const char* answer_file = std::getenv("SKARVEL_TEST_DIALOG_ANSWER");
    if (!answer_file || !*answer_file)
        return std::nullopt;
    std::ifstream stream(answer_file);
    std::string path;
    if (stream)
        std::getline(stream, path);
    stream.close();
    std::error_code ignored;
    std::filesystem::remove(answer_file, ignored);
    if (path.empty())
        return std::optional<std::filesystem::path>();
    return std::optional<std::filesystem::path>(std::filesystem::path(path));
}

namespace {

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer)
{
    auto answer = scripted_dialog_answer();
    if (!answer)
        return FALSE;
    if (*answer) {
        std::string path = (*answer)->string();
        const char* files[] = { path.c_str(), nullptr };
        webkit_file_chooser_request_select_files(request, files);
    } else {
        webkit_file_chooser_request_cancel(request);
    }
    return TRUE;
}

}

void script_page_file_choosers(WebKitWebView* webview)
{
    g_signal_connect(webview, "run-file-chooser", G_CALLBACK(on_run_file_chooser), nullptr);
}

}

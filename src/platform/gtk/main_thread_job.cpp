/*
 * Lets any thread queue work on GLib's default main loop, and checks that GTK and WebKit are
 * called only from the thread that owns that loop.
 */
#include "platform/gtk/main_thread_job.h"

#include "core/entry_guard.h"
#include "core/verify.h"

#include <glib.h>

#include <memory>

namespace skarvel::gtk {

void post_main_thread_job(std::function<void()> job)
{
    using Job = std::function<void()>;
    // The job is boxed on the heap; the destroy notify frees it after its single run, or if the
    // source is removed unrun.
    auto boxed = std::make_unique<Job>(std::move(job));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            run_guarded(*static_cast<Job*>(data));
            return G_SOURCE_REMOVE;
        },
        boxed.release(),
        [](gpointer data) { std::unique_ptr<Job> owned(static_cast<Job*>(data)); });
}

void verify_gtk_main_thread(std::source_location where)
{
    // The owner of the default context is the thread running the main loop.
    if (!g_main_context_is_owner(g_main_context_default()))
        contract_broken("GTK or WebKit used off the main thread", where);
}

}

#pragma once

#include <functional>
#include <string>

typedef struct _GtkApplication GtkApplication;

namespace skarvel::gtk {

// Tells the user in a window of its own that the program cannot start: "Skarvel kunne ikke
// starte" and `message` (the cause, where, and what to do). Keeps `application` running until
// the user closes it, then calls `closed` once. Main thread.
void show_startup_failure_alert(GtkApplication* application, const std::string& message, std::function<void()> closed);

}

/*
 * Reports the GTK and WebKitGTK versions loaded at run time, each as major.minor.micro.
 */
#include "platform/gtk/toolkit_versions.h"

#include "core/machine_text.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

namespace skarvel::gtk {

namespace {

std::string dotted(unsigned major, unsigned minor, unsigned micro)
{
    return machine_number(major) + '.' + machine_number(minor) + '.' + machine_number(micro);
}

}

ToolkitVersions toolkit_versions()
{
    // The runtime getters ask the loaded libraries, unlike the compile-time version macros.
    return {
        .gtk = dotted(gtk_get_major_version(), gtk_get_minor_version(), gtk_get_micro_version()),
        .webkitgtk = dotted(webkit_get_major_version(), webkit_get_minor_version(), webkit_get_micro_version()),
    };
}

}

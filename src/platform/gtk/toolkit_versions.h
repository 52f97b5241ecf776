#pragma once

#include <string>

namespace skarvel::gtk {

// The versions of GTK and WebKitGTK the program runs with (not those it was built against), as
// "4.8.3" and "2.50.6".
struct ToolkitVersions {
    std::string gtk;
    std::string webkitgtk;
};

ToolkitVersions toolkit_versions();

}

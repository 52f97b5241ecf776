#pragma once

#include <string>
#include <string_view>

namespace skarvel::app {

struct OperatingSystem {
    std::string name;
    std::string version;
};

// NAME and VERSION (or VERSION_ID when VERSION is missing) of an os-release file's text: one
// KEY=value per line, the value bare or in single or double quotes with \-escapes; comments and
// other lines are skipped. Empty members when the text names none.
OperatingSystem parse_os_release(std::string_view text);

// The running system's: /etc/os-release, else /usr/lib/os-release; empty when neither is readable.
OperatingSystem running_operating_system();

}

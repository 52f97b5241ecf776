#pragma once

#include <string>
#include <string_view>

namespace skarvel {

// What `--version` prints, as GNU programs print it: "PROGRAM (Skarvel) VERSION" on the first
// line, then the copyright; shared by the program and its tools.
std::string version_text(std::string_view program);

}

#pragma once

#include <cstdint>
#include <string_view>

namespace skarvel::build_config {

// Fixed at build time from the CMake cache (see the top-level CMakeLists.txt).
extern const std::string_view product_name;
extern const std::string_view version;
extern const std::string_view application_id;
extern const std::string_view description;
extern const std::string_view user_agent;
extern const std::string_view service_host;
extern const std::uint16_t service_port;
// Empty in release builds: then nothing beyond the system's trust store is trusted.
extern const std::string_view test_ca_path;
// The build tree's copy of the window icon, named after the application identifier, for runs
// straight from the build (`make run`) where no icon is installed.
extern const std::string_view build_icon_directory;

}

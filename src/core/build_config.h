#pragma once

#include <cstdint>
#include <string_view>

namespace skarvel::build_config {

// Fixed at build time from the CMake cache (see the top-level CMakeLists.txt).
extern const std::string_view product_name;
extern const std::string_view version;
// How it was built: the CMake build type, with ", test service" for builds against the tests' service.
extern const std::string_view build;
extern const std::string_view application_id;
extern const std::string_view description;
extern const std::string_view user_agent;
extern const std::string_view service_host;
extern const std::uint16_t service_port;
// Where gpsd, the GPS daemon, listens.
extern const std::string_view gpsd_host;
extern const std::uint16_t gpsd_port;
// Empty in release builds: then nothing beyond the system's trust store is trusted.
extern const std::string_view test_ca_path;
// An icon-theme directory in the build tree holding the window icon as installation lays it out,
// for runs straight from the build (`make run`) where no icon is installed.
extern const std::string_view build_icon_directory;

}

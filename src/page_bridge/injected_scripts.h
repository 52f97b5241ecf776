#pragma once

#include <string_view>

namespace skarvel::page_bridge {

// The two scripts installed at document start in the online webview, in this order: the
// reference data first, then the connectivity monitor. The build generates them
// (generate_page_scripts.py) from the templates in scripts/, the committed data/ and the
// service origin of the build.
extern const std::string_view reference_data_script;
extern const std::string_view connectivity_monitor_script;

}

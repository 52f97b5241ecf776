#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace skarvel::gpx {

// The check the `save_gpx` command runs before it shows the save dialog: `content` must pass
// gpx_document_fault (gpx/gpx_document_check.h), whose message is the error; then the answer is
// the file name to propose for `name` (gpx/proposed_gpx_file_name.h). Pure, no file access; any
// thread.
Result<std::string> check_gpx(std::string_view name, std::string_view content);

}

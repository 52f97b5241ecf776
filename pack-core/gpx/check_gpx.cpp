/*
 * Gates a GPX export: a content fault answers its message, otherwise the answer is the proposed
 * file name for name.
 */
#include "gpx/check_gpx.h"

#include "gpx/gpx_document_check.h"
#include "gpx/proposed_gpx_file_name.h"

namespace skarvel::gpx {

Result<std::string> check_gpx(std::string_view name, std::string_view content)
{
    if (const auto fault = gpx_document_fault(content))
        return failure(std::string(*fault));
    return proposed_gpx_file_name(name);
}

}

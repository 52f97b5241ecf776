#pragma once

#include "pack/copy_and_commit.h"

namespace skarvel::packtool {

// The conversion as the program's import uses it (`pack::import_file`): `convert_into` with a
// budget fit for a user waiting in the program, progress counted in tiles.
pack::PackConverter library_converter();

}

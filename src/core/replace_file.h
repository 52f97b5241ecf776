#pragma once

#include <expected>
#include <filesystem>
#include <string_view>

namespace skarvel {

// The step at which replace_file stopped; each caller answers its own message for it.
enum class ReplaceFailure {
    NoDirectory, // `target` does not name its directory
    NoTemporaryName, // the kernel could not supply random bytes for the temporary file's name
    CannotCreate, // the temporary file could not be created, or given the replaced file's access bits
    CannotWrite, // writing or flushing the temporary file failed
    CannotReplace, // the rename over `target` failed; what was there is kept
    NotConfirmed, // the rename was done, but flushing the directory failed
};

// Whose file a new `target` is: one the user places (an export) gets the mode the user's session
// would give it; one the program keeps in its own data folder is the user's alone (0600).
enum class NewFileAccess {
    Session,
    Private,
};

// Where replace_file stopped, and the system's error number there (0 when it gave none), so that
// a caller can tell a full disk from a refused folder.
struct ReplaceError {
    ReplaceFailure step;
    int os_error = 0;
};

// Writes `content` to `target` so that a file already there is either replaced whole or left as
// it was: in the target's directory "." + `temporary_prefix` + "-<random UUID v4>.pending" is
// created exclusively, the bytes are written exactly as given and flushed to the storage device,
// the temporary file is renamed over `target`, and the directory is flushed so that the new name
// is durable (a directory that cannot be opened for reading is not flushed, and the write stands).
// A file that `target` replaces passes its access bits on to the new one; a new file gets those
// `access` names. The temporary file is deleted whenever a step before the rename
// fails.
//
// Blocking file work: run it on a blocking worker thread, never on the main thread. Calls may run
// at the same time; each has its own temporary file, and the last rename wins.
std::expected<void, ReplaceError> replace_file(const std::filesystem::path& target, std::string_view content,
    std::string_view temporary_prefix, NewFileAccess access = NewFileAccess::Session);

}

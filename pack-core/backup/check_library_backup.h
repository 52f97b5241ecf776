#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace skarvel::backup {

// The frame's "type" that names a library backup written by the workspace.
inline constexpr std::string_view library_backup_type = "skarvel.desktop.library-backup.v1";
// A stored library is at most 4,000,000 characters; the backup is that in UTF-8 with its frame,
// and the command carrying it must fit one command message.
inline constexpr std::size_t max_library_backup_bytes = 8 * 1024 * 1024;
// A backup nests six deep (frame, library, routes, route, points, point); room, and no more.
inline constexpr std::size_t max_library_backup_depth = 16;

// The check the `save_backup` command runs before it shows the save dialog, and again before it
// writes. In order, the first fault answering its message:
//  1. at most max_library_backup_bytes: "Sikkerhetskopien er for stor til å lagres.";
//  2. valid UTF-8: "Sikkerhetskopien er ikke gyldig tekst.";
//  3. nested at most max_library_backup_depth deep and one strict JSON text (no byte order mark,
//     no comments, nothing after it): "Sikkerhetskopien er ikke gyldig JSON.";
//  4. an object whose "type" is library_backup_type and whose "library" is an object:
//     "Innholdet er ikke en sikkerhetskopi av biblioteket.".
// Nothing when the content passes. Pure; any thread.
std::optional<std::string_view> library_backup_fault(std::string_view content);

}

#pragma once

#include <sys/types.h>

#include <filesystem>

namespace skarvel {

// Everything the program and its web engine keep for the user (routes, favourites, the boat
// profile, cookies, cached service answers, chart packs) is the user's alone: folders 0700, files
// 0600, whatever umask the session has.

// Makes every file and folder created from now on, by this process and by the engine's processes
// it starts, private to the user. Call once at the start of main, before any other thread exists.
void keep_new_files_private();

// The mode a file the user asked for in a place of their choosing (a GPX export) gets: what the
// session's own umask would have given it.
mode_t user_file_mode();

// Takes group and other permissions away from `root` and everything beneath it, without following
// links: folders an earlier version left open. A missing `root` is fine; failures are skipped,
// since an entry that cannot be changed is no reason not to start.
void make_tree_private(const std::filesystem::path& root);

}

#pragma once

#include "core/replace_file.h"
#include "core/result.h"

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace skarvel::backup {

// The file in the application's data directory that holds the workspace's library document
// (routes, favourites, the boat profile and whatever the page adds to it), as the page wrote it.
inline constexpr std::string_view library_document_file_name = "library-v1.json";
// The page stores at most 4,000,000 UTF-16 code units; in UTF-8 that fits, as the backup does.
inline constexpr std::size_t max_library_document_bytes = 8 * 1024 * 1024;
// The document nests five deep (library, routes, route, points, point); room, and no more.
inline constexpr std::size_t max_library_document_depth = 16;

// What the page may store: at most max_library_document_bytes of valid UTF-8 holding one strict
// JSON object nested at most max_library_document_depth deep. Its fields are the page's to clean.
// Error: "Biblioteket er for stort til å lagres.", "Biblioteket kunne ikke lagres: innholdet er
// ikke et gyldig bibliotek.". Pure; any thread.
std::optional<std::string_view> library_document_fault(std::string_view content);

// The message for a failed write of the document, told by where it stopped and why: "Kunne ikke
// lagre: disken er full.", "Kunne ikke lagre: disken er skrivebeskyttet.", "Kunne ikke lagre: appen
// har ikke tilgang til mappen for appens data.", "Kunne ikke lagre: disken bekreftet ikke
// skrivingen.", else "Kunne ikke lagre: skrivingen til disken feilet.". Each ends with what was
// kept. Pure; any thread.
std::string library_save_failure_message(const ReplaceError& error);

// The stored library document of one data directory. Writes are made one at a time, so that the
// last write asked for is the one on disk. One per process, made at start-up.
class LibraryDocumentFile {
public:
    // Removes the temporary files of writes that a process end cut short: no write of this
    // directory runs yet (the program runs once per user).
    explicit LibraryDocumentFile(const std::filesystem::path& data_directory);
    LibraryDocumentFile(const LibraryDocumentFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The stored text, or nothing when no document has been stored here yet. Errors: "Biblioteket
    // på denne PC-en kunne ikke leses.", "Biblioteket på denne PC-en er for stort til å leses.".
    // Blocking file work.
    Result<std::optional<std::string>> read() const;

    // Stores `content` (library_document_fault) crash-safely (core/replace_file.h, temporary files
    // ".library-v1-<UUID>.pending"): when this answers, the document is on the storage device;
    // after a failure the file holds what it held before. Errors: those of library_document_fault
    // and library_save_failure_message. Blocking file work.
    Result<void> write(std::string_view content);

private:
    std::filesystem::path path_;
    std::mutex write_mutex_;
};

}

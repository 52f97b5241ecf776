/*
 * Stores and loads the workspace's library document in one file of the data directory.
 * library_document_fault decides what may be stored; LibraryDocumentFile::write runs it, then
 * replace_file under a mutex, and library_save_failure_message turns a ReplaceError into the
 * user's message through reason_of. The constructor deletes leftover temporary files before any
 * write; read opens without following links and refuses anything that is not a regular file or is
 * over the size limit.
 */
#include "backup/library_document_file.h"

#include "core/descriptor_io.h"
#include "core/json_nesting.h"
#include "core/unicode_text.h"
#include "core/unique_fd.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace skarvel::backup {

namespace {

// Shared by every read failure that has no more specific message.
constexpr std::string_view unreadable = "Biblioteket på denne PC-en kunne ikke leses.";
// Names the temporary files of a write: ".library-v1-<UUID>.pending".
constexpr std::string_view temporary_prefix = "library-v1";

// NotConfirmed is tested first because its text does not depend on the OS error; for every other
// step the errno picks the reason, with EDQUOT reading the same as ENOSPC.
std::string_view reason_of(const ReplaceError& error)
{
    if (error.step == ReplaceFailure::NotConfirmed)
        return "disken bekreftet ikke skrivingen";
    switch (error.os_error) {
    case ENOSPC:
    case EDQUOT:
        return "disken er full";
    case EROFS:
        return "disken er skrivebeskyttet";
    case EACCES:
    case EPERM:
        return "appen har ikke tilgang til mappen for appens data";
    default:
        return "skrivingen til disken feilet";
    }
}

}

std::optional<std::string_view> library_document_fault(std::string_view content)
{
    if (content.size() > max_library_document_bytes)
        return "Biblioteket er for stort til å lagres.";
    constexpr std::string_view invalid = "Biblioteket kunne ikke lagres: innholdet er ikke et gyldig bibliotek.";
    // Bad UTF-8, a byte order mark and over-deep nesting all get the same message, and all are
    // refused before the parse.
    if (!is_valid_utf8(content) || content.starts_with("\xEF\xBB\xBF") || json_nesting_exceeds(content, max_library_document_depth))
        return invalid;
    const auto parsed = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/false);
    // Valid JSON whose root is an array, string or number is still refused: only an object root
    // passes.
    if (parsed.is_discarded() || !parsed.is_object())
        return invalid;
    return std::nullopt;
}

std::string library_save_failure_message(const ReplaceError& error)
{
    // A write that was not confirmed may stand or not; every other failure kept the old file.
    const std::string_view kept = error.step == ReplaceFailure::NotConfirmed
        ? " Prøv igjen, eller eksporter viktige ruter som GPX."
        : " Endringen er ikke lagret.";
    // E.g. EROFS at a step other than NotConfirmed gives "Kunne ikke lagre: disken er
    // skrivebeskyttet. Endringen er ikke lagret.".
    return "Kunne ikke lagre: " + std::string(reason_of(error)) + "." + std::string(kept);
}

LibraryDocumentFile::LibraryDocumentFile(const std::filesystem::path& data_directory)
    : path_(data_directory / library_document_file_name)
{
    // A listing error ends the loop quietly; any leftover files then stay, and construction itself
    // never fails.
    std::error_code error;
    for (std::filesystem::directory_iterator entries(data_directory, error), end; !error && entries != end;
        entries.increment(error)) {
        const std::string name = entries->path().filename().native();
        // Matches ".library-v1-" at the start and ".pending" at the end, the names write gives its
        // temporaries; a failed unlink is ignored.
        if (name.starts_with("." + std::string(temporary_prefix) + "-") && name.ends_with(".pending"))
            ::unlink(entries->path().c_str());
    }
}

Result<std::optional<std::string>> LibraryDocumentFile::read() const
{
    // O_NOFOLLOW makes a symbolic link at the path fail to open rather than read its target.
    const UniqueFd file(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid()) {
        // A missing file answers an empty optional, meaning nothing stored yet, not an error.
        if (errno == ENOENT)
            return std::optional<std::string>();
        return failure(std::string(unreadable));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return failure(std::string(unreadable));
    // Checked before the buffer is allocated, so an oversized file never sizes it.
    if (static_cast<std::uint64_t>(status.st_size) > max_library_document_bytes)
        return failure("Biblioteket på denne PC-en er for stort til å leses.");
    // One byte more than fstat saw shows a file that grew meanwhile; the limit is checked again.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t got = read_fully(file.get(), text.data(), text.size());
    // E.g. st_size 10 gives an 11-byte buffer; reading all 11 bytes means the file grew and is
    // refused.
    if (got < 0 || static_cast<std::size_t>(got) == text.size())
        return failure(std::string(unreadable));
    // A shorter read, from a file that shrank, is kept as far as it went.
    text.resize(static_cast<std::size_t>(got));
    return std::optional<std::string>(std::move(text));
}

Result<void> LibraryDocumentFile::write(std::string_view content)
{
    // Content is checked before the lock is taken, so refused content never waits on another
    // write.
    if (const auto fault = library_document_fault(content))
        return failure(std::string(*fault));
    // Only one replace_file of this document runs at a time.
    const std::lock_guard lock(write_mutex_);
    if (auto replaced = replace_file(path_, content, temporary_prefix, NewFileAccess::Private); !replaced)
        return failure(library_save_failure_message(replaced.error()));
    return {};
}

}

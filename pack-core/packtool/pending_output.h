#pragma once

#include "core/result.h"
#include "core/unique_fd.h"

#include <filesystem>

namespace skarvel::packtool {

// Whether a finished output may take the place of a file that already has its name.
enum class ExistingOutput { Keep, Replace };

// The file a new pack is written into before it takes its final name: created exclusively in
// the target's own directory (so the final rename stays on one file system) under a hidden name,
// "." + the target's name + "." + a fresh UUID + ".pending". Removed when this object goes away
// unless it has been placed. A process killed in between leaves it behind under that name; it
// never appears under the target's name.
class PendingOutput {
public:
    // Errors: "Kunne ikke lage en midlertidig fil ved siden av …".
    static Result<PendingOutput> create(const std::filesystem::path& target);

    PendingOutput(PendingOutput&& other) noexcept;
    PendingOutput& operator=(PendingOutput&&) = delete;
    PendingOutput(const PendingOutput&) = delete;
    ~PendingOutput();

    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& target() const { return target_; }

    // Flushes the written file to the storage device. Error: "Kunne ikke fullføre lagringen av
    // den nye kartpakken."
    Result<void> flush() const;

    // Moves the file to the target name, refusing to replace an existing file unless
    // `existing` says so (the check and the move are one step), then makes the rename durable by
    // flushing the directory. Errors: "… finnes allerede. …", "Kunne ikke gi den nye kartpakken
    // navnet …".
    Result<void> place(ExistingOutput existing);

private:
    PendingOutput(std::filesystem::path path, std::filesystem::path target, UniqueFd file);

    std::filesystem::path path_;
    // Held open from the creation on, so that the final flush reaches the file created here
    // whatever happens to its name, and reports every failed write since the file was created,
    // even one that a flush through another descriptor met first.
    UniqueFd file_;
    std::filesystem::path target_;
    bool placed_ = false;
};

// The message for an output name that is taken: names the file and the option that replaces it.
std::string output_exists_message(const std::filesystem::path& target);

}

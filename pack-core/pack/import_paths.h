#pragma once

#include <filesystem>
#include <string_view>

namespace skarvel::pack {

// The four files one import attempt may create for its identifier.
struct ImportPaths {
    std::filesystem::path pending_pack;      // ID.pending
    std::filesystem::path final_pack;        // ID.mbtiles
    std::filesystem::path final_catalogue;   // ID.json
    std::filesystem::path pending_catalogue; // ID.json.pending

    static ImportPaths for_id(const std::filesystem::path& library_directory, std::string_view id);

    // Deletes all four, ignoring every failure (most of them will not exist).
    void remove_all() const;
};

}

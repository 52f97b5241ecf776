#include "packtool/library_conversion.h"

#include "packtool/convert_pack.h"

namespace skarvel::packtool {

namespace {

// Nobody can stop an import in the program, so a source that reads this slowly (a view whose
// every row is computed at great cost) is refused rather than waited for.
constexpr std::chrono::seconds import_conversion_budget { 20 * 60 };

}

pack::PackConverter library_converter()
{
    return [](const std::filesystem::path& chosen, const std::filesystem::path& output,
               pack::ImportProgress& progress) -> Result<void> {
        ConvertOptions options;
        options.count_tiles = true;
        options.budget = import_conversion_budget;
        options.progress = [&progress](const ConvertProgress& step) {
            if (step.stage == ConvertStage::Copying)
                progress.set(pack::ImportStage::Converting, step.tiles_done, step.tiles_total);
        };
        TRY(convert_into(chosen, output, options));
        return {};
    };
}

}

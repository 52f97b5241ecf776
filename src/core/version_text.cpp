#include "core/version_text.h"

#include "core/build_config.h"

namespace skarvel {

std::string version_text(std::string_view program)
{
    std::string text(program);
    text += " (";
    text += build_config::product_name;
    text += ") ";
    text += build_config::version;
    text += "\nCopyright 2026 Skarvel. Alle rettigheter forbeholdt.\n";
    return text;
}

}

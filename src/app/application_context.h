#pragma once

#include "core/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace skarvel::app {

struct SemanticVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    std::string pre_release;
};

// The read-only description of the application handed to the webview host at start.
struct ApplicationContext {
    std::string product_name;
    SemanticVersion version;
    std::string version_text;
    std::string identifier;
    std::string description;
    // The one capability that grants the workspace its commands.
    std::string capability;
    std::vector<std::string> deep_link_schemes;
};

Result<SemanticVersion> parse_semantic_version(std::string_view text);

// Builds the context from the build configuration. Fails when that configuration is malformed
// (a version that is not semantic, an identifier that is not reverse-domain of 18 characters).
Result<ApplicationContext> build_application_context();

}

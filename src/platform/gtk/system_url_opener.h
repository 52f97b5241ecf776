#pragma once

#include "host/external_opener.h"

namespace skarvel::gtk {

// Hands URLs to the desktop's default browser through GIO, each on a short-lived thread of its
// own so that the main thread never waits for the browser. The result is ignored.
class SystemUrlOpener final : public host::ExternalOpener {
public:
    void open(std::string url) override;
};

}

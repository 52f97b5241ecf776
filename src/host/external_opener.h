#pragma once

#include <string>

namespace skarvel::host {

// Opens URLs in the system's default browser. Called on the main thread, which must never wait
// for the browser: implementations hand the work to a short-lived thread (`launch_on_thread` in
// core/detached_thread.h) and ignore its result.
class ExternalOpener {
public:
    virtual ~ExternalOpener() = default;
    // `url` is the serialisation of a URL the program decided may leave it (links/external_open.h).
    virtual void open(std::string url) = 0;
};

}

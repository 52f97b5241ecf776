#pragma once

#include "core/url.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace skarvel::links {

inline constexpr std::size_t max_external_url_bytes = 8192;

// Whether `url` may be handed to the system's browser: scheme "http" or "https", a host, no
// user name, no password, and a serialisation of at most 8192 bytes. Mail, file and script
// links and URLs carrying credentials are not.
bool is_eligible_for_external_open(const Url& url);

// Opens URLs in the system's default browser. Called on the main thread, which must never wait
// for the browser: implementations hand the work to a short-lived thread (`launch_on_thread`)
// and ignore its result.
class ExternalOpener {
public:
    virtual ~ExternalOpener() = default;
    // `url` is the serialisation of an eligible URL.
    virtual void open(std::string url) = 0;
};

// Parses `url_text` and hands it to `opener` if it is eligible; does nothing otherwise. Never
// fails visibly.
void open_externally(std::string_view url_text, ExternalOpener& opener);

// Runs `job` on a new detached thread. False when no thread could be started (the job is then
// dropped). Any thread.
bool launch_on_thread(std::function<void()> job);

}

#include "launcher/connectivity_probe.h"

#include "core/build_config.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>

namespace skarvel::launcher {

namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

bool global_init_succeeded()
{
    static std::once_flag once;
    static bool succeeded = false;
    std::call_once(once, [] { succeeded = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return succeeded;
}

// What the transfer's callbacks learn while it runs.
struct Transfer {
    CURL* handle;
    std::string expected_url;
    std::optional<std::uint16_t> http_status;
    // Set when the head or the body already decided the outcome; the transfer is then aborted.
    std::optional<Outcome> verdict;
    std::string body;
};

// The head is complete: decide everything that can be decided before reading the body.
std::optional<Outcome> judge_head(Transfer& transfer)
{
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    transfer.http_status = static_cast<std::uint16_t>(status);
    if (status >= 300 && status <= 399)
        return Outcome::Redirect;
    char* effective_url = nullptr;
    curl_easy_getinfo(transfer.handle, CURLINFO_EFFECTIVE_URL, &effective_url);
    if (effective_url == nullptr || transfer.expected_url != effective_url)
        return Outcome::Redirect;
    if (status != 200)
        return Outcome::HttpError;
    curl_off_t length = -1;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > static_cast<curl_off_t>(max_probe_body_bytes))
        return Outcome::BodyTooLarge;
    return std::nullopt;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line != "\r\n" && line != "\n")
        return bytes;
    // The blank line ends a head; informational heads (1xx) are followed by the real one.
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status <= 199)
        return bytes;
    transfer.verdict = judge_head(transfer);
    return transfer.verdict ? 0 : bytes;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > max_probe_body_bytes) {
        transfer.verdict = Outcome::BodyTooLarge;
        return 0;
    }
    transfer.body.append(data, bytes);
    return bytes;
}

Outcome judge_body(const std::string& body)
{
    auto value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || !value.is_object())
        return Outcome::InvalidBody;
    auto app = value.find("app");
    auto online = value.find("online");
    if (app == value.end() || !app->is_string() || app->get_ref<const std::string&>() != "Skarvel")
        return Outcome::InvalidBody;
    if (online == value.end() || !online->is_boolean() || !online->get<bool>())
        return Outcome::InvalidBody;
    return Outcome::Reachable;
}

// The probe's socket, opened close-on-exec as every descriptor of the program is: the engine's
// sandboxed processes start meanwhile and must not inherit it.
curl_socket_t open_socket(void*, curlsocktype, curl_sockaddr* address)
{
    const int descriptor = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    return descriptor < 0 ? CURL_SOCKET_BAD : descriptor;
}

bool configure(CURL* handle, const ProbeTarget& target, Transfer& transfer, curl_slist* headers,
    const std::string& user_agent)
{
    auto ok = [](CURLcode code) { return code == CURLE_OK; };
    bool configured = ok(curl_easy_setopt(handle, CURLOPT_URL, transfer.expected_url.c_str()))
        && ok(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https"))
        && ok(curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent.c_str()))
        && ok(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers))
        && ok(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L))
        && ok(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 2000L))
        && ok(curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 4000L))
        && ok(curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L))
        && ok(curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L))
        // Worker threads must not be interrupted by signals for name-resolution timeouts.
        && ok(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L))
        && ok(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header))
        && ok(curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer))
        && ok(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body))
        && ok(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer))
        && ok(curl_easy_setopt(handle, CURLOPT_OPENSOCKETFUNCTION, open_socket));
    // Test builds trust their own certificate; this replaces the default trust store for that build.
    if (configured && !target.ca_path.empty())
        configured = ok(curl_easy_setopt(handle, CURLOPT_CAINFO, target.ca_path.c_str()));
    return configured;
}

}

ProbeTarget ProbeTarget::for_service(const links::ServiceOrigin& service, std::string ca_path)
{
    return ProbeTarget{service.host, service.port, std::move(ca_path)};
}

std::string ProbeTarget::url() const
{
    // Appended piece by piece: g++ 12 reports a false -Wrestrict overlap for `":" + std::string`
    // at -O2 and above.
    std::string text = "https://";
    text += host;
    if (port != 443) {
        text += ':';
        text += std::to_string(port);
    }
    text += "/desktop-connectivity.json";
    return text;
}

ProbeResult run_probe(const ProbeTarget& target)
{
    if (!global_init_succeeded())
        return ProbeResult{Outcome::ClientError, std::nullopt};
    Easy handle(curl_easy_init());
    HeaderList headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    // Appending to a list keeps its head; only a failed append answers null.
    bool headers_built = headers && curl_slist_append(headers.get(), "Accept: application/json") != nullptr;
    Transfer transfer{handle.get(), target.url(), std::nullopt, std::nullopt, {}};
    std::string user_agent(build_config::user_agent);
    if (!handle || !headers_built || !configure(handle.get(), target, transfer, headers.get(), user_agent))
        return ProbeResult{Outcome::ClientError, std::nullopt};

    CURLcode code = curl_easy_perform(handle.get());
    if (transfer.verdict)
        return ProbeResult{*transfer.verdict, transfer.http_status};
    if (code == CURLE_OPERATION_TIMEDOUT)
        return ProbeResult{Outcome::Timeout, transfer.http_status};
    if (code != CURLE_OK) {
        auto outcome = transfer.http_status ? Outcome::ReadError : Outcome::TlsOrConnect;
        return ProbeResult{outcome, transfer.http_status};
    }
    if (!transfer.http_status) {
        // A transfer that ends without a final head (not expected from HTTPS) counts as transport
        // failure.
        return ProbeResult{Outcome::TlsOrConnect, std::nullopt};
    }
    return ProbeResult{judge_body(transfer.body), transfer.http_status};
}

void start_probe(AsyncRuntime& runtime, LauncherHandle launcher, std::uint64_t generation, ProbeTarget target)
{
    runtime.spawn_blocking([launcher = std::move(launcher), generation, target = std::move(target)] {
        auto result = run_probe(target);
        launcher.state()->record_if_current(generation, Phase::ProbeFinished, result.outcome, result.http_status);
    });
}

}

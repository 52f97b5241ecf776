#include "position/gpsd_address.h"

#include "core/replace_file.h"

#include <arpa/inet.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace skarvel::position {

namespace {

constexpr std::string_view bad_host = "Skriv vertsnavnet eller IP-adressen til maskinen der gpsd kjører.";
constexpr std::string_view bad_port = "Porten må være et heltall fra 1 til 65535.";
constexpr std::string_view not_saved = "gpsd-adressen kunne ikke lagres.";
constexpr std::size_t longest_host = 253;
constexpr std::size_t longest_label = 63;
// A kept address file is a line of JSON; anything much larger is not one.
constexpr std::streamsize largest_file = 1024;

bool is_address(const std::string& text)
{
    unsigned char bytes[16];
    return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

bool is_host_name(std::string_view text)
{
    if (text.empty() || text.size() > longest_host)
        return false;
    std::size_t start = 0;
    while (true) {
        auto end = std::min(text.find('.', start), text.size());
        auto label = text.substr(start, end - start);
        if (label.empty() || label.size() > longest_label || label.front() == '-' || label.back() == '-')
            return false;
        if (!std::ranges::all_of(label, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }))
            return false;
        if (end == text.size())
            return true;
        start = end + 1;
    }
}

std::string_view trimmed(std::string_view text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}

Result<GpsdAddress> check_gpsd_address(std::string_view host, std::int64_t port)
{
    std::string name(trimmed(host));
    if (!is_address(name)) {
        if (!is_host_name(name))
            return failure(std::string(bad_host));
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    if (port < 1 || port > 65535)
        return failure(std::string(bad_port));
    return GpsdAddress { .host = std::move(name), .port = static_cast<std::uint16_t>(port) };
}

std::string gpsd_address_json(const GpsdAddress& address)
{
    nlohmann::ordered_json json = { { "host", address.host }, { "port", address.port } };
    return json.dump();
}

std::optional<GpsdAddress> read_gpsd_address(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(largest_file + 1, '\0');
    in.read(text.data(), largest_file + 1);
    if (in.gcount() > largest_file)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || json.size() != 2 || !json.contains("host") || !json["host"].is_string()
        || !json.contains("port") || !json["port"].is_number_integer())
        return std::nullopt;
    auto address = check_gpsd_address(json["host"].get<std::string>(), json["port"].get<std::int64_t>());
    if (!address)
        return std::nullopt;
    return *address;
}

Result<void> save_gpsd_address(const std::filesystem::path& file, const GpsdAddress& address)
{
    if (!replace_file(file, gpsd_address_json(address) + "\n", "gpsd-address", NewFileAccess::Private))
        return failure(std::string(not_saved));
    return {};
}

}

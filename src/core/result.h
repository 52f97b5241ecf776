#pragma once

#include <expected>
#include <string>

namespace skarvel {

// Errors that cross a module boundary are values carrying the message the user is shown
// (Norwegian where the program speaks to the user).
template<typename T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> failure(std::string message)
{
    return std::unexpected<std::string>(std::move(message));
}

}

#pragma once

#include <expected>
#include <string>
#include <utility>

namespace skarvel {

// Errors that cross a module boundary are values carrying the message the user is shown
// (Norwegian where the program speaks to the user).
template<typename T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> failure(std::string message)
{
    return std::unexpected<std::string>(std::move(message));
}

// A failure a caller branches on: what kind it is, beside the message the user is shown. It
// passes up as its message alone wherever a plain `Result` carries it on.
template<typename Kind>
struct KindedFailure {
    Kind kind;
    std::string message;

    operator std::string() const& { return message; }
    operator std::string() && { return std::move(message); }
};

template<typename T, typename Kind>
using KindedResult = std::expected<T, KindedFailure<Kind>>;

template<typename Kind>
std::unexpected<KindedFailure<Kind>> failure(Kind kind, std::string message)
{
    return std::unexpected<KindedFailure<Kind>>(KindedFailure<Kind> { kind, std::move(message) });
}

}

// Evaluates `expression`, a std::expected: on failure, returns its error from the enclosing
// function (which returns a std::expected whose error it converts to); otherwise the expression's
// value (nothing for std::expected<void, …>). A statement expression, as GCC and Clang give them.
#define TRY(expression)                                                                      \
    __extension__({                                                                          \
        auto&& skarvel_try_result = (expression);                                            \
        if (!skarvel_try_result)                                                             \
            return std::unexpected(std::forward<decltype(skarvel_try_result)>(skarvel_try_result).error()); \
        std::forward<decltype(skarvel_try_result)>(skarvel_try_result).value();              \
    })

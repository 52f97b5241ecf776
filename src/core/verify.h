#pragma once

#include <source_location>

namespace skarvel {

// Checks a contract in every build, optimised ones included (where `assert` is compiled out): a
// broken contract is a fault of the program, which ends with the message and where it was broken
// rather than go on in a state nothing was written for.
[[noreturn]] void contract_broken(const char* message, std::source_location where);

inline void verify(bool holds, const char* message, std::source_location where = std::source_location::current())
{
    if (!holds) [[unlikely]]
        contract_broken(message, where);
}

}

/*
 * Reports a broken contract as file:line: function: message on standard error, flushes it, then
 * aborts.
 */
#include "core/verify.h"

#include <cstdio>
#include <cstdlib>

namespace skarvel {

void contract_broken(const char* message, std::source_location where)
{
    std::fprintf(stderr, "%s:%u: %s: %s\n", where.file_name(), static_cast<unsigned>(where.line()),
        where.function_name(), message);
    std::fflush(stderr);
    std::abort();
}

}

#pragma once

#include <utility>

namespace skarvel {

// For every place where something outside the program's own call chain calls into it: the GUI
// toolkit's signals and idle jobs, timers, runtime workers, link-opener threads and the launcher
// dispatcher. An exception that left such an entry would end the process; here it ends only the
// one piece of work. Whatever that work held under `RuntimeState`'s lock is poisoned by the lock
// itself, so nothing half-updated is trusted afterwards.
template<typename Work>
void run_guarded(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
    } catch (...) {
    }
}

// The same for entries that must answer their caller: `fallback` when `work` throws.
template<typename Answer, typename Work>
Answer run_guarded_or(Answer fallback, Work&& work) noexcept
{
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        return fallback;
    }
}

}

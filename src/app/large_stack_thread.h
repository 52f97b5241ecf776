#pragma once

#include "core/result.h"

#include <cstddef>
#include <functional>

namespace skarvel::app {

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it. Fails only when the
// thread cannot be created.
Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work);

}

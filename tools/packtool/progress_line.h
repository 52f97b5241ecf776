#pragma once

#include "packtool/convert_pack.h"

#include <chrono>
#include <cstdio>

namespace skarvel::packtool {

// One line of progress on a terminal, rewritten in place at most ten times a second. Writes
// nothing at all when the stream is not a terminal (a pipe, a file, a log), so that output
// captured by scripts carries no progress.
class ProgressLine {
public:
    explicit ProgressLine(std::FILE* stream);
    ProgressLine(const ProgressLine&) = delete;
    ~ProgressLine();

    bool active() const { return active_; }
    void show(const ConvertProgress& progress);
    // Clears the line so that what follows starts on a clean one.
    void clear();

private:
    std::FILE* stream_;
    bool active_;
    bool drawn_ = false;
    ConvertStage last_stage_ = ConvertStage::Copying;
    std::chrono::steady_clock::time_point last_drawn_ {};
};

}

/*
 * Shows conversion progress as one line rewritten on a terminal. `describe` turns a
 * ConvertProgress into Norwegian text, `show` redraws it, and `clear` erases it. Whether anything
 * is written is settled once, in the constructor, from isatty. `drawn_`, `last_stage_` and
 * `last_drawn_` carry state between calls, so throttling can see the previous draw and `clear`
 * only erases a line that was drawn.
 */
#include "progress_line.h"

#include "terminal_text.h"

#include <unistd.h>

#include <string>

namespace skarvel::packtool {

namespace {

constexpr auto redraw_interval = std::chrono::milliseconds(100);

std::string describe(const ConvertProgress& progress)
{
    switch (progress.stage) {
    case ConvertStage::Copying:
        if (progress.tiles_total && *progress.tiles_total > 0) {
            // Integer division truncates, so 2 of 3 tiles shows 66 %. The `> 0` test above keeps a
            // total of zero out of the divisor.
            const auto percent = progress.tiles_done * 100 / *progress.tiles_total;
            return "Konverterer: " + grouped(progress.tiles_done) + " av " + grouped(*progress.tiles_total)
                + " fliser (" + std::to_string(percent) + " %)";
        }
        // Reached while the total is still unknown, or when it is zero.
        return "Konverterer: " + grouped(progress.tiles_done) + " fliser (teller hvor mange det er i alt …)";
    case ConvertStage::Checking:
        break;
    }
    return "Kontrollerer den nye kartpakken slik programmet gjør …";
}

}

ProgressLine::ProgressLine(std::FILE* stream)
    : stream_(stream)
    , active_(::isatty(::fileno(stream)) == 1)
{
}

ProgressLine::~ProgressLine()
{
    // Erasing on destruction leaves no half-drawn progress line in front of whatever is printed
    // next.
    clear();
}

void ProgressLine::show(const ConvertProgress& progress)
{
    if (!active_)
        return;
    const auto now = std::chrono::steady_clock::now();
    const bool new_stage = !drawn_ || progress.stage != last_stage_;
    // A finished copy is always drawn, even within 100 ms of the last draw, so the final count is
    // what stays on screen.
    const bool finished = progress.tiles_total && progress.tiles_done == *progress.tiles_total;
    if (!new_stage && !finished && now - last_drawn_ < redraw_interval)
        return;
    // Carriage return, then erase to the end of the line.
    std::fprintf(stream_, "\r\x1B[K%s", describe(progress).c_str());
    std::fflush(stream_);
    drawn_ = true;
    last_stage_ = progress.stage;
    last_drawn_ = now;
}

void ProgressLine::clear()
{
    if (!active_ || !drawn_)
        return;
    std::fputs("\r\x1B[K", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

}

#pragma once

#include <string_view>

namespace skarvel::host {

// Whether a navigation to `target` may be a frame's own rather than its page's: web, data and
// blob URLs and "about:srcdoc", which frames of a web page show. Other about: pages, mail, file,
// the program's own and custom schemes are never a frame's, so the window's delegate decides them
// before they start. For engines that ask about a frame's navigations as about the page's.
bool may_be_frame_navigation(std::string_view target);

}

// Where the interactive commands (fix, options, ide) show their windows:
// `--ui NAME` when given, else LEXMEND_UI, else the terminal when standard
// input and output are one, else the X display when DISPLAY is set.
#pragma once

#include <string>
#include <string_view>

namespace lexmend::host {

// Sets the application's driver; returns the name of the one chosen
// ("terminal", "x11", or what --ui / LEXMEND_UI said). Throws Exception
// when there is neither a terminal nor a display.
std::string ChooseInteractiveDriver(std::string_view command, const std::string& ui);

} // namespace lexmend::host

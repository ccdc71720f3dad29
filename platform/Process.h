// Facts about the running process and its user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexmend {

std::string HostProgramPath();   // /proc/self/exe
std::string HostProgramFolder(); // its folder, without trailing "/" (%AppDir%)
std::string HostProgramName();   // its file name without extension (%AppName%)
std::string UserName();          // passwd entry of the real user id, else $USER
std::string AppDataFolder();     // $XDG_CONFIG_HOME or ~/.config (%AppData%)
std::string DocumentsFolder();   // XDG documents folder, else ~/Documents (%MyDocuments%)
std::string HomeFolder();
// Replaces each %NAME% by the environment variable NAME when it is set.
std::string ExpandEnvironment(std::string_view text);
// Milliseconds since an arbitrary start, wrapping like the system tick count.
std::uint32_t GetTickCount();

} // namespace lexmend

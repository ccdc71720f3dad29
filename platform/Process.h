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
// The folder for files lexmend makes for its user (dictionaries, learning):
// $XDG_DATA_HOME/lexmend, else ~/.local/share/lexmend.
std::string UserDataFolder();
// The folder of the program or shared library whose code holds `address`,
// without trailing "/"; empty when it cannot be told.
std::string ModuleFolder(const void* address);
// Replaces each %NAME% by the environment variable NAME when it is set.
std::string ExpandEnvironment(std::string_view text);
// Milliseconds since an arbitrary start, wrapping like the system tick count.
std::uint32_t GetTickCount();

} // namespace lexmend

#pragma once
// `krvhost gui` runs the host's window code from a library of its own
// (libkrvhostgui.so) that krvhost opens for that command only, so that the
// other commands load no toolkit, OpenGL or display library.

namespace krvhost {

struct HostOptions;

// The window library's entry: RunGui with the job the options name.
using GuiEntry = int (*)(const HostOptions& options, int quitAfterMs, int argc, char** argv);
inline constexpr const char* kGuiLibraryName = "libkrvhostgui.so";
inline constexpr const char* kGuiEntryName = "KrvHostRunGui";

// Opens the window library beside krvhost (or in the installation's lib/)
// and runs its entry. When the library or its entry cannot be loaded, it
// says why on stderr and returns kExitFailed.
int RunGuiFromLibrary(const HostOptions& options, int quitAfterMs, int argc, char** argv);

}  // namespace krvhost

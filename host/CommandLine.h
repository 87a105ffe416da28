#pragma once
// krvhost's command line: the sub-commands, their options and the usage text.
// Parsing only; main() runs what it gives.
//
// Exit statuses: 0 done, 1 failed (also when the module reported an error or
// a warning, or the user declined an import), 2 a wrong command line.

#include <string>
#include <vector>

#include "host/HostApp.h"

namespace krvhost {

enum class HostCommand { Help, Version, Start, Import, Profile, Gui, Plan, Generate, Job, Run, Book };

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct CommandLine {
    HostCommand command = HostCommand::Help;
    HostOptions options;
    std::string article;  // profile: the article number
    int fixPos = 0;       // profile: the fix position (0 to 99)
    // job, plan, generate, run, gui: the job's name (its status file is named
    // after it); empty: the installation's current job
    std::string jobFile;
    std::vector<std::string> parts;             // book: the parts to book
    HostCommand helpTopic = HostCommand::Help;  // the command whose help --help or a usage error points to
    int quitAfterMs = -1;                       // gui: close the window by itself after this many ms (-1: never)
    std::string error;                          // not empty: what is wrong with the command line
};

// The usage text of every command (ends with a line break).
std::string UsageText();
// One command's usage text (the whole one for Help and Version).
std::string UsageText(HostCommand command);
// The command's name on the command line ("run"); empty for Help and Version.
std::string CommandName(HostCommand command);

// Parses the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// An article as the user gives it: "101070" with the fix position apart, or
// the profile name that krvhost prints, "101070.00". fixPosText is the
// separate fix position argument (empty when none was given). False with the
// reason in error.
bool ParseArticle(const std::string& article, const std::string& fixPosText, std::string& number, int& fixPos,
                  std::string& error);

}  // namespace krvhost

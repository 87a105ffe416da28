/*
 * Turns the program's arguments into a CommandLine value and builds the help texts.
 * ParseCommandLine picks the command from the first argument, walks the rest as options and bare
 * arguments, then checks what that command requires. A failure is told only by a non-empty error
 * string, so a caller has to look at that before the command. The help functions share one table
 * of texts, while the parser has its own map from names to commands; a new command needs an entry
 * in both.
 */
#include "host/CommandLine.h"

#include <map>

namespace krvhost {

namespace {

// Accepts ASCII digits only, so a sign, a space or an empty text is refused. That makes std::stoi
// unable to fail on the form of the text, but callers must still limit the length against
// overflow.
bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Leaves fixPos untouched when it returns false.
bool ParseFixPos(const std::string& text, int& fixPos)
{
    // Two characters at most keep the value within 0 to 99: "7" and "07" both give 7, while "100"
    // and "007" are refused.
    if (!IsDigits(text) || text.size() > 2)
        return false;
    fixPos = std::stoi(text);
    return true;
}

}  // namespace

namespace {

// One row of help. The texts carry their own line breaks and indentation, and the usage functions
// join them as they stand, so a text that does not end with a line break would run into the next
// one.
struct CommandHelp {
    HostCommand command;
    const char* name;
    const char* synopsis;  // the lines after "krvhost "
    const char* text;      // what it does, indented lines
    const char* options;   // its own options, indented lines
};

constexpr const char* kCommonOptions =
    "  --install DIR    the installation folder (it holds the settings file *.reg)\n"
    "  --module PATH    libkrv.so (default: the installed one beside krvhost, else\n"
    "                   the one of the build tree)\n"
    "  --strings FILE   the host's string table (default: the installed one, else\n"
    "                   examples/host/strings.txt)\n"
    "  --registry FILE  the settings file (default: KRV_SETTINGS, else the one *.reg\n"
    "                   or Registry.txt of DIR)\n"
    "  --quiet          prints only errors and warnings (the exit status tells the\n"
    "                   rest)\n"
    "  --verbose        prints the start-up in full (start always does; the other\n"
    "                   commands say in one line how it went)\n";

constexpr const char* kJobArgument = "  JOB              the job's name, not a path (default: the installation's\n"
                                     "                   current job, which State/AktuelleJobDatei.TXT names): a\n"
                                     "                   job of the installation, whose status file State/ST_<name\n"
                                     "                   without .job> exists (any name starts the first job of an\n"
                                     "                   installation that has none); the job's parts and bars are\n"
                                     "                   the installation's job and bar folders\n";

// The row order is the order in the full usage text; lookups go by the enum value. Help and
// Version have no row, and the fallbacks of UsageText and CommandName rely on that.
const CommandHelp kCommands[] = {
    {HostCommand::Start, "start",
     "start --install DIR [--module PATH] [--strings FILE] [--registry FILE]\n"
     "                     [--answer yes|no]\n",
     "  start    starts the installation in DIR (directories, machine variables, box\n"
     "           files, scripts and help texts, the machine set-up), prints what it\n"
     "           built and shuts the machine down again\n",
     "  --answer yes|no  the answer to the module's questions (default no)\n"},
    {HostCommand::Import, "import",
     "import --from OLD --install DIR [--template DIR] [--module PATH]\n"
     "                     [--strings FILE] [--answer yes|no]\n",
     "  import   imports the configuration folder OLD of an older installation into\n"
     "           the installation DIR (laid out from the template when it is new;\n"
     "           a new one is removed again when the import does not go through)\n",
     "  --from OLD       the configuration folder of the older installation\n"
     "  --template DIR   the installation a new one is laid out from\n"
     "  --answer yes|no  the answer to the module's questions (default yes)\n"},
    {HostCommand::Profile, "profile",
     "profile --install DIR ARTICLE [FIXPOS] [--module PATH] [--strings FILE]\n"
     "                     [--registry FILE]\n",
     "  profile  prints the profile data of ARTICLE in fix position FIXPOS (0 to 99,\n"
     "           default 0) as the profile database and the profile file give them;\n"
     "           ARTICLE may also be a profile name such as 101070.00\n",
     ""},
    {HostCommand::Job, "job", "job --install DIR [JOB] [--module PATH] [--strings FILE] [--registry FILE]\n",
     "  job      starts the installation, loads the job JOB, prepares every bar and\n"
     "           prints the bars with their sections and machine entries (exit 1\n"
     "           when a bar cannot be prepared; entries that do not evaluate are\n"
     "           reported); the machinable parts are laid on the free magazine\n"
     "           places, each line naming its place; writes the job's status file\n"
     "           when the whole job loaded\n",
     kJobArgument},
    {HostCommand::Gui, "gui",
     "gui --install DIR [JOB] [--module PATH] [--strings FILE] [--registry FILE]\n"
     "                     [--quit-after MS]\n",
     "  gui      opens the installation in the host's main window: the module's menu\n"
     "           items and the tools of the stock, whose tool-data dialogs open from\n"
     "           it, and the job's parts planned on the magazine places; the\n"
     "           module's messages and questions come as dialogs\n",
     "  --quit-after MS  closes the window by itself after MS milliseconds\n"},
    {HostCommand::Plan, "plan", "plan --install DIR [JOB] [--module PATH] [--strings FILE] [--registry FILE]\n",
     "  plan     starts the installation, loads the job as job does and plans its\n"
     "           parts on the magazine places: per place the part, the clamp\n"
     "           positions and the work groups with their entries\n",
     kJobArgument},
    {HostCommand::Generate, "generate",
     "generate --install DIR [JOB] [--module PATH] [--strings FILE]\n"
     "                     [--registry FILE]\n",
     "  generate plans the magazine places as plan does and generates the main\n"
     "           program \"MPF0001\" into the installation's NC folder; prints its\n"
     "           path and line count\n",
     kJobArgument},
    {HostCommand::Run, "run", "run --install DIR [JOB] [--module PATH] [--strings FILE] [--registry FILE]\n",
     "  run      runs the job of the installation from start to end against its PLC\n"
     "           (krvplc): set-up, job (as for job), planning, generation, program\n"
     "           start, part completion, booking, produced-bar log, tear-down; Ctrl-C\n"
     "           or SIGTERM stop it in order (exit 130 or 143) and leave the PLC's\n"
     "           program running\n",
     kJobArgument},
    {HostCommand::Book, "book",
     "book --install DIR [JOB] --part NAME [--part NAME ...] [--module PATH]\n"
     "                     [--strings FILE] [--registry FILE]\n",
     "  book     books parts that the machine finished while no run followed its\n"
     "           program (the run ended with the parts' state unknown): loads the\n"
     "           job as job does and books each named part of a magazine place as a\n"
     "           run does at part completion (its count in the job, the produced-bar\n"
     "           log); books nothing when one of them is on no place\n",
     "  --part NAME      a finished part, as the run names it (e.g. BGE00001.01)\n"},
};

// The first three numbers repeat kExitOk, kExitFailed and kExitUsage from the header and have to
// change with them.
constexpr const char* kExitText = "Exit status: 0 done, 1 failed or errors reported, 2 wrong command line,\n"
                                  "130 or 143 when Ctrl-C (SIGINT) or SIGTERM stopped it.\n";

}  // namespace

// Goes over the table twice, so that all the synopsis lines stand together before the descriptions
// begin.
std::string UsageText()
{
    std::string text;
    // The still empty text marks the first row. "usage: " and the seven spaces are equally wide,
    // which lines up the command names.
    for (const CommandHelp& c : kCommands)
        text += std::string(text.empty() ? "usage: " : "       ") + "krvhost " + c.synopsis;
    text += "       krvhost --help | --version | COMMAND --help | help COMMAND\n\n";
    for (const CommandHelp& c : kCommands)
        text += c.text;
    text += "\n";
    text += kCommonOptions;
    // The options of single commands are written out again here, with the command in front,
    // instead of being taken from the rows. A new option of this kind therefore needs its line
    // here as well as in its row.
    text += "  --from OLD       import: the configuration folder of the older installation\n"
            "  --template DIR   import: the installation a new one is laid out from\n"
            "  --quit-after MS  gui: closes the window by itself after MS milliseconds\n"
            "  --part NAME      book: a finished part to book (once for each)\n";
    text += "  --answer yes|no  the answer to the module's questions (import: yes, else no)\n";
    text += kJobArgument;
    text += "\n";
    text += kExitText;
    text += "A command's own help: krvhost COMMAND --help or krvhost help COMMAND.\n";
    return text;
}

std::string UsageText(HostCommand command)
{
    for (const CommandHelp& c : kCommands) {
        if (c.command != command)
            continue;
        return std::string("usage: krvhost ") + c.synopsis + "\n" + c.text + "\n" + kCommonOptions + c.options + "\n" +
               kExitText;
    }
    // Reached for a command without a row, that is Help or Version.
    return UsageText();
}

// The way back from the parser's map: the names in the table and in that map must agree, or a
// message would name a command that cannot be typed.
std::string CommandName(HostCommand command)
{
    for (const CommandHelp& c : kCommands)
        if (c.command == command)
            return c.name;
    return {};
}

// Splits a profile name or takes number and fix position apart: "101070.05" gives "101070" and 5,
// and so does "101070" with "5". Both outputs are written before the checks are finished, so they
// mean nothing when the result is false.
bool ParseArticle(const std::string& article, const std::string& fixPosText, std::string& number, int& fixPos,
                  std::string& error)
{
    number = article;
    fixPos = 0;
    // The split is at the first dot, so a second dot ends up in the suffix: "1.2.03" leaves
    // "2.03", which is too long and refused.
    const std::size_t dot = article.find('.');
    if (dot != std::string::npos) {
        // The profile name: "<article>.<two digits>".
        number = article.substr(0, dot);
        const std::string suffix = article.substr(dot + 1);
        // A suffix needs exactly two digits, unlike the separate argument: "101070.5" is refused,
        // while "101070" with "5" is accepted.
        if (suffix.size() != 2 || !ParseFixPos(suffix, fixPos)) {
            error = "not an article or profile name: " + article;
            return false;
        }
        // A fix position given twice is allowed when both agree as numbers: "101070.05" with "5"
        // passes, with "6" it is an error.
        if (!fixPosText.empty()) {
            int other = 0;
            if (!ParseFixPos(fixPosText, other) || other != fixPos) {
                error = "the profile name " + article + " already gives fix position " + suffix + ": " + fixPosText;
                return false;
            }
        }
    } else if (!fixPosText.empty() && !ParseFixPos(fixPosText, fixPos)) {
        error = "not a fix position (0 to 99): " + fixPosText;
        return false;
    }
    // The number must be a bare name without a folder part. It is empty for an empty argument and
    // for a name such as ".00".
    if (number.empty() || number.find_first_of("/\\") != std::string::npos || number == "..") {
        error = "not an article number: " + article;
        return false;
    }
    return true;
}

// Stops at the first error it meets; the fields then hold what was read up to that point.
CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine cl;
    // Returns a copy of cl with the reason set. The command and help topic found so far stay in
    // it, so the caller can still point to the right help.
    auto fail = [&cl](const std::string& why) {
        cl.error = why;
        return cl;
    };
    // The command is still Help here, so only the error tells this case from a real request for
    // help.
    if (args.empty())
        return fail("no command given");
    static const std::map<std::string, HostCommand> commands = {
        {"start", HostCommand::Start}, {"import", HostCommand::Import}, {"profile", HostCommand::Profile},
        {"gui", HostCommand::Gui},     {"plan", HostCommand::Plan},     {"generate", HostCommand::Generate},
        {"job", HostCommand::Job},     {"run", HostCommand::Run},       {"book", HostCommand::Book}};
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || first == "help") {
        cl.command = HostCommand::Help;
        // "help COMMAND": that command's help.
        if (args.size() > 1) {
            const auto topic = commands.find(args[1]);
            // An unknown topic is reported before a surplus argument: "help foo bar" complains
            // about foo, "help run bar" about bar.
            if (topic == commands.end() || args.size() > 2)
                return fail(topic == commands.end() ? "no help for " + args[1] + ": not a command"
                                                    : "help takes one command: " + args[2]);
            cl.helpTopic = topic->second;
        }
        return cl;
    }
    if (first == "--version") {
        if (args.size() > 1)
            return fail("--version takes no arguments: " + args[1]);
        cl.command = HostCommand::Version;
        return cl;
    }
    const auto command = commands.find(first);
    // An empty first argument also ends here. Reading first[0] is valid for an empty std::string
    // and gives the null character, so it is reported as an unknown command.
    if (command == commands.end())
        return fail(first[0] == '-' ? "unknown option: " + first : "unknown command: " + first);
    cl.command = command->second;
    cl.helpTopic = cl.command;  // a wrong command line points to this command's help
    const bool import = cl.command == HostCommand::Import;
    const bool profile = cl.command == HostCommand::Profile;
    cl.options.answerYes = import;  // asked on the command line: the import question is answered yes
    cl.options.startupInFull = cl.command == HostCommand::Start;
    // Kept apart from startupInFull, which start has already set, so that "start --quiet" is not
    // taken for a conflict.
    bool verbose = false;

    // Bare arguments: ARTICLE and FIXPOS for profile, at most one job name for the commands that
    // take a job.
    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over whatever follows it and skips the checks for required options. An error
        // in an earlier argument has already returned by then.
        if (arg == "--help" || arg == "-h") {
            cl.helpTopic = cl.command;
            cl.command = HostCommand::Help;
            cl.error.clear();
            return cl;
        }
        if (arg == "--quiet" || arg == "--verbose") {
            (arg == "--quiet" ? cl.options.quiet : verbose) = true;
            if (cl.options.quiet && verbose)
                return fail("--quiet and --verbose exclude each other");
            continue;
        }
        // A lone "-" is no option and goes on to the bare arguments.
        if (!arg.empty() && arg[0] == '-' && arg.size() > 1) {
            // --name VALUE or --name=VALUE
            std::string name = arg;
            std::string value;
            bool hasValue = false;
            // Splits at the first '=', so a value may contain more of them: "--module=/a=b" gives
            // "/a=b".
            if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
            // Stays null for --quit-after, --part and --answer, whose values are not paths and are
            // handled one by one below.
            std::filesystem::path* target = nullptr;
            const bool quitAfter = name == "--quit-after" && cl.command == HostCommand::Gui;
            const bool part = name == "--part" && cl.command == HostCommand::Book;
            if (quitAfter || part) {
                // handled with its value below
            } else if (name == "--install")
                target = &cl.options.install;
            else if (name == "--module")
                target = &cl.options.module;
            else if (name == "--strings")
                target = &cl.options.strings;
            else if (name == "--registry")
                target = &cl.options.registry;
            else if (name == "--from" && import)
                target = &cl.options.importFrom;
            else if (name == "--template" && import)
                target = &cl.options.templateDir;
            else if (name != "--answer")
                return fail("unknown option for " + first + ": " + name);
            // "--module=" counts as having a value, so it is refused as empty below and does not
            // swallow the next argument.
            if (!hasValue) {
                if (i + 1 >= args.size())
                    return fail("option " + name + " needs a value");
                // Advances the loop's index too. The argument is taken as it stands, even when it
                // begins with '-'.
                value = args[++i];
            }
            if (value.empty())
                return fail("option " + name + " needs a value");
            if (part) {
                // Each --part adds to the list in the order given; for the other options the last
                // one counts.
                cl.parts.push_back(value);
            } else if (quitAfter) {
                // Nine digits give at most 999999999, which fits a 32-bit int, so std::stoi cannot
                // overflow.
                if (!IsDigits(value) || value.size() > 9)
                    return fail("--quit-after takes milliseconds, not " + value);
                cl.quitAfterMs = std::stoi(value);
            } else if (target != nullptr) {
                *target = value;
            } else if (value == "yes" || value == "no") {
                cl.options.answerYes = value == "yes";
            } else {
                return fail("--answer takes yes or no, not " + value);
            }
            continue;
        }
        if ((cl.command == HostCommand::Job || cl.command == HostCommand::Run || cl.command == HostCommand::Plan ||
             cl.command == HostCommand::Generate || cl.command == HostCommand::Gui ||
             cl.command == HostCommand::Book) &&
            positional.empty() && arg.find_first_of("/\\") == std::string::npos && arg != "..") {
            // Recorded so that a second bare argument fails the empty() test above and is refused;
            // the job name itself travels in jobFile.
            positional.push_back(arg);
            cl.jobFile = arg;
            continue;
        }
        // Reached by start and import, which take no bare argument, and by the job commands for a
        // second name or one with a path separator.
        if (!profile)
            return fail("unexpected argument for " + first + ": " + arg);
        if (positional.size() >= 2)
            return fail("too many arguments for profile: " + arg);
        positional.push_back(arg);
    }

    cl.options.startupInFull = cl.options.startupInFull || verbose;
    // The required options are checked after the loop, so they may stand anywhere on the line.
    if (cl.options.install.empty())
        return fail(first + " needs --install DIR");
    if (import && cl.options.importFrom.empty())
        return fail("import needs --from OLD");
    if (cl.command == HostCommand::Book && cl.parts.empty())
        return fail("book needs --part NAME");
    if (profile) {
        if (positional.empty())
            return fail("profile needs an ARTICLE");
        std::string why;
        // A missing FIXPOS is passed as an empty text, which ParseArticle takes as not given:
        // position 0, or the one in the profile name.
        if (!ParseArticle(positional[0], positional.size() > 1 ? positional[1] : std::string(), cl.article, cl.fixPos,
                          why))
            return fail(why);
    }
    return cl;
}

}  // namespace krvhost

#pragma once
// krvhost as a library: the stand-in for the host CAM application. It owns the
// CGlobalMachineManager, the module entry of the KRV module, the main window
// (a message sink), the string table and the installation's folders; it loads
// libkrv.so with dlopen, calls InitDll and drives the module.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ModuleInspection.h"
#include "host/HostWindow.h"

class CGlobalMachineManager;
class CGlobalMachineAccess;

namespace krvhost {

struct HostOptions {
    std::filesystem::path install;  // the installation folder
    std::filesystem::path module;   // libkrv.so; empty: found next to the build tree
    std::filesystem::path strings;  // string table; empty: the host's installed one or the shipped one
    std::filesystem::path
        registry;  // registry stand-in; empty: KRV_SETTINGS, <install>/Registry.txt or the one <install>/*.reg
    bool answerYes = false;             // automatic answer to the module's questions
    std::filesystem::path importFrom;   // the answer to the import folder question (see Import)
    std::filesystem::path templateDir;  // a new installation's layout (Import); empty: the shipped example
    std::string job;                    // gui: the job's name; empty: the installation's current job
    bool quiet = false;                 // results not printed: errors and warnings only (--quiet)
    bool startupInFull = true;  // the start-up's lines and summary; else one line (all but start, unless --verbose)
    std::function<void(const std::string&)> out;  // results (nullptr: stdout)
    std::function<void(const std::string&)> err;  // errors and warnings (nullptr: stderr)
};

// What a start-up found, for the summary and for tests.
struct StartupReport {
    bool moduleLoaded = false;
    bool initDll = false;
    bool directories = false;
    std::map<std::string, std::string> directoryValues;  // "Configuration" -> path ...
    int variables = -1;                                  // machine variables read; -1 when not read
    std::map<std::string, int> boxFiles;                 // file -> boxes (-1 when it could not be read)
    int baseElementFiles = -1;
    int macroHeaders = -1;
    int helpLines = -1;
    bool machineSetUp = false;
    // What the machine set-up built (filled when it succeeded).
    int machiningUnits = 0;
    std::vector<double> clampPositions;  // one per clamp unit
    int magazinePlaces = 0;              // clamping places built (one per place record of the machine data)
    int magazinePlacesInData = 0;        // place records of the machine data
    int toolPlaces = 0;                  // the machine data's tool places: in the magazine and in storage
    int toolMagazinePlaces = 0;
    int toolStocks = 0;
    int toolsInStock = 0;   // stock places that hold a tool (the GUI's tool list)
    int stockPlaces = 0;    // stock places, empty ones too
    int contoursBuilt = 0;  // spindle and clamp contours that hold boxes
    bool workerThreadRunning = false;
    bool plcData = false;
    std::vector<std::string> errors;  // every error and warning the module and the host reported
};

// What the profile command found, for tests.
struct ProfileReport {
    std::string name;                 // "<article>.<fix position, two digits>"
    bool databaseOpen = false;        // the module's profile database is open
    bool fromDatabase = false;        // the manager's lookup answered it (list, cache, database)
    bool cached = false;              // the profile cache keeps it afterwards
    bool fromFile = false;            // its profile file was read without error
    std::vector<std::string> errors;  // every error and warning the module and the host reported
};

// What the job command did, for tests.
struct JobCommandReport {
    bool started = false;  // the start-up went without error
    std::string job;       // the job loaded (the one named, else the installation's current job)
    int bars = 0;
    int barsPrepared = 0;
    int partsPlaced = 0;     // parts laid on magazine places
    int partsDone = 0;       // parts produced to their target count already
    int partsLeft = 0;       // parts neither done nor on a place
    int piecesProduced = 0;  // the parts' produced counts, summed
    int piecesTarget = 0;    // the parts' target counts, summed
    // Every bar prepared and every part of it produced: nothing is left to machine.
    bool Complete() const
    {
        return bars > 0 && barsPrepared == bars && partsPlaced == 0 && partsLeft == 0 && partsDone > 0;
    }
    int barsNotMachinable = 0;        // prepared bars none of whose parts can be machined
    std::vector<std::string> errors;  // every error and warning the module and the host reported
};

// Whether the job command succeeded (its exit status 0): started, every bar
// prepared, each with a part that can be machined, and no error or warning.
bool JobSucceeded(const JobCommandReport& report);

// What the run command did, for tests.
struct RunReport {
    bool setUp = false;         // the machine set-up succeeded
    bool plcLink = false;       // the worker reached the PLC
    bool started = false;       // the task coordination took the program start
    bool generated = false;     // its generation thread wrote "MPF0001"
    bool completed = false;     // the handshake went through part completion back to idle
    std::vector<int> states;    // the program-start states seen, in order
    std::string programSelect;  // the content of "FILLAV.TAB"
    int bookedParts = 0;
    bool producedLog = false;                // today's produced-bar log exists
    std::filesystem::path producedLogPath;   // and where it is
    int loggedParts = 0;                     // the entries this run added to it
    int interrupted = 0;                     // the signal (SIGINT, SIGTERM) that stopped the run; 0 none
    bool jobComplete = false;                // every part of the job was produced already: nothing was run
    std::vector<std::string> missingStages;  // stages this build does not have yet
    std::vector<std::string> errors;         // every error and warning the module and the host reported
    bool aborted = false;                    // the PLC ended the started program without its part
    bool linkLost = false;                   // the PLC gave no reply for long while its program ran
    bool partStateUnknown = false;           // the program was started and its end was not seen
    bool notStarted = false;                 // the start handshake began and ended before the program ran
};

// A stage of the run that another command provides (the job on the magazine
// places, the planning of the occupied places, the generation of "MPF0001"):
// true when it succeeded; it prints what it did.
class HostApp;
using RunStage = std::function<bool(HostApp&)>;

class HostApp {
public:
    explicit HostApp(HostOptions options);
    ~HostApp();
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    // Reads the string table, the registry stand-in, "Settings.xml" and
    // "MainKonfiguration.txt", fills the manager, loads the module and calls
    // InitDll. False (with the reason printed) when any of that fails.
    bool Load();
    // The start-up of the installation: directories, machine variables, box
    // files, script and help files, then a summary. Loads first when needed.
    StartupReport Start();
    // Tears the module's machine down (the access object goes, which stops
    // the worker thread and frees the machine) and unloads the module.
    bool Stop();

    CGlobalMachineManager& Manager() { return *manager_; }
    HostMainWindow& Window() { return *window_; }
    CGlobalMachineAccess* Access() const;
    // The host's text of a number, nothing when it has none.
    std::optional<std::string> Text(unsigned id) const;

    // Imports an older installation's configuration folder into the
    // installation: lays the installation out first when it has no registry
    // stand-in yet (LayOutInstallation), loads the module, reads the
    // directories and runs the module's configuration import. True when the
    // import answered true and the user did not decline it.
    bool Import(const std::filesystem::path& from);
    // A new installation in install from a template installation: its
    // folders, registry stand-in, settings, box files, scripts and help texts,
    // without the files that the import writes (the machine variables,
    // machine data, tool stock and main configuration). Nothing is replaced
    // in an existing installation. False with the reason in *error.
    static bool LayOutInstallation(const std::filesystem::path& templ, const std::filesystem::path& install,
                                   std::string* error = nullptr);
    // The profile data of an article in a fix position, printed side by side
    // as the manager's lookup (profile list, profile cache, profile database)
    // and the profile file give them. Loads first when needed.
    ProfileReport Profile(const std::string& article, int fixPos);
    // Starts the installation, loads the job (as Job does: its parts are laid
    // on the machine's magazine places), then plans the parts on the places
    // and prints per place the clamp positions and the work groups with their
    // entries. True when every bar was prepared and every place planned.
    bool Plan(const std::string& jobFile);
    // Starts the installation, then loads, prepares and prints the job of
    // its job and bar folders (HostJobCommand.cpp).
    JobCommandReport Job(const std::string& jobFile);
    // The two steps of Plan and Job on an installation that is started
    // already (the run command's job and plan stages).
    bool PlanPlaces();
    JobCommandReport LoadJob(const std::string& jobFile);

    // The example job from start to end: set-up, the job (status file named
    // after jobFile), planning and generation stages (each one reported as
    // not there yet when this build lacks it), the program start through the
    // task coordination against the PLC (krvplc), which generates "MPF0001"
    // on its generation thread and starts it, part completion, booking, the
    // produced-bar log and the tear-down, each printed as it happens. Waits
    // at most timeout for the PLC and for the program run.
    RunReport Run(const std::string& jobFile, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Books parts that the machine finished while no run followed it: the
    // job is loaded as for job, then each named part of a magazine place is
    // booked as at part completion. True when every one was booked.
    bool Book(const std::string& jobFile, const std::vector<std::string>& parts);

    // The template of new installations when the options name none.
    static std::filesystem::path DefaultTemplate();

    // Where the module is looked for when the options name none.
    static std::vector<std::filesystem::path> ModuleCandidates();

    // A result line (stdout), an error or warning line (stderr).
    void Print(const std::string& line) const;
    void Warn(const std::string& line) const;  // also counted as the host's own warning
    // A path as printed: relative to the current folder when it lies in it,
    // else absolute.
    std::string Shown(const std::filesystem::path& path) const;
    // A text with absolute paths in it shown that way.
    std::string ShownInText(const std::string& text) const;
    // The part ShownInText drops from a text: the current folder and "/";
    // empty where nothing is dropped. Many lines are shown with one of it.
    static std::string CurrentFolderPrefix();
    static std::string ShownInText(const std::string& text, const std::string& prefix);
    // The status file of a job ("ST_" and the job name without its
    // extension, in the installation's status folder); set up after Load.
    std::filesystem::path StatusFilePath(const std::string& jobFile) const;
    // The jobs of the installation: the names of its status files' jobs.
    std::vector<std::string> KnownJobs() const;
    // The job that "AktuelleJobDatei.TXT" of the status folder names (the
    // installation's current job); empty when there is none or the file
    // names no bare job name.
    std::string CurrentJob() const;
    // The job a command works on: the one named; without a name the current
    // job, else the installation's only job; empty (nothing printed) when
    // none of these is there.
    std::string ChosenJob(const std::string& named) const;
    // The last LoadJob found no job to load (it said so).
    bool JobMissing() const { return jobMissing_; }
    // The last job that LoadJob loaded, as it reported it.
    const JobCommandReport& LastJob() const { return lastJob_; }
    const HostOptions& Options() const { return options_; }

    // The installation's record of finished parts whose booking could not be
    // written (in its status folder; empty before Load).
    std::filesystem::path UnbookedPartsRecord() const;
    // Warns of the parts in that record, and how to settle them.
    void WarnOfUnbookedParts() const;
    // Warns of the bookings of this process that failed since the first
    // `since` of them (krv::BookingFailures); true when there were any.
    bool ReportBookingFailures(std::size_t since) const;

private:
    bool CheckInstallation(std::filesystem::path& registry);
    // Start's steps and summary.
    StartupReport StartInstallation();
    // Import's steps once the folder to import from is known to be there.
    bool ImportInto(const std::filesystem::path& from);
    bool LoadModule();
    void DescribeMachine(CGlobalMachineAccess& access, StartupReport& report);
    void PrintSummary(const StartupReport& report) const;
    // The run's lines after a signal: what it was doing, the job's and the machine's state.
    void ReportInterruption(const std::string& jobFile, const char* during) const;
    // The end of a run that went through: the part produced, the program and the log.
    void PrintRunSummary(const RunReport& report, const std::filesystem::path& program) const;
    void PrintError(const std::string& line) const;
    // Prints also while the start-up's own lines are muted (not with --quiet).
    void PrintUnmuted(const std::string& line) const;
    void FillManagerDirectories();
    // False, with the file named and how to make it, when the settings name
    // a SQLite profile database that does not exist.
    bool CheckProfileDatabase() const;
    // Makes the profile list (the profile folder's names) and cache and points the manager to them.
    void OpenProfiles();
    void Unload();

    HostOptions options_;
    std::unique_ptr<HostMainWindow> window_;
    std::unique_ptr<CGlobalMachineManager> manager_;
    std::unique_ptr<krv::HostProfileStore> profiles_;  // the module makes it; goes before the module (Unload)
    mutable std::vector<std::string> warnings_;        // the host's own errors and warnings (Warn)
    void* module_ = nullptr;
    bool loaded_ = false;
    bool jobMissing_ = false;
    bool muted_ = false;  // the start-up's own lines are not printed (one line says how it went)
    JobCommandReport lastJob_;
};

}  // namespace krvhost

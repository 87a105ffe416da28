#pragma once
// Stand-in: what krvhost, the stand-in for the host application, asks of a
// loaded module beyond the access object's operations: a summary of what
// machine set-up built; one profile looked up through the manager and read
// from its file, with the manager's profile list and cache that the host
// owns; the configuration import with its report lines. The module installs its inspection in InitDll; the host reaches the
// module's classes only through it, the access object and the manager.

#include <memory>
#include <string>
#include <vector>

class CBasisEintrag;
class CBgDaten;
class CGlobalMachineAccess;
class CGlobalMachineManager;
class CNewBasicElement;
class CNewMacro;
class CObject;
class CProfilDaten;

namespace krv {

// What machine set-up built.
struct MachineSummary {
    int machiningUnits = 0;
    std::vector<double> clampPositions;  // one per clamp unit
    int magazinePlaces = 0;
    int magazinePlacesInData = 0;  // magazine-place records of the machine data
    int toolPlaces = 0;            // tool places of the machine data (magazine and storage)
    int toolMagazinePlaces = 0;    // of which in the tool magazine
    int toolStocks = 0;
    int toolsInStock = 0;   // the stocks' places that hold a tool
    int stockPlaces = 0;    // the stocks' places, empty ones too
    int contoursBuilt = 0;  // spindle and clamp contours that hold boxes
    bool workerThreadRunning = false;
    bool plcData = false;
};

// One profile as the manager's lookup and its profile file give it.
struct ProfileLookup {
    bool databaseOpen = false;       // the module's profile database is open
    bool fromDatabase = false;       // the manager's lookup answered it (list, cache, database)
    bool cached = false;             // the profile cache keeps it afterwards
    bool fromFile = false;           // its profile file was read without error
    std::vector<std::string> lines;  // what to show, in UTF-8
};

// The manager's profile list and cache. The module makes them (their entries
// are its profile-data objects) and the host owns them; while they exist the
// manager points to them. They must go before the module does.
class HostProfileStore {
public:
    virtual ~HostProfileStore() = default;
    // Fills the list with one entry per profile file ("<article>.<nn>") of the
    // manager's profile folder; answers how many.
    virtual int ReadProfileList(CGlobalMachineAccess& access) = 0;
    // The profile database's connection as the settings give it, password masked.
    virtual std::string DatabaseConnection() const = 0;
    // Looks the profile "<article>.<nn>" up through the manager and reads its file.
    virtual ProfileLookup LookUp(CGlobalMachineAccess& access, const std::string& name) = 0;
};

// A tool of the machine's stocks as the host lists it.
struct ToolRow {
    std::string text;  // place, type, diameter, length, description (Windows-1252)
    int stockNr = -1;
    int identNr = 0;  // the tool's ident inside its stock
};

// What became of a tool-data dialog that the host asked to open.
enum class ToolEdit { NotOpened, Shown, Cancelled, Saved, SaveFailed };

// The job of the manager's job directories as the host lists it.
struct JobReport {
    int bars = 0;                     // bars loaded from the bar files
    int barsPrepared = 0;             // of which prepared without error
    int barsNotMachinable = 0;        // of those, bars none of whose parts can be machined (status 3)
    int partsPlaced = 0;              // their parts laid on magazine places
    int partsDone = 0;                // their parts produced to their target count already
    int partsLeft = 0;                // their parts neither done nor on a place (not machinable, no free place)
    int piecesProduced = 0;           // the produced counts of their parts, summed
    int piecesTarget = 0;             // the target counts of their parts, summed
    std::vector<std::string> lines;   // what to show, in UTF-8
    std::vector<std::string> errors;  // what went wrong, in UTF-8
};

// The program start as the host follows it (krvhost's run command).
struct ProductionStatus {
    bool coordination = false;  // the set-up made a task coordination
    bool workerRunning = false;
    bool plcConnected = false;
    int task = 0;   // pending task (0 none)
    int state = 0;  // program-start state (0 idle, 60..68 the start)
    std::string programName;
    int occupiedPlaces = 0;       // magazine places that hold a part
    int bookedParts = 0;          // parts booked since the set-up
    std::string ncDirectory;      // where "FILLAV.TAB" and the programs are
    std::string producedLog;      // today's produced-bar log
    std::string plcAddress;       // "address:port" of the PLC; empty when the machine data name none
    std::string plcAddressError;  // why there is none
    int replyTimeoutMs = 0;       // the PLC client's reply time-out
    int replyAgeMs = -1;          // since the PLC's last reply was taken; -1 none yet
    // The parts on the magazine places, each "place N: BG name" (place
    // numbers from 1 as the allocation views show them).
    std::vector<std::string> placedParts;
    // The PLC has reported where the clamps stand (a status reply since the
    // link came up), and the positions it reported, clamp 1 first.
    bool clampPositionsReported = false;
    std::vector<double> clampPositions;
};

// A change of the PLC link as the worker's client reported it.
struct LinkLine {
    std::string text;             // with the address, the reason and what follows
    bool nothingListens = false;  // the connection was refused: nothing listens there
};

// What a generation of the main program did (krvhost's generate command).
struct GenerateResult {
    bool written = false;  // the program was generated and written
    std::string path;      // the program file
    int lines = 0;         // its lines
    std::string error;     // why it failed, in UTF-8
    // Where the program assumes the clamps stand (clamp 1 first): the PLC's
    // report when it has given one, else the report the installation kept
    // (clampFile, reported at clampReported), else the set-up's spread of
    // the clamps (clampProblem: why the kept file was not used; empty when
    // there is none).
    enum class ClampSource { Unknown, Plc, Kept, Spread };
    ClampSource clampSource = ClampSource::Unknown;
    std::vector<double> clampPositions;
    std::string clampFile;
    std::string clampReported;
    std::string clampProblem;
};

// The part of a magazine place as the host's CAM document holds it: the
// part machining data with its machine entries, converted macros and their
// basic elements, each with a line for the host's lists. The handle owns the
// copy; the pointers live as long as it does.
class PlacePart {
public:
    struct Entry {
        CBasisEintrag* entry = nullptr;
        std::string text;  // Windows-1252
    };
    struct BasicElement {
        CNewBasicElement* element = nullptr;
        std::string text;
    };
    struct Macro {
        CNewMacro* macro = nullptr;
        std::string text;
        std::vector<BasicElement> elements;  // of the macro and its sub-macros
    };

    virtual ~PlacePart() = default;
    virtual CBgDaten* GetBgDaten() const = 0;
    virtual std::string PartName() const = 0;
    virtual const std::vector<Entry>& Entries() const = 0;
    virtual const std::vector<Macro>& Macros() const = 0;
    // For the host's profile frame: the part's profile data (null: none), and
    // as the DXF contour view takes them in its hints, the contour set of the
    // part's profile drawing and an empty one for the fixture.
    virtual CProfilDaten* GetProfilDaten() const { return nullptr; }
    // What the host's windows say of the part, in words the host reads
    // without knowing the module's classes: the length in mm (0: unknown),
    // the profile's name (Windows-1252) and its size across (Y) and high (Z)
    // in mm (false: no contours).
    virtual double PartLength() const { return 0.0; }
    virtual std::string ProfileName() const { return {}; }
    virtual bool ProfileSize(double& across, double& high) const
    {
        (void)across;
        (void)high;
        return false;
    }
    virtual CObject* GetProfileDrawing() { return nullptr; }
    virtual CObject* GetFixtureDrawing() { return nullptr; }
};

class ModuleInspection {
public:
    virtual ~ModuleInspection() = default;
    // Loads the job (part headers, bar list, status file under jobFileName)
    // from the manager's directories, prepares every bar, describes the
    // bars with their sections and machine entries and lays their
    // machinable parts on the free magazine places of the set-up machine.
    virtual JobReport DescribeJob(CGlobalMachineManager& manager, const std::string& jobFileName) const
    {
        (void)manager;
        (void)jobFileName;
        return {};
    }
    virtual void DescribeMachine(const CGlobalMachineAccess& access, MachineSummary& summary) const = 0;
    virtual std::unique_ptr<HostProfileStore> CreateProfileStore(CGlobalMachineManager& manager) const = 0;
    // Runs the configuration import that the access object's factory makes on
    // the folder; messages gets the import's report lines (Windows-1252).
    // False when the factory makes none or the import fails.
    [[nodiscard]] virtual bool ImportConfiguration(CGlobalMachineAccess& access, const std::string& folder,
                                                   std::vector<std::string>& messages) const = 0;
    // The tools of every stock of the set-up machine that sit on a place;
    // false when the machine is not set up.
    // Shows the clamp-position dialog that machine set-up made (run false:
    // only answers whether there is one). The dialog's answer, or -1 without one.
    virtual int ShowClampPositions(CGlobalMachineAccess& /*access*/, bool /*run*/) const { return -1; }
    virtual bool ListTools(CGlobalMachineAccess& access, std::vector<ToolRow>& rows, int& stockCount) const = 0;
    // Opens the tool-data dialog that the access object's factory makes on a
    // copy of that tool and its stock, modally when run (else it is shown and
    // closed again). After OK the stock takes the edited tool and the machine
    // saves its stocks, atomically, under the machine lock.
    virtual ToolEdit EditTool(CGlobalMachineAccess& access, const ToolRow& tool, bool run) const = 0;
    // Plans the part on every occupied magazine place of the set-up machine,
    // in place order; lines get, per place, the clamp positions and the work
    // groups with their entries. False when the machine is not set up, no
    // place holds a part (the job lays them there) or a place could not be
    // planned.
    virtual bool PlanMagazinePlaces(CGlobalMachineAccess& access, std::vector<std::string>& lines) const
    {
        (void)access;
        (void)lines;
        return false;
    }
    // Starts the program on the machine through the task coordination: with
    // the generation of "MPF0001" first when the module makes NC programs
    // (generated is set then), else the program as it is. False with the
    // reason in why.
    virtual bool StartProgram(CGlobalMachineAccess& access, bool& generated, std::string& why) const = 0;
    // Generates the main program for the planned magazine places of the
    // set-up machine into its NC directory, as the NC generation thread does
    // (the machine is locked, a collision fails it). False with the reason
    // in result.error.
    virtual bool GenerateMainProgram(CGlobalMachineAccess& access, GenerateResult& result) const
    {
        (void)access;
        result = GenerateResult();
        result.error = "this module makes no NC programs";
        return false;
    }
    virtual ProductionStatus GetProductionStatus(CGlobalMachineAccess& access) const = 0;
    // Books parts that the machine finished while nobody followed its
    // program: each named part must lie on a magazine place of the loaded
    // job and not be booked yet; then all of them are booked as at the end
    // of a program run (counted in the job, logged as produced). Nothing is
    // booked when one of them cannot be. booked: "place N: name" of each.
    // False with the reason in why.
    virtual bool BookPlacedParts(CGlobalMachineAccess& access, const std::vector<std::string>& parts,
                                 std::vector<std::string>& booked, std::string& why) const
    {
        (void)access;
        (void)parts;
        booked.clear();
        why = "this module books no parts";
        return false;
    }
    // The changes of the PLC link since the last call, oldest first.
    virtual std::vector<LinkLine> TakeLinkLines(CGlobalMachineAccess& /*access*/) const { return {}; }
    // A copy of the part on that magazine place, taken under the machine
    // lock, for the host's CAM document; null when the place holds no part.
    virtual std::unique_ptr<PlacePart> CopyPartOfPlace(CGlobalMachineAccess& access, int placeIndex) const
    {
        (void)access;
        (void)placeIndex;
        return nullptr;
    }
};

// The loaded module's inspection; null before InitDll and after the host
// has let go of the module.
void SetModuleInspection(const ModuleInspection* inspection);
const ModuleInspection* GetModuleInspection();

}  // namespace krv

namespace krv {

// A view of the module that the host shows in one of its frames: the host
// tells it of every update of the frame's document with the update's hint
// (the sender is the view that caused it, null for the host).
class HostView {
public:
    virtual ~HostView() = default;
    virtual void OnHostUpdate(const void* sender, long hint) = 0;
    // Prints the view, with the other views of its document where it prints
    // them too, into a PDF file; false when the view does not print or the
    // file cannot be written.
    virtual bool PrintToPdf(const std::string& path, const std::vector<HostView*>& others)
    {
        (void)path;
        (void)others;
        return false;
    }
};

}  // namespace krv

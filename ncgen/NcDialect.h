#pragma once
// The controller's dialect: every block of the programs "MPF0001" and
// "MPF0004" is written here, by what it does (a rapid move in machine
// coordinates, a frame, a sub-program call, an M function, an R parameter).
// The writer numbers the blocks (N2, N4, ... from the counter it is given)
// and formats their numbers: coordinates with three decimals, angles with
// two, the feed with one.
//
// Some blocks keep spellings of their own ("G0" beside "G00", "0" beside
// "0.0"): each call writes the spelling that its block has always had, so
// programs stay the same byte for byte.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Vektor.h"
#include "ncgen/NcWriter.h"

// Which line end a program's blocks take.
enum class NcLineEnd : unsigned char {
    Tab,    // TAB CR LF: the main program
    Plain,  // CR LF: the set-up programs
};

// The words of a move for the axes X, Y and Z; an axis without a value is
// not written.
using NcAxisWords = std::array<std::optional<double>, 3>;

// A circular move: the centre words I, J, K, then the end words X, Y, Z.
struct NcArc {
    int direction = 2;  // 2 clockwise, 3 counter-clockwise
    NcAxisWords centre;
    NcAxisWords end;
};

// The values of one probing cycle of a stop.
struct NcProbe {
    CVektor position;
    int mode = 0;  // 2: the result is relative to the start (R530)
    int zeroPoint = 0;
    double value = 0.0;
    int switch1 = 0;
    int switch2 = 0;
};

class NcDialect {
public:
    // Blocks go to file; blockNumber is the last number written (the next
    // block is blockNumber + 2).
    NcDialect(CNcFile& file, int32_t& blockNumber, NcLineEnd lineEnd = NcLineEnd::Tab)
        : m_File(file), m_nBlock(blockNumber), m_LineEnd(lineEnd)
    {}

    // "%": the first line of a program, unnumbered.
    void ProgramStart();
    // An empty line (the program's line end alone) after a group of blocks.
    void EmptyLine();

    // --- main program start and end ---
    // "{ Hauptprogramm <product> - V<version> - <machine type> }".
    void ProgramTitle(const std::string& product, const std::string& version, const std::string& machineType);
    // "{ DD.MM.YY hh:mm:ss }".
    void TimeStamp(const std::tm& time);
    // The work origin from the machine reference ("G54.02" and "<ORG:...>").
    void OriginFromReference();
    // "R392=0 R393=0 R394=0" in one block: no tool reference offset.
    void ClearToolReference();

    // --- moves ---
    // The rapid move to the safe height R310 in machine coordinates.
    void SafeZ();
    // The rapid move of X in machine coordinates with the tool offset off
    // ("D0").
    void RapidMachineXToolOff(double x);
    // The rapid move of X in machine coordinates (parking at the end).
    void RapidMachineX(double x);
    // A rapid move of the given axes, in machine coordinates unless
    // partCoordinates. The approach writes " X=.." words; the head swivel
    // writes "X=.. " words (spacedAfter).
    void Rapid(const NcAxisWords& target, bool partCoordinates, bool spacedAfter = false);
    // "G01 X.. Y.. Z..".
    void Linear(double x, double y, double z);
    // "G02"/"G03" with its centre and end words.
    void Arc(const NcArc& arc);
    // "F..": the feed.
    void Feed(double feed);
    // The working plane "G17", "G18" or "G19" (any code as "G%02d").
    void Plane(int code);

    // --- frames ---
    // "G304 CNC": stands before and after each change of the frame.
    void FrameChangeMark();
    // "G59 X=0 Y=0 Z=0" (programStart) or "G59 X=0.0 Y=0.0 Z=0.0".
    void FrameAtZero(bool programStart = false);
    // "G59 X=R392 Y=R393 Z=R394", with the zero-point register added to X
    // when one is given (register n is R660+n).
    void FrameFromToolReference(std::optional<int> zeroPoint = std::nullopt);
    // "R392", "R393", "R394": the tool reference offset (the caller negates).
    void ToolReference(const CVektor& offset);
    // "D0 A=..": the head's A axis.
    void SwivelA(double a);

    // --- parameters, functions, calls ---
    // "R<n>=%.3f"; an integer value is written by IntParameter.
    void Parameter(int number, double value);
    void Parameter(int number, int value) = delete;
    void IntParameter(int number, int value);  // "R<n>=%d"
    // "R<521+group>=<value> {clamp-group <group>}".
    void ClampGroup(int group, unsigned value);
    // "$M<nn>": an M function of the controller, two digits at least.
    void MFunction(int code);
    // The M function of a clamp: base + the clamp's index, as a plain
    // number ("$M31" for clamp 0 of base 31).
    void ClampMFunction(int base, int clamp);
    // "$M92 " / "$M93 ": the table to its first or second position.
    void TableMove(bool second);
    // "S<speed> $M03": the spindle on at this speed.
    void SpindleOn(long speed);
    // "L <name>": a sub-program call.
    void Call(const char* name);
    // Text of its own as a block, then an empty line.
    void Comment(const std::string& text);

    // --- blocks of the elements ---
    // Clamp number `clamp` (from 1), standing at machine X x, moved to
    // target: the rapid move, R521, R520 and "L POSVICE.CSH" (the caller
    // adds the mandrel offset to both positions).
    void ClampPosition(double x, int clamp, double target);
    // The tool change to a place with the tool's length and radius.
    void ToolChange(int place, double length, double radius);
    // The sub-program call in the entry's rotated frame (angles A, B, C).
    void RotatedCall(double a, double b, double c, const std::string& subprogram);
    // The probing cycle of a stop, with its zero-point register's result.
    void Probe(const NcProbe& probe);

    // --- reading blocks back ---
    // The text of a numbered block without its number, trailing blanks and
    // line end ("$M92" of "N204 $M92 \t\r\n"); nothing when the line is no
    // numbered block.
    static std::optional<std::string_view> BlockText(std::string_view line);
    // The line with its block number replaced by `number`.
    static std::string Renumbered(std::string_view line, long number);
    // The table moves to the first and second position, without the blank
    // that TableMove writes after them.
    static constexpr std::string_view kTableFirst = "$M92";
    static constexpr std::string_view kTableSecond = "$M93";

private:
    // One numbered block with the program's line end.
    template <class... Args>
    void Line(NcFormatFor<Args...> format, const Args&... args);

    CNcFile& m_File;
    int32_t& m_nBlock;
    NcLineEnd m_LineEnd;
};

/*
 * Turns the steps of an NC program into the controller's text and appends it to the file given at
 * construction. Most methods pass one format to Line, which draws the next block number and ends
 * the block; Rapid and Arc put their block together piece by piece, because the axis words in it
 * vary. The larger cycles are sequences of these small calls, with the registers set ahead of the
 * sub-program call. The block counter belongs to the caller and is advanced through a reference,
 * so the order of calls is the order of the blocks. BlockText and Renumbered need no writer and
 * work on finished lines.
 */
#include "ncgen/NcDialect.h"

#include <cctype>
#include <charconv>

namespace {

// Register n of the zero points is the R parameter 660 + n.
constexpr int kZeroPointBase = 660;

// The words of the axes that have a value, each in its axis' format.
void WriteWords(CNcFile& file, const NcAxisWords& values, const NcFormat<double> (&formats)[3])
{
    // An axis without a value is skipped, but a value of 0.0 is still written.
    for (std::size_t k = 0; k < values.size(); ++k)
        if (values[k])
            WriteNcFormatted(file, formats[k], *values[k]);
}

}  // namespace

template <class... Args>
void NcDialect::Line(NcFormatFor<Args...> format, const Args&... args)
{
    // The extra empty Arg keeps the array from having no elements for formats without arguments,
    // such as "G54.02".
    const ncformat::Arg values[] = {ncformat::MakeArg(args)..., ncformat::Arg{}};
    // The room for the block is the format's bound plus what the text arguments need; the 0 gives
    // the fold a value when there are no arguments.
    m_File.PutBlock(NextBlockNumber(m_nBlock), format.Bound() + (ncformat::TextRoom(args) + ... + 0), format.Text(),
                    format.Parts(), format.Count(), values, m_LineEnd == NcLineEnd::Tab);
}

void NcDialect::ProgramStart()
{
    m_File.Put("%\n");
}

void NcDialect::EmptyLine()
{
    // Rapid and Arc also end their blocks here, so this must write the line end alone and draw no
    // block number.
    if (m_LineEnd == NcLineEnd::Tab)
        m_File.PutNcText("\n");
    else
        m_File.Put("\n");
}

// --- main program start and end ---

void NcDialect::ProgramTitle(const std::string& product, const std::string& version, const std::string& machineType)
{
    Line("{ Hauptprogramm %s - V%s - %s }", product.c_str(), version.c_str(), machineType.c_str());
}

void NcDialect::TimeStamp(const std::tm& t)
{
    // tm_mon counts from 0 and tm_year from 1900: month 2 and year 124 give "03" and "24".
    Line("{ %.2d.%.2d.%.2d %.2d:%.2d:%.2d }", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100, t.tm_hour, t.tm_min,
         t.tm_sec);
}

void NcDialect::OriginFromReference()
{
    Line("G54.02");
    Line("<ORG:X;(R645-R760)");
    Line("<ORG:Y;(R646-R761)");
    Line("<ORG:Z;(R647-R762)");
}

void NcDialect::ClearToolReference()
{
    // FrameFromToolReference reads these three registers, so its offsets stay zero until
    // ToolReference writes them again.
    Line("R392=0 R393=0 R394=0");
}

// --- moves ---

void NcDialect::SafeZ()
{
    Line("G53 G0 D0 Z=R310");
}

void NcDialect::RapidMachineXToolOff(double x)
{
    Line("G53 G0 D0 X=%.3f", x);
}

void NcDialect::RapidMachineX(double x)
{
    Line("G53 G0 X=%.3f", x);
}

void NcDialect::Rapid(const NcAxisWords& target, bool partCoordinates, bool spacedAfter)
{
    static constexpr NcFormat<double> kBefore[] = {" X=%.3f", " Y=%.3f", " Z=%.3f"};
    static constexpr NcFormat<double> kAfter[] = {"X=%.3f ", "Y=%.3f ", "Z=%.3f "};
    WriteNcFormatted(m_File, "N%ld", NextBlockNumber(m_nBlock));
    const std::string_view mode = partCoordinates ? " G00 " : " G53 G00 ";
    // Words of the kBefore form bring their own leading blank, so the one at the end of mode is
    // cut off. X 1.5 gives " G53 G00 X=1.500" in one form and " G53 G00 X=1.500 " in the other.
    WriteNcText(m_File, spacedAfter ? mode : mode.substr(0, mode.size() - 1));
    WriteWords(m_File, target, spacedAfter ? kAfter : kBefore);
    EmptyLine();
}

void NcDialect::Linear(double x, double y, double z)
{
    Line("G01 X%.3f Y%.3f Z%.3f", x, y, z);
}

void NcDialect::Arc(const NcArc& arc)
{
    static constexpr NcFormat<double> kCentre[] = {" I%.3f", " J%.3f", " K%.3f"};
    static constexpr NcFormat<double> kEnd[] = {" X%.3f", " Y%.3f", " Z%.3f"};
    // This bypasses Line, so the block number has to be drawn here, exactly once for the block.
    WriteNcFormatted(m_File, "N%ld G%02d", NextBlockNumber(m_nBlock), arc.direction);
    WriteWords(m_File, arc.centre, kCentre);
    WriteWords(m_File, arc.end, kEnd);
    EmptyLine();
}

void NcDialect::Feed(double feed)
{
    Line("F%.1f", feed);
}

void NcDialect::Plane(int code)
{
    Line("G%02d", code);
}

// --- frames ---

void NcDialect::FrameChangeMark()
{
    Line("G304 CNC");
}

void NcDialect::FrameAtZero(bool programStart)
{
    if (programStart)
        Line("G59 X=0 Y=0 Z=0");
    else
        Line("G59 X=0.0 Y=0.0 Z=0.0");
}

void NcDialect::FrameFromToolReference(std::optional<int> zeroPoint)
{
    // Zero point 3 gives "X=R392+R663". Zero point 0 is a register too (R660), so absence is told
    // by the empty optional and not by 0.
    if (zeroPoint)
        Line("G59 X=R392+R%d Y=R393 Z=R394", *zeroPoint + kZeroPointBase);
    else
        Line("G59 X=R392 Y=R393 Z=R394");
}

void NcDialect::ToolReference(const CVektor& offset)
{
    Line("R392=%.3f", offset.x);
    Line("R393=%.3f", offset.y);
    Line("R394=%.3f", offset.z);
}

void NcDialect::SwivelA(double a)
{
    Line("D0 A=%.2f", a);
}

// --- parameters, functions, calls ---

void NcDialect::Parameter(int number, double value)
{
    Line("R%d=%.3f", number, value);
}

void NcDialect::IntParameter(int number, int value)
{
    Line("R%d=%d", number, value);
}

void NcDialect::ClampGroup(int group, unsigned value)
{
    Line("R%d=%u {clamp-group %d}", 521 + group, value, group);
}

void NcDialect::MFunction(int code)
{
    Line("$M%02d", code);
}

void NcDialect::TableMove(bool second)
{
    if (second)
        Line("$M93 ");
    else
        Line("$M92 ");
}

void NcDialect::SpindleOn(long speed)
{
    Line("S%ld $M03", speed);
}

void NcDialect::ClampMFunction(int base, int clamp)
{
    Line("$M%d", base + clamp);
}

void NcDialect::Call(const char* name)
{
    Line("L %s", name);
}

void NcDialect::Comment(const std::string& text)
{
    // The line feed in the format closes the text, and the line end added by Line then makes the
    // empty line. The text goes in as an argument, so a percent sign in it is not read as a
    // format.
    Line("%s\n", text.c_str());
}

// --- blocks of the elements ---

void NcDialect::ClampPosition(double x, int clamp, double target)
{
    // X goes to the clamp's present position first; R521 and R520 must stand before the call, as
    // the controller runs the blocks in order.
    RapidMachineXToolOff(x);
    IntParameter(521, clamp);
    Parameter(520, target);
    Call("POSVICE.CSH");
}

void NcDialect::ToolChange(int place, double length, double radius)
{
    IntParameter(611, place);
    Parameter(507, length);
    Parameter(508, radius);
    Call("CAMBIOUT.CSH");
}

void NcDialect::RotatedCall(double a, double b, double c, const std::string& subprogram)
{
    // Written directly and not through Parameter, which would give the angles three decimals.
    Line("R395=%.2f", a);
    Line("R396=%.2f", b);
    Line("R397=%.2f", c);
    IntParameter(621, 1);
    Line("<ANR=R395>");
    Line("<AN2=R396>");
    Line("<AN3=R397>");
    Call("DRTXYZ");
    Call(subprogram.c_str());
    // From here the rotation is undone; blocks meant for the rotated frame belong before this one.
    Line("<DTC:OFF>");
    IntParameter(621, 0);
}

void NcDialect::Probe(const NcProbe& probe)
{
    const int reg = probe.zeroPoint + kZeroPointBase;
    FrameAtZero();
    Parameter(530, probe.position.x);
    Parameter(531, probe.position.y);
    Parameter(532, probe.position.z);
    IntParameter(533, probe.mode);
    IntParameter(534, reg);
    Parameter(535, probe.value);
    IntParameter(526, 1);
    IntParameter(474, probe.switch1);
    IntParameter(560, probe.switch2);
    Call("PROBE.CSH");
    // In mode 2 the register becomes relative to the start X in R530: for zero point 2, R662 at
    // 103.2 and R530 at 100.0 leave 3.2. R530 must therefore not be rewritten before this block.
    if (probe.mode == 2)
        Line("R%d=R%d-R530", reg, reg);
    else
        Line("R%d=0.0", reg);
    FrameFromToolReference();
}

// --- reading blocks back ---

std::optional<std::string_view> NcDialect::BlockText(std::string_view line)
{
    if (line.size() < 2 || line[0] != 'N' || !std::isdigit(static_cast<unsigned char>(line[1])))
        return std::nullopt;
    std::size_t i = 1;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
        ++i;
    // A blank must follow the digits, so "N204" alone and "N12G01" are no numbered blocks.
    if (i >= line.size() || line[i] != ' ')
        return std::nullopt;
    // The result is a view into line and is valid only as long as the caller's text. A block
    // holding nothing but blanks gives an empty view, not nullopt.
    std::string_view text = line.substr(i + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '\t' || text.back() == ' '))
        text.remove_suffix(1);
    return text;
}

std::string NcDialect::Renumbered(std::string_view line, long number)
{
    char digits[24];
    // to_chars writes no terminating zero, so the length comes from the returned end.
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    std::string out = "N";
    out.append(digits, static_cast<std::size_t>(end - digits));
    // Everything from the first blank on is kept, line end included. The line must contain a
    // blank, as those accepted by BlockText do; otherwise substr throws.
    out += line.substr(line.find(' '));
    return out;
}

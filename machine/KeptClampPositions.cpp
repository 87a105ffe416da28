/*
 * Stores the last reported clamp positions in a small text file and reads them back strictly. A
 * report enters through KeepReportedClampPositions, which compares it with the values last kept
 * and writes only on a difference; a machine set-up reads through the cached reader, which parses
 * again when the file's path, existence, time or size has changed. Both keep their memory in
 * function statics behind their own mutex. Writer and reader share the magnitude limit, and the
 * reader takes a file whole or not at all.
 */
#include "machine/KeptClampPositions.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <mutex>
#include <sstream>
#include <system_error>

#include "frame/GlobalMachineManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace krv {

namespace {

// A file of eight clamps is some 200 bytes; anything far larger is no such file.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;
// Positions beyond this are no place on any rail.
constexpr double kMaxMagnitude = 1.0e6;

// The whole word must be a number: from_chars skips no blanks and stops at the first foreign
// character, so "450mm" fails because ptr is not end. It also accepts "inf" and "nan", which is
// why isfinite is tested.
bool ParseNumber(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value) && std::fabs(value) < kMaxMagnitude;
}

// The views point into the caller's line, so they are valid only while that text is unchanged.
// Runs of blanks and tabs count as one separator.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the local struct instead of the shared buffer that localtime uses.
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Two reports are the same when they read the same in the file.
bool SameAsKept(const std::vector<double>& a, const std::vector<double>& b)
{
    // 450.0001 and 450.0004 both read 450.000 and are equal, while 450.0004 and 450.0006 differ
    // although they lie closer together.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Format("%.3f", a[i]) != Format("%.3f", b[i]))
            return false;
    return true;
}

}  // namespace

std::filesystem::path KeptClampPositionsPath()
{
    const CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager == nullptr || manager->GetDirectoryStatusdateien().empty())
        return {};
    return JoinPath(manager->GetDirectoryStatusdateien(), kKeptClampPositionsFile);
}

std::optional<KeptClampPositions> ReadKeptClampPositions(const std::filesystem::path& path, std::string& error)
{
    error.clear();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (status.type() != std::filesystem::file_type::regular) {
        error = "not a regular file";
        return std::nullopt;
    }
    // The size is checked before the content is read, so an oversized file is not loaded into
    // memory.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        error = ec ? "its size cannot be read" : Format("%ju bytes, far more than such a file holds", size);
        return std::nullopt;
    }
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        error = "it cannot be read";
        return std::nullopt;
    }
    KeptClampPositions kept;
    std::istringstream in(*bytes);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A carriage return left by CR LF line ends would stick to the last word and make its
        // number unreadable.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].front() == '#')
            continue;
        auto bad = [&](const char* why) {
            error = Format("line %d (\"%s\"): %s", number, line.c_str(), why);
            return std::nullopt;
        };
        if (words[0] == "reported") {
            // A second "reported" line is refused; the line itself may be missing, and then the
            // text stays empty.
            if (words.size() != 3 || !kept.reported.empty())
                return bad("expected one \"reported DATE TIME\"");
            kept.reported = std::string(words[1]) + " " + std::string(words[2]);
        } else if (words[0] == "clamp") {
            double clamp = 0.0;
            double x = 0.0;
            if (words.size() != 3 || !ParseNumber(words[1], clamp) || !ParseNumber(words[2], x))
                return bad("expected \"clamp NUMBER X\"");
            // Numbers must run 1, 2, 3 without gaps: after two clamps only 3 is accepted, so a
            // duplicate 2 or a 4 fails.
            if (clamp != static_cast<double>(kept.positions.size() + 1))
                return bad(Format("expected clamp %zu next", kept.positions.size() + 1).c_str());
            kept.positions.push_back(x);
        } else {
            return bad("neither \"reported\" nor \"clamp\"");
        }
    }
    if (kept.positions.empty()) {
        error = "it names no clamp";
        return std::nullopt;
    }
    return kept;
}

std::optional<KeptClampPositions> ReadKeptClampPositionsCached(const std::filesystem::path& path, std::string& error)
{
    // Every machine object of this model is set up from the file, working
    // copies too: it is read again only when it has changed.
    static std::mutex mutex;
    static std::filesystem::path cachedPath;
    static std::filesystem::file_time_type cachedTime{};
    static std::uintmax_t cachedSize = 0;
    static bool cachedExists = false;
    static std::optional<KeptClampPositions> cached;
    static std::string cachedError;
    // Held during the reading too, so threads that ask at once wait for one parse and share its
    // result.
    const std::lock_guard<std::mutex> lock(mutex);
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(path, ec);
    const std::filesystem::file_time_type time =
        exists ? std::filesystem::last_write_time(path, ec) : std::filesystem::file_time_type{};
    const std::uintmax_t size = exists ? std::filesystem::file_size(path, ec) : 0;
    // A failed reading is kept as well, with its error text, so an unchanged bad file is not
    // parsed again but still reports its reason.
    if (ec || path != cachedPath || exists != cachedExists || time != cachedTime || size != cachedSize) {
        cached = ReadKeptClampPositions(path, cachedError);
        cachedPath = path;
        cachedExists = exists;
        cachedTime = time;
        cachedSize = size;
        if (ec)
            cachedPath.clear();  // not known to be unchanged: read again next time
    }
    error = cachedError;
    return cached;
}

bool WriteKeptClampPositions(const std::filesystem::path& path, const KeptClampPositions& kept, std::string& error)
{
    std::string text = "# Where the clamps stood when the PLC last reported them (X in mm, clamp 1 first).\n"
                       "# The module rewrites this file; a program generated without a PLC link plans from it.\n";
    text += "reported " + (kept.reported.empty() ? NowText() : kept.reported) + "\n";
    for (std::size_t i = 0; i < kept.positions.size(); ++i) {
        // Checked before the writer exists, so an unusable value leaves the old file as it was.
        if (!std::isfinite(kept.positions[i]) || std::fabs(kept.positions[i]) >= kMaxMagnitude) {
            error = Format("clamp %zu: %g is no position", i + 1, kept.positions[i]);
            return false;
        }
        text += Format("clamp %zu %.3f\n", i + 1, kept.positions[i]);
    }
    AtomicFileWriter writer(path);
    if (!writer.Write(text) || !writer.Commit()) {
        error = writer.ErrorText();
        return false;
    }
    return true;
}

bool KeepReportedClampPositions(const std::vector<double>& positions, std::string* error)
{
    const std::filesystem::path path = KeptClampPositionsPath();
    // No place to store or nothing to store counts as success; a file without clamps would be
    // refused on reading.
    if (path.empty() || positions.empty())
        return true;
    static std::mutex mutex;
    static std::filesystem::path lastPath;
    static std::vector<double> last;
    const std::lock_guard<std::mutex> lock(mutex);
    if (path != lastPath) {
        // What the file holds already counts as kept.
        std::string ignored;
        const std::optional<KeptClampPositions> kept = ReadKeptClampPositions(path, ignored);
        // An unreadable file leaves this empty, so the report at hand differs from it and is
        // written.
        last = kept ? kept->positions : std::vector<double>();
        lastPath = path;
    }
    if (SameAsKept(positions, last))
        return true;
    std::string why;
    KeptClampPositions kept;
    kept.positions = positions;
    if (!WriteKeptClampPositions(path, kept, why)) {
        if (error != nullptr)
            *error = why;
        return false;
    }
    // Set only after a successful write, so that a failed one is tried again with the next report.
    last = positions;
    return true;
}

std::string ClampPositionsText(const std::vector<double>& positions)
{
    std::string text;
    for (std::size_t i = 0; i < positions.size(); ++i)
        text += Format("%s%zu %.3f", i == 0 ? "" : ", ", i + 1, positions[i]);
    return text;
}

}  // namespace krv

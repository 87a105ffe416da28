/*
 * Keeps a tab-separated record file of parts whose booking failed, and apart from it an in-memory
 * list of booking failures. Additions to the file read the old entries back through the same
 * parser, append the new ones and rewrite the whole file, so writer and reader must agree on the
 * four fields of a line. The in-memory list is shared state under its own mutex and is never
 * written to the record here.
 */
#include "frame/UnbookedParts.h"

#include <algorithm>
#include <mutex>

#include "platform/TextFile.h"

namespace krv {

namespace {

std::mutex g_FailuresMutex;
std::vector<BookingFailure> g_Failures;

// Tabs and line ends would break the record's lines.
std::string OneField(std::string text)
{
    // A tab left in a reason would give the line five fields, and ReadUnbookedParts would then
    // skip the whole entry.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

std::filesystem::path UnbookedPartsFile(const std::filesystem::path& statusDirectory)
{
    return statusDirectory / kUnbookedPartsFileName;
}

std::vector<UnbookedPart> ReadUnbookedParts(const std::filesystem::path& record)
{
    std::vector<UnbookedPart> parts;
    std::vector<std::string> lines;
    // A failed read gives the same empty list as a record without entries.
    if (!ReadAllLines(record, lines))
        return parts;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // The last field has no tab behind it; an empty reason still counts, so "P1\tt\tf\t"
        // yields four fields.
        fields.push_back(line.substr(start));
        if (fields.size() != 4 || fields[0].empty())
            continue;
        parts.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return parts;
}

bool AddUnbookedParts(const std::filesystem::path& record, const std::vector<UnbookedPart>& parts, std::string* error)
{
    std::vector<UnbookedPart> all = ReadUnbookedParts(record);
    // Old entries stay first and repeated parts are kept; UnbookedPartNames drops the repeats.
    all.insert(all.end(), parts.begin(), parts.end());
    AtomicFileWriter writer(record);
    writer.WriteLine("# Parts that the machine finished and whose booking could not be written.");
    writer.WriteLine("# They are not booked: krvhost job and run name them until this file is deleted.");
    writer.WriteLine("# Check each part: book it by hand (its produced count, Is_Number of its part file)");
    writer.WriteLine("# or decide to machine it again; then delete this file.");
    writer.WriteLine("# part\ttime\tfile not written\treason");
    for (const UnbookedPart& p : all)
        writer.WriteLine(OneField(p.part) + "\t" + OneField(p.when) + "\t" + OneField(p.file.string()) + "\t" +
                         OneField(p.reason));
    if (writer.Commit())
        return true;
    if (error)
        *error = writer.ErrorText();
    return false;
}

std::string UnbookedPartNames(const std::vector<UnbookedPart>& parts)
{
    std::vector<std::string> names;
    // Order of first appearance is kept: P2, P1, P2 becomes "P2, P1".
    for (const UnbookedPart& p : parts)
        if (std::find(names.begin(), names.end(), p.part) == names.end())
            names.push_back(p.part);
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

void NoteBookingFailure(const BookingFailure& failure)
{
    std::lock_guard lock(g_FailuresMutex);
    g_Failures.push_back(failure);
}

std::vector<BookingFailure> BookingFailures()
{
    std::lock_guard lock(g_FailuresMutex);
    // The copy is made before the lock is released, and the list itself stays filled.
    return g_Failures;
}

}  // namespace krv

#include "frame/ErrorHelpTexts.h"

#include <algorithm>

#include "foundation/Helpers.h"
#include "foundation/HostLink.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace krv {

int ErrorHelpNumber(std::string_view line)
{
    const size_t digit = line.find_first_of("0123456789");
    if (digit == std::string_view::npos)
        return 0;
    return Atoi(line.substr(digit, 5));
}

void LoadErrorHelpTexts(const std::filesystem::path& path, std::vector<std::string>& lines)
{
    lines.clear();
    // Read whole within the bound of keyed text files, in Windows-1252 also
    // when saved in UTF-8.
    std::vector<std::string> read;
    FileReadError why;
    if (ReadKeyedTextLines(path, read, &why)) {
        for (std::string& line : read) {
            if (line.compare(0, 2, "/*") != 0)
                lines.push_back(std::move(line));
        }
    } else {
        HostLink* link = GetHostLink();
        lines.push_back(link ? link->LoadText(kTextKeineFehlerhilfe) : std::string());
        // An installation without help texts is no fault; a file that is
        // there but cannot be read (a folder, a FIFO, far too large) is.
        if (why.problem != FileProblem::Missing)
            PostAfxMessageBox(why.message, kMbIconExclamation);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return ErrorHelpNumber(a) < ErrorHelpNumber(b);
    });
}

}  // namespace krv

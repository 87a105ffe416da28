#include "frame/ErrorHelpTexts.h"

#include <algorithm>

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
    TextFileReader file;
    if (file.Open(path, kKeyedTextLimit)) {
        std::string line;
        while (file.ReadLine(line)) {
            if (line.compare(0, 2, "/*") != 0)
                lines.push_back(line);
        }
    } else {
        HostLink* link = GetHostLink();
        lines.push_back(link ? link->LoadText(kTextKeineFehlerhilfe) : std::string());
    }
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return ErrorHelpNumber(a) < ErrorHelpNumber(b);
    });
}

}  // namespace krv

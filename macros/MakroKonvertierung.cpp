/*
 * Answers version questions about one macro file by scanning its lines for a keyword and reading
 * the number after the colon. The two queries that work on the file open it, pass its lines to the
 * static line parsers and close it again, so no file stays open between calls. A file that does
 * not open gets the same answer as one without a usable version line.
 */
#include "macros/MakroKonvertierung.h"

#include "platform/Files.h"
#include "platform/Text.h"

bool CMakroKonvertierung::Oeffnen()
{
    m_Datei.Schliessen();
    return m_Datei.Oeffnen(krv::JoinPath(krv::FromWindowsPath(m_strVerzeichnis), m_strDateiName));
}

double CMakroKonvertierung::VersionAusZeilen(const std::vector<std::string>& zeilen)
{
    for (const std::string& z : zeilen)
        if (z.find("Version") != std::string::npos) {
            const size_t doppelpunkt = z.find(':');
            return doppelpunkt == std::string::npos ? -1.0 : krv::Atof(std::string_view(z).substr(doppelpunkt + 1));
        }
    return -1.0;
}

int CMakroKonvertierung::KonvertierungNoetigAusZeilen(const std::vector<std::string>& zeilen)
{
    for (const std::string& z : zeilen)
        if (z.find("HWQ-Version") != std::string::npos) {
            const size_t doppelpunkt = z.find(':');
            // The first matching line decides. A value of 3.0 gives 0, a value of 2.9 gives 1.
            return doppelpunkt != std::string::npos &&
                           !(krv::Atof(std::string_view(z).substr(doppelpunkt + 1)) < kAktuelleHwqVersion)
                       ? 0
                       : 1;
        }
    return 1;
}

double CMakroKonvertierung::GetVersion()
{
    if (!Oeffnen())
        return -1.0;
    const double version = VersionAusZeilen(*m_Datei.Zeilen());
    m_Datei.Schliessen();
    return version;
}

int CMakroKonvertierung::KonvertierungNoetig()
{
    if (!Oeffnen())
        return 1;
    const int noetig = KonvertierungNoetigAusZeilen(*m_Datei.Zeilen());
    m_Datei.Schliessen();
    return noetig;
}

int CMakroKonvertierung::Konvertieren()
{
    return 0;
}

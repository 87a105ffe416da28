#include "macros/MakroKonvertierung.h"

#include "platform/Files.h"
#include "platform/Text.h"

bool CMakroKonvertierung::Oeffnen()
{
    m_Datei.Close();
    return m_Datei.Open(krv::JoinPath(krv::FromWindowsPath(m_strVerzeichnis), m_strDateiName));
}

bool CMakroKonvertierung::ZeileMitText(const char* text)
{
    while (m_Datei.ReadLine(m_strZeile)) {
        if (m_strZeile.find(text) != std::string::npos)
            return true;
    }
    return false;
}

double CMakroKonvertierung::GetVersion()
{
    if (!Oeffnen())
        return -1.0;
    double version = -1.0;
    if (ZeileMitText("Version")) {
        const size_t doppelpunkt = m_strZeile.find(':');
        if (doppelpunkt != std::string::npos)
            version = krv::Atof(std::string_view(m_strZeile).substr(doppelpunkt + 1));
    }
    m_Datei.Close();
    return version;
}

int CMakroKonvertierung::KonvertierungNoetig()
{
    if (!Oeffnen())
        return 1;
    int noetig = 1;
    if (ZeileMitText("HWQ-Version")) {
        const size_t doppelpunkt = m_strZeile.find(':');
        if (doppelpunkt != std::string::npos &&
            !(krv::Atof(std::string_view(m_strZeile).substr(doppelpunkt + 1)) < kAktuelleHwqVersion))
            noetig = 0;
    }
    m_Datei.Close();
    return noetig;
}

int CMakroKonvertierung::Konvertieren()
{
    return 0;
}

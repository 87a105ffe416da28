#pragma once
// The version lines of a macro file: "Version" (the version of the macro's
// content) and "HWQ-Version" (the version of the file format, which decides
// whether the file would need converting). One object per file, made on the
// stack by its readers; set the directory and file name before asking.

#include <string>

#include "frame/FehlerDaten.h"
#include "platform/Object.h"
#include <vector>

#include "macros/MakroDatei.h"

class CMakroKonvertierung : public CObject {
public:
    // Format versions below this need converting.
    static constexpr double kAktuelleHwqVersion = 3.0;

    CMakroKonvertierung() = default;
    CMakroKonvertierung(std::string verzeichnis, std::string dateiName)
        : m_strVerzeichnis(std::move(verzeichnis)), m_strDateiName(std::move(dateiName))
    {}
    ~CMakroKonvertierung() override = default;

    // The number after the colon of the first line that contains "Version"
    // anywhere (so also a "HWQ-Version" line that comes first); -1.0 when the
    // file cannot be opened, has no such line or the line has no colon.
    double GetVersion();
    // 1 when the file needs converting (it cannot be opened, has no
    // "HWQ-Version" line with a colon, or its value is below 3.0), else 0.
    int KonvertierungNoetig();
    // The conversion step: there is nothing to convert; 0, no failure.
    int Konvertieren();
    // The same two answers for lines already read.
    static double VersionAusZeilen(const std::vector<std::string>& zeilen);
    static int KonvertierungNoetigAusZeilen(const std::vector<std::string>& zeilen);

    CHWQFehlerInfo m_FehlerInfo;
    std::string m_strVerzeichnis;
    std::string m_strDateiName;
    std::string m_strZeile;

private:
    bool Oeffnen();

    krv::MakroDatei m_Datei;
};

/*
 * Fills a list element from the head of a macro file and decides by file number which macros may
 * be listed. ReadMacroHeader cuts the file name from the path, reads the lines and hands them to
 * KopfAusZeilen, which runs the version check first and then recognises head lines by their
 * prefix. Fields are written as their lines are met.
 */
#include "macros/MakroListenElement.h"

#include "macros/MakroKonvertierung.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool IstMakroListenfaehig(std::string_view dateiName)
{
    // An empty name has no first character to skip; substr(1) would throw on it.
    if (dateiName.empty())
        return true;
    // For "M000642" the digits after the M give 642, so that macro is left out.
    const int nummer = krv::Atoi(dateiName.substr(1));
    return nummer != 642 && nummer != 645 && nummer != 646;
}

bool CMakroListenElement::ReadMacroHeader(const std::string& pfad)
{
    // Paths may be written with either separator.
    const size_t trenner = pfad.find_last_of("\\/");
    m_strDateiName = trenner == std::string::npos ? pfad : pfad.substr(trenner + 1);
    if (trenner == 0)
        return false;
    std::vector<std::string> zeilen;
    if (!krv::ReadKeyedTextLines(krv::FromWindowsPath(pfad), zeilen))
        return false;
    return KopfAusZeilen(zeilen);
}

bool CMakroListenElement::KopfAusZeilen(const std::vector<std::string>& zeilen)
{
    if (CMakroKonvertierung::KonvertierungNoetigAusZeilen(zeilen) == 1 && CMakroKonvertierung().Konvertieren() != 0)
        return false;
    for (const std::string& zeile : zeilen) {
        if (StartsWith(zeile, kMakroKopfName)) {
            const size_t doppelpunkt = zeile.find(':');
            if (doppelpunkt == std::string::npos)
                return false;
            std::string name = zeile.substr(doppelpunkt + 1);
            // "Macro-Name:Nut:1" leaves "Nut:1" after the first cut and "Nut" after this one.
            const size_t naechster = name.find(':');
            if (naechster != std::string::npos)
                name.erase(naechster);
            m_strMakroName = name;
        } else if (StartsWith(zeile, kMakroKopfSeiten)) {
            const size_t doppelpunkt = zeile.find(':');
            if (doppelpunkt == std::string::npos)
                return false;
            m_strSeiten = zeile.substr(doppelpunkt + 1);
        } else if (StartsWith(zeile, kMakroKopfSpiegelachsen)) {
            const size_t doppelpunkt = zeile.find(':');
            if (doppelpunkt == std::string::npos)
                return false;
            m_strSpiegelachsen = zeile.substr(doppelpunkt + 1);
            return true;
        }
    }
    // A head line that is missing altogether is no failure; its field keeps the value it had.
    return true;
}

/*
 * Parses the preset block of one group from a bar text file, line by line and in a fixed order: X
 * position, one clamp line per clamp unit, then element presets up to the end line. Each line is
 * recognised by its key at the start, and its values are found by stepping from one ':' to the
 * next. The group reader hands each element line to the element reader, and a failure there ends
 * the whole block.
 */
#include "jobs/Gruppenvorgabe.h"

#include "platform/Text.h"

namespace {

constexpr std::string_view kElementvorgabe = "Stab-Elementvorgabe";
constexpr std::string_view kStabX = "Stab-X-Position";
constexpr std::string_view kSpannbock = "Spannbockvorgabe";
constexpr std::string_view kEnde = "Ende Vorgaben fuer Gruppe";

bool BeginntMit(std::string_view zeile, std::string_view schluessel)
{
    // substr cuts off at the end of the line, so a line shorter than the key simply compares
    // unequal.
    return zeile.substr(0, schluessel.size()) == schluessel;
}

// Steps to the character after the next ':'; false when there is none.
bool NaechsterWert(std::string_view zeile, std::size_t& pos)
{
    const std::size_t p = zeile.find(':', pos);
    if (p == std::string_view::npos)
        return false;
    // In "Stab-Elementvorgabe:1:2:3:10:20:30" the first call moves pos from 0 to 20, the "1", and
    // the next one to 22, the "2".
    pos = p + 1;
    return true;
}

}  // namespace

bool CElementvorgabeTQS::Einlesen(const std::string& zeile, int version)
{
    if (!BeginntMit(zeile, kElementvorgabe))
        return false;
    const std::string_view z(zeile);
    std::size_t pos = 0;
    int32_t* ganz[] = {&m_nWert1, &m_nWert2, &m_nWert3};
    // Values are stored as they are found, so a line that fails halfway leaves the earlier members
    // already overwritten.
    for (int32_t* ziel : ganz) {
        if (!NaechsterWert(z, pos))
            return false;
        *ziel = krv::Atoi(z.substr(pos));
    }
    double* winkel[] = {&m_Winkel.A, &m_Winkel.B, &m_Winkel.C};
    for (double* ziel : winkel) {
        if (!NaechsterWert(z, pos))
            return false;
        *ziel = krv::Atof(z.substr(pos));
    }
    // Cleared first, so an object read before does not keep values that an older version's line
    // lacks.
    m_nWert4 = 0;
    m_nWert5 = 0;
    // Version 2 needs seven colons in the line and version 3 eight; a missing one makes the line
    // fail.
    if (version >= 2) {
        if (!NaechsterWert(z, pos))
            return false;
        m_nWert4 = krv::Atoi(z.substr(pos));
    }
    if (version >= 3) {
        if (!NaechsterWert(z, pos))
            return false;
        m_nWert5 = krv::Atoi(z.substr(pos));
    }
    return true;
}

bool CGruppenvorgabeTQS::Einlesen(krv::TextFileReader& datei, int& zeilenZaehler, std::string& zeile,
                                  int spanneinheiten, int gruppenVersion, int elementVersion)
{
    (void)gruppenVersion;
    // The counter rises only after a successful read, so reaching the end of the file does not
    // count as a line.
    auto lesen = [&]() {
        if (!datei.ReadLine(zeile))
            return false;
        ++zeilenZaehler;
        return true;
    };
    std::size_t pos = 0;
    if (!lesen() || !BeginntMit(zeile, kStabX) || !NaechsterWert(zeile, pos))
        return false;
    m_dStabXPosition = krv::Atof(std::string_view(zeile).substr(pos));

    // The number of clamp lines comes from the caller, not from the file. With four units and only
    // three clamp lines, the fourth pass meets another key and fails.
    m_Spannbockvorgaben.SetSize(spanneinheiten);
    for (int i = 0; i < spanneinheiten; ++i) {
        pos = 0;
        if (!lesen() || !BeginntMit(zeile, kSpannbock) || !NaechsterWert(zeile, pos))
            return false;
        m_Spannbockvorgaben[i] = krv::Atof(std::string_view(zeile).substr(pos));
    }

    // Presets of an earlier read are dropped; otherwise a reused object would collect both blocks.
    m_Elementvorgaben.clear();
    while (lesen()) {
        if (BeginntMit(zeile, kElementvorgabe)) {
            CElementvorgabeTQS vorgabe;
            if (!vorgabe.Einlesen(zeile, elementVersion))
                return false;
            m_Elementvorgaben.push_back(vorgabe);
        } else if (BeginntMit(zeile, kEnde)) {
            return true;
        }
    }
    return false;
}

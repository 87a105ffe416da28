/*
 * Reads and writes profile files line by line. A reader calls OeffnenLesen, then ZeileLesen until
 * it answers false; the key tests and GetWert work on the line read last, and GetWert counts the
 * values on which the check at the end of the file depends. A writer calls OeffnenSchreiben, the
 * Schreibe methods and then Schliessen, which adds the kept lines of the replaced file before it
 * commits. The list of written keys links the two halves of a write: it decides which old lines
 * are dropped.
 */
#include "profiles/ProfileDataFile.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "foundation/ErrorTable.h"
#include "foundation/VektorArray.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"

CProfileDataFile::~CProfileDataFile() = default;

namespace profildatei {

// Judges only the start of the value: blanks and one leading sign character are skipped, then a
// number is converted and a word compared. "Information" passes although it begins with "inf",
// because a letter follows; "inf 5" does not pass. "infinity" needs its own test for the same
// reason.
bool IstEndlich(std::string_view wert)
{
    std::string_view text = wert;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-' || text.front() == '/'))
        text.remove_prefix(1);
    if (text.empty())
        return true;
    const char c = text.front();
    if ((c >= '0' && c <= '9') || c == '.')
        return std::isfinite(krv::Atof(text));
    // "nan", "inf" or "infinity" as a word of its own.
    auto wort = [&text](std::string_view w) {
        if (text.size() < w.size() || !krv::EqualsNoCase(text.substr(0, w.size()), w))
            return false;
        if (text.size() == w.size())
            return true;
        const char n = text[w.size()];
        return !((n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z'));
    };
    return !(wort("nan") || wort("inf") || wort("infinity"));
}

}  // namespace profildatei

bool CProfileDataFile::OeffnenLesen(const std::filesystem::path& pfad)
{
    // The path is kept for the error record, and the counters restart because the end check in
    // ZeileLesen judges this file alone.
    m_strPfad = pfad.string();
    m_nZeilen = 0;
    m_nWerte = 0;
    m_bEndeGeprueft = false;
    m_strZeile.clear();
    return m_Leser.Open(pfad);
}

bool CProfileDataFile::OeffnenSchreiben(const std::filesystem::path& pfad, const std::filesystem::path& ersetzt)
{
    m_strPfad = pfad.string();
    m_Geschrieben.clear();
    m_AlteZeilen.clear();
    m_pSchreiber = std::make_unique<krv::AtomicFileWriter>(pfad);
    m_pSchreiber->SetLineEnding("\r\n");
    std::vector<std::string> alt;
    std::error_code ec;
    // The old file is read completely here, before the commit can replace it. Its head comments go
    // out at once so that they stay on top; the remaining lines wait in m_AlteZeilen until
    // Schliessen knows which keys were written.
    if (!ersetzt.empty() && std::filesystem::is_regular_file(ersetzt, ec) && krv::ReadAllLines(ersetzt, alt)) {
        std::size_t i = 0;
        for (; i < alt.size() && alt[i].rfind("/*", 0) == 0; ++i)
            m_pSchreiber->WriteLine(alt[i]);
        m_AlteZeilen.assign(alt.begin() + static_cast<std::ptrdiff_t>(i), alt.end());
    }
    return m_pSchreiber->IsOk();
}

void CProfileDataFile::AlteZeilenSchreiben()
{
    // Compares the text before the first colon, without its padding, with the recorded keys. The
    // match is exact and case-sensitive; a line without a colon counts as not written and is kept.
    auto geschrieben = [this](const std::string& zeile) {
        const auto doppelpunkt = zeile.find(':');
        if (doppelpunkt == std::string::npos)
            return false;
        const std::string key = krv::TrimRight(std::string_view(zeile).substr(0, doppelpunkt), " \t");
        return std::find(m_Geschrieben.begin(), m_Geschrieben.end(), key) != m_Geschrieben.end();
    };
    bool punkteBehalten = true;  // the points follow their polygon's line
    for (const std::string& zeile : m_AlteZeilen) {
        if (krv::Trim(zeile).empty())
            continue;  // the write has its own blank lines
        // Point lines carry no key of their own, so they share the fate of the last other line: if
        // its key was written again, its old points go too and cannot stand beside the new ones.
        if (zeile.rfind("Y:", 0) == 0) {
            if (punkteBehalten)
                m_pSchreiber->WriteLine(zeile);
            continue;
        }
        punkteBehalten = !geschrieben(zeile);
        if (punkteBehalten)
            m_pSchreiber->WriteLine(zeile);
    }
    m_AlteZeilen.clear();
}

bool CProfileDataFile::Schliessen()
{
    if (m_pSchreiber) {
        // Must run before Commit, while the writer still accepts lines and the list of written
        // keys is complete.
        AlteZeilenSchreiben();
        const bool ok = m_pSchreiber->Commit();
        m_pSchreiber.reset();
        return ok;
    }
    m_Leser.Close();
    return true;
}

bool CProfileDataFile::ZeileLesen()
{
    if (!m_Leser.ReadLine(m_strZeile)) {
        // The end is judged once per opened file, so further calls at the end record no second
        // error. A file that could not be opened is not judged here.
        if (m_Leser.IsOpen() && !m_bEndeGeprueft) {
            m_bEndeGeprueft = true;
            // A last line without its line end was cut short; a file in which
            // no key of a profile file stands is no profile file.
            if ((m_nZeilen > 0 && !m_Leser.LineEnded()) || m_nWerte == 0)
                SyntaxFehler();
        }
        m_strZeile.clear();
        return false;
    }
    ++m_nZeilen;
    return true;
}

bool CProfileDataFile::SchluesselAmAnfang(std::string_view key) const
{
    // A prefix test: a key that is the beginning of a longer key also matches the longer key's
    // lines, so callers must test the longer one first.
    return m_strZeile.compare(0, key.size(), key) == 0 && m_strZeile.size() >= key.size();
}

bool CProfileDataFile::SchluesselEnthalten(std::string_view key) const
{
    return m_strZeile.find(key) != std::string::npos;
}

bool CProfileDataFile::GetWert(std::string& wert) const
{
    const auto pos = m_strZeile.find(':');
    if (pos == std::string::npos)
        return false;
    // Blanks after the colon and any later colons stay in the value: "A : 1:2" gives " 1:2". On
    // false, wert keeps its former content and the line does not count as a value.
    const std::string text = m_strZeile.substr(pos + 1);
    if (!profildatei::IstEndlich(text))
        return false;
    wert = text;
    ++m_nWerte;
    return true;
}

// The record holds one error, so a later one overwrites the number, line and path of an earlier
// one.
void CProfileDataFile::SyntaxFehler()
{
    m_bSyntaxFehler = true;
    m_Profil.m_nStatus = 3;
    CFehlerDaten& f = m_Profil.m_FehlerInfo.m_FehlerDaten;
    f.m_nFehlerNr = krv::kErrProfileFileLine;
    f.m_nGruppe = kFehlerArtSyntax;
    f.m_nZeile = m_nZeilen;
    f.m_strText1 = m_strPfad;
}

void CProfileDataFile::SchreibeZeile(std::string_view key, std::string_view wert)
{
    if (!m_pSchreiber)
        return;
    // Recorded without padding, because AlteZeilenSchreiben compares trimmed keys. A key of 10
    // characters gets 15 blanks; one longer than 25 is not cut, and its colon moves to the right.
    m_Geschrieben.emplace_back(key);
    std::string zeile(key);
    if (zeile.size() < static_cast<size_t>(kSchluesselBreite))
        zeile.append(static_cast<size_t>(kSchluesselBreite) - zeile.size(), ' ');
    zeile += ':';
    zeile += wert;
    m_pSchreiber->WriteLine(zeile);
}

void CProfileDataFile::SchreibeLeerzeile()
{
    if (m_pSchreiber)
        m_pSchreiber->WriteLine("");
}

void CProfileDataFile::SchreibePolygon(const CVektorArray& punkte)
{
    if (!m_pSchreiber)
        return;
    // Coordinates are rounded to two decimals, so 12.346 is read back as 12.35. The line must
    // begin with "Y:", by which AlteZeilenSchreiben recognises points.
    for (const CVektor& p : punkte)
        m_pSchreiber->WriteLine(krv::Format("Y:%6.2f  Z:%6.2f", p.y, p.z));
}

#include "profiles/ProfileDataFile.h"

#include "foundation/VektorArray.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"

CProfileDataFile::~CProfileDataFile() = default;

bool CProfileDataFile::OeffnenLesen(const std::filesystem::path& pfad)
{
    m_strPfad = pfad.string();
    m_nZeilen = 0;
    m_strZeile.clear();
    return m_Leser.Open(pfad);
}

bool CProfileDataFile::OeffnenSchreiben(const std::filesystem::path& pfad)
{
    m_strPfad = pfad.string();
    m_pSchreiber = std::make_unique<krv::AtomicFileWriter>(pfad);
    m_pSchreiber->SetLineEnding("\r\n");
    return m_pSchreiber->IsOk();
}

bool CProfileDataFile::Schliessen()
{
    if (m_pSchreiber) {
        const bool ok = m_pSchreiber->Commit();
        m_pSchreiber.reset();
        return ok;
    }
    m_Leser.Close();
    return true;
}

bool CProfileDataFile::ZeileLesen()
{
    if (!m_Leser.ReadLine(m_strZeile))
        return false;
    ++m_nZeilen;
    return true;
}

bool CProfileDataFile::SchluesselAmAnfang(std::string_view key) const
{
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
    wert = m_strZeile.substr(pos + 1);
    return true;
}

void CProfileDataFile::SyntaxFehler()
{
    m_bSyntaxFehler = true;
    m_Profil.m_nStatus = 3;
    CFehlerDaten& f = m_Profil.m_FehlerInfo.m_FehlerDaten;
    f.m_nFehlerNr = kProfilDateiFehler;
    f.m_nGruppe = kFehlerArtSyntax;
    f.m_nZeile = m_nZeilen;
    f.m_strText1 = m_strPfad;
}

void CProfileDataFile::SchreibeZeile(std::string_view key, std::string_view wert)
{
    if (!m_pSchreiber)
        return;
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
    for (const CVektor& p : punkte)
        m_pSchreiber->WriteLine(krv::Format("Y:%6.2f  Z:%6.2f", p.y, p.z));
}

#include "macros/BasisFile.h"

#include "platform/Errors.h"
#include "platform/TextFile.h"

IMPLEMENT_DYNAMIC(CBasisFile, CObject)

CBasisFile::CBasisFile(const std::filesystem::path& pfad)
{
    CFehlerDaten& fehler = m_FehlerInfo.m_FehlerDaten;
    fehler.m_strMeldung = pfad.string();
    krv::TextFileReader datei;
    if (!datei.Open(pfad)) {
        fehler.m_nFehlerNr = 3001;
        fehler.m_nGruppe = 1;
        fehler.m_nZeile = 0;
        m_FehlerInfo.FehlerMelden();
        return;
    }
    std::string zeile;
    while (datei.ReadLine(zeile)) {
        m_Zeilen.push_back(zeile);
        fehler.m_nZeile = static_cast<int>(m_Zeilen.size());
    }
    m_nPosition = m_Zeilen.empty() ? kKeinePosition : 0;
}

int CBasisFile::NaechsteZeile(std::string& zeile)
{
    if (m_nPosition == kKeinePosition)
        return -1;
    zeile = m_Zeilen[static_cast<size_t>(m_nPosition)];
    ++m_nPosition;
    if (m_nPosition >= static_cast<int>(m_Zeilen.size()))
        m_nPosition = kKeinePosition;
    return static_cast<int>(zeile.size());
}

bool CBasisFile::ZumAnfang()
{
    m_nPosition = m_Zeilen.empty() ? kKeinePosition : 0;
    return m_Zeilen.empty();
}

const std::string& CBasisFile::GetZeile(int i) const
{
    krv::CheckIndex(i, m_Zeilen.size(), "CBasisFile lines");
    return m_Zeilen[static_cast<size_t>(i)];
}

void CBasisFile::SetPosition(int position)
{
    if (position != kKeinePosition)
        krv::CheckIndex(position, m_Zeilen.size(), "CBasisFile position");
    m_nPosition = position;
}

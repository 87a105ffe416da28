/*
 * Holds a fixed table of languages keyed by LCID, plus the LCID of the current one. Names are
 * converted to LCIDs and back by searching that table, so the stored name has to match its
 * spelling exactly, "Espangna" included.
 */
#include "frame/LanguageIdentifier.h"

CLanguageIdentifier::CLanguageIdentifier()
{
    struct Row {
        int lcid;
        int textNr;
        const char* name;
        const char* suffix;
    };
    static constexpr Row kRows[] = {
        {1031, 34691, "Deutsch", "_d"},     {1030, 34692, "Daenisch", "_dk"},  {2057, 34693, "Englisch", "_e"},
        {1035, 34694, "Finnisch", "_fin"},  {1043, 34695, "Flame", "_fl"},     {1036, 34696, "France", "_f"},
        {1032, 34697, "Griechisch", "_gr"}, {1063, 34698, "Litauisch", "_lt"}, {1044, 34699, "Norwegisch", "_n"},
        {1045, 34700, "Polnisch", "_pl"},   {1049, 34701, "Russisch", "_rus"}, {1053, 34702, "Schwedisch", "_swe"},
        {1051, 34703, "Slowakisch", "_sk"}, {3082, 34704, "Espangna", "_esp"}, {1062, 35227, "Lettisch", "_lv"},
    };
    for (const Row& r : kRows)
        m_Languages.emplace(r.lcid, CLanguageData(r.lcid, r.textNr, std::to_string(r.lcid), r.name, r.suffix));
}

std::string CLanguageIdentifier::GetLanguageName() const
{
    auto it = m_Languages.find(m_nLcid);
    // SetLcid takes any number unchecked, so the current LCID may have no row. With 1033, for
    // example, the search falls back to 1031 and the answer is "Deutsch".
    if (it == m_Languages.end())
        it = m_Languages.find(1031);
    return it == m_Languages.end() ? std::string() : it->second.GetName();
}

bool CLanguageIdentifier::SetLanguage(const std::string& name)
{
    for (const auto& [lcid, data] : m_Languages) {
        if (data.GetName() == name) {
            m_nLcid = lcid;
            return true;
        }
    }
    return false;
}

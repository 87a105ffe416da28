/*
 * Keeps the loaded base-element files and macro headers as members, fills both through
 * LoadScriptFiles, and passes each error record it gets on to the caller's notices.
 */
#include "macros/ScriptFileSet.h"

#include "frame/ErrorResult.h"
#include "macros/ScriptFileLoader.h"

bool CScriptFileSet::Load(const std::filesystem::path& systemDir, krv::ProgressDialog* progress, krv::Notices& notices)
{
    std::vector<CFehlerDaten> records;
    const bool readable = krv::LoadScriptFiles(systemDir, m_BasisFiles, m_MakroListe, progress, records);
    for (const CFehlerDaten& record : records)
        notices.Add(record);
    return readable;
}

void CScriptFileSet::Clear()
{
    m_BasisFiles.clear();
    m_MakroListe.clear();
}

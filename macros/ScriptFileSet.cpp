#include "macros/ScriptFileSet.h"

#include "frame/ErrorResult.h"
#include "macros/ScriptFileLoader.h"

bool CScriptFileSet::Load(const std::filesystem::path& systemDir, krv::ProgressDialog* progress)
{
    // The files that could not be taken are told once the loading is done.
    std::vector<CFehlerDaten> notices;
    const bool readable = krv::LoadScriptFiles(systemDir, m_BasisFiles, m_MakroListe, progress, notices);
    for (const CFehlerDaten& notice : notices)
        krv::Report(notice);
    return readable;
}

void CScriptFileSet::Clear()
{
    m_BasisFiles.clear();
    m_MakroListe.clear();
}

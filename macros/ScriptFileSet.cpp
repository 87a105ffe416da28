#include "macros/ScriptFileSet.h"

#include "macros/ScriptFileLoader.h"

bool CScriptFileSet::Load(const std::filesystem::path& systemDir, krv::ProgressDialog* progress)
{
    return krv::LoadScriptFiles(systemDir, m_BasisFiles, m_MakroListe, progress);
}

void CScriptFileSet::Clear()
{
    m_BasisFiles.clear();
    m_MakroListe.clear();
}

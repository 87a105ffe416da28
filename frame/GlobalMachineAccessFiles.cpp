// The access object's loading of the base-element, macro and help files.

#include "frame/GlobalMachineAccess.h"
#include "frame/ScriptFileLoader.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "macros/BasisFile.h"
#include "macros/MakroListenElement.h"
#include "platform/Files.h"

bool CGlobalMachineAccess::LoadBasisElementFiles(krv::ProgressDialog* progress)
{
    return krv::LoadScriptFiles(krv::FromWindowsPath(m_strDirSystem), m_BasisFiles, m_MakroListe, progress);
}

void CGlobalMachineAccess::LoadFehlerhilfstexte()
{
    // A repeated load (SetDirectory called again) replaces the lines.
    krv::LoadErrorHelpTexts(krv::JoinPath(krv::FromWindowsPath(m_strMachinePath), krv::kFehlerhilfstexteDatei),
                            m_Fehlerhilfstexte);
}

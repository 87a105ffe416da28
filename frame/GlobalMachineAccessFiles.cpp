// The access object's loading of the base-element, macro and help files.

#include "frame/ErrorHelpTexts.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/ScriptFileStore.h"
#include "frame/StoerkonturDatei.h"
#include "frame/StoerkonturVariable.h"
#include "platform/Files.h"

bool CGlobalMachineAccess::LoadBasisElementFiles(krv::ProgressDialog* progress)
{
    // A bare access object has no store and loads nothing.
    return m_pScriptFiles != nullptr && m_pScriptFiles->Load(krv::FromWindowsPath(m_strDirSystem), progress);
}

void CGlobalMachineAccess::LoadFehlerhilfstexte()
{
    // A repeated load (SetDirectory called again) replaces the lines.
    krv::LoadErrorHelpTexts(krv::JoinPath(krv::FromWindowsPath(m_strMachinePath), krv::kFehlerhilfstexteDatei),
                            m_Fehlerhilfstexte);
}

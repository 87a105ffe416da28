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
    if (m_pScriptFiles == nullptr)
        return false;
    // The files that could not be taken are told once the loading is done.
    krv::Notices notices;
    const bool loaded = m_pScriptFiles->Load(krv::FromWindowsPath(m_strDirSystem), progress, notices);
    krv::Report(notices);
    return loaded;
}

void CGlobalMachineAccess::LoadFehlerhilfstexte()
{
    // A repeated load (SetDirectory called again) replaces the lines.
    krv::LoadErrorHelpTexts(krv::JoinPath(krv::FromWindowsPath(m_strMachinePath), krv::kFehlerhilfstexteDatei),
                            m_Fehlerhilfstexte);
}

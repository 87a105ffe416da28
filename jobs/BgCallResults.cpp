// What the macro calls of a BG left behind that their own states do not
// say: calls that made nothing and formulas that could not be evaluated.

#include "jobs/BgCallResults.h"

#include "foundation/Helpers.h"
#include "jobs/BgDaten.h"
#include "platform/Text.h"

namespace {

constexpr unsigned kWarningIcon = 0x30;  // exclamation mark

void Record(CHWQFehlerInfo& info, int number, int kind, const std::string& text2, const std::string& text4)
{
    CFehlerDaten& f = info.GetFehlerDaten();
    f.m_nFehlerNr = number;
    f.m_nGruppe = kind;
    f.m_nZeile = 0;
    f.m_strText1 = text2;
    f.m_strText3 = text4;
}

// The first formula of the macro that could not be evaluated, or empty.
std::string FailedFormula(const CNewMacro& macro)
{
    for (const CCamParameter& p : macro.m_Parameters)
        if (!p.IsFormulaOk())
            return p.Formula;
    const CCamVector& v = macro.GetZeroPointCoordinateSystem().ReferencePosition;
    for (const CCamParameter* p : {&v.X, &v.Y, &v.Z})
        if (!p->IsFormulaOk())
            return p->Formula;
    return {};
}

}  // namespace

void krv::WarnIfCallMadeNoEntries(const CBgDaten& bg, const CMakroEintrag& call)
{
    if (call.m_nStatus >= 3 || call.m_nGesperrt || !call.m_Schritte.empty())
        return;
    // The part stays as machinable as its other calls make it; the user is
    // told that this one machines nothing (a macro file of no known line,
    // for example).
    const CMakroDaten& d = call.m_MakroDaten;
    PostAfxMessageBox(krv::Format("Part %s: the macro call %s (%s) makes no machining", bg.GetName().c_str(),
                                  d.m_strMakroDatei.c_str(), d.m_strMakroName.c_str()),
                      kWarningIcon);
}

void krv::RecordConversionResults(CBgDaten& bg, int level)
{
    for (const auto& makro : bg.m_ConvertMacros) {
        if (!makro || makro->m_bMacroDisabled)
            continue;
        CMakroEintrag& call = makro->GetMakroEintrag();
        const std::string name = makro->GetID() + " " + makro->m_strName;
        if (!makro->IsFormulaOk()) {
            // The macro's values would stay as the file gives them, not as
            // its formulas say.
            makro->m_nState = 3;
            call.m_nStatus = 3;
            if (call.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr == 0) {
                Record(call.m_FehlerInfo, 3005, 2, name, FailedFormula(*makro));
                call.m_FehlerInfo.GetFehlerDaten().m_strMeldung = bg.GetName();
            }
        } else if (makro->IsOldStyle() && level != 2 && call.m_nInterpretiert != 0) {
            WarnIfCallMadeNoEntries(bg, call);
        }
    }
}

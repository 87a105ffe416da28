// What the macro calls of a BG left behind that their own states do not
// say: calls that made nothing and formulas that could not be evaluated.

#include "jobs/BgCallResults.h"

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "jobs/BgDaten.h"
#include "platform/Text.h"

namespace {

void Record(CHWQFehlerInfo& info, krv::ErrorNumber number, int kind, const std::string& text2, const std::string& text4)
{
    CFehlerDaten& f = info.GetFehlerDaten();
    f.m_nFehlerNr = number;
    f.m_nGruppe = kind;
    f.m_nZeile = 0;
    f.m_strText1 = text2;
    f.m_strText3 = text4;
}

// The record a failed call is given when its conversion left no number:
// 3005 naming the macro and the part.
CFehlerDaten FailedConversion(const CBgDaten& bg, const std::string& macro)
{
    CFehlerDaten f;
    f.m_nFehlerNr = krv::kErrBarOrPartValue;
    f.m_nGruppe = 2;
    f.m_strText1 = macro;
    f.m_strMeldung = bg.GetName();
    return f;
}

bool SameRecord(const CFehlerDaten& a, const CFehlerDaten& b)
{
    return a.m_nFehlerNr == b.m_nFehlerNr && a.m_nGruppe == b.m_nGruppe && a.m_nZeile == b.m_nZeile &&
           a.m_strMeldung == b.m_strMeldung && a.m_strText1 == b.m_strText1 && a.m_strText2 == b.m_strText2 &&
           a.m_strText3 == b.m_strText3 && a.m_nWert == b.m_nWert;
}

// A call that the conversion left failed without any record (its own, its
// tables' or a step's) would reach the user as error 0: it gets the
// conversion's number. That number is the evaluation's result and goes again
// when a later conversion of the call passes or finds its own record. Only a
// call that is not machinable anyway is numbered, so nothing that passes
// changes.
// The macro as the records name it: its ID and its name.
std::string MacroName(const CConvertMacro& macro)
{
    return macro.GetID() + " " + macro.m_strName;
}

// Only a record of the conversion's number can be that record: no other is
// formed to be compared.
void ForgetFailedConversion(const CBgDaten& bg, CMakroEintrag& call, const CConvertMacro& macro)
{
    const CFehlerDaten& f = call.m_FehlerInfo.GetFehlerDaten();
    if (f.m_nFehlerNr == krv::kErrBarOrPartValue && SameRecord(f, FailedConversion(bg, MacroName(macro))))
        call.m_FehlerInfo = CHWQFehlerInfo();
}

void NumberFailedConversion(const CBgDaten& bg, CMakroEintrag& call, const CConvertMacro& macro)
{
    if (call.m_nStatus == 3 && call.GetFehlerInfo() == nullptr && call.IstBearbeitbar() == 3)
        call.m_FehlerInfo.GetFehlerDaten() = FailedConversion(bg, MacroName(macro));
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

void krv::NoteIfCallMadeNoEntries(CBgDaten& bg, const CMakroEintrag& call)
{
    if (call.m_nStatus >= 3 || call.m_nGesperrt || !call.m_Schritte.empty())
        return;
    // The part stays as machinable as its other calls make it; the user is
    // told that this one machines nothing (a macro file of no known line,
    // for example).
    const CMakroDaten& d = call.m_MakroDaten;
    bg.m_Hinweise.Warn(krv::kWarnCallMadeNoEntries,
                       krv::Format("Part %s: the macro call %s (%s) makes no machining", bg.GetName().c_str(),
                                   d.m_strMakroDatei.c_str(), d.m_strMakroName.c_str()));
}

void krv::RecordConversionResults(CBgDaten& bg, int level)
{
    for (const auto& makro : bg.m_ConvertMacros) {
        if (!makro || makro->m_bMacroDisabled)
            continue;
        CMakroEintrag& call = makro->GetMakroEintrag();
        ForgetFailedConversion(bg, call, *makro);
        if (!makro->IsFormulaOk()) {
            // The macro's values would stay as the file gives them, not as
            // its formulas say.
            makro->m_nState = 3;
            call.m_nStatus = 3;
            if (call.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr == 0) {
                Record(call.m_FehlerInfo, krv::kErrBarOrPartValue, 2, MacroName(*makro), FailedFormula(*makro));
                call.m_FehlerInfo.GetFehlerDaten().m_strMeldung = bg.GetName();
            }
        } else {
            if (makro->IsOldStyle() && level != 2 && call.m_nInterpretiert != 0)
                NoteIfCallMadeNoEntries(bg, call);
            NumberFailedConversion(bg, call, *makro);
        }
    }
}

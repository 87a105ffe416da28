// The steps of a macro call: every "Basiselementaufruf" becomes a machine
// entry of the part machining, read from its attribute lines and parameter
// assignments, mapped onto the real side and evaluated against the machine;
// "BasiselementTestaufruf" does the same for a scratch entry (U-cut test,
// tool search); the tool-parameter block of a macro.

#include <cmath>
#include <string_view>

#include "foundation/HostLink.h"
#include "frame/GlobalMachineManager.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/EntrySettingTarget.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroTeilbearbeitung.h"
#include "macros/ScriptKeywords.h"
#include "platform/Text.h"
#include "profiles/ProfilDaten.h"

namespace {

using std::string;
using std::string_view;
using namespace krv::skript;

// The tables a base-element evaluation reads, from a macro call's table set.
BasisParameterSatz SatzVon(ParameterTabellen& t)
{
    // The set is filled by position: W, G, P, U. USchnittTesten builds its own set in the same
    // order, with m_BasisParameter in the last place.
    return {t.Tabelle(ParameterTabellen::W), t.Tabelle(ParameterTabellen::G), t.Tabelle(ParameterTabellen::P),
            t.Tabelle(ParameterTabellen::U)};
}

// A step whose base element could not be evaluated fails with the call.
void SchrittGescheitert(CBasisEintrag& e)
{
    // The error is written into the entry itself, not into the call. SchrittAbschliessen later
    // copies it to the call if the call's status is lower and no jump takes its place.
    CFehlerDaten& ef = e.m_FehlerInfo.m_FehlerDaten;
    ef.m_nFehlerNr = krv::kErrMacroStepBaseElementFailed;
    ef.m_nGruppe = 84;
    ef.m_strText3.clear();
    e.m_nStatus = 3;
}

}  // namespace

// Reports an error of a step and marks its entry with status 3. Once the entry has that status,
// further errors are dropped, so the first cause is not overwritten by those that follow from it.
void CMakroEintrag::SchrittFehler(CBasisEintrag& e, krv::ErrorNumber nummer, int art, const std::string& zeile,
                                  const std::string& text2, const std::string& text3)
{
    if (e.m_nStatus >= 3)
        return;
    Fehler(nummer, art, zeile, text2, text3);
    e.m_nStatus = 3;
}

// Creates the entry for one step, appends it to the part machining's list and notes its index in
// m_Schritte before SchrittAuswerten fills it. The order matters: ReadOrder expects the entry at
// the end of the list, and SchrittAbschliessen looks it up there for splitting and deleting. An
// entry whose evaluation breaks off stays in the list.
int CMakroEintrag::BasiselementAufrufen(std::string& zeile, int spiegelachsen, int auftrag)
{
    std::string id;
    if (!m_pTeilbearbeitung->GetKonvertiertesMakroID(*this, id)) {
        Fehler(krv::kErrConvertedMacroNotFound, 8, {});
        return 1;
    }
    CBasisEintragListe& liste = m_pTeilbearbeitung->GetBasisEintraege();
    // Step indexes are 16-bit: a part machining cannot take more entries.
    if (liste.size() >= 0xFFFF)
        return Fehler(krv::kErrPartMachiningFull, 15, zeile);
    auto neu = std::make_unique<CBasisEintrag>(m_pTeilbearbeitung->GetMaschinenTyp());
    // Step numbers in the ID start at 1. The index is added to m_Schritte only below, so with two
    // steps present the new one gets 3.
    neu->SetID(CElementIdentifer::FormID(id, static_cast<long>(m_Schritte.size()) + 1));
    // The reference stays valid after the move below, because moving a unique_ptr hands over
    // ownership without relocating the object.
    CBasisEintrag& e = *neu;
    liste.push_back(std::move(neu));
    m_Schritte.push_back(static_cast<std::uint16_t>(liste.size() - 1));
    if (m_Werkzeugvorgabe.IsValid())
        e.m_ToolData.SetPriorityToolPlace(m_Werkzeugvorgabe, 3, &e);
    const int r = SchrittAuswerten(zeile, spiegelachsen, auftrag, e);
    // SchrittSeiteSetzen points table E at the entry's own offsets. It is set back here on success
    // and failure alike, so that later lines of the macro see the side variables of the call
    // again.
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
    return r;
}

// Takes an entry through the whole step: machine check, call line, attribute lines, side,
// parameters, machining setting, evaluation and finish. A result of 1 means that reading broke
// off; a step that failed but was read to its end returns 0 and carries the failure in its status.
// On return zeile holds the line after the step, or a jump line made by SchrittAbschliessen.
int CMakroEintrag::SchrittAuswerten(std::string& zeile, int spiegelachsen, int auftrag, CBasisEintrag& eintrag)
{
    CBasisEintrag* e = &eintrag;
    e->m_nStatus = 0;
    e->SetBgDaten(m_pTeilbearbeitung->GetBgDaten());
    e->SetProfil(m_pTeilbearbeitung->GetProfilDaten());
    e->m_Makro.m_strMakroDatei = m_MakroDaten.m_strMakroDatei;
    e->SetMakroName(m_MakroDaten.m_strMakroDatei);
    e->m_Makro.m_bVonMakro = true;
    // An error that fails the call at once.
    auto abbrechen = [&](krv::ErrorNumber nummer, int art, const string& z, const string& t2 = {}) {
        Fehler(nummer, art, z, t2);
        e->m_nStatus = 3;
        return 1;
    };
    if (auftrag != 8 && auftrag != 11 && auftrag != 15)
        return abbrechen(krv::kErrMacroStepTaskWrong, 95, {},
                         krv::Format("Auftrag= %XH", static_cast<unsigned>(auftrag)));
    if (m_nSeitensperreAus)
        e->m_nFlags |= 16;
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(e->GetMachineKey()) : nullptr;
    // Without a machine the step cannot be made; say so instead of failing silently.
    if (proxy == nullptr)
        return abbrechen(krv::kErrMacroZeroPointNotZOrNoMachine, 2, zeile);
    if (!proxy->CheckBasisEintragMachine(m_pTeilbearbeitung->GetTeilabschnittIndex(), e))
        return abbrechen(krv::kErrMacroStepRefusedOrNoColon, 84, {});
    const size_t c1 = zeile.find(':');
    if (c1 == string::npos)
        return abbrechen(krv::kErrMacroStepRefusedOrNoColon, 2, zeile);
    // The text between the first two colons is the macro text, and the base element name follows
    // the second. In "A:Nut:B000024" the colons are at 1 and 5, which gives "Nut" and "B000024".
    const size_t c2 = zeile.find(':', c1 + 1);
    *e->m_pStrings[CBasisEintrag::kNameMakroText] =
        zeile.substr(c1 + 1, c2 == string::npos ? string::npos : c2 - c1 - 1);
    if (c2 == string::npos) {
        // Errors in the call line do not return. The attribute and assignment lines still have to
        // be read, so that the macro can go on behind the step.
        SchrittFehler(*e, krv::kErrMacroStepCallNoSecondColon, 2, zeile);
    } else {
        const string rest = zeile.substr(c2 + 1);
        const string name = BisDoppelpunkt(rest);
        if (name.size() > 7)
            SchrittFehler(*e, krv::kErrMacroStepNameTooLong, 14, zeile, rest);
        e->SetBasiselementName(name.substr(0, 7));
    }

    int spiegelbits = 0;
    bool sprung = false, aktuellesWz = false;
    string sprungLabel;
    if (SchrittAttributeLesen(*e, zeile, spiegelachsen, spiegelbits, auftrag, sprung, sprungLabel, aktuellesWz) != 0)
        return 1;
    // The side has to be set before the parameters are read: the assignments are evaluated with
    // m_Tabellen, whose table E then holds this step's offsets, and with the entry's rotation,
    // which is 0 from here on.
    if (e->m_nStatus < 3)
        SchrittSeiteSetzen(*e, spiegelachsen);
    if (!SchrittParameterLesen(*e, zeile))
        return 1;

    // The machining setting of this step.
    bool ausgewaehlt = m_Bearbeitungen.empty();
    // Without any settings each step counts as selected, otherwise only one whose ID is found. A
    // step that is not selected is still evaluated and gets its mark further down.
    const int si = m_Bearbeitungen.GetIndexFromID(e->GetID());
    if (si >= 0) {
        EntrySettingTarget ziel(*e, &m_BasisParameter);
        m_Bearbeitungen[static_cast<size_t>(si)].ApplyToBasisEintrag(ziel, 2);
        ausgewaehlt = true;
    }
    // Task 15 needs only the side and the parameters. USchnittTesten evaluates the entry itself
    // afterwards, so neither evaluation nor finishing may happen here.
    if (auftrag == 15)
        return 0;

    if (e->m_nStatus < 3) {
        // Auswerten can return false without having raised the status. The general step error is
        // entered then, so the failure is not lost; a status of 3 set by the evaluation keeps its
        // own error.
        const bool ok = e->Auswerten(SatzVon(m_Tabellen), nullptr, true, true);
        if (!ok && e->m_nStatus < 3)
            SchrittGescheitert(*e);
    }
    // Only an entry still at status 0 is marked as not evaluated, so a real error is never covered
    // up. Group 132 is the sign by which SchrittAbschliessen keeps this status out of the call.
    if (!ausgewaehlt && e->m_nStatus == 0) {
        e->m_nStatus = 2;
        e->m_FehlerInfo.m_FehlerDaten.m_nFehlerNr = krv::kErrMacroNotEvaluated;
        e->m_FehlerInfo.m_FehlerDaten.m_nGruppe = 132;
    }
    return SchrittAbschliessen(e, zeile, sprung, sprungLabel, aktuellesWz);
}

// Turns the side and rotation written in the script into the real side and approach code, using
// the side, rotation and mirror axes of the call. The code is looked up with the written values
// first, then mirrored together with the already mirrored side. It takes over the rotation, which
// is why m_nDrehung can be reset to 0.
void CMakroEintrag::SchrittSeiteSetzen(CBasisEintrag& e, int spiegelachsen)
{
    const int aufrufSeite = m_MakroDaten.m_nSeite;
    const int aufrufDrehung = m_MakroDaten.m_nDrehung;
    const int k = e.m_Makro.m_nGeschriebeneSeite;
    const int r = e.m_nDrehung;
    int code = m_SeitenTabelle.Anfahrlage(k, r);
    const int seite = SeiteSpiegeln(m_SeitenTabelle.Seite(k), aufrufSeite, spiegelachsen, aufrufDrehung);
    code = AnfahrLageSpiegeln(code, seite, aufrufSeite, spiegelachsen, aufrufDrehung);
    e.SetBearbeitungsseite(seite);
    e.m_nDrehung = 0;
    e.m_Makro.m_nAnfahrcode = code;
    // An axis set on both sides cancels out: 1 ^ 1 is 0, while 1 ^ 2 is 3. SetSpiegelachse gets
    // just the two lower bits; bit 4 remains in m_nSpiegelbits.
    const int bits = e.m_Makro.m_nSpiegelbits ^ spiegelachsen;
    e.m_Makro.m_nSpiegelbits = bits;
    e.SetSpiegelachse(bits & 3);
    // Mirroring in both X and Y (3) equals a half turn and keeps the sense of rotation, so it
    // counts as not mirrored, like 0. With 1 or 2 alone the result is true, and m_nSpiegelUmkehr
    // reverses it.
    bool gespiegelt = bits != 0 && bits != 3;
    if (m_MakroDaten.m_nSpiegelUmkehr)
        gespiegelt = !gespiegelt;
    e.SetGespiegelt(gespiegelt);
    // The entry's side variables are its offset table: the script adds
    // their first three to the element position, which puts a step on
    // the face of its side (on "oben" at the profile's height).
    e.m_T[1].resize(9);
    // E must point at the entry's table before SeitenVariablenSetzen runs, since that call
    // receives only the table set. The pointer leads into the entry, so the callers of
    // SchrittAuswerten have to set it back before the entry can go away.
    m_Tabellen.Tabelle(ParameterTabellen::E) = &e.m_T[1];
    SeitenVariablenSetzen(m_Tabellen, seite, code, gespiegelt);
    e.m_Makro.m_Nullpunkt = CVektor(m_dNullpunkt[0], m_dNullpunkt[1], m_dNullpunkt[2]);
}

// Expects the count line in zeile, sizes m_BasisParameter by it and evaluates one assignment line
// per element. The first line that is no assignment ends the block and stays in zeile for the
// caller. False comes back only for a missing count line; other errors show in the entry's status.
bool CMakroEintrag::SchrittParameterLesen(CBasisEintrag& eintrag, std::string& zeile)
{
    CBasisEintrag* e = &eintrag;
    if (!Beginnt(zeile, kAnzahlBasis)) {
        Fehler(krv::kErrMacroStepCountMissing, 2, zeile);
        e->m_nStatus = 3;
        return false;
    }
    if (!HatDoppelpunkt(zeile)) {
        // After a bad count m_BasisParameter keeps its former size. Status 3 then makes the loop
        // below read over the assignments without storing them.
        SchrittFehler(*e, krv::kErrMacroStepCountBad, 2, zeile);
    } else {
        const int n = krv::Atoi(Rest(zeile));
        // Bounded before the table is sized.
        if (n < 0 || n > kMaxBasisParameter)
            SchrittFehler(*e, krv::kErrMacroStepCountBad, 13, zeile, Wert(zeile));
        else
            m_BasisParameter.resize(static_cast<size_t>(n));
    }
    int i = 0;
    for (;;) {
        // The end of the file also ends the block. The empty line tells SchrittAbschliessen that
        // nothing follows the step.
        if (!m_Datei.Lesen(zeile)) {
            zeile.clear();
            break;
        }
        ++m_nZeile;
        if (!Beginnt(zeile, kZuweisung))
            break;
        // After an error the remaining assignments are still read, but no longer evaluated, so
        // that the file position ends up behind the block.
        if (e->m_nStatus < 3) {
            if (i >= static_cast<int>(m_BasisParameter.size())) {
                SchrittFehler(*e, krv::kErrMacroStepTooManyAssignments, 13, zeile,
                              krv::Format("%d", static_cast<int>(m_BasisParameter.size())));
            } else {
                CParameterEintrag& p = m_BasisParameter[static_cast<size_t>(i)];
                if (p.ParameterZuweisungAuswerten(zeile, m_Datei.Form(zeile), m_Tabellen, e->m_nDrehung,
                                                  e->m_FehlerInfo, true, true) != 0) {
                    e->m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nZeile;
                    e->m_nStatus = 3;
                } else {
                    const int a = p.m_nAchse;
                    // Axis codes 0 to 5 are relative to the zero point, in pairs for its three
                    // coordinates. The even code adds; the odd one measures backwards and becomes
                    // the even one. With a zero point of 100 and a value of 30, code 0 gives 130,
                    // and code 1 gives 70 with code 0. Codes 6 to 9 are errors, those from 10 up
                    // stay untouched.
                    if (a / 10 == 0) {
                        switch (a) {
                        case 0: p.m_dWert += m_dNullpunkt[0]; break;
                        case 1:
                            p.m_dWert = m_dNullpunkt[0] - p.m_dWert;
                            p.m_nAchse = 0;
                            break;
                        case 2: p.m_dWert += m_dNullpunkt[1]; break;
                        case 3:
                            p.m_dWert = m_dNullpunkt[1] - p.m_dWert;
                            p.m_nAchse = 2;
                            break;
                        case 4: p.m_dWert += m_dNullpunkt[2]; break;
                        case 5:
                            p.m_dWert = m_dNullpunkt[2] - p.m_dWert;
                            p.m_nAchse = 4;
                            break;
                        default:
                            SchrittFehler(*e, krv::kErrMacroStepBadRelativeAxis, 23, zeile, krv::Format("%d", a));
                            break;
                        }
                    }
                    // The first three assignments are the position and must have unit 2. From the
                    // fourth on the unit is not checked here.
                    if (e->m_nStatus < 3 && p.m_nEinheit != 2 && i < 3)
                        SchrittFehler(*e, krv::kErrMacroStepPositionNotLength, 22, zeile, {}, "1");
                }
            }
        }
        ++i;
    }
    // Too many assignments were already reported in the loop. This catches the opposite: with 9
    // announced and 7 read, i is 7 and the step fails.
    if (e->m_nStatus < 3 && i < static_cast<int>(m_BasisParameter.size()))
        SchrittFehler(*e, krv::kErrMacroStepTooFewAssignments, 13, zeile,
                      krv::Format("%d", static_cast<int>(m_BasisParameter.size())));
    return true;
}

// Finishes an evaluated step: splits it by walls or checks that it meets one, then either turns a
// failure into a jump or passes it on to the call. The result is 0 in each case; failures are
// found in the status of entry and call.
int CMakroEintrag::SchrittAbschliessen(CBasisEintrag* e, std::string& zeile, bool sprung,
                                       const std::string& sprungLabel, bool aktuellesWz)
{
    CBasisEintragListe& liste = m_pTeilbearbeitung->GetBasisEintraege();
    // The scratch entry of BasiselementTestaufruf is not in the list, so it is never split, and no
    // list entry is deleted on its behalf.
    const bool imBg = liste.FindFromBack(e) >= 0;
    if (imBg && m_nAufteilen && !m_Schritte.empty() && m_pTeilbearbeitung->IstWandungserkennungEin()) {
        // Splitting can delete the entry e points to and put several in its place. It is therefore
        // fetched again by index, as the step that is now last.
        SchrittAufteilen(static_cast<int>(m_Schritte.size()) - 1);
        e = GetSchrittEintrag(static_cast<int>(m_Schritte.size()) - 1);
        if (e == nullptr)
            return 0;
    } else if (e->m_nStatus < 3 && e->IstStandardbearbeitung()) {
        if (!e->WandungenErmitteln()) {
            // A wall detection that fails is a failure of the step, not a silent success.
            SchrittGescheitert(*e);
        } else if (e->m_Wandungen.empty()) {
            // A step that meets no wall gets status 2, not 3. That is enough to trigger the jump
            // below or, as its group is 131 and not 132, to reach the call.
            e->m_nStatus = 2;
            CFehlerDaten& ef = e->m_FehlerInfo.m_FehlerDaten;
            ef.m_nFehlerNr = krv::kErrMacroStepFailed;
            ef.m_nGruppe = 131;
            ef.m_nZeile = 0;
            krv::HostLink* host = krv::GetHostLink();
            ef.m_strText1 = host ? host->LoadText(205) : string();
            ef.m_strText2.clear();
            ef.m_strText3.clear();
        }
    }

    if (e->m_nStatus == 2 || e->m_nStatus == 3) {
        // With a jump attribute a step that cannot be machined is an expected outcome: the entry
        // is removed and its error is not copied to the call.
        if (sprung) {
            const string t = krv::TrimLeft(zeile);
            // zeile is about to be replaced by the jump line, so a script line already read into
            // it would be lost. Only an empty line or a comment may follow such a step.
            if (!zeile.empty() && !Beginnt(t, "/*")) {
                Fehler(krv::kErrMacroStepJumpFollowedByLine, 2, zeile);
                e->m_nStatus = 3;
            }
            const int index = liste.FindFromBack(e);
            if (index >= 0)
                m_pTeilbearbeitung->BasisEintragLoeschen(index, true);
            // Builds a jump line in the form of a script line whose condition is the constant 1.0.
            // The keyword is brought to exactly 30 characters; for the label "Ende" the line goes
            // on with ":Ende:1.0".
            string s(kSprungbedingung);
            s.resize(30, ' ');
            zeile = s + ":" + sprungLabel + ":1.0";
            return 0;
        }
        // The call keeps the worst status of its steps: a 2 does not replace a 3, and of two equal
        // ones the first stays. A step that was merely not selected (status 2, group 132) leaves
        // the call alone.
        if (m_nStatus < e->m_nStatus && !(e->m_nStatus == 2 && e->m_FehlerInfo.m_FehlerDaten.m_nGruppe == 132)) {
            m_nStatus = e->m_nStatus;
            m_FehlerInfo = e->m_FehlerInfo;
        }
    }
    // The request comes from the attribute lines but has to wait until here, because it uses the
    // tool place the entry has after its evaluation.
    if (aktuellesWz && !e->m_ToolData.SetPriorityToolPlace(e->GetWerkzeugplatz(), 3, e)) {
        Fehler(krv::kErrMacroStepSideFieldOrToolRefused, 84, zeile);
        e->m_nStatus = 3;
    }
    return 0;
}

// The attribute lines of one step and what their handlers set.
struct CMakroEintrag::StepAttributes {
    // The reference members lead to variables of SchrittAuswerten and its caller, so handlers
    // return their results by writing to them. SchrittAttributeLesen fills the struct by position;
    // a new member must be added there in the same place.
    CMakroEintrag& m;
    CBasisEintrag& e;
    std::string& zeile;
    int spiegelachsen;
    int auftrag;
    int& spiegelbits;
    bool& sprung;
    std::string& sprungLabel;
    bool& aktuellesWz;
    string wert;  // the line after its first colon

    // A step error: only the first of a step counts.
    void Fehler(krv::ErrorNumber nummer, int art, const string& t2 = {}) { m.SchrittFehler(e, nummer, art, zeile, t2); }
};

// Connects each attribute keyword with its handler and with the error for a missing colon. A row
// without an error number leaves the colon check to the handler. The table is static, so the
// returned span stays valid after the call.
std::span<const krv::skript::Schluessel<CMakroEintrag::StepHandler>> CMakroEintrag::StepKeywords()
{
    static constexpr krv::skript::Schluessel<StepHandler> kTabelle[] = {
        {kBearbeitungsseite, &CMakroEintrag::ReadStepSide, krv::kErrMacroStepAttributeNoColon},
        {kVorgabeAnfahrseite, &CMakroEintrag::ReadApproachSide, krv::kErrMacroStepSideUnknown},
        {kWerkzeugvorgabe, &CMakroEintrag::ReadToolPreset, krv::kErrMacroStepAttributeNoColon},
        {kBearbeitungseinheit, &CMakroEintrag::ReadMachiningUnit, krv::kErrMacroStepAttributeNoColon},
        {kSpiegelachsen, &CMakroEintrag::ReadStepMirrorAxes, krv::kErrMacroStepMirrorNoColon},
        // The jump is marked before its colon is checked.
        {kSprungWennNichtBearbeitbar, &CMakroEintrag::ReadJumpIfNotMachinable},
        {kReihenfolge, &CMakroEintrag::ReadOrder, krv::kErrMacroStepJumpOrOrderNoColon},
    };
    return kTabelle;
}

// Reads attribute lines and passes each known one to its handler until the count line appears,
// which stays in zeile for SchrittParameterLesen. Unknown lines are skipped, and a faulty
// attribute does not stop the loop. Only the end of the file before the count line gives 1.
int CMakroEintrag::SchrittAttributeLesen(CBasisEintrag& e, std::string& zeile, int spiegelachsen, int& spiegelbits,
                                         int auftrag, bool& sprung, std::string& sprungLabel, bool& aktuellesWz)
{
    StepAttributes a{*this, e, zeile, spiegelachsen, auftrag, spiegelbits, sprung, sprungLabel, aktuellesWz, {}};
    for (;;) {
        if (!m_Datei.Lesen(zeile)) {
            zeile.clear();
            Fehler(krv::kErrMacroStepAttributeNoColon, 2, zeile);
            e.m_nStatus = 3;
            return 1;
        }
        ++m_nZeile;
        if (Beginnt(zeile, kAnzahlBasis))
            return 0;
        const auto* k = krv::skript::Finden(StepKeywords(), zeile);
        if (k == nullptr)
            continue;
        if (k->ohneDoppelpunkt != krv::kErrNone && !HatDoppelpunkt(zeile)) {
            a.Fehler(k->ohneDoppelpunkt, 2);
            continue;
        }
        a.wert = Rest(zeile);
        (this->*k->handler)(a);
    }
}

// Reads "side:angle". The side is stored as written, because SchrittSeiteSetzen needs it for its
// table lookups and maps it later. The angle becomes quarter turns: 90 gives 1 and 270 gives 3,
// while an angle such as 45 is an error.
void CMakroEintrag::ReadStepSide(StepAttributes& a)
{
    const int s = SeiteAusWort(a.wert);
    if (s == 0) {
        a.Fehler(krv::kErrMacroStepSideUnknown, 19, BisDoppelpunkt(a.wert));
        return;
    }
    a.e.m_Makro.m_nGeschriebeneSeite = s;
    a.e.m_nDrehung = 0;
    if (a.e.m_nStatus >= 3)
        return;
    const size_t c = a.wert.find(':');
    if (c == string::npos) {
        a.Fehler(krv::kErrMacroStepSideFieldOrToolRefused, 2);
        return;
    }
    const string winkel = BisDoppelpunkt(a.wert.substr(c + 1));
    const int w = krv::Atoi(winkel);
    if (w == 0 || w == 90 || w == 180 || w == 270)
        a.e.m_nDrehung = w / 90;
    else
        a.Fehler(krv::kErrMacroStepAngleBad, 25, winkel);
}

// Unlike the machining side, the approach side is mapped to the real side right here, with the
// call's side, rotation and mirror axes. An unknown word resets it to 0.
void CMakroEintrag::ReadApproachSide(StepAttributes& a)
{
    const int s = SeiteAusWort(a.wert);
    if (s == 0) {
        a.e.m_Makro.m_nAnfahrseite = 0;
        a.Fehler(krv::kErrMacroStepPresetRefused, 19, BisDoppelpunkt(a.wert));
        return;
    }
    a.e.m_Makro.m_nAnfahrseite =
        SeiteSpiegeln(m_SeitenTabelle.Seite(s), m_MakroDaten.m_nSeite, a.spiegelachsen, m_MakroDaten.m_nDrehung);
}

// Takes either the request to keep the current tool, which is only noted for SchrittAbschliessen,
// or a tool place and a stock separated by a colon. Both are expressions: "5:2" gives place 5 and
// stock 2.
void CMakroEintrag::ReadToolPreset(StepAttributes& a)
{
    const string& wert = a.wert;
    CBasisEintrag& e = a.e;
    if (Beginnt(wert, "aktuelles WZ als Vorgabe")) {
        a.aktuellesWz = true;
        return;
    }
    const size_t erster = wert.find(':');
    const size_t letzter = wert.rfind(':');
    if (erster == string::npos) {
        a.Fehler(krv::kErrMacroStepSideFieldOrToolRefused, 2);
        return;
    }
    // A place or stock expression that cannot be evaluated stops the call.
    auto auswerten = [&](std::string_view text, CParameterEintrag& ergebnis) {
        size_t pos = 0;
        if (CParameterEintrag::AusdruckAuswerten(text, pos, ergebnis, m_Tabellen, 0, a.zeile, m_FehlerInfo) == 0)
            return true;
        // The evaluator writes its error into the call's m_FehlerInfo, so the line number and the
        // status of both call and entry have to be set by hand.
        m_FehlerInfo.m_FehlerDaten.m_nZeile = m_nZeile;
        m_nStatus = 3;
        e.m_nStatus = 3;
        return false;
    };
    CParameterEintrag platz, stock;
    if (!auswerten(string_view(wert).substr(0, letzter), platz))
        return;
    const size_t next = wert.find(':', erster + 1);
    const string stockText = wert.substr(erster + 1, next == string::npos ? string::npos : next - erster - 1);
    if (!auswerten(stockText, stock))
        return;
    // Expressions yield floating-point values; the fraction is cut off towards zero, so 2.9
    // becomes 2. A stock of -1 means that this line presets no tool.
    const int platzNr = static_cast<int>(std::trunc(platz.m_dWert));
    const int stockNr = static_cast<int>(std::trunc(stock.m_dWert));
    if (stockNr != -1) {
        const CToolPlace p(platzNr, stockNr, e.GetMachineKey(), 0, 1);
        // The stock is noted as a candidate only if the tool place was accepted. A refusal by
        // either call gives the same error.
        if (!e.m_ToolData.SetPriorityToolPlace(p, 3, &e) || !e.KandidatMerken(stockNr, 3))
            a.Fehler(krv::kErrMacroStepPresetRefused, 84);
    }
}

void CMakroEintrag::ReadMachiningUnit(StepAttributes& a)
{
    // The script counts units from 1, the entry from 0: "Bearbeitungseinheit 2" becomes 1. The
    // value -1 stands for neither text.
    int unit = -1;
    if (Beginnt(a.wert, "Bearbeitungseinheit 1"))
        unit = 0;
    else if (Beginnt(a.wert, "Bearbeitungseinheit 2"))
        unit = 1;
    if (unit == -1) {
        a.Fehler(krv::kErrMacroStepSideUnknown, 101, BisDoppelpunkt(a.wert));
        return;
    }
    if (!a.e.KandidatMerken(unit, 3))
        a.Fehler(krv::kErrMacroStepPresetRefused, 84);
}

void CMakroEintrag::ReadStepMirrorAxes(StepAttributes& a)
{
    a.spiegelbits = (a.wert.find("X-Achse") != string::npos ? 1 : 0) |
                    (a.wert.find("Y-Achse") != string::npos ? 2 : 0) | (a.wert.find("Z-Achse") != string::npos ? 4 : 0);
}

void CMakroEintrag::ReadJumpIfNotMachinable(StepAttributes& a)
{
    // The flag has no effect until SchrittAbschliessen, and then only if the entry ends with
    // status 2 or 3.
    a.sprung = true;
    if (!HatDoppelpunkt(a.zeile)) {
        a.Fehler(krv::kErrMacroStepJumpOrOrderNoColon, 2);
        return;
    }
    a.sprungLabel = a.wert;
}

// Links the step with the entry directly before it in the list, in both directions, so that the
// two are machined one after the other.
void CMakroEintrag::ReadOrder(StepAttributes& a)
{
    if (!Beginnt(a.wert, "Vorg\xE4nger bearbeitet")) {
        a.Fehler(krv::kErrMacroStepOrderUnknown, 55, a.wert);
        return;
    }
    CBasisEintragListe& liste = m_pTeilbearbeitung->GetBasisEintraege();
    const int n = static_cast<int>(liste.size());
    if (a.auftrag == 8) {
        const int s = static_cast<int>(m_Schritte.size());
        // The predecessor must be a step of this same macro call and lie directly before the new
        // entry. With 6 entries in the list, the previous step has to have index 4.
        if (s < 2 || m_Schritte[static_cast<size_t>(s - 2)] != n - 2)
            a.Fehler(krv::kErrMacroStepNoPredecessor, 55, BisDoppelpunkt(a.wert));
    }
    // Only an entry that really is the last in the list is linked. A scratch entry fails this
    // test; otherwise a list entry would keep a pointer to an object that ends with the test call.
    if (n > 1 && liste[static_cast<size_t>(n - 1)] == &a.e) {
        CBasisEintrag* vorher = liste[static_cast<size_t>(n - 2)];
        a.e.m_pVorgaenger = vorher;
        vorher->m_pNachfolger = &a.e;
    }
    a.e.m_Makro.m_bFolgtVorgaenger = true;
}

// Runs a step on a local entry that never enters the list. The text after the third colon chooses
// the test; true means that the kind was known, not that the step succeeded.
bool CMakroEintrag::BasiselementTestaufruf(std::string& zeile, int spiegelachsen)
{
    size_t c = zeile.find(':');
    c = c == string::npos ? c : zeile.find(':', c + 1);
    const size_t c3 = c == string::npos ? c : zeile.find(':', c + 1);
    const string art = c3 == string::npos ? string() : BisDoppelpunkt(zeile.substr(c3 + 1));
    CBasisEintrag scratch(m_pTeilbearbeitung->GetMaschinenTyp());
    if (m_Werkzeugvorgabe.IsValid())
        scratch.m_ToolData.SetPriorityToolPlace(m_Werkzeugvorgabe, 3, &scratch);
    bool ergebnis = false;
    if (art == "Test_U_Schnitt") {
        SchrittAuswerten(zeile, spiegelachsen, 15, scratch);
        USchnittTesten(scratch);
        ergebnis = true;
    } else if (art == "Test_WZ") {
        CMachining_Array beiseite;
        // With the settings set aside, SchrittAuswerten sees an empty list and treats the scratch
        // step as selected. The tool place of the first setting is handed to the entry beforehand,
        // and the swap below restores the settings.
        if (!m_Bearbeitungen.empty()) {
            beiseite.swap(m_Bearbeitungen);
            scratch.m_ToolData.SetPriorityToolPlace(beiseite.front().GetToolPlace(), 2, &scratch);
        }
        SchrittAuswerten(zeile, spiegelachsen, 8, scratch);
        if (!beiseite.empty())
            m_Bearbeitungen.swap(beiseite);
        ergebnis = true;
    }
    // E may still point into scratch, which ends with this method.
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
    return ergebnis;
}

// Leaves its result in table G: element 21 is 1 if the test succeeded, and 22 to 24 hold the three
// computed values. All four are zeroed first, so each early return reads as "no result". The
// return value is true either way and says nothing about the outcome.
bool CMakroEintrag::USchnittTesten(CBasisEintrag& e)
{
    CParameterArray* g = m_Tabellen.Tabelle(ParameterTabellen::G);
    auto setzen = [&](size_t i, double v) {
        if (g != nullptr && g->size() > i)
            (*g)[i].m_dWert = v;
    };
    for (size_t i = 21; i <= 24; ++i)
        setzen(i, 0.0);
    const CToolPlace platz = e.m_ToolData.GetPriorityToolPlace();
    // Nine parameters are needed because three points of three coordinates are read: punkt(6)
    // reaches up to element 8.
    if (e.GetBasiselementName() != "B000024" || e.GetStatus() != 0 || !platz.IsValid() || m_BasisParameter.size() < 9)
        return true;
    const CProfilDaten* profil = m_pTeilbearbeitung->GetProfilDaten();
    if (profil == nullptr)
        return true;
    auto punkt = [&](size_t i) {
        return CVektor(m_BasisParameter[i].m_dWert, m_BasisParameter[i + 1].m_dWert, m_BasisParameter[i + 2].m_dWert);
    };
    CVektor p1 = punkt(0), p2 = punkt(3), p3 = punkt(6);
    const int seite = e.GetBearbeitungsseite();
    const int code = e.m_Makro.m_nAnfahrcode;
    const bool gespiegelt = e.IstGespiegelt();
    if (!profil->GetKonturPunktMitOffset(seite, code, gespiegelt, p1, false) ||
        !profil->GetKonturPunktMitOffset(seite, code, gespiegelt, p2, true) ||
        !profil->GetKonturPunktMitOffset(seite, code, gespiegelt, p3, true))
        return true;
    double a = 0, b = 0, c = 0;
    if (!USchnittBerechnen(platz, profil, p1, p2, p3, a, b, c))
        return true;
    BasisParameterSatz satz = {m_Tabellen.Tabelle(ParameterTabellen::W), g, m_Tabellen.Tabelle(ParameterTabellen::P),
                               &m_BasisParameter};
    // The values are written only if the entry can also be evaluated with these parameters and
    // none of the three is zero.
    if (e.Auswerten(satz, nullptr, true, true) && e.GetStatus() == 0 && a != 0.0 && b != 0.0 && c != 0.0) {
        setzen(22, a);
        setzen(23, b);
        setzen(24, c);
        setzen(21, 1.0);
    }
    return true;
}

// Replaces a step by the entries that WandungenAufteilen makes from it, taking over its place in
// the predecessor chain. True also covers the cases with nothing to split, where the step stays as
// it is; false means no old macro data, no such step or no room.
bool CMakroEintrag::SchrittAufteilen(int schritt)
{
    if (!m_pTeilbearbeitung->HatAltmakroDaten(*this))
        return false;
    CBasisEintrag* e = GetSchrittEintrag(schritt);
    if (e == nullptr)
        return false;
    CMachining_Array kopie;
    for (size_t i = static_cast<size_t>(schritt); i < m_Bearbeitungen.size(); ++i)
        kopie.push_back(m_Bearbeitungen[i]);
    if (!e->IstStandardbearbeitung())
        return true;
    std::vector<std::unique_ptr<CBasisEintrag>> neue;
    e->WandungenAufteilen(kopie, neue);
    if (neue.empty())
        return true;
    CBasisEintragListe& liste = m_pTeilbearbeitung->GetBasisEintraege();
    const int index = liste.Find(e);
    // The new entries take the step entry's place. Without room for all of
    // them the step stays as it was: an entry the list could not take would
    // stay linked into the chain after it is gone.
    const std::size_t bleibend = liste.size() - (index >= 0 ? 1 : 0);
    // The replaced entry frees one place. In a full list of 65535 entries one new entry still fits
    // (65534 + 1), two do not.
    if (bleibend + neue.size() > 0xFFFF) {
        Fehler(krv::kErrPartMachiningFull, 15, {});
        e->m_nStatus = 3;
        return false;
    }
    std::string id;
    m_pTeilbearbeitung->GetKonvertiertesMakroID(*this, id);
    CBasisEintrag* erster = neue.front().get();
    CBasisEintrag* letzter = neue.back().get();
    // The neighbours are joined to both ends of the new group: with A before and B after the step,
    // A leads to the first new entry and the last one to B. For a single new entry both ends are
    // the same. The old entry's links are cleared before it is deleted.
    if (e->m_pVorgaenger != nullptr)
        e->m_pVorgaenger->m_pNachfolger = erster;
    erster->m_pVorgaenger = e->m_pVorgaenger;
    if (e->m_pNachfolger != nullptr)
        e->m_pNachfolger->m_pVorgaenger = letzter;
    letzter->m_pNachfolger = e->m_pNachfolger;
    e->m_pVorgaenger = e->m_pNachfolger = nullptr;
    if (index >= 0)
        m_pTeilbearbeitung->BasisEintragLoeschen(index, true);
    for (auto& n : neue) {
        n->SetID(CElementIdentifer::FormID(id, static_cast<long>(m_Schritte.size()) + 1));
        // The index is taken before the append, so it is the position at which the entry lands.
        m_Schritte.push_back(static_cast<std::uint16_t>(liste.size()));
        liste.push_back(std::move(n));
    }
    return true;
}

// Reads a macro's tool-parameter block with a local entry, once for each machining unit of the
// machine. Afterwards the file stands behind the block and zeile holds the line at which reading
// stopped.
int CMakroEintrag::WerkzeugparameterBlock(std::string& zeile, int auftrag)
{
    CBasisEintrag e(m_nMaschinenTyp);
    const size_t c = zeile.find(':');
    const string name = c == string::npos ? string() : BisDoppelpunkt(zeile.substr(c + 1));
    e.SetBasiselementName(name);
    e.m_ToolData.ResetRequirement();
    if (name == "B000024")
        e.m_ToolData.m_ToolMax.Write().m_nWzTyp = 4;
    e.SetBearbeitungsseite(m_MakroDaten.m_nSeite);
    e.m_Makro.m_nAnfahrcode = 0;
    e.SetBgDaten(m_pTeilbearbeitung->GetBgDaten());
    e.SetProfil(m_pTeilbearbeitung->GetProfilDaten());
    e.m_T[1] = m_SeitenVariablen;
    e.m_T[2] = m_Variablen;
    e.m_T[3] = m_Reserve;
    e.m_T[4] = m_BasisParameter;
    // These tables are handed over as pointers, so the entry works on the tables of the call
    // itself.
    e.m_Umgebung.Tabelle(ParameterTabellen::W) = m_Tabellen.Tabelle(ParameterTabellen::W);
    e.m_Umgebung.Tabelle(ParameterTabellen::O) = &m_Tabelle;
    e.m_Umgebung.Tabelle(ParameterTabellen::BT) = &m_MakroParameter;
    e.m_Umgebung.Tabelle(ParameterTabellen::G) = m_Tabellen.Tabelle(ParameterTabellen::G);
    e.m_Umgebung.Tabelle(ParameterTabellen::P) = m_Tabellen.Tabelle(ParameterTabellen::P);
    e.m_Referenz = CVektor(0, 0, -1);
    if (m_Werkzeugvorgabe.IsValid())
        e.m_ToolData.SetPriorityToolPlace(m_Werkzeugvorgabe, 3, &e);
    if (c == string::npos) {
        if (e.GetStatus() < 3)
            Fehler(krv::kErrMacroStepCallNoSecondColon, 2, zeile);
    } else if (name.size() > 7) {
        if (e.GetStatus() < 3)
            Fehler(krv::kErrMacroStepNameTooLong, 14, zeile, name);
    }
    e.FehlerInfo().m_FehlerDaten.m_strMeldung = m_FehlerInfo.m_FehlerDaten.m_strMeldung;
    const int gemerkteZeile = m_nZeile;
    CSaveMachine* proxy =
        g_pGlobalMachineManager ? g_pGlobalMachineManager->GetSaveMachinePointer(m_nMaschinenTyp) : nullptr;
    if (proxy == nullptr)
        return Fehler(krv::kErrMacroZeroPointNotZOrNoMachine, 2, zeile);
    proxy->ResetEntryUnitAlt(&e, 0);
    int einheiten = 0;
    // Without the machine's units the block cannot be read; that is an error
    // rather than a silent end of the macro.
    if (!proxy->GetBearbeitungseinheitCount(einheiten))
        return Fehler(krv::kErrMacroZeroPointNotZOrNoMachine, 2, zeile);
    const size_t position = m_Datei.GetPosition();
    const BasisParameterSatz satz = SatzVon(m_Tabellen);
    string stopp = zeile;
    size_t ende = position;
    for (int u = 0; u < einheiten; ++u) {
        // Each unit reads the same lines again: position and call line start afresh, while ende
        // and stopp keep the state of the latest pass. A pass that fails still counts for both.
        // With no units at all, position and line stay unchanged.
        size_t pos = position;
        e.SetEinheit(u);
        if (!e.SpindelkonturFuerEinheit(u))
            return Fehler(krv::kErrMacroZeroPointNotZOrNoMachine, 2, zeile);
        e.WerkzeugplaetzeSammeln(0);
        string z = zeile;
        const bool ok = e.WerkzeugparameterLesen(m_Datei.Zeilen(), pos, auftrag, z, satz);
        stopp = z;
        ende = pos;
        if (!ok || !proxy->ResetEntryUnitAlt(&e, 0))
            break;
    }
    m_Datei.SetPosition(ende);
    m_nZeile = gemerkteZeile;
    zeile = stopp;
    return 0;
}

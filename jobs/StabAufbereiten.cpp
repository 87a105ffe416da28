// Bar preparation: reading the sections' BG files, checking them against
// the bar's profile, the version upgrade of older bar files, the DXF check,
// the bar's status and the complete BG data.

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BgKopfdaten.h"
#include "jobs/BgKopfdatenSuche.h"
#include "jobs/Stab.h"
#include "jobs/ZahlText.h"
#include "machine/SaveMachine.h"
#include "macros/BasisEintrag.h"
#include "macros/MakroEintrag.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/ProfilPointer.h"

namespace {

// The part of a path after its last separator (the whole text without one).
std::string FilePart(const std::string& text)
{
    const auto pos = text.find_last_of("\\/");
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

bool ProfilHolen(const std::string& type, int machineType, bool byType, CProfilPointer& holder)
{
    if (g_pGlobalMachineManager == nullptr)
        return false;
    const bool found = byType ? g_pGlobalMachineManager->GetProfileDataFromTyp(type, holder, 1, machineType, 0)
                              : g_pGlobalMachineManager->GetProfileData(type, holder, 0, machineType);
    return found && holder.GetProfil() != nullptr;
}

// The BG's first error (its own record, the profile's, the first failing
// call's); the BG's own record when none names one.
CHWQFehlerInfo ErsterFehler(const CBgDaten& bg)
{
    CHWQFehlerInfo fehler;
    if (!bg.GetFehler(fehler))
        fehler = bg.m_FehlerInfo;
    return fehler;
}

// The record of a section whose BG name is no bare file name: it is not read.
// Reads a section's BG from the job directory in the read mode; the full
// modes load the profile's contour drawing with it, and the section index
// the BG has stays. The BG name joins the job directory only as a bare file
// name (found without regard to case): any other is refused with 3001.
krv::Outcome AbschnittBgLesen(CBgDaten& bg, const std::string& bgName, int readMode, bool loadContour,
                              bool allRotations)
{
    if (!krv::IsSafeName(bgName)) {
        krv::Outcome refused = krv::Outcome::Fail(krv::kErrFileAccess, 1, "not a part file name: " + bgName);
        refused.error().m_strMeldung = bgName;
        return refused;
    }
    return bg.BgDateiEinlesen(bgName, readMode, bg.m_nTeilabschnittIndex, loadContour, true, -1, allRotations);
}

}  // namespace

krv::Outcome CStab::Refuse(krv::ErrorNumber number, const std::string& text)
{
    CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
    if (d.m_nFehlerNr == 0) {
        d.m_nFehlerNr = number;
        d.m_nGruppe = krv::FindError(number)->kind;
        if (d.m_strText1.empty())
            d.m_strText1 = text;
    }
    return krv::Outcome(d);
}

bool CStab::DxfPruefen()
{
    CProfilPointer holder;
    const bool found =
        ProfilHolen(m_strProfilTyp, m_nMaschinenTyp, CGlobalMachineManager::UseAllProfileRoations(), holder);
    const CProfilDaten* profile = found ? holder.GetProfil() : nullptr;
    if (profile && m_nDxfRotation != -1 && m_nDxfRotation == profile->m_Common.DxfRotation &&
        m_bDxfMirrow == profile->m_Common.DxfMirror)
        return true;
    if (m_nStatus >= 3)
        return false;
    m_nStatus = 3;
    CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
    // A record that has no number yet takes the number of this check.
    if (d.m_nFehlerNr == 0)
        d.m_nFehlerNr = profile ? krv::kErrBarDxfOrientation : krv::kErrBarProfileUnknown;
    d.m_strMeldung = GetStabName();
    d.m_strText2.clear();
    if (profile) {
        d.m_nGruppe = 31;
        auto rotation = [](int r, bool mirror) { return krv::Format(mirror ? "\\%d" : "%d", r); };
        std::string text = LoadHostText(35147);
        const std::string a = rotation(m_nDxfRotation, m_bDxfMirrow);
        const std::string b = rotation(profile->m_Common.DxfRotation, profile->m_Common.DxfMirror);
        if (auto p = text.find("%1"); p != std::string::npos)
            text.replace(p, 2, a);
        if (auto p = text.find("%2"); p != std::string::npos)
            text.replace(p, 2, b);
        d.m_strText1 = text;
    } else {
        d.m_nGruppe = 32;
        d.m_strText1 = m_strProfilTyp;
    }
    return false;
}

krv::Outcome CStab::VorgabenAnwenden(CBgDaten& bg) const
{
    CPresetting_Array gruppen;
    for (const CProfilePresetting& g : m_Vorgaben)
        gruppen.push_back(static_cast<const CPresetting&>(g));
    CPresetting_Array fuerElement;
    if (!gruppen.ExtractForElement(fuerElement, bg.m_ElementId.GetID()))
        return krv::Outcome::Fail(krv::kErrPresettingsNotRead, bg.GetName());
    if (!bg.ApplyPresettings(fuerElement)) {
        bg.m_nStatus = 3;
        // The BG's record names the settings that fit none of its elements.
        return krv::Outcome(bg.m_FehlerInfo.m_FehlerDaten);
    }
    return {};
}

krv::Outcome CStab::AbschnittAufbereiten(std::size_t i, krv::PrepareMode mode, CBgDaten& barBg, bool allRotations)
{
    using Mode = krv::PrepareMode;
    const std::string barName = GetStabName();
    CTeilabschnitt& section = m_Teilabschnitte[i];
    bool failed = false;
    CHWQFehlerInfo bgFehler;
    if (mode != Mode::MergeOnly) {
        section.m_pBgDaten = std::make_unique<CBgDaten>(m_nMaschinenTyp);
        section.m_pBgDaten->m_nStatus = 0;
        section.m_Flags[2] = section.m_Flags[3] = section.m_Flags[4] = 0;
    } else if (!section.m_pBgDaten) {
        section.m_pBgDaten = std::make_unique<CBgDaten>(m_nMaschinenTyp);
    } else {
        // The separating cuts of an earlier preparation are made again.
        section.m_pBgDaten->TrennschnittMakrosEntfernen();
    }
    CBgDaten& bg = *section.m_pBgDaten;
    section.m_bExtraSchnittAnfang = section.m_bExtraSchnittEnde = 0;
    bg.m_Kopfdaten.m_nGueltig = 1;
    section.m_nStatus = 0;
    if (!m_bVorgabenBenutzen)
        bg.m_Kopfdaten.m_nSpannvorgabenBenutzen = 0;
    if (mode != Mode::MergeOnly) {
        const krv::Outcome read = AbschnittBgLesen(bg, section.m_strBgName, 14, mode != Mode::ReadOnly, allRotations);
        krv::Report(bg.m_Hinweise);
        if (!read) {
            bgFehler.m_FehlerDaten = read.error();
            bg.m_nStatus = 3;
            m_nStatus = 3;
            m_FehlerInfo = bgFehler;
            m_FehlerInfo.m_FehlerDaten.m_strText2 = barName + "->" + section.m_strBgName;
            failed = true;
        }
        bg.SetElementIdFromBgName(barName, static_cast<long>(i + 1), nullptr);
    }
    // The bar's presettings for this part's element reach its machinings.
    if (m_bVorgabenBenutzen && mode != Mode::MergeOnly && mode != Mode::ReadOnly && !failed)
        failed = !VorgabenAnwenden(bg).ok();
    // Modes 1 and 3 evaluate the part: its macros become machine entries.
    // The read loaded the contour drawing (every mode but ReadOnly), and
    // neither the presettings nor anything since touch the profile or the
    // drawing: the evaluation keeps it.
    if ((mode == Mode::Full || mode == Mode::Evaluate) && !failed) {
        failed = !bg.BgAuswerten(krv::ReadMode::Evaluate, -1, m_nMaschinenTyp, true);
        krv::Report(bg.m_Hinweise);
    }
    if (failed) {
        section.m_nStatus = bg.m_nStatus;
        if (section.m_nStatus >= m_nStatus) {
            m_nStatus = std::max(m_nStatus, section.m_nStatus);
            if (section.m_nStatus == 3)
                m_bNichtBearbeitbar = 1;
            else
                m_bTeilweiseBearbeitbar = 1;
        }
        CHWQFehlerInfo erster;
        section.m_FehlerInfo = bg.GetFehler(erster) ? erster : bgFehler;
        // The bar's record describes the failure for its caller.
        if (m_FehlerInfo.m_FehlerDaten.m_nGruppe == 0 && m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0) {
            m_FehlerInfo = section.m_FehlerInfo;
            m_FehlerInfo.m_FehlerDaten.m_strText2 = barName + "->" + section.m_strBgName;
        }
        m_BgDaten[kStabBg].reset();
        return Refuse(krv::kErrPartDataNotRead, barName + "->" + section.m_strBgName);
    }
    section.WerteAusBgKopfdaten(bg.m_Kopfdaten);
    if (i == 0)
        StabBgFuellen(barBg, bg);
    if (bg.m_Kopfdaten.m_strProfiltyp != m_strProfilTyp) {
        CFehlerDaten& d = m_FehlerInfo.m_FehlerDaten;
        if (d.m_nFehlerNr == 0)
            d.m_nFehlerNr = krv::kErrPartOfOtherBarProfile;
        d.m_strMeldung = barName + "->" + bg.GetName();
        d.m_nGruppe = 0;
        d.m_strText2 = bg.m_Kopfdaten.m_strProfiltyp;
        d.m_strText3 = LoadHostText(35157);
        d.m_strText1 = m_strProfilTyp;
        m_BgDaten[kStabBg].reset();
        return krv::Outcome(d);
    }
    bg.BearbeitbarkeitPruefen();
    if (section.m_nStatus < bg.m_nStatus) {
        section.m_nStatus = bg.m_nStatus;
        section.m_FehlerInfo = ErsterFehler(bg);
        if (section.m_nStatus > m_nStatus) {
            if (section.m_nStatus == 3)
                m_bNichtBearbeitbar = 1;
            else
                m_bTeilweiseBearbeitbar = 1;
            m_nStatus = section.m_nStatus;
            m_FehlerInfo = section.m_FehlerInfo;
            const std::string part = FilePart(m_FehlerInfo.m_FehlerDaten.m_strMeldung);
            m_FehlerInfo.m_FehlerDaten.m_strMeldung = part != section.m_strBgName
                                                          ? barName + "->" + section.m_strBgName + "->" + part
                                                          : barName + "->" + part;
        }
    }
    if (bg.m_Kopfdaten.m_nSpannenImLeerbereich)
        barBg.m_Kopfdaten.m_nSpannenImLeerbereich = 1;
    return {};
}

void CStab::VersionAnheben()
{
    const std::string barName = GetStabName();
    // Older bar files: without presettings they lose them and take the
    // DXF orientation of their profile; each step is saved (a failed save
    // leaves the old file, which is upgraded again when next prepared).
    if (m_dVersion < 2.0 && m_bVorgabenBenutzen) {
        // Presettings of old bar files name their parts without the bar.
        for (CTeilabschnitt& section : m_Teilabschnitte)
            if (section.m_pBgDaten)
                section.m_pBgDaten->m_ElementId.SetID(std::string(), -1, nullptr);
    } else {
        for (std::size_t i = 0; i < m_Teilabschnitte.size(); ++i)
            if (CBgDaten* bg = m_Teilabschnitte[i].m_pBgDaten.get())
                bg->SetElementIdFromBgName(barName, static_cast<long>(i + 1), nullptr);
        if (m_dVersion < 2.0) {
            m_dVersion = 2.0;
            m_Vorgaben.clear();
            m_bVorgabenGueltig = 0;
            (void)SaveElement();
        }
        if (m_dVersion < 3.0) {
            m_dVersion = 3.0;
            CProfilPointer holder;
            if (ProfilHolen(m_strProfilTyp, m_nMaschinenTyp, false, holder)) {
                m_nDxfRotation = holder.GetProfil()->m_Common.DxfRotation;
                m_bDxfMirrow = holder.GetProfil()->m_Common.DxfMirror;
            }
            (void)SaveElement();
        }
    }
}

krv::Outcome CStab::StabAufbereiten(int machineType, krv::PrepareMode mode, bool continueAfterErrors)
{
    using Mode = krv::PrepareMode;
    m_FehlerInfo.Reset();
    if (mode == Mode::Evaluate && (m_bVorgabenBenutzen || m_bSequenzOptimiert))
        return {};
    if (g_pGlobalMachineManager == nullptr)
        return Refuse(krv::kErrPrepareNoMachine);
    machineType = CGlobalMachineManager::MapRelativeMachineTyp(machineType);
    m_nMaschinenTyp = machineType;
    if (g_pGlobalMachineManager->GetSaveMachinePointer(machineType) == nullptr)
        return Refuse(krv::kErrPrepareNoMachine, krv::Format("machine type %d", machineType));
    const std::string barName = GetStabName();
    if (mode == Mode::Full || mode == Mode::Evaluate) {
        if (const krv::Outcome loaded =
                StabLaden(machineType, g_pGlobalMachineManager->GetDirectoryStaebe() + "/", barName);
            !loaded) {
            PostAfxMessageBox(LoadHostTextFormatted(33861, barName), 48);
            // The loader's record names the bar file and why it failed.
            m_FehlerInfo.m_FehlerDaten = loaded.error();
            return Refuse(krv::kErrFileAccess, barName);
        }
    }
    if (m_bRestAllein) {
        if (mode == Mode::MergeOnly)
            return Refuse(krv::kErrRestAloneNotMerged, barName);
        return RestAlleinAufbereiten();
    }
    m_nStatus = 0;
    BgDatenLoeschen();
    if (m_Teilabschnitte.empty())
        return Refuse(krv::kErrNoSectionInJobOrLongType, "the bar has no section");
    m_BgDaten[kStabBg] = std::make_unique<CBgDaten>(m_nMaschinenTyp);
    CBgDaten& barBg = *m_BgDaten[kStabBg];
    const bool allRotations = CGlobalMachineManager::UseAllProfileRoations();

    for (std::size_t i = 0; i < m_Teilabschnitte.size(); ++i)
        if (krv::Outcome section = AbschnittAufbereiten(i, mode, barBg, allRotations); !section)
            return section;

    VersionAnheben();
    DxfPruefen();
    if (m_bReststueckAmAnfang != 1) {
        m_bReststueckAmAnfang = 1;
        RestlaengeBestimmen();
        // The rest length is set in the bar all the same; a failed save
        // leaves the old file.
        (void)SaveElement();
    }
    if (mode == Mode::Evaluate || mode == Mode::ReadOnly)
        return {};

    if (krv::Outcome cut = TrennschnitteErzeugen(continueAfterErrors); !cut) {
        // The cuts' own failure goes on; a bar record they left empty is
        // filled with the bar's name, and that is what goes on then.
        if (m_FehlerInfo.m_FehlerDaten.m_nFehlerNr == 0)
            cut = Refuse(krv::kErrBarNotCut, barName);
        m_FehlerInfo.FehlerMelden();
        if (!continueAfterErrors) {
            m_BgDaten[kStabBg].reset();
            return cut;
        }
    }
    // The status takes the complete BG data's entries into account, so it is
    // built first: without it every bar would count as not machinable.
    m_BgDaten[kKomplettBg] = KomplettBgErzeugen();
    StatusErmitteln(false);
    const CBgDaten* rest = GetBgDaten(kRestBg);
    if (rest == nullptr || rest->m_nStatus != 0) {
        krv::Outcome restNotCut = Refuse(krv::kErrRestNotCut, barName);
        m_FehlerInfo.FehlerMelden();
        if (!continueAfterErrors) {
            m_BgDaten[kStabBg].reset();
            return restNotCut;
        }
    }
    if (m_nStatus != 0) {
        m_FehlerInfo.FehlerMelden();
        if (!continueAfterErrors) {
            m_BgDaten[kStabBg].reset();
            // The record is posted as the status left it; the failure it
            // returns has a number even when no part or call gave one.
            return Refuse(krv::kErrBarNotMachinable, barName);
        }
    }
    return {};
}

void CStab::StabBgFuellen(CBgDaten& barBg, const CBgDaten& first) const
{
    barBg.m_Profil = first.m_Profil;
    barBg.m_Profil2 = first.m_Profil2;
    barBg.m_ProfilDxf = first.m_ProfilDxf;
    // The bar BG's profile is as long as the bar, not as its first part, and
    // its counter starts again.
    barBg.ProfilLaengeSetzen(m_dLaenge, false);
    if (CProfilDaten* profil = barBg.GetProfilDaten())
        profil->m_nZaehler = 0;
    CBgKopfdaten& head = barBg.m_Kopfdaten;
    head.m_strBgName = GetStabBgName();
    head.m_strProfillaenge = krv::ZehntelText(m_dLaenge, 7);
    head.m_strProfiltyp = m_strProfilTyp;
    head.m_strInfoDaten = m_strInfo;
    head.m_strSchnittlage = "||||";
    head.m_strSollAnzahl = "001";
    head.m_strIstAnzahl = "000";
    head.m_nGueltig = 1;
}

krv::Outcome CStab::RestAlleinAufbereiten()
{
    m_nStatus = 0;
    m_BgDaten[kStabBg].reset();
    m_BgDaten[kRestBg].reset();
    if (m_Teilabschnitte.empty())
        return Refuse(krv::kErrNoSectionInJobOrLongType, "the bar has no section");
    CTeilabschnitt& section = m_Teilabschnitte[0];
    section.m_pBgDaten = std::make_unique<CBgDaten>(m_nMaschinenTyp);
    section.m_pBgDaten->m_nStatus = 0;
    section.m_pBgDaten->m_Kopfdaten.m_nGueltig = 1;
    section.m_Flags[2] = section.m_Flags[3] = section.m_Flags[4] = 0;
    const krv::Outcome read = AbschnittBgLesen(*section.m_pBgDaten, section.m_strBgName, 8, false, false);
    krv::Report(section.m_pBgDaten->m_Hinweise);
    if (!read) {
        CHWQFehlerInfo fehler;
        fehler.m_FehlerDaten = read.error();
        section.m_nStatus = section.m_pBgDaten->m_nStatus;
        if (section.m_nStatus > m_nStatus) {
            m_nStatus = section.m_nStatus;
            (section.m_nStatus == 3 ? m_bNichtBearbeitbar : m_bTeilweiseBearbeitbar) = 1;
        }
        section.m_FehlerInfo = fehler;
        // The bar's record tells its caller which part could not be read.
        const std::string where = GetStabName() + "->" + section.m_strBgName;
        m_FehlerInfo = fehler;
        m_FehlerInfo.m_FehlerDaten.m_strText2 = where;
        return Refuse(krv::kErrPartDataNotRead, where);
    }
    m_BgDaten[kStabBg] = std::make_unique<CBgDaten>(m_nMaschinenTyp);
    StabBgFuellen(*m_BgDaten[kStabBg], *section.m_pBgDaten);
    m_BgDaten[kStabBg]->m_Kopfdaten.m_nSpannenImLeerbereich = section.m_pBgDaten->m_Kopfdaten.m_nSpannenImLeerbereich;
    if (!RestBgAllein(0.0, false).ok())
        return Refuse(krv::kErrRestNotCut, GetStabName());
    return {};
}

std::unique_ptr<CBgDaten> CStab::KomplettBgErzeugen() const
{
    const CBgDaten* barBg = GetBgDaten(kStabBg);
    if (barBg == nullptr)
        return nullptr;
    auto complete = std::make_unique<CBgDaten>(*barBg);
    complete->m_Kopfdaten.m_strBgName = GetKomplettBgName();
    if (const CBgDaten* rest = GetBgDaten(kRestBg)) {
        CBasisEintragListe copies;
        copies.DeepCopy(rest->m_BasisEintraege);
        for (auto& entry : copies)
            complete->m_BasisEintraege.push_back(std::move(entry));
        complete->m_BasisEintraege.SetParent(complete.get());
    }
    // The complete BG keeps no twins; its entries see the bar's length.
    const double length = krv::Atof(complete->m_Kopfdaten.m_strProfillaenge);
    for (auto& entry : complete->m_BasisEintraege) {
        entry->m_pVerweis = nullptr;
        CParameterArray& e = entry->Tabelle(1);
        if (e.size() < 9)
            e.resize(9);
        e[3].m_dWert = length;
        e[5].m_dWert = length * 0.5;
    }
    return complete;
}

void CStab::StatusAusTeilabschnitten()
{
    for (CTeilabschnitt& section : m_Teilabschnitte) {
        section.m_nStatus = 0;
        const CBgKopfdaten* header =
            section.m_pBgDaten ? &section.m_pBgDaten->m_Kopfdaten : krv::BgKopfdatenSuchen(section.m_strBgName);
        if (section.m_pBgDaten)
            section.m_pBgDaten->BearbeitbarkeitPruefen();
        if (section.m_pBgDaten && section.m_pBgDaten->m_nStatus > section.m_nStatus)
            section.m_nStatus = section.m_pBgDaten->m_nStatus;
        if (header && header->m_nGesperrteMakros)
            m_bGesperrteMakros = 1;
        if (header == nullptr || header->m_nNichtBearbeitbar) {
            m_nStatus = 3;
            section.m_nStatus = 3;
            m_bNichtBearbeitbar = 1;
        } else if (header->m_nWarnung) {
            m_bTeilweiseBearbeitbar = 1;
            m_nStatus = std::max(m_nStatus, 2);
            section.m_nStatus = std::max(section.m_nStatus, 2);
        }
        if (section.m_nStatus > m_nStatus) {
            m_nStatus = section.m_nStatus;
            (section.m_nStatus == 3 ? m_bNichtBearbeitbar : m_bTeilweiseBearbeitbar) = 1;
        }
    }
}

// The complete BG data is a merge that is never evaluated as a whole: its
// own status field says nothing; its macro calls and machine entries do.
void CStab::KomplettStatusPruefen(CBgDaten& complete)
{
    for (CMakroEintrag& call : complete.m_MakroEintraege) {
        if (call.m_nSchritteEingeschraenkt != 0 || call.m_nGesperrt != 0)
            m_bGesperrteMakros = 1;
        const int d = call.IstBearbeitbar();
        if (d == 2)
            m_bTeilweiseBearbeitbar = 1;
        if (d == 3)
            m_bNichtBearbeitbar = 1;
        if (d > m_nStatus) {
            m_nStatus = call.m_nStatus;
            if (const CHWQFehlerInfo* error = call.GetFehlerInfo())
                m_FehlerInfo = *error;
        }
    }
    for (const auto& entry : complete.m_BasisEintraege) {
        if (entry->m_Makro.m_bSeiteGesperrt) {
            m_bGesperrteMakros = 1;
        } else if (entry->GetStatus() != 0 && entry->GetStatus() > m_nStatus) {
            m_nStatus = entry->GetStatus();
            (entry->GetStatus() == 3 ? m_bNichtBearbeitbar : m_bTeilweiseBearbeitbar) = 1;
            m_FehlerInfo = entry->m_FehlerInfo;
        }
    }
}

int CStab::StatusErmitteln(bool withoutRestPiece)
{
    m_nStatus = 0;
    m_bNichtBearbeitbar = m_bTeilweiseBearbeitbar = m_bGesperrteMakros = m_bRestZuKurz = 0;
    StatusAusTeilabschnitten();
    for (int index : {int{kRestBg}, int{kKomplettBg}}) {
        CBgDaten* bg = m_BgDaten[index].get();
        if (bg == nullptr) {
            if (!withoutRestPiece) {
                m_nStatus = 3;
                m_bNichtBearbeitbar = 1;
            }
            continue;
        }
        if (index == kKomplettBg) {
            KomplettStatusPruefen(*bg);
            continue;
        }
        if (bg->m_nStatus != 0) {
            m_nStatus = std::max(m_nStatus, bg->m_nStatus);
            (bg->m_nStatus == 3 ? m_bNichtBearbeitbar : m_bTeilweiseBearbeitbar) = 1;
        }
    }
    RestlaengeBestimmen();
    DxfPruefen();
    return m_nStatus;
}

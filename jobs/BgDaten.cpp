#include "jobs/BgDaten.h"

#include "foundation/DxfDarstellung.h"
#include "foundation/ErrorTable.h"
#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"

IMPLEMENT_DYNCREATE(CBgDaten, CObject)

CBgDaten::CBgDaten(int machineType)
{
    Initialisieren();
    if (machineType == -1) {
        if (g_pGlobalMachineManager != nullptr) {
            m_nMaschinenTyp = g_pGlobalMachineManager->GetTypCurrentActivMachine();
            // The lookup of the empty name leaves the machine's own profile-data
            // object (of its class, without name) in the holder.
            (void)g_pGlobalMachineManager->GetProfileData("", m_Profil, 1000, m_nMaschinenTyp);
            if (m_Profil.GetProfil() == nullptr)
                m_Profil.Uebernehmen(std::make_unique<CProfilDaten>());
        } else {
            m_nMaschinenTyp = 0;
        }
    } else {
        m_nMaschinenTyp = machineType;
    }
    m_Allgemein[18].m_dWert = m_nMaschinenTyp;
}

CBgDaten::CBgDaten(const CBgDaten& other) : CObject()
{
    Initialisieren();
    *this = other;
}

CBgDaten::~CBgDaten()
{
    m_Datei.Close();
    // Entries first: nothing else may still point at them.
    // Calls first (embedded ones point into the converted macros), then the
    // entries, then the converted macros.
    m_MakroEintraege.Leeren();
    m_BasisEintraege.DeleteAll();
    m_ConvertMacros.DeleteAll();
    m_ProgrammingPlanes.clear();
}

void CBgDaten::Initialisieren()
{
    m_nReserve1 = m_nReserve2 = m_nReserve3 = 0;
    m_nStatus = 3;
    m_nMaschinenTyp = 0;
    m_bModified = 0;
    m_bGedrehtGelesen = 0;
    m_dReserve1 = m_dReserve2 = -9999999.0;

    // Entries made in place: cheaper than copying one default entry into each.
    const auto vorbelegen = [](CParameterArray& liste, std::size_t anzahl) {
        liste.clear();
        liste.resize(anzahl);
    };
    vorbelegen(m_WListe, kAnzahlWListe);
    vorbelegen(m_Seitenvariablen, kAnzahlSeitenvariablen);
    vorbelegen(m_Allgemein, kAnzahlAllgemein);
    vorbelegen(m_Profilmasse, kAnzahlProfilmasse);
    m_VariablenListe.clear();

    CParameterEintrag& typ = m_Allgemein[18];
    typ.m_dWert = m_nMaschinenTyp;
    typ.m_nEinheit = CParameterEintrag::kEinheitZahl;
    typ.m_nAchse = CParameterEintrag::kKeineAchse;

    m_Tabellen = ParameterTabellen();
    TabellenBinden();

    m_MakroOffset = {0.0, 0.0, 0.0};
    m_SeitenTabelle = {};
    for (int s = 1; s <= 6; ++s)
        m_SeitenTabelle[static_cast<std::size_t>(s)] = {s, 0, 1, 2, 3};

    m_nZeilenZaehler = 0;
    m_nTeilabschnittIndex = -1;
    m_dBgVersion = 11.0;

    const double anzeige = g_pGlobalMachineManager != nullptr ? g_pGlobalMachineManager->GetAnzeigeLaenge() : 0.0;
    if (anzeige > 0.0) {
        DxfMassstabSetzen(m_ProfilDxf, anzeige);
        DxfMassstabSetzen(m_ProfilDxf2, anzeige);
    }
    m_Profil.Uebernehmen(std::make_unique<CProfilDaten>());
}

void CBgDaten::TabellenBinden()
{
    m_Tabellen.Tabelle(ParameterTabellen::W) = &m_WListe;
    m_Tabellen.Tabelle(ParameterTabellen::O) = nullptr;
    m_Tabellen.Tabelle(ParameterTabellen::S) = nullptr;
    m_Tabellen.Tabelle(ParameterTabellen::BT) = nullptr;
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_Seitenvariablen;
    m_Tabellen.Tabelle(ParameterTabellen::V) = &m_VariablenListe;
    m_Tabellen.Tabelle(ParameterTabellen::G) = &m_Allgemein;
    m_Tabellen.Tabelle(ParameterTabellen::P) = &m_Profilmasse;
    m_Tabellen.Tabelle(ParameterTabellen::U) = &m_MakroParameter;
}

CBgDaten& CBgDaten::operator=(const CBgDaten& other)
{
    // The assignment empties the target before it copies, so a BG cannot be
    // assigned to itself.
    if (this == &other)
        return *this;

    m_bModified = other.m_bModified;
    m_bGedrehtGelesen = other.m_bGedrehtGelesen;
    m_nReserve1 = other.m_nReserve1;
    m_nReserve2 = other.m_nReserve2;
    m_nReserve3 = other.m_nReserve3;
    m_nMaschinenTyp = other.m_nMaschinenTyp;
    m_nTeilabschnittIndex = other.m_nTeilabschnittIndex;
    m_nZeilenZaehler = other.m_nZeilenZaehler;
    m_nStatus = other.m_nStatus;

    m_Profil = other.m_Profil;
    m_Profil2 = other.m_Profil2;
    m_ProfilDxf = other.m_ProfilDxf;
    m_FixLageSatz = other.m_FixLageSatz;
    // A profile that took the source's fix-position record takes the copy's.
    if (other.GetProfilDaten() != nullptr && other.GetProfilDaten()->GetLage() == &other.m_FixLageSatz &&
        GetProfilDaten() != nullptr)
        GetProfilDaten()->m_pLage = &m_FixLageSatz;

    m_Kopfdaten = other.m_Kopfdaten;
    m_dReserve1 = other.m_dReserve1;
    m_dReserve2 = other.m_dReserve2;
    m_WListe = other.m_WListe;
    m_Seitenvariablen = other.m_Seitenvariablen;
    m_Allgemein = other.m_Allgemein;
    m_Profilmasse = other.m_Profilmasse;
    m_MakroParameter = other.m_MakroParameter;
    m_VariablenListe = other.m_VariablenListe;
    m_Tabellen.m_nBOffset = other.m_Tabellen.m_nBOffset;
    m_Tabellen.m_nAktuellerIndex = other.m_Tabellen.m_nAktuellerIndex;
    TabellenBinden();

    m_dBgVersion = other.m_dBgVersion;
    m_SeitenTabelle = other.m_SeitenTabelle;
    m_MakroOffset = other.m_MakroOffset;
    m_FehlerInfo = other.m_FehlerInfo;
    m_pClampContourCache = other.m_pClampContourCache ? other.m_pClampContourCache->Clone() : nullptr;

    // Programming planes: deep copies whose reference systems point into the
    // copy where the source's pointed at one of its own planes.
    m_ProgrammingPlanes = other.m_ProgrammingPlanes;

    m_MakroEintraege.Leeren();
    m_ElementId = other.m_ElementId;
    m_nEintragNummer = other.m_nEintragNummer;

    m_BasisEintraege.DeleteAll();
    m_BasisEintraege.DeepCopy(other.m_BasisEintraege);
    m_BasisEintraege.SetParent(this);
    // Entries that read the source's profile data read the copy's: the copy
    // may outlive the source (a magazine place keeps its copy of a part).
    for (int i = 0; i < m_BasisEintraege.GetSize(); ++i) {
        CBasisEintrag* e = m_BasisEintraege.GetAt(i);
        if (e == nullptr)
            continue;
        if (e->GetProfil() == other.GetProfilDaten())
            e->SetProfil(GetProfilDaten());
        else if (e->GetProfil() == other.GetProfilDaten2())
            e->SetProfil(GetProfilDaten2());
    }
    // Links to entries of other parts (m_pVerweis) stay: whoever copies the
    // parts together (a magazine place, a bar) re-links them.

    KonvertierteMakrosKopieren(other);

    // Macro calls: an embedded call becomes the embedded call of the copy's
    // converted macro at the same index; the others are copies owned here.
    for (int i = 0; i < other.m_MakroEintraege.GetSize(); ++i) {
        const CMakroEintrag* quelle = other.m_MakroEintraege.GetAt(i);
        if (other.m_MakroEintraege.IstEingebettet(i)) {
            int index = -1;
            if (other.m_ConvertMacros.GetConvertMacroFromMakroEintrag(quelle, &index) == nullptr ||
                GetConvertMacro(index) == nullptr) {
                m_MakroEintraege.Leeren();
                m_nStatus = 3;
                CFehlerDaten& f = m_FehlerInfo.GetFehlerDaten();
                f.m_nFehlerNr = krv::kErrPartDataNotRead;
                f.m_nGruppe = 84;
                break;
            }
            m_MakroEintraege.EingebettetHinzufuegen(&GetConvertMacro(index)->GetMakroEintrag());
            continue;
        }
        CMakroEintrag& kopie = m_MakroEintraege.Hinzufuegen(std::make_unique<CMakroEintrag>(*quelle));
        kopie.m_pTeilbearbeitung = this;
    }
    // Partner links would still point into the source.
    for (int i = 0; i < m_BasisEintraege.GetSize(); ++i)
        if (CBasisEintrag* e = m_BasisEintraege.GetAt(i))
            e->m_pVerweis = nullptr;
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        aufruf.m_pPartner = nullptr;

    m_nPlatzNr = other.m_nPlatzNr;
    m_bFlag = other.m_bFlag;
    m_UebernahmeWerte = other.m_UebernahmeWerte;
    m_UebernahmeListe = other.m_UebernahmeListe;
    return *this;
}

CProfilDaten* CBgDaten::GetProfil() const
{
    CProfilDaten* profil = GetProfilDaten();
    return profil != nullptr && !profil->m_strName.empty() ? profil : nullptr;
}

std::unique_ptr<CBasisEintrag> CBgDaten::BasisEintragEntnehmen(int index)
{
    if (index < 0 || index >= m_BasisEintraege.GetSize())
        return nullptr;
    CBasisEintrag* e = m_BasisEintraege.GetAt(index);
    if (e != nullptr) {
        if (e->m_pNachfolger != nullptr)
            e->m_pNachfolger->m_pVorgaenger = e->m_pVorgaenger;
        if (e->m_pVorgaenger != nullptr)
            e->m_pVorgaenger->m_pNachfolger = e->m_pNachfolger;
        e->m_pVorgaenger = nullptr;
        e->m_pNachfolger = nullptr;
    }
    return m_BasisEintraege.Detach(index);
}

bool CBgDaten::BasisEintragLoeschen(int index, bool /*loeschen*/)
{
    if (index < 0 || index >= m_BasisEintraege.GetSize())
        return false;
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        aufruf.SchrittIndexEntfernen(index);
    // The list is the entries' only owner, so an entry that leaves it is
    // destroyed either way; whoever wants to keep one takes it out with
    // BasisEintragEntnehmen.
    std::unique_ptr<CBasisEintrag> e = BasisEintragEntnehmen(index);
    if (!e)
        return true;  // an empty slot was removed
    if (e->m_pVerweis != nullptr && e->m_pVerweis->m_pVerweis == e.get())
        e->m_pVerweis->m_pVerweis = nullptr;
    // Nothing else of this BG may keep pointing at the entry.
    for (int i = 0; i < m_BasisEintraege.GetSize(); ++i)
        if (CBasisEintrag* other = m_BasisEintraege.GetAt(i))
            if (other->m_pVerweis == e.get())
                other->m_pVerweis = nullptr;
    return true;
}

int CBgDaten::MakroEintragLoeschen(int index)
{
    CMakroEintrag* aufruf = m_MakroEintraege.GetAt(index);
    if (aufruf == nullptr)
        return 1;
    if (!aufruf->BasisEintraegeLoeschen())
        return 1;
    if (m_MakroEintraege.IstEingebettet(index)) {
        // The converted macro that embeds the call goes with it.
        m_MakroEintraege.Entfernen(index);
        for (int i = m_ConvertMacros.GetSize() - 1; i >= 0; --i) {
            CConvertMacro* makro = m_ConvertMacros.GetAt(i);
            if (makro == nullptr || &makro->GetMakroEintrag() != aufruf)
                continue;
            for (CMakroEintrag& anderer : m_MakroEintraege)
                if (anderer.m_pPartner == aufruf)
                    anderer.m_pPartner = nullptr;
            m_ConvertMacros.RemoveAt(i);
            m_nNummerierteIDs = 0;
        }
        return 0;
    }
    // A partner call that links back loses its link.
    if (aufruf->m_pPartner != nullptr && aufruf->m_pPartner->m_pPartner == aufruf)
        aufruf->m_pPartner->m_pPartner = nullptr;
    for (CMakroEintrag& anderer : m_MakroEintraege)
        if (anderer.m_pPartner == aufruf)
            anderer.m_pPartner = nullptr;
    m_MakroEintraege.Entfernen(index);
    return 0;
}

void CBgDaten::AuswertungZuruecksetzen()
{
    // The converted macros' own calls lose their steps too: the entries
    // they index are deleted here, and a later conversion must not find
    // indexes of entries that no longer exist.
    for (const auto& makro : m_ConvertMacros) {
        if (!makro)
            continue;
        makro->ClearBasisEintragLinks();
        makro->RemoveAllBasisEintraege();
        makro->GetMakroEintrag().m_Schritte.clear();
    }
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        aufruf.m_Schritte.clear();
    m_BasisEintraege.DeleteAll();
}

CMakroEintrag* CBgDaten::GetMakroEintragFromBasisEintrag(const CBasisEintrag* eintrag) const
{
    int position = -1;
    for (int i = 0; i < m_BasisEintraege.GetSize(); ++i)
        if (eintrag != nullptr && m_BasisEintraege.GetAt(i) == eintrag) {
            position = i;
            break;
        }
    if (position < 0)
        return nullptr;
    for (CMakroEintrag& aufruf : m_MakroEintraege)
        for (std::uint16_t schritt : aufruf.m_Schritte)
            if (schritt == position)
                return &aufruf;
    return nullptr;
}

CMakroEintrag& CBgDaten::MakroEintragHinzufuegen()
{
    auto aufruf = std::make_unique<CMakroEintrag>();
    aufruf->m_nMaschinenTyp = m_nMaschinenTyp;
    aufruf->m_nStatus = 0;
    aufruf->m_nGelesen = 1;
    aufruf->m_pTeilbearbeitung = this;
    return m_MakroEintraege.Hinzufuegen(std::move(aufruf));
}

bool CBgDaten::GetKonvertiertesMakroID(const CMakroEintrag& aufruf, std::string& id)
{
    if (const CConvertMacro* makro = m_ConvertMacros.GetConvertMacroFromMakroEintrag(&aufruf)) {
        id = makro->GetID();
        return true;
    }
    const int index = m_MakroEintraege.IndexVon(&aufruf);
    id = CElementIdentifer::FormID(m_ElementId.GetID(), index >= 0 ? index + 1 : m_MakroEintraege.GetSize() + 1);
    return true;
}

bool CBgDaten::HatAltmakroDaten(const CMakroEintrag& aufruf)
{
    const CConvertMacro* makro = m_ConvertMacros.GetConvertMacroFromMakroEintrag(&aufruf);
    return makro != nullptr && makro->IsOldStyle();
}

void CBgDaten::SetKonvertiertesMakroStatus(const CMakroEintrag& aufruf, int status)
{
    if (CConvertMacro* makro = m_ConvertMacros.GetConvertMacroFromMakroEintrag(&aufruf))
        makro->m_nState = status;
}

void CBgDaten::KonvertiertesMakroIDErneuern(const CMakroEintrag& aufruf)
{
    CConvertMacro* makro = m_ConvertMacros.GetConvertMacroFromMakroEintrag(&aufruf);
    if (makro == nullptr)
        return;
    m_nNummerierteIDs = 0;
    const std::string id = makro->GetID();
    const auto punkt = id.rfind('.');
    const CCamElementPointer parent(static_cast<CCamBgLink*>(this));
    if (punkt == std::string::npos)
        makro->SetID(id, -1, &parent);
    else
        makro->SetID(id.substr(0, punkt), krv::Atol(std::string_view(id).substr(punkt + 1)), &parent);
}

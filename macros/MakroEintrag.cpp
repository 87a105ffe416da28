// The macro call: construction, copying, machinability, error records,
// machining settings and the step indexes into the part machining.

#include "macros/MakroEintrag.h"

#include "frame/DateiProtokoll.h"
#include "frame/GlobalMachineManager.h"
#include "machine/MachineData_Krv.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "macros/MakroTeilbearbeitung.h"

int CMakroDaten::GetLagenIndex() const
{
    int m = 0;
    // Both bits are tested together first, since each of the single-bit tests below would also
    // match the value 3.
    if ((m_nSpiegelachsen & 3) == 3)
        m = 2;
    else if (m_nSpiegelachsen & 1)
        m = 1;
    else if (m_nSpiegelachsen & 2)
        m = 3;
    // With rotation 3 and mirror axis X alone, (3 + 1) % 4 gives 0. The Z bit (4) is masked out
    // above and has no effect here.
    return (m_nDrehung + m) % 4;
}

CMakroEintrag::CMakroEintrag()
{
    // SeitenVariablenSetzen writes entries 0 to 8, so E has its nine entries from the start.
    m_SeitenVariablen.resize(9);
    TabellenBinden();
}

CMakroEintrag::CMakroEintrag(const CMakroEintrag& other) : CObject()
{
    *this = other;
}

CMakroEintrag::~CMakroEintrag() = default;

// Copies field by field, so a new field must be added here by hand. The open file, the jump
// counter and the record of the first element call are left out; they belong to one interpreter
// run.
CMakroEintrag& CMakroEintrag::operator=(const CMakroEintrag& o)
{
    if (this == &o)
        return *this;
    m_SeitenTabelle = o.m_SeitenTabelle;
    for (int i = 0; i < 3; ++i)
        m_dNullpunkt[i] = o.m_dNullpunkt[i];
    m_nMaschinenTyp = o.m_nMaschinenTyp;
    m_Werkzeugvorgabe = o.m_Werkzeugvorgabe;
    m_dVersion = o.m_dVersion;
    m_cByte = o.m_cByte;
    m_nWert1 = o.m_nWert1;
    m_nStatus = o.m_nStatus;
    m_nSchritteEingeschraenkt = o.m_nSchritteEingeschraenkt;
    m_nInterpretiert = o.m_nInterpretiert;
    m_nGelesen = o.m_nGelesen;
    m_nWert2 = o.m_nWert2;
    m_nGesperrt = o.m_nGesperrt;
    m_nSeitensperreAus = o.m_nSeitensperreAus;
    m_nAufteilen = o.m_nAufteilen;
    m_nZeile = o.m_nZeile;
    m_nTestausgabe = o.m_nTestausgabe;
    m_nGruppe = o.m_nGruppe;
    m_strGruppe = o.m_strGruppe;
    m_MakroDaten = o.m_MakroDaten;
    m_SeitenVariablen = o.m_SeitenVariablen;
    m_BasisParameter = o.m_BasisParameter;
    m_Variablen = o.m_Variablen;
    m_Tabelle = o.m_Tabelle;
    m_Reserve = o.m_Reserve;
    m_MakroParameter = o.m_MakroParameter;
    m_FehlerInfo = o.m_FehlerInfo;
    m_TabellenFehler = o.m_TabellenFehler;
    // Both pointers are copied as they are and own nothing. The copied step indexes therefore
    // designate the same entries of the same part machining as those of the source.
    m_pTeilbearbeitung = o.m_pTeilbearbeitung;
    m_pPartner = o.m_pPartner;
    m_Schritte = o.m_Schritte;
    m_SeitenMitSchritt = o.m_SeitenMitSchritt;
    m_Bearbeitungen = o.m_Bearbeitungen;
    // The table set holds addresses of member arrays. Copying it would leave this call working on
    // the arrays of the source, so it is bound anew.
    TabellenBinden();
    return *this;
}

void CMakroEintrag::TabellenBinden()
{
    // Starting from a fresh set also drops W, G and P; InterpretationBeginnen binds these three
    // from the part machining at the next run.
    m_Tabellen = ParameterTabellen();
    m_Tabellen.Tabelle(ParameterTabellen::O) = &m_Tabelle;
    m_Tabellen.Tabelle(ParameterTabellen::S) = &m_Reserve;
    m_Tabellen.Tabelle(ParameterTabellen::BT) = &m_MakroParameter;
    m_Tabellen.Tabelle(ParameterTabellen::E) = &m_SeitenVariablen;
    m_Tabellen.Tabelle(ParameterTabellen::V) = &m_Variablen;
    m_Tabellen.Tabelle(ParameterTabellen::U) = &m_BasisParameter;
}

int CMakroEintrag::Fehler(krv::ErrorNumber nummer, int art, const std::string& zeile, const std::string& text2,
                          const std::string& text3)
{
    // The status is set together with the record, and the return value of 1 lets callers pass the
    // failure on in one statement. The message text is left alone, so a path stored there earlier
    // stays in the record.
    m_nStatus = 3;
    CFehlerDaten& f = m_FehlerInfo.m_FehlerDaten;
    f.m_nFehlerNr = nummer;
    // IstBearbeitbar and GetFehlerInfo take a kind of 0 as no error, so a caller that wants its
    // record seen has to pass another value.
    f.m_nGruppe = art;
    f.m_nZeile = m_nZeile;
    f.m_strText1 = text2;
    f.m_strText2 = text3;
    f.m_strText3 = zeile;
    return 1;
}

CBasisEintrag* CMakroEintrag::GetSchrittEintrag(int i) const
{
    if (m_pTeilbearbeitung == nullptr || i < 0 || i >= static_cast<int>(m_Schritte.size()))
        return nullptr;
    CBasisEintragListe& liste = m_pTeilbearbeitung->GetBasisEintraege();
    const std::size_t index = m_Schritte[static_cast<std::size_t>(i)];
    // The index is checked against the list as it is now, so a step index beyond its end yields
    // null.
    return index < liste.size() ? liste[index] : nullptr;
}

// Works out the status by precedence: a locked call is 0, an error record or a call not read or
// not interpreted is 3, and otherwise the highest value among the steps counts. Steps with 0 and 1
// plus one on a locked side give 2. A call without steps gives 0. The table error record is not
// consulted here.
int CMakroEintrag::IstBearbeitbar()
{
    int s = 0;
    if (m_nGesperrt) {
        s = 0;
    } else if (m_FehlerInfo.m_FehlerDaten.m_nGruppe != 0 || m_nGelesen == 0 || m_nInterpretiert == 0) {
        s = 3;
    } else if (!m_Schritte.empty()) {
        m_nSchritteEingeschraenkt = 0;
        CMachineData_Krv* data = (m_nSeitensperreAus == 0 && g_pGlobalMachineManager != nullptr)
                                     ? g_pGlobalMachineManager->GetMachineData(-1)
                                     : nullptr;
        for (int i = 0; i < static_cast<int>(m_Schritte.size()); ++i) {
            CBasisEintrag* e = GetSchrittEintrag(i);
            if (e == nullptr)
                continue;
            if (data != nullptr)
                for (int side : data->m_ArrayIndexSeitenAutoSperren)
                    if (side == e->GetBearbeitungsseite()) {
                        // The flag is set here but not taken back, so a side locked earlier still
                        // counts below when data is null.
                        e->m_Makro.m_bSeiteGesperrt = true;
                        m_nSchritteEingeschraenkt = 1;
                        s = std::max(s, 2);
                    }
            if (e->m_Makro.m_bSeiteGesperrt) {
                m_nSchritteEingeschraenkt = 1;
                // A locked step counts as 2 and its own status is not asked, so a 3 of that entry
                // does not reach the call.
                s = std::max(s, 2);
            } else {
                s = std::max(s, e->GetStatus());
            }
        }
    }
    m_nStatus = s;
    // The converted macro that belongs to this call has to follow each newly computed status.
    if (m_pTeilbearbeitung != nullptr)
        m_pTeilbearbeitung->SetKonvertiertesMakroStatus(*this, s);
    return s;
}

// Looks first at the interpreter's record, then at the table file's, then at the steps in their
// order. The pointer leads into this call or one of its entries and is good only as long as that
// object and its record stay.
const CHWQFehlerInfo* CMakroEintrag::GetFehlerInfo() const
{
    if (m_FehlerInfo.m_FehlerDaten.m_nGruppe != 0)
        return &m_FehlerInfo;
    if (m_TabellenFehler.m_FehlerDaten.m_nGruppe != 0)
        return &m_TabellenFehler;
    for (int i = 0; i < static_cast<int>(m_Schritte.size()); ++i)
        if (CBasisEintrag* e = GetSchrittEintrag(i))
            if (const CHWQFehlerInfo* f = e->GetFehlerInfo())
                return f;
    return nullptr;
}

bool CMakroEintrag::GetFehler(CHWQFehlerInfo& out) const
{
    // Status 0 hides the records, even when the table error record or a step still holds one.
    if (m_nStatus == 0)
        return false;
    const CHWQFehlerInfo* f = GetFehlerInfo();
    if (f == nullptr)
        return false;
    out = *f;
    return true;
}

bool CMakroEintrag::SetMachiningSetting(const CMachiningSetting& setting)
{
    const int n = setting.GetMachiningIndex();
    if (n <= 0)
        return false;
    // The machining index counts from 1: index 3 grows an empty array to three entries and fills
    // the last one. The array does not shrink, and a second setting with the same index replaces
    // the first.
    if (static_cast<int>(m_Bearbeitungen.size()) < n)
        m_Bearbeitungen.resize(static_cast<std::size_t>(n));
    m_Bearbeitungen[static_cast<std::size_t>(n - 1)] = setting;
    return true;
}

bool CMakroEintrag::SetMachiningSettings(const CMachining_Array& settings)
{
    bool all = true;
    // A refused setting does not end the loop; those after it are still stored, and false tells
    // that at least one had an index below 1.
    for (const CMachiningSetting& s : settings)
        if (!SetMachiningSetting(s))
            all = false;
    return all;
}

bool CMakroEintrag::SetWerkzeugplatz(const CToolPlace& place)
{
    m_Werkzeugvorgabe = place;
    return true;
}

void CMakroEintrag::SchrittIndexEntfernen(int index)
{
    if (index < 0)
        return;
    std::vector<std::uint16_t> neu;
    neu.reserve(m_Schritte.size());
    // The indexes count entries of the whole part machining, so they shift even when the removed
    // entry is not a step of this call. Removing 5 turns 2, 5, 7 into 2, 6.
    for (std::uint16_t s : m_Schritte) {
        if (s == index)
            continue;
        neu.push_back(s > index ? static_cast<std::uint16_t>(s - 1) : s);
    }
    m_Schritte = std::move(neu);
}

// Takes the front index afresh in each round, because every removal moves the remaining ones down.
// On a failure the steps not yet removed stay listed; a call without steps succeeds even without a
// part machining.
bool CMakroEintrag::BasisEintraegeLoeschen()
{
    while (!m_Schritte.empty()) {
        const std::size_t before = m_Schritte.size();
        if (m_pTeilbearbeitung == nullptr || !m_pTeilbearbeitung->BasisEintragLoeschen(m_Schritte.front(), true))
            return false;
        // A part machining that did not hand the removal back leaves the
        // index here; drop it so that the loop ends.
        if (m_Schritte.size() == before)
            SchrittIndexEntfernen(m_Schritte.front());
    }
    return true;
}

void CMakroEintrag::SeitenMitSchrittSetzen()
{
    // Cleared first so that sides of steps that no longer exist do not stay marked.
    m_SeitenMitSchritt.fill(0);
    for (int i = 0; i < static_cast<int>(m_Schritte.size()); ++i)
        if (CBasisEintrag* e = GetSchrittEintrag(i)) {
            const int s = e->GetBearbeitungsseite();
            if (s >= 0 && s <= 6)
                m_SeitenMitSchritt[static_cast<std::size_t>(s)] = 1;
        }
}

void CMakroEintrag::SeitenSperrenAnwenden()
{
    if (m_nSeitensperreAus != 0 || g_pGlobalMachineManager == nullptr)
        return;
    CMachineData_Krv* data = g_pGlobalMachineManager->GetMachineData(-1);
    if (data == nullptr)
        return;
    // Sets the same locks as IstBearbeitbar but leaves the status alone; the status follows when
    // the run ends and IstBearbeitbar is called.
    for (int i = 0; i < static_cast<int>(m_Schritte.size()); ++i)
        if (CBasisEintrag* e = GetSchrittEintrag(i))
            for (int side : data->m_ArrayIndexSeitenAutoSperren)
                if (side == e->GetBearbeitungsseite()) {
                    e->m_Makro.m_bSeiteGesperrt = true;
                    m_nSchritteEingeschraenkt = 1;
                }
}

// ---- Free helpers ------------------------------------------------------------

namespace {

// Profile-dimension index per side 0..6, rotation 0..3 and side variable slot.
constexpr int kAuswahl[7][4][6] = {
    {{6, 6, 6, 6, 6, 6}, {6, 6, 6, 6, 6, 6}, {6, 6, 6, 6, 6, 6}, {6, 6, 6, 6, 6, 6}},
    {{6, 6, 5, 3, 4, 5}, {3, 6, 5, 4, 3, 5}, {3, 4, 5, 3, 4, 5}, {6, 4, 5, 4, 3, 5}},
    {{6, 6, 6, 3, 5, 4}, {3, 6, 6, 5, 3, 4}, {3, 6, 5, 3, 5, 4}, {6, 6, 5, 5, 3, 4}},
    {{6, 4, 6, 3, 4, 5}, {3, 4, 6, 4, 3, 5}, {3, 6, 6, 3, 4, 5}, {6, 6, 6, 4, 3, 5}},
    {{6, 4, 5, 3, 5, 4}, {3, 4, 5, 5, 3, 4}, {3, 4, 6, 3, 5, 4}, {6, 4, 6, 5, 3, 4}},
    {{6, 6, 6, 5, 4, 3}, {6, 6, 5, 4, 5, 3}, {6, 4, 5, 5, 4, 3}, {6, 4, 6, 4, 5, 3}},
    {{3, 6, 5, 5, 4, 3}, {3, 6, 6, 4, 5, 3}, {3, 4, 6, 5, 4, 3}, {3, 4, 5, 4, 5, 3}},
};

}  // namespace

// Side 1 with rotation 0 selects 6, 6, 5, 3, 4, 5: entries 0 to 4 take P6, P6, P5, P3, P4 and
// entry 7 takes P5. Entries 5, 6 and 8 become half of 3, 4 and 7. P needs seven entries because
// the selection reaches index 6.
void SeitenVariablenSetzen(ParameterTabellen& tabellen, int seite, int drehung, bool tauschen)
{
    CParameterArray* e = tabellen.Tabelle(ParameterTabellen::E);
    const CParameterArray* p = tabellen.Tabelle(ParameterTabellen::P);
    if (e == nullptr || p == nullptr || p->size() < 7 || seite < 0 || seite > 6 || drehung < 0 || drehung > 3)
        return;
    if (e->size() < 9)
        e->resize(9);
    CParameterArray& v = *e;
    const int* sel = kAuswahl[seite][drehung];
    for (int i = 0; i < 5; ++i) {
        v[static_cast<std::size_t>(i)].m_nEinheit = 2;
        v[static_cast<std::size_t>(i)].m_dWert = (*p)[static_cast<std::size_t>(sel[i])].m_dWert;
    }
    v[3].m_nAchse = v[4].m_nAchse = 0;
    v[7].m_dWert = (*p)[static_cast<std::size_t>(sel[5])].m_dWert;
    v[7].m_nEinheit = 2;
    v[7].m_nAchse = 4;
    // The halves are taken from entries 3 and 4, so those must be filled before this loop.
    for (int i : {5, 6}) {
        v[static_cast<std::size_t>(i)].m_nEinheit = 2;
        v[static_cast<std::size_t>(i)].m_nAchse = 0;
        v[static_cast<std::size_t>(i)].m_dWert = v[static_cast<std::size_t>(i - 2)].m_dWert / 2.0;
    }
    v[8].m_nEinheit = 2;
    v[8].m_nAchse = 4;
    v[8].m_dWert = v[7].m_dWert / 2.0;
    // Exchanging both pairs keeps each half with its whole: entry 5 stays half of entry 3 and
    // entry 6 half of entry 4.
    if (tauschen) {
        std::swap(v[5].m_dWert, v[6].m_dWert);
        std::swap(v[3].m_dWert, v[4].m_dWert);
    }
}

// Only the start of the text is compared, with regard to case: "rechts:1" gives 2, while a leading
// blank or a capital letter gives 0.
int SeiteAusWort(const std::string& text)
{
    static const char* const kWorte[] = {"oben", "rechts", "unten", "links", "anfang", "ende"};
    for (int i = 0; i < 6; ++i)
        if (text.compare(0, std::char_traits<char>::length(kWorte[i]), kWorte[i]) == 0)
            return i + 1;
    return 0;
}

void WandlungsFehlerProtokollieren(const std::string& text)
{
    CDateiProtokoll::AddErrorBasis("PT_WANDLUNG", text, true, true);
}

/*
 * Copies a box-file model and hands out its box list. Boxes refer to each other by position, so
 * leaving out the neutral ones also means renumbering references, insertion indexes and special
 * indexes. The caller gets copies; the model keeps its own numbering.
 */
#include "frame/StoerkonturDatei.h"

#include "foundation/VbScript.h"

IMPLEMENT_DYNCREATE(CStoerkonturDatei, CObject)

CStoerkonturDatei::CStoerkonturDatei()
{
    // The array has no initializer of its own; -1 marks an unused slot, since 0 is a valid box
    // index.
    m_SonderQuader.fill(-1);
}

CStoerkonturDatei::CStoerkonturDatei(const CStoerkonturDatei& other) : CObject()
{
    m_SonderQuader.fill(-1);
    *this = other;
}

CStoerkonturDatei& CStoerkonturDatei::operator=(const CStoerkonturDatei& other)
{
    if (this == &other)
        return *this;
    // Written out because the unique_ptr member rules out a defaulted copy; a new field must be
    // added here or copies lose it.
    m_bGelesen = other.m_bGelesen;
    m_dVersion = other.m_dVersion;
    m_nDateiTyp = other.m_nDateiTyp;
    m_strBeschreibung = other.m_strBeschreibung;
    m_nAufrufer = other.m_nAufrufer;
    m_nSpindelTyp = other.m_nSpindelTyp;
    m_strSpindelHersteller = other.m_strSpindelHersteller;
    m_dWzDrehungA = other.m_dWzDrehungA;
    m_dWzDrehungB = other.m_dWzDrehungB;
    m_dWzDrehungC = other.m_dWzDrehungC;
    m_SonderQuader = other.m_SonderQuader;
    m_EinfuegQuader = other.m_EinfuegQuader;
    m_Quader = other.m_Quader;
    m_strZeile = other.m_strZeile;
    m_nZeilenZaehler = other.m_nZeilenZaehler;
    return *this;
}

// Defined here because the header only forward-declares CVbScript, and unique_ptr needs the
// complete type to delete it.
CStoerkonturDatei::~CStoerkonturDatei() = default;

bool CStoerkonturDatei::GetQuaderListe(std::vector<CKollQuader>& quader, std::vector<int>* pEinfuegQuader,
                                       std::vector<int>* pSonderQuader, bool ohneNeutrale) const
{
    // Leaves all output arguments untouched.
    if (!m_bGelesen)
        return false;
    if (pEinfuegQuader != nullptr)
        *pEinfuegQuader = m_EinfuegQuader;
    if (pSonderQuader != nullptr)
        pSonderQuader->assign(m_SonderQuader.begin(), m_SonderQuader.end());
    quader.clear();
    if (!ohneNeutrale) {
        quader = m_Quader;
        return true;
    }

    auto neutral = [](const CKollQuader& q) {
        return q.QuaderTyp == kQuaderNeutral || q.QuaderTyp == kQuaderNeutralMaschine;
    };
    std::vector<int> weggelassen;
    for (size_t i = 0; i < m_Quader.size(); ++i) {
        if (neutral(m_Quader[i]))
            weggelassen.push_back(static_cast<int>(i));
    }
    // Lowers a reference or index by one for every left-out box before it
    // (and, for references, before the referring box).
    auto senken = [&weggelassen](int wert, int grenze) {
        // Negative values mean no box and must stay as they are.
        if (wert < 0)
            return wert;
        int neu = wert;
        for (int i : weggelassen) {
            if (i < wert && i < grenze)
                --neu;
        }
        return neu;
    };
    for (size_t p = 0; p < m_Quader.size(); ++p) {
        if (neutral(m_Quader[p]))
            continue;
        CKollQuader kopie(m_Quader[p]);
        kopie.IndexBezugsquader = senken(kopie.IndexBezugsquader, static_cast<int>(p));
        quader.push_back(std::move(kopie));
    }
    // Lies above every position, so only the index itself limits the count: with boxes 1 and 3
    // left out, index 4 becomes 2.
    const int ohneGrenze = static_cast<int>(m_Quader.size()) + 1;
    if (pEinfuegQuader != nullptr) {
        for (int& index : *pEinfuegQuader)
            index = senken(index, ohneGrenze);
    }
    if (pSonderQuader != nullptr) {
        for (int& index : *pSonderQuader)
            index = senken(index, ohneGrenze);
    }
    return true;
}

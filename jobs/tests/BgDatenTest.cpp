/*
 * Checks how a CBgDaten is built, copied, edited and addressed by id, in a test program that has
 * no machine manager. Most tests start from a BG whose entries are chained by raw predecessor and
 * successor pointers, because those links are what copying and deleting have to keep right. The
 * copy tests compare addresses as well as values, and some destroy the source first, so a pointer
 * still leading back to it shows up. The later tests cover the machinability result, the
 * placeholder made from a name, and ids.
 */
#include <gtest/gtest.h>

#include "camdata/NewBasicElement.h"
#include "jobs/BgDaten.h"
#include "macros/ConvertMacro.h"

namespace {

// A BG with n chained machine entries; entry i has X shift i.
std::unique_ptr<CBgDaten> BgMitEintraegen(int n)
{
    auto bg = std::make_unique<CBgDaten>(0);
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<CBasisEintrag>();
        e->m_dXVerschiebung = i;
        bg->m_BasisEintraege.Add(std::move(e));
    }
    // Linking needs a second pass because both neighbours must already be in the list. With n = 3
    // it ties 0 to 1 and 1 to 2; the predecessor of entry 0 and the successor of the last entry
    // are left untouched, and n of 0 or 1 links nothing.
    for (int i = 1; i < n; ++i) {
        bg->m_BasisEintraege.GetAt(i)->m_pVorgaenger = bg->m_BasisEintraege.GetAt(i - 1);
        bg->m_BasisEintraege.GetAt(i - 1)->m_pNachfolger = bg->m_BasisEintraege.GetAt(i);
    }
    // The list is given the address of the heap object, which stays the same when the unique_ptr
    // is returned, so the parent pointer remains valid for the caller.
    bg->m_BasisEintraege.SetParent(bg.get());
    return bg;
}

}  // namespace

TEST(BgDaten, NewBgHasItsListsTablesAndSideRecords)
{
    CBgDaten bg(7);
    EXPECT_EQ(bg.m_nStatus, 3);
    EXPECT_DOUBLE_EQ(bg.m_dBgVersion, 11.0);
    EXPECT_EQ(bg.m_nTeilabschnittIndex, -1);
    EXPECT_EQ(bg.m_Allgemein.size(), 40u);
    EXPECT_EQ(bg.m_Profilmasse.size(), 14u);
    EXPECT_EQ(bg.m_WListe.size(), 24u);
    EXPECT_EQ(bg.m_Seitenvariablen.size(), 9u);
    EXPECT_TRUE(bg.m_VariablenListe.empty());
    // The constructor argument 7 arrives as the value of general parameter 18.
    EXPECT_DOUBLE_EQ(bg.m_Allgemein[18].m_dWert, 7.0);
    EXPECT_EQ(bg.m_Allgemein[18].m_nEinheit, 4);
    EXPECT_EQ(bg.m_Allgemein[18].m_nAchse, 30);
    EXPECT_DOUBLE_EQ(bg.m_dReserve1, -9999999.0);
    ASSERT_NE(bg.GetProfilDaten(), nullptr);
    EXPECT_EQ(bg.GetProfilDaten2(), nullptr);
    // Rows 1 to 6 start with their own index followed by 0, 1, 2, 3; row 0 stands apart and is all
    // zero.
    for (int s = 1; s <= 6; ++s)
        EXPECT_EQ(bg.m_SeitenTabelle[static_cast<std::size_t>(s)], (CBgDaten::SeitenSatz{s, 0, 1, 2, 3}));
    EXPECT_EQ(bg.m_SeitenTabelle[0], (CBgDaten::SeitenSatz{0, 0, 0, 0, 0}));

    // The table set hands out the addresses of the BG's own lists, so the checks compare pointers
    // and not contents. O and BT have no list here and give null.
    const ParameterTabellen& t = bg.GetParameterTabellen();
    EXPECT_EQ(t.Tabelle(ParameterTabellen::G), &bg.m_Allgemein);
    EXPECT_EQ(t.Tabelle(ParameterTabellen::P), &bg.m_Profilmasse);
    EXPECT_EQ(t.Tabelle(ParameterTabellen::E), &bg.m_Seitenvariablen);
    EXPECT_EQ(t.Tabelle(ParameterTabellen::U), &bg.m_MakroParameter);
    EXPECT_EQ(t.Tabelle(ParameterTabellen::O), nullptr);
    EXPECT_EQ(t.Tabelle(ParameterTabellen::BT), nullptr);

    CBgDaten ohneManager(-1);  // no manager in this test program
    EXPECT_EQ(ohneManager.m_nMaschinenTyp, 0);
}

TEST(BgDaten, CopyIsDeepAndPointsIntoItself)
{
    auto quelle = BgMitEintraegen(3);
    quelle->m_Kopfdaten.m_strBgName = "BGS00001.01";
    quelle->m_Allgemein[20].m_dWert = 5.0;
    quelle->GetProfilDaten()->m_strName = "4711.05";

    CBgDaten kopie(*quelle);
    EXPECT_EQ(kopie.GetName(), "BGS00001.01");
    EXPECT_DOUBLE_EQ(kopie.m_Allgemein[20].m_dWert, 5.0);
    // The names are equal on both sides, so only the differing address proves that the profile was
    // duplicated and not shared.
    ASSERT_NE(kopie.GetProfilDaten(), quelle->GetProfilDaten());
    EXPECT_EQ(kopie.GetProfilDaten()->m_strName, "4711.05");
    // The copy's table set reaches the copy's lists, not the source's.
    EXPECT_EQ(kopie.GetParameterTabellen().Tabelle(ParameterTabellen::G), &kopie.m_Allgemein);
    ASSERT_EQ(kopie.m_BasisEintraege.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        const CBasisEintrag* e = kopie.m_BasisEintraege.GetAt(i);
        EXPECT_NE(e, quelle->m_BasisEintraege.GetAt(i));
        EXPECT_EQ(e->GetBgDaten(), &kopie);
    }
    // Chain links have to be moved to the copy's entries. Copied as plain pointers they would
    // still lead into the source's list and dangle once the source is gone.
    EXPECT_EQ(kopie.m_BasisEintraege.GetAt(1)->m_pVorgaenger, kopie.m_BasisEintraege.GetAt(0));

    // A profile holding the source's fix-position record holds the copy's.
    quelle->GetProfilDaten()->m_pLage = &quelle->m_FixLageSatz;
    CBgDaten zweite(*quelle);
    EXPECT_EQ(zweite.GetProfilDaten()->GetLage(), &zweite.m_FixLageSatz);
    // With the source destroyed, the side can only be read if the position pointer really leads
    // into the second copy.
    quelle.reset();
    EXPECT_EQ(zweite.GetProfilDaten()->GetLage()->m_nSeite, 1);

    kopie = kopie;  // assigning a BG to itself keeps it whole
    EXPECT_EQ(kopie.m_BasisEintraege.GetSize(), 3);
    EXPECT_EQ(kopie.GetName(), "BGS00001.01");
}

// The basic elements of a copy's converted macros point at the copy's
// entries of the same positions, at any depth of the macro; an element with
// an empty slot keeps copies of its own.
TEST(BgDaten, CopiedMacrosPointAtTheCopysEntries)
{
    auto quelle = BgMitEintraegen(3);
    // Builds an element that refers to the given entries without taking them over; they stay in
    // the source's list, which is why entries 0 and 1 can be used in two macros.
    auto Element = [](std::initializer_list<CBasisEintrag*> eintraege) {
        auto e = std::make_unique<CNewBasicElement>(1, 0);
        for (CBasisEintrag* eintrag : eintraege)
            e->AddBasisEintrag(eintrag);
        return e;
    };
    const auto Q = [&quelle](int i) { return quelle->m_BasisEintraege.GetAt(i); };
    auto makro = std::make_unique<CConvertMacro>(0);
    auto unter = std::make_unique<CNewMacro>();
    unter->AddBasicElement(Element({Q(2)}), false, false);
    makro->AddMacro(std::move(unter), false);
    // Entries 1 and 0 are added in reverse order, so an element that merely took the copy's
    // entries in list order would fail the checks below.
    makro->AddBasicElement(Element({Q(1), Q(0)}), false, false);
    quelle->m_ConvertMacros.push_back(std::move(makro));
    auto luecke = std::make_unique<CConvertMacro>(0);
    luecke->AddBasicElement(Element({Q(0), Q(1)}), false, false);
    quelle->m_ConvertMacros.push_back(std::move(luecke));
    std::vector<CNewBasicElement*> qe;
    quelle->GetConvertMacro(1)->CollectBasicElements(qe);
    ASSERT_EQ(qe.size(), 1u);
    // Clearing slot 1 leaves the second macro's element with entry 0 and a gap, the case in which
    // the copy is not tied to the new BG's list.
    ASSERT_TRUE(qe[0]->SetBasisEintrag(1, nullptr));

    // Pass 0 copies the source directly, pass 1 copies the first copy. That copy is declared
    // before the second one and so outlives it.
    for (int durchgang = 0; durchgang < 2; ++durchgang) {
        // A copy of a copy as well.
        CBgDaten erste(*quelle);
        CBgDaten kopie(durchgang == 0 ? *quelle : erste);
        const auto K = [&kopie](int i) { return kopie.m_BasisEintraege.GetAt(i); };
        ASSERT_EQ(kopie.GetConvertMacroCount(), 2);
        std::vector<CNewBasicElement*> ke;
        kopie.GetConvertMacro(0)->CollectBasicElements(ke);
        ASSERT_EQ(ke.size(), 2u);
        // The macro's own element comes before its sub-macro's.
        const CNewBasicElement* flach = ke[0];
        const CNewBasicElement* tief = ke[1];
        ASSERT_EQ(tief->GetBasisEintragCount(), 1);
        EXPECT_EQ(tief->GetBasisEintrag(0), K(2));
        ASSERT_EQ(flach->GetBasisEintragCount(), 2);
        EXPECT_EQ(flach->GetBasisEintrag(0), K(1));
        EXPECT_EQ(flach->GetBasisEintrag(1), K(0));

        // The element with an empty slot keeps its own copy; that copy is
        // outside the first copy's list, so the second copy points nowhere.
        ke.clear();
        kopie.GetConvertMacro(1)->CollectBasicElements(ke);
        ASSERT_EQ(ke.size(), 1u);
        // The source element had two slots, one of them empty; its copy has just one, so the gap
        // is not carried over.
        ASSERT_EQ(ke[0]->GetBasisEintragCount(), 1);
        if (durchgang == 1) {
            EXPECT_EQ(ke[0]->GetBasisEintrag(0), nullptr);
            continue;
        }
        // The cast gives null if the slot is empty or holds another type, so the check after it
        // must stop the test before the shift is read.
        const auto* eigen = dynamic_cast<const CBasisEintrag*>(ke[0]->GetBasisEintrag(0));
        ASSERT_NE(eigen, nullptr);
        EXPECT_NE(eigen, K(0));
        EXPECT_NE(eigen, Q(0));
        // Shift 0 is the mark of source entry 0: the separate entry has its content although it is
        // neither the source's object nor one in the copy's list.
        EXPECT_DOUBLE_EQ(eigen->m_dXVerschiebung, 0.0);
    }
    // The source's elements keep the source's entries.
    qe.clear();
    quelle->GetConvertMacro(0)->CollectBasicElements(qe);
    ASSERT_EQ(qe.size(), 2u);
    EXPECT_EQ(qe[0]->GetBasisEintrag(0), Q(1));
    EXPECT_EQ(qe[1]->GetBasisEintrag(0), Q(2));
}

TEST(BgDaten, CopiedEntriesReadTheCopysProfileAfterTheSourceIsGone)
{
    // A magazine place keeps a copy of a prepared part while the part itself
    // goes with its bar: the copy's entries must not read the source's profile.
    auto quelle = BgMitEintraegen(2);
    quelle->GetProfilDaten()->m_strName = "4711.00";
    for (int i = 0; i < 2; ++i)
        quelle->m_BasisEintraege.GetAt(i)->SetProfil(quelle->GetProfilDaten());
    // This profile belongs to the test and outlives the copy, so the copy's third entry may go on
    // pointing at it after the source is gone.
    CProfilDaten fremd;
    fremd.m_strName = "other";
    auto mitFremdem = std::make_unique<CBasisEintrag>();
    mitFremdem->SetProfil(&fremd);
    quelle->m_BasisEintraege.Add(std::move(mitFremdem));

    CBgDaten kopie(*quelle);
    quelle.reset();
    ASSERT_EQ(kopie.m_BasisEintraege.GetSize(), 3);
    for (int i = 0; i < 2; ++i) {
        // Entries that pointed at the source's own profile now point at the copy's. Comparing the
        // address first makes sure the name below is not read from freed memory.
        ASSERT_EQ(kopie.m_BasisEintraege.GetAt(i)->GetProfil(), kopie.GetProfilDaten());
        EXPECT_EQ(kopie.m_BasisEintraege.GetAt(i)->GetProfil()->m_strName, "4711.00");
    }
    // A profile that is not the source's own stays as it was.
    EXPECT_EQ(kopie.m_BasisEintraege.GetAt(2)->GetProfil(), &fremd);
}

TEST(BgDaten, DeletingAnEntryUnlinksItsChainAndPartner)
{
    auto bg = BgMitEintraegen(5);
    CBasisEintrag* zwei = bg->m_BasisEintraege.GetAt(2);
    CBasisEintrag* drei = bg->m_BasisEintraege.GetAt(3);
    CBasisEintrag* vier = bg->m_BasisEintraege.GetAt(4);
    // Entries 3 and 4 refer to each other as partners, so deleting 3 has to clear a pointer in 4
    // besides closing the chain.
    drei->m_pVerweis = vier;
    vier->m_pVerweis = drei;

    // Five entries make 0 to 4 the valid positions; one past the end and a negative one are
    // refused.
    EXPECT_FALSE(bg->BasisEintragLoeschen(5));
    EXPECT_FALSE(bg->BasisEintragLoeschen(-1));
    // Deletion frees entry 3, so its pointer must not be used from here on. The chain 0-1-2-3-4
    // becomes 0-1-2-4, and the former entry 4 moves up to position 3.
    ASSERT_TRUE(bg->BasisEintragLoeschen(3));
    EXPECT_EQ(bg->m_BasisEintraege.GetSize(), 4);
    EXPECT_EQ(bg->m_BasisEintraege.GetAt(3), vier);
    EXPECT_EQ(zwei->m_pNachfolger, vier);
    EXPECT_EQ(vier->m_pVorgaenger, zwei);
    EXPECT_EQ(vier->m_pVerweis, nullptr);

    // Taking an entry out passes its ownership to the caller. Entry 0 was the head, so its link
    // forward is cut and the new head loses its predecessor.
    std::unique_ptr<CBasisEintrag> genommen = bg->BasisEintragEntnehmen(0);
    ASSERT_TRUE(genommen);
    EXPECT_EQ(genommen->m_pNachfolger, nullptr);
    EXPECT_EQ(bg->m_BasisEintraege.GetAt(0)->m_pVorgaenger, nullptr);
    EXPECT_EQ(bg->BasisEintragEntnehmen(9), nullptr);

    // This result runs opposite to that of the entry deletion above: 1 means there was no such
    // call, here because none has been added, and 0 means it was deleted.
    EXPECT_EQ(bg->MakroEintragLoeschen(0), 1);
    bg->MakroEintragHinzufuegen();
    bg->MakroEintragHinzufuegen();
    EXPECT_EQ(bg->MakroEintragLoeschen(1), 0);
    EXPECT_EQ(bg->m_MakroEintraege.GetSize(), 1);

    bg->AuswertungZuruecksetzen();
    EXPECT_EQ(bg->m_BasisEintraege.GetSize(), 0);
}

TEST(BgDaten, MachinabilityAndPlaceholderName)
{
    CBgDaten bg(0);
    bg.m_Kopfdaten.m_strProfillaenge = "1000.0";
    bg.GetProfilDaten()->m_nStatus = 0;
    for (int i = 0; i < 2; ++i)
        bg.MakroEintragHinzufuegen().m_nInterpretiert = 1;
    // Profile status 0, a usable length text and both calls marked as interpreted give 0, the
    // machinable result.
    EXPECT_EQ(bg.BearbeitbarkeitPruefen(), 0);
    EXPECT_EQ(bg.m_Kopfdaten.m_nNichtBearbeitbar, 0);

    CMakroEintrag& zweiter = *bg.m_MakroEintraege.GetAt(1);
    // An error on one of the two calls is enough to turn the result into 3 and set the header's
    // flag, and GetFehler then hands out that same error.
    zweiter.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr = 7009;
    zweiter.m_FehlerInfo.GetFehlerDaten().m_nGruppe = 25;
    EXPECT_EQ(bg.BearbeitbarkeitPruefen(), 3);
    EXPECT_EQ(bg.m_Kopfdaten.m_nNichtBearbeitbar, 1);
    CHWQFehlerInfo f;
    ASSERT_TRUE(bg.GetFehler(f));
    EXPECT_EQ(f.GetFehlerDaten().m_nFehlerNr, 7009);

    // An invalid header makes the BG not machinable even with good calls.
    zweiter.m_FehlerInfo.Reset();
    // The call's error was reset just before, so the 3 expected next can only come from the length
    // "0".
    bg.m_Kopfdaten.m_strProfillaenge = "0";
    EXPECT_EQ(bg.BearbeitbarkeitPruefen(), 3);

    struct Fall {
        const char* name;
        bool ok;
        const char* soll;
    };
    // The letters of the name decide the target count: BGE gives 999 and BGS gives 001. A name
    // without the part after the dot fails, as does an empty one.
    const Fall faelle[] = {
        {"BGE00012.01", true, "999"}, {"BGS00012.03", true, "001"}, {"BGS00012", false, ""}, {"", false, ""}};
    for (const Fall& fall : faelle) {
        // Each case gets a fresh BG, so values set by an earlier name cannot make a later one
        // pass.
        CBgDaten p(0);
        EXPECT_EQ(p.InitFromBgName(fall.name), fall.ok) << fall.name;
        if (!fall.ok)
            continue;
        EXPECT_EQ(p.m_Kopfdaten.m_strSollAnzahl, fall.soll);
        EXPECT_EQ(p.m_Kopfdaten.m_strIstAnzahl, "000");
        EXPECT_EQ(p.m_Kopfdaten.m_strProfillaenge, "1000.0");
        // The default length is written twice, as the header text "1000.0" and as the far end of
        // the profile's hull in x.
        EXPECT_DOUBLE_EQ(p.GetProfilDaten()->m_Kenndaten.m_HuellkurveMax.x, 1000.0);
    }
    CBgDaten e(0);
    e.InitFromBgName("BGE00012.01");
    // The id is not the name letter for letter: the part after the dot loses its leading zero, so
    // 01 becomes 1.
    EXPECT_EQ(e.m_ElementId.GetID(), "BGE00012.1");
}

TEST(BgDaten, IdsAndEntriesSeenFromTheCamModel)
{
    auto bg = BgMitEintraegen(2);
    bg->m_Kopfdaten.m_strBgName = "BGS00012.03";
    // A prefix puts itself and the number in front of the BG's own id. With an empty prefix the
    // number 4 is dropped too.
    bg->SetElementIdFromBgName("STAB", 4, nullptr);
    EXPECT_EQ(bg->m_ElementId.GetID(), "STAB.4.BGS00012.3");
    bg->SetElementIdFromBgName("", 4, nullptr);
    EXPECT_EQ(bg->m_ElementId.GetID(), "BGS00012.3");

    CCamElementPointer p;
    // The lookup goes by the id set last, so BGS00012.3 is found and the neighbouring number 4 is
    // not.
    EXPECT_TRUE(bg->GetElementPointerFromID("BGS00012.3", p));
    EXPECT_EQ(p.GetType(), CCamElementPointer::kBgDaten);
    // The pointer holds the BG through its CCamBgLink base, so the expected address is converted
    // to that base before comparing.
    EXPECT_EQ(p.GetBg(), static_cast<CCamBgLink*>(bg.get()));
    EXPECT_FALSE(bg->GetElementPointerFromID("BGS00012.4", p));

    CBasisEintrag fremd;
    // An entry is found by its address in the list; one that does not belong to this BG is
    // refused.
    EXPECT_FALSE(bg->DeleteMachineEntry(&fremd));
    EXPECT_TRUE(bg->DeleteMachineEntry(bg->m_BasisEintraege.GetAt(1)));
    EXPECT_EQ(bg->m_BasisEintraege.GetSize(), 1);

    bg->m_Kopfdaten.m_Presettings.resize(1);
    CMachiningSetting s;
    s.SetID("E1.2");
    bg->m_Kopfdaten.m_Presettings[0].m_Machinings.push_back(s);
    // Renaming replaces the leading E1 and keeps the rest, so E1.2 becomes E7.2, even in settings
    // stored in the header.
    bg->RenameElementID("E1", "E7");
    EXPECT_EQ(bg->m_Kopfdaten.m_Presettings[0].m_Machinings[0].GetID(), "E7.2");
}

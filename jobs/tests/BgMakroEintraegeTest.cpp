// The macro calls a BG holds: their steps follow the entry list, they are
// copied with the BG, and a call evaluated again checks its angle first.

#include <gtest/gtest.h>

#include "jobs/BgDaten.h"

namespace {

// A BG with five entries; call 0 made entries 0, 1 and 3, call 1 entries 2 and 4.
std::unique_ptr<CBgDaten> BgMitZweiAufrufen()
{
    auto bg = std::make_unique<CBgDaten>(0);
    for (int i = 0; i < 5; ++i) {
        auto e = std::make_unique<CBasisEintrag>();
        e->m_dXVerschiebung = i;
        bg->m_BasisEintraege.Add(std::move(e));
    }
    bg->m_BasisEintraege.SetParent(bg.get());
    CMakroEintrag& a = bg->MakroEintragHinzufuegen();
    a.m_MakroDaten.m_strMakroDatei = "M000101";
    a.m_Schritte = {0, 1, 3};
    CMakroEintrag& b = bg->MakroEintragHinzufuegen();
    b.m_MakroDaten.m_strMakroDatei = "M000102";
    b.m_Schritte = {2, 4};
    return bg;
}

double X(const CBgDaten& bg, const CMakroEintrag& aufruf, int schritt)
{
    return bg.m_BasisEintraege.GetAt(aufruf.m_Schritte[static_cast<std::size_t>(schritt)])->m_dXVerschiebung;
}

}  // namespace

TEST(BgMakroEintraege, StepsFollowTheEntriesWhenOneIsDeleted)
{
    auto bg = BgMitZweiAufrufen();
    CMakroEintrag& a = *bg->m_MakroEintraege.GetAt(0);
    CMakroEintrag& b = *bg->m_MakroEintraege.GetAt(1);
    EXPECT_EQ(a.m_pTeilbearbeitung, bg.get());
    EXPECT_EQ(bg->GetMakroEintragFromBasisEintrag(bg->m_BasisEintraege.GetAt(3)), &a);
    EXPECT_EQ(bg->GetMakroEintragFromBasisEintrag(bg->m_BasisEintraege.GetAt(4)), &b);
    CBasisEintrag fremd;
    EXPECT_EQ(bg->GetMakroEintragFromBasisEintrag(&fremd), nullptr);

    // Entry 3 of 5 goes: index 4 becomes 3 in every call.
    ASSERT_TRUE(bg->BasisEintragLoeschen(3, true));
    EXPECT_EQ(a.m_Schritte, (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(b.m_Schritte, (std::vector<std::uint16_t>{2, 3}));
    EXPECT_DOUBLE_EQ(X(*bg, b, 1), 4.0);

    // A call goes with the entries it made; the other call's steps follow.
    ASSERT_EQ(bg->MakroEintragLoeschen(0), 0);
    ASSERT_EQ(bg->m_MakroEintraege.GetSize(), 1);
    EXPECT_EQ(bg->m_BasisEintraege.GetSize(), 2);
    EXPECT_EQ(b.m_Schritte, (std::vector<std::uint16_t>{0, 1}));
    EXPECT_DOUBLE_EQ(X(*bg, b, 0), 2.0);
    EXPECT_DOUBLE_EQ(X(*bg, b, 1), 4.0);
    EXPECT_EQ(bg->MakroEintragLoeschen(1), 1);

    bg->AuswertungZuruecksetzen();
    EXPECT_TRUE(b.m_Schritte.empty());
    EXPECT_EQ(bg->m_BasisEintraege.GetSize(), 0);
}

TEST(BgMakroEintraege, CopiedCallsBelongToTheCopy)
{
    auto quelle = BgMitZweiAufrufen();
    quelle->m_MakroEintraege.GetAt(0)->m_pPartner = quelle->m_MakroEintraege.GetAt(1);
    CBgDaten kopie(*quelle);
    ASSERT_EQ(kopie.m_MakroEintraege.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        const CMakroEintrag* k = kopie.m_MakroEintraege.GetAt(i);
        EXPECT_NE(k, quelle->m_MakroEintraege.GetAt(i));
        EXPECT_EQ(k->m_pTeilbearbeitung, &kopie);
        EXPECT_EQ(k->m_pPartner, nullptr);
        EXPECT_FALSE(kopie.m_MakroEintraege.IstEingebettet(i));
    }
    EXPECT_EQ(kopie.m_MakroEintraege.GetAt(1)->m_MakroDaten.m_strMakroDatei, "M000102");

    // Removing a call in the copy leaves the source's entries and calls alone.
    ASSERT_EQ(kopie.MakroEintragLoeschen(0), 0);
    EXPECT_EQ(kopie.m_BasisEintraege.GetSize(), 2);
    EXPECT_EQ(quelle->m_BasisEintraege.GetSize(), 5);
    EXPECT_EQ(quelle->m_MakroEintraege.GetAt(0)->m_Schritte.size(), 3u);
    quelle.reset();
    EXPECT_DOUBLE_EQ(X(kopie, *kopie.m_MakroEintraege.GetAt(0), 1), 4.0);
}

TEST(BgMakroEintraege, EvaluatingACallAgainChecksItsAngleAndSide)
{
    struct Fall {
        int winkel;
        int seite;
        int fehler;  // 0: the angle and side are good (the missing macro file fails later)
        int drehung;
    };
    const Fall faelle[] = {
        {0, 1, 0, 0}, {90, 1, 0, 1},     {180, 2, 0, 2},     {270, 5, 0, 3},
        {3, 6, 0, 3}, {45, 1, 7009, -1}, {-90, 1, 7009, -1}, {0, 7, 7007, -1},
    };
    for (const Fall& f : faelle) {
        auto bg = BgMitZweiAufrufen();
        CMakroEintrag& a = *bg->m_MakroEintraege.GetAt(0);
        a.m_MakroDaten.m_nDrehungKopie = f.winkel;
        a.m_MakroDaten.m_nSeite = f.seite;
        const krv::Outcome ausgewertet = bg->MakroEintragNeuAuswerten(a, krv::ReadMode::Evaluate);
        ASSERT_FALSE(ausgewertet) << f.winkel;
        // The call's own entries are gone either way, the other call's stay.
        EXPECT_TRUE(a.m_Schritte.empty()) << f.winkel;
        EXPECT_EQ(bg->m_BasisEintraege.GetSize(), 2) << f.winkel;
        EXPECT_EQ(a.m_nStatus, 3) << f.winkel;
        const CFehlerDaten& fd = a.m_FehlerInfo.GetFehlerDaten();
        if (f.fehler != 0) {
            EXPECT_EQ(fd.m_nFehlerNr, f.fehler) << f.winkel;
            EXPECT_EQ(ausgewertet.number(), f.fehler) << f.winkel;
            EXPECT_EQ(a.m_nGelesen, 0) << f.winkel;
        } else {
            EXPECT_EQ(a.m_MakroDaten.m_nDrehung, f.drehung) << f.winkel;
            EXPECT_EQ(a.m_MakroDaten.m_nSeite, f.seite) << f.winkel;
            EXPECT_NE(fd.m_nFehlerNr, 7009) << f.winkel;
            // The missing macro file fails with a number, never 0.
            EXPECT_NE(ausgewertet.number(), 7009) << f.winkel;
            EXPECT_NE(ausgewertet.error().m_nFehlerNr, 0) << f.winkel;
        }
    }
    auto bg = BgMitZweiAufrufen();
    CMakroEintrag& a = *bg->m_MakroEintraege.GetAt(0);
    a.m_MakroDaten.m_nDrehungKopie = 45;
    const krv::Outcome ausgewertet = bg->MakroEintragNeuAuswerten(a, krv::ReadMode::Evaluate);
    ASSERT_FALSE(ausgewertet);
    EXPECT_EQ(ausgewertet.error().m_nGruppe, 25);
    EXPECT_EQ(a.m_FehlerInfo.GetFehlerDaten().m_nGruppe, 25);
    EXPECT_EQ(a.m_FehlerInfo.GetFehlerDaten().m_strText1, "45");
}

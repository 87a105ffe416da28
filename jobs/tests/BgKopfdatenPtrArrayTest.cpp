/*
 * Exercises the list of part headers: lookup by name, marking of neighbours that share a prefix,
 * search for a free name, and comparison of a header with the profiles of its bars. The lists are
 * built from bare names through Liste, so a test sets whatever other fields it needs afterwards.
 * The last test also installs a bar lookup that outlives its list, and takes it out again at the
 * end.
 */
#include <gtest/gtest.h>

#include "jobs/BgDaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "platform/Text.h"

namespace {

// Hands the headers over one by one in the order given; the list sorts them itself, so a position
// in namen need not be the index in the list.
CBgKopfdatenPtrArray Liste(const std::vector<std::string>& namen)
{
    CBgKopfdatenPtrArray liste;
    for (const auto& n : namen) {
        auto k = std::make_unique<CBgKopfdaten>();
        k->m_strBgName = n;
        liste.Hinzufuegen(std::move(k));
    }
    return liste;
}

// Knows bar 11 alone; for another number it returns false and leaves info untouched.
bool BalkenS11(uint32_t nummer, krv::BarProfileInfo& info)
{
    if (nummer != 11)
        return false;
    info.profilTyp = "4711.02";
    info.name = "Stab_S00001";
    return true;
}

}  // namespace

TEST(BgKopfdatenPtrArray, LookupIsExactAndSorted)
{
    CBgKopfdatenPtrArray liste = Liste({"BGS00003.01", "BGS00001.01", "BGS00002.10"});
    EXPECT_EQ(liste.GetAt(0)->m_strBgName, "BGS00001.01");
    ASSERT_NE(liste.GetBgKopfDatenPtr("BGS00002.10"), nullptr);
    EXPECT_EQ(liste.GetBgKopfDatenPtr("BGS00002.1"), nullptr);  // missing leading zero of the suffix
    EXPECT_EQ(liste.GetBgKopfDatenPtr("BGS00004.01"), nullptr);
    EXPECT_EQ(liste.GetBgKopfDatenCopy("BGS00004.01"), nullptr);
    auto kopie = liste.GetBgKopfDatenCopy("BGS00003.01");
    ASSERT_TRUE(kopie);
    EXPECT_NE(kopie.get(), liste.GetBgKopfDatenPtr("BGS00003.01"));
    EXPECT_EQ(liste.IndexVonName("BGS00003.01"), 2);
    EXPECT_EQ(liste.IndexVonName("x"), -1);
    EXPECT_EQ(CBgKopfdatenPtrArray::DateiNameAusPfad("C:\\Job\\BGS00001.01.xml"), "BGS00001.01.xml");
    EXPECT_EQ(CBgKopfdatenPtrArray::NameOhneXml("BGS00001.01.xml"), "BGS00001.01");
    EXPECT_EQ(CBgKopfdatenPtrArray::NameOhneXml("BGS00001.01"), "BGS00001.01");
}

TEST(BgKopfdatenPtrArray, GroupMarksUseCyclicNeighbours)
{
    struct Fall {
        std::vector<std::string> namen;
        std::string praefix;
        std::vector<int> markiert;
    };
    // The marks go by list position, so a case gives its names sorted unless its marks are all
    // equal. In the first case positions 1 and 2 are neighbours with the prefix, giving a count of
    // 2.
    const Fall faelle[] = {
        {{"BGS00001.01", "BGS00002.01", "BGS00002.02", "BGS00003.01"}, "BGS00002", {0, 1, 1, 0}},
        {{"BGS00002.01"}, "BGS00002", {0}},  // its own neighbour: no group
        {{"BGS00002.01", "BGS00002.02"}, "BGS00002", {1, 1}},
        {{"BGS00009.01", "BGS00002.01", "BGS00002.09"},
         "BGS00009",
         {0, 0, 0}},  // the wrap-round neighbour has another prefix
    };
    for (const Fall& f : faelle) {
        CBgKopfdatenPtrArray liste = Liste(f.namen);
        std::vector<CBgKopfdaten*> out;
        const int n = liste.GruppenKennungSetzen(f.praefix, out);
        int erwartet = 0;
        for (std::size_t i = 0; i < f.namen.size(); ++i) {
            EXPECT_EQ(liste.GetAt(static_cast<int>(i))->m_nGruppenMitglied, f.markiert[i]) << f.namen[i];
            erwartet += f.markiert[i];
        }
        EXPECT_EQ(n, erwartet);
    }
}

TEST(BgKopfdatenPtrArray, FreeNameSearch)
{
    CBgKopfdatenPtrArray liste = Liste({"BGS00001.01", "BGS00001.02"});
    std::string name;
    ASSERT_TRUE(liste.FreienBgNamenFinden(*liste.GetAt(0), 1, name));
    EXPECT_EQ(name, "BGS00001.03");
    // With .01 and .02 listed already, this uses up the suffixes to .99.
    for (int k = 3; k <= 99; ++k) {
        auto h = std::make_unique<CBgKopfdaten>();
        h->m_strBgName = krv::Format("BGS00001.%02d", k);
        liste.Hinzufuegen(std::move(h));
    }
    EXPECT_FALSE(liste.FreienBgNamenFinden(*liste.GetAt(0), 50, name));
    // The name still held BGS00001.03 from the first search, so this shows that a failed search
    // clears it.
    EXPECT_TRUE(name.empty());
    CBgKopfdaten ohnePunkt;
    ohnePunkt.m_strBgName = "BGS";
    EXPECT_FALSE(liste.FreienBgNamenFinden(ohnePunkt, 1, name));
}

TEST(BgKopfdatenPtrArray, BarProfileCheckAndHeaderRefresh)
{
    krv::SetBarProfileLookup(&BalkenS11);
    CBgKopfdatenPtrArray liste = Liste({"BGS00001.01"});
    CBgKopfdaten& kopf = *liste.GetAt(0);
    kopf.m_strProfiltyp = "4711.01";
    kopf.m_StabNummern = {11, 21};  // bar 21 is not in the job

    CBgDaten bg(0);
    bg.m_nStatus = 0;
    // Bar 11 has profile 4711.02 while the header says 4711.01, which is the mismatch reported as
    // 7077.
    EXPECT_FALSE(CBgKopfdatenPtrArray::StabZuordnungPruefen(kopf, bg));
    EXPECT_EQ(bg.m_nStatus, 3);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 7077);
    EXPECT_EQ(bg.m_FehlerInfo.GetFehlerDaten().m_nGruppe, 32);

    // A part already at status 3 keeps its state: the same mismatch returns true and writes no
    // error number.
    CBgDaten schonSchlecht(0);
    schonSchlecht.m_nStatus = 3;
    EXPECT_TRUE(CBgKopfdatenPtrArray::StabZuordnungPruefen(kopf, schonSchlecht));
    EXPECT_EQ(schonSchlecht.m_FehlerInfo.GetFehlerDaten().m_nFehlerNr, 0);

    kopf.m_strProfiltyp = "4711.02";
    CBgDaten gut(0);
    gut.m_Kopfdaten = kopf;
    gut.m_Kopfdaten.m_strProfillaenge = "1000.0";
    gut.GetProfilDaten()->m_nStatus = 0;
    // Set after gut took its copy, so the listed header differs from the part and the refresh has
    // a flag to clear.
    kopf.m_nNichtBearbeitbar = 1;
    bool geaendert = false;
    EXPECT_EQ(liste.AusBgDatenAktualisieren(gut, geaendert), 0);
    EXPECT_TRUE(geaendert);
    EXPECT_EQ(kopf.m_nNichtBearbeitbar, 0);
    EXPECT_EQ(liste.AusBgDatenAktualisieren(gut, geaendert), 0);
    EXPECT_FALSE(geaendert);  // the flags already agree

    CBgDaten fremd(0);
    fremd.m_Kopfdaten.m_strBgName = "BGS00009.01";
    EXPECT_EQ(liste.AusBgDatenAktualisieren(fremd, geaendert), 3);
    krv::SetBarProfileLookup(nullptr);
}

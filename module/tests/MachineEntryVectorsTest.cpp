// The machine's direction check and the vector turn of "B000024" entries
// that are machined against the allowed turning sense.

#include <gtest/gtest.h>

#include <utility>

#include "machine/Machine_Krv.h"
#include "macros/BasisEintrag.h"
#include "profiles/ProfilDaten.h"

namespace {

class KastenProfil : public CProfilDaten {
public:
    void GetKollisionskurve(CVektorArray& punkte) const override
    {
        punkte.RemoveAll();
        punkte.Add(CVektor(0, 0, 0));
        punkte.Add(CVektor(0, 60, 0));
        punkte.Add(CVektor(0, 60, 40));
        punkte.Add(CVektor(0, 0, 40));
    }
};

struct Saegeschnitt {
    KastenProfil profil;
    CBasisEintrag e;
    CParameterArray u = CParameterArray(9);
    explicit Saegeschnitt(int richtung)
    {
        e.SetBasiselementName("B000024");
        e.SetBearbeitungsseite(1);
        e.SetProfil(&profil);
        e.m_Richtung = CVektor(0, 0, -1);
        e.m_nGespeicherteAntwort = richtung;  // 1 climb, 2 conventional
        const double werte[9] = {10, 20, 30, 1, 0, 0, 0, 5, 0};
        for (size_t i = 0; i < 9; ++i)
            u[i].m_dWert = werte[i];
        e.m_Umgebung.Tabelle(ParameterTabellen::BT) = &u;
        e.m_T[5] = u;
    }
};

TEST(MachineEntryVectors, ParallelVectorsAreNeverAllowed)
{
    CMachine_Krv machine;
    for (int richtung : {1, 2}) {
        Saegeschnitt s(richtung);
        EXPECT_FALSE(machine.IsDirectionAllowed(CVektor(1, 0, 0), CVektor(2, 0, 0), &s.e)) << richtung;
    }
    Saegeschnitt ohneProfil(1);
    ohneProfil.e.SetProfil(nullptr);
    EXPECT_FALSE(machine.IsDirectionAllowed(CVektor(1, 0, 0), CVektor(0, 1, 0), &ohneProfil.e));
}

TEST(MachineEntryVectors, SawCutIsTurnedOnlyInTheAllowedSense)
{
    CMachine_Krv machine;
    // Exactly one of the two milling directions allows a turning pair.
    Saegeschnitt gleich(1), gegen(2);
    const bool gleichErlaubt = machine.IsDirectionAllowed(CVektor(1, 0, 0), CVektor(0, 5, 0), &gleich.e);
    const bool gegenErlaubt = machine.IsDirectionAllowed(CVektor(1, 0, 0), CVektor(0, 5, 0), &gegen.e);
    ASSERT_NE(gleichErlaubt, gegenErlaubt);
    Saegeschnitt& ja = gleichErlaubt ? gleich : gegen;
    Saegeschnitt& nein = gleichErlaubt ? gegen : gleich;

    // Not allowed: true, nothing changes.
    EXPECT_TRUE(machine.AdjustEntryB24(&nein.e));
    EXPECT_DOUBLE_EQ(nein.u[1].m_dWert, 20);
    EXPECT_DOUBLE_EQ(nein.u[7].m_dWert, 5);

    // Allowed: the start moves to the end, the vector turns, in both tables,
    // and the element position moves by the (turned) vector.
    ASSERT_TRUE(machine.AdjustEntryB24(&ja.e));
    for (const CParameterArray* t : {&std::as_const(ja.u), &ja.e.m_T[5].Lesen()}) {
        EXPECT_DOUBLE_EQ((*t)[0].m_dWert, 10);
        EXPECT_DOUBLE_EQ((*t)[1].m_dWert, 25);
        EXPECT_DOUBLE_EQ((*t)[2].m_dWert, 30);
        EXPECT_DOUBLE_EQ((*t)[7].m_dWert, -5);
    }
    EXPECT_NEAR(ja.e.GetElementPosition().Betrag(), 5.0, 1e-9);

    // Other base elements and short tables are not this operation's.
    Saegeschnitt anderes(1);
    anderes.e.SetBasiselementName("B000035");
    EXPECT_FALSE(machine.AdjustEntryB24(&anderes.e));
    Saegeschnitt kurz(1);
    kurz.e.m_T[5].resize(8);
    EXPECT_FALSE(machine.AdjustEntryB24(&kurz.e));
    // The vector turn needs the entry's tool.
    Saegeschnitt vektoren(1);
    vektoren.e.SetBasiselementName("B000032");
    EXPECT_FALSE(machine.AdjustEntryVectors(&vektoren.e));
    vektoren.e.SetBasiselementName("B000024");
    EXPECT_FALSE(machine.AdjustEntryVectors(&vektoren.e));
}

}  // namespace

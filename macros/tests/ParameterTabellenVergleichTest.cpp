#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "macros/ParameterEintrag.h"

namespace {

// Two tables are equal when every field of every parameter is: a change of
// any one field of one parameter tells them apart, whichever of the two
// tables holds it; texts and names count by their content, not by where
// they are held.
TEST(ParameterTabellenVergleich, EveryFieldOfEveryParameterCounts)
{
    using Aendern = std::function<void(CParameterEintrag&)>;
    struct Fall {
        const char* what;
        Aendern a, b;  // applied to parameter 1 of the first and the second table
        bool gleich;
    };
    const Aendern nichts = [](CParameterEintrag&) {};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string lang = "a name longer than the short string room";
    const std::vector<Fall> faelle = {
        {"unchanged", nichts, nichts, true},
        {"value", nichts, [](CParameterEintrag& p) { p.m_dWert = 1.0; }, false},
        {"value of minus zero", nichts, [](CParameterEintrag& p) { p.m_dWert = -0.0; }, false},
        {"the same NaN in both", [&](CParameterEintrag& p) { p.m_dWert = nan; },
         [&](CParameterEintrag& p) { p.m_dWert = nan; }, true},
        {"unit", nichts, [](CParameterEintrag& p) { p.m_nEinheit = 2; }, false},
        {"axis", nichts, [](CParameterEintrag& p) { p.m_nAchse = 4; }, false},
        {"source index", nichts, [](CParameterEintrag& p) { p.m_nQuellIndex = 1000; }, false},
        {"number A", nichts, [](CParameterEintrag& p) { p.m_nNummerA = 7; }, false},
        {"number B", nichts, [](CParameterEintrag& p) { p.m_nNummerB = -1; }, false},
        {"equal names", [&](CParameterEintrag& p) { p.m_strName = lang; },
         [&](CParameterEintrag& p) { p.m_strName = lang; }, true},
        {"names of one length", [](CParameterEintrag& p) { p.m_strName = "Tiefe"; },
         [](CParameterEintrag& p) { p.m_strName = "Tiefx"; }, false},
        {"a name in one only", nichts, [](CParameterEintrag& p) { p.m_strName = "Tiefe"; }, false},
        {"equal texts set in each",
         [](CParameterEintrag& p) {
             p.SetText2("t");
             p.SetFormel("V0 + 1");
             p.SetSchluessel("k");
         },
         [](CParameterEintrag& p) {
             p.SetText2("t");
             p.SetFormel("V0 + 1");
             p.SetSchluessel("k");
         },
         true},
        {"second text", nichts, [](CParameterEintrag& p) { p.SetText2("t"); }, false},
        {"formula", [](CParameterEintrag& p) { p.SetFormel("V0 + 1"); },
         [](CParameterEintrag& p) { p.SetFormel("V0 + 2"); }, false},
        {"key", nichts, [](CParameterEintrag& p) { p.SetSchluessel("k"); }, false},
        {"texts set and emptied again", nichts,
         [](CParameterEintrag& p) {
             p.SetFormel("V0 + 1");
             p.SetFormel("");
         },
         true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.what);
        // The tables are walked four parameters a step: the changed
        // parameter is tried at each place of a step and among the last
        // ones left over.
        for (size_t n = 1; n <= 7; ++n) {
            for (size_t k = 0; k < n; ++k) {
                SCOPED_TRACE(testing::Message() << "parameter " << k << " of " << n);
                CParameterArray a(n), b(n);
                f.a(a[k]);
                f.b(b[k]);
                EXPECT_EQ(GleicheParameterTabellen(a, b), f.gleich);
                EXPECT_EQ(GleicheParameterTabellen(b, a), f.gleich);
                // A copy shares the texts of its source and is equal to it.
                const CParameterArray kopie = b;
                EXPECT_TRUE(GleicheParameterTabellen(kopie, b));
                // Either table assigned onto the other, parameter by
                // parameter, makes it equal to the one assigned.
                CParameterArray ziel = a;
                ziel = b;
                EXPECT_TRUE(GleicheParameterTabellen(ziel, b));
                ziel = a;
                EXPECT_TRUE(GleicheParameterTabellen(ziel, a));
            }
        }
    }
    EXPECT_FALSE(GleicheParameterTabellen(CParameterArray(3), CParameterArray(4)));
    EXPECT_TRUE(GleicheParameterTabellen(CParameterArray(), CParameterArray()));
}

// Names are compared a word at a time: names of every length up to past
// several words, held in separate strings, are equal, and one byte changed
// at any place, the last byte included, tells them apart.
TEST(ParameterTabellenVergleich, NamesDifferingInAnyByte)
{
    for (size_t laenge = 1; laenge <= 40; ++laenge) {
        std::string name;
        for (size_t i = 0; i < laenge; ++i)
            name += static_cast<char>('A' + i % 26);
        for (size_t n : {1u, 4u, 6u}) {
            CParameterArray a(n), b(n);
            for (size_t k = 0; k < n; ++k) {
                a[k].m_strName = name;
                b[k].m_strName = std::string(name.data(), name.size());
            }
            SCOPED_TRACE(testing::Message() << "name of " << laenge << " bytes, table of " << n);
            EXPECT_TRUE(GleicheParameterTabellen(a, b));
            for (size_t i = 0; i < laenge; ++i) {
                CParameterArray c = b;
                c[n - 1].m_strName[i] = '#';
                EXPECT_FALSE(GleicheParameterTabellen(a, c)) << "byte " << i;
                EXPECT_FALSE(GleicheParameterTabellen(c, a)) << "byte " << i;
            }
        }
    }
}

}  // namespace

// The BG evaluated from a CAM XML bar holds the profile that a copy of the
// bar's profile holds, whichever class the profile is of.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include "camdata/XmlBarElement.h"
#include "jobs/BgDaten.h"
#include "jobs/BgLesen.h"
#include "profiles/ProfilLage.h"
#include "profiles/ProfilPointer.h"
#include "profiles/ProfileDataHwq.h"
#include "profiles/ProfileDataYrk.h"
#include "profiles/ProfileDataZt260.h"

namespace {

// A profile class without a runtime class of its own: a copy of it is an
// object of the base class.
class OhneEigeneKlasse : public CProfilDaten {};

// Runs the same bar through BgAusBarAuswerten once per profile kind and compares the result with
// ProfilKopieren's copy instead of fixed values, so the two ways must keep agreeing on which parts
// of a profile survive.
TEST(BgAusBarAuswerten, BgHoldsWhatACopyOfTheBarsProfileHolds)
{
    // Static, so that the captureless lambda below can name it and its address stays valid after
    // that lambda has returned.
    static const CProfilLage lage{2, 1};
    const struct {
        const char* name;
        std::function<std::unique_ptr<CProfilDaten>()> make;
    } cases[] = {
        {"YRK", [] { return std::make_unique<CProfileDataYrk>(); }},
        {"HWQ", [] { return std::make_unique<CProfileDataHwq>(); }},
        {"base class", [] { return std::make_unique<CProfilDaten>(); }},
        {"class without a runtime class", [] { return std::make_unique<OhneEigeneKlasse>(); }},
        // A copy leaves the fix-position record out.
        {"YRK with a fix-position record",
         [] {
             auto p = std::make_unique<CProfileDataYrk>();
             p->SetLage(&lage);
             return p;
         }},
        // A copy leaves the clamp contours out.
        {"ZT260 with a clamp contour",
         [] {
             auto p = std::make_unique<CProfileDataZt260>();
             // The value 12345 makes a contour that was carried over distinguishable from one that
             // was left out.
             p->GetSpannerKontur(CProfileDataMachiningCenter::kSpannerObenFest).SetTyp(12345);
             return p;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConvertBarElement bar;
        bar.m_nElementTyp = 2;
        bar.m_strOptimizationNumber = "1";
        bar.m_nDuplexNumber = 1;
        bar.m_Article.Name = "4711";
        bar.m_dLength = 1000.0;
        std::unique_ptr<CProfilDaten> profile = c.make();
        profile->m_strName = "4711.00";
        profile->m_Konturen.m_KonturPolygone.AddTail(CVektorArray{{0, 0, 0}, {0, 10, 0}, {0, 10, 20}});
        // Cases without the YRK layout skip this, and the matching check at the end skips them
        // too.
        if (auto* yrk = dynamic_cast<CProfileDataYrkLayout*>(profile.get()))
            yrk->m_KenndatenYrk.m_dDateiVersion = 7.5;
        // The copy has to be made before the next step: moving the profile into the bar leaves the
        // local pointer null.
        const std::unique_ptr<CProfilDaten> copy = ProfilKopieren(*profile);
        ASSERT_NE(copy, nullptr);
        bar.m_Profil.Uebernehmen(std::move(profile));

        CBgDaten bg(8);
        ASSERT_TRUE(krv::BgAusBarAuswerten(bar, bg, 0));
        const CProfilDaten* held = bg.GetProfilDaten();
        ASSERT_NE(held, nullptr);
        // Both sides are dereferenced, so the dynamic classes are compared. The expected class is
        // the copy's, not the made one's: for OhneEigeneKlasse that is CProfilDaten.
        EXPECT_EQ(typeid(*held), typeid(*copy));
        EXPECT_EQ(held->GetLage(), copy->GetLage());
        EXPECT_EQ(held->m_strName, copy->m_strName);
        // Stops here on a wrong count, because the next line dereferences begin() and needs an
        // element.
        ASSERT_EQ(held->m_Konturen.m_KonturPolygone.GetCount(), 1);
        EXPECT_EQ(*held->m_Konturen.m_KonturPolygone.begin(), *copy->m_Konturen.m_KonturPolygone.begin());
        if (const auto* yrk = dynamic_cast<const CProfileDataYrkLayout*>(held)) {
            EXPECT_EQ(yrk->m_KenndatenYrk.m_dDateiVersion,
                      dynamic_cast<const CProfileDataYrkLayout&>(*copy).m_KenndatenYrk.m_dDateiVersion);
        }
        // Compares with the copy's contour, so the 12345 set above must be missing from the held
        // profile exactly as it is from the copy.
        if (const auto* mc = dynamic_cast<const CProfileDataMachiningCenter*>(held)) {
            EXPECT_EQ(mc->GetSpannerKontur(CProfileDataMachiningCenter::kSpannerObenFest).GetTyp(),
                      dynamic_cast<const CProfileDataMachiningCenter&>(*copy)
                          .GetSpannerKontur(CProfileDataMachiningCenter::kSpannerObenFest)
                          .GetTyp());
        }
    }
}

}  // namespace

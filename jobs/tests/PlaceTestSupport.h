#pragma once
// Support for the magazine-place tests: the machine-model host (manager with
// an access object of type 8) plus machine variables, axis limits, a machine
// whose entry check can be switched, its locked proxy, and builders for BG
// data with a profile of this machine's class and for machine entries.

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frame/StoerkonturVariable.h"
#include "jobs/BgDaten.h"
#include "jobs/Stab.h"
#include "jobs/Teilabschnitt.h"
#include "machine/AxisBoundaries.h"
#include "machine/Machine.h"
#include "machine/Magazinplatz_Krv.h"
#include "machine/SaveMachine.h"
#include "machine/Spanneinheit.h"
#include "machine/tests/MachineTestSupport.h"
#include "macros/BasisEintrag.h"
#include "macros/BasisEintragListe.h"
#include "profiles/ProfileDataYrk.h"

namespace placetest {

// A machine whose entry check answers a switch and counts its calls.
class CheckingMachine : public CMachine {
public:
    bool CheckBasisEintragMachine(int placeIndex, CBasisEintrag* entry) override
    {
        ++checks;
        lastPlace = placeIndex;
        (void)entry;
        return accept;
    }
    bool accept = true;
    int checks = 0;
    int lastPlace = -2;
};

// A loaded profile "4711.01" of length `width` along X whose collision
// rectangle spans minY..maxY and minZ..maxZ.
inline CProfileDataYrk Profile(double width, double minY = 0.0, double maxY = 80.0, double minZ = 0.0,
                               double maxZ = 60.0)
{
    CProfileDataYrk p;
    p.m_strName = "4711.01";
    p.m_nStatus = 0;
    p.SetzeStandardwerte(minY, minZ, maxY, maxZ);
    p.m_KenndatenYrk.m_dProfilLaenge = width;
    p.UebertrageKenndaten();
    return p;
}

// BG data of that name with a copy of the profile (none for null).
inline std::unique_ptr<CBgDaten> Bg(const std::string& name, const CProfilDaten* profile, int machineType = 8)
{
    auto bg = std::make_unique<CBgDaten>(machineType);
    bg->m_Kopfdaten.m_strBgName = name;
    if (profile != nullptr)
        bg->m_Profil.SetProfil(profile);
    return bg;
}

// The place's first entry list as the entries' own list.
inline CBasisEintragListe& Entries1(CMagazinplatz& place)
{
    return krv::AsBasisEintragListe(place.GetEntries1());
}

inline CBasisEintrag* AddEntry(CBgDaten& bg, int side = 1)
{
    auto entry = std::make_unique<CBasisEintrag>();
    entry->m_nSeite = side;
    entry->m_pBgDaten = &bg;
    CBasisEintrag* raw = entry.get();
    bg.m_BasisEintraege.Add(std::move(entry));
    return raw;
}

// Puts a part section with that BG on the place and marks it occupied.
inline CTeilabschnitt* Occupy(CMagazinplatz& place, std::unique_ptr<CBgDaten> bg)
{
    auto section = std::make_unique<CTeilabschnitt>();
    section->WerteAusBgDaten(std::move(bg));
    CTeilabschnitt* raw = section.get();
    place.m_pTeilabschnitt = std::move(section);
    place.m_nBelegt = 1;
    return raw;
}

class PlaceHostTest : public machinetest::MachineHostTest {
protected:
    void SetUp() override
    {
        MachineHostTest::SetUp();
        auto variables = std::make_unique<CStoerkonturVariableArray>();
        variables->Add("X_Offset_Messanschlag", 0.0);
        variables->Add("variabler_Antastabstand_links", 10.0);
        variables->Add("variabler_Antastabstand_rechts", 10.0);
        variables->Add("Offset_Spindel_Variabler_Festanschlag", 0.0);
        variables_ = variables.get();
        access_->m_pMaschinenVariablen = std::move(variables);
        CAxisBoundaries limits;
        limits.m_X_Min_Pos = 0.0;
        limits.m_X_Max_Pos = 6000.0;
        machineData_.m_AxisBoundariesArray.push_back(limits);
        machineData_.m_AntastAbstand = 20.0;
        machine_.SetMachineKey(8);
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        proxy_->SetLockWait(3, std::chrono::milliseconds(10));
        access_->m_pSaveMachine = proxy_.get();
    }

    void TearDown() override
    {
        access_->m_pSaveMachine = nullptr;
        MachineHostTest::TearDown();
        proxy_.reset();
    }

    // Adds a clamping unit with its shift range, collision width and position.
    CSpanneinheit& AddClamp(double minPos, double maxPos, double collision, double position)
    {
        auto clamp = std::make_unique<CSpanneinheit>();
        clamp->m_Verschiebposition_Min = minPos;
        clamp->m_Verschiebposition_Max = maxPos;
        clamp->m_X_Kollision = collision;
        clamp->m_X_KollDiffLinks = 0.0;
        clamp->m_X_KollDiffRechts = 0.0;
        clamp->m_dSpannposition = position;
        CSpanneinheit& ref = *clamp;
        machine_.m_Spanneinheiten.Add(std::move(clamp));
        return ref;
    }

    // Adds a working place of this model with a stop of that type at stopX.
    CMagazinplatz_Krv& AddPlace(int stopType, double stopX, int stopIndex)
    {
        auto place = std::make_unique<CMagazinplatz_Krv>();
        place->m_nAnschlagTyp = stopType;
        place->m_AnschlagPos = CVektor(stopX, 0.0, 0.0);
        place->m_nAnschlagIndex = stopIndex;
        place->m_nPlatzNr = machine_.m_Magazinplaetze.GetSize();
        place->m_nAufspannArt = 1;
        place->m_dYMax = 200.0;
        place->m_dZMax = 150.0;
        place->SetBasePosition(CVektor(stopX, 30.0, 40.0));
        CMagazinplatz_Krv& ref = *place;
        machine_.m_Magazinplaetze.Add(std::move(place));
        return ref;
    }

    CheckingMachine machine_;
    std::unique_ptr<CSaveMachine> proxy_;
    CStoerkonturVariableArray* variables_ = nullptr;
};

}  // namespace placetest

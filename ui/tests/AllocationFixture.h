/*
 * Builds a machine in memory and makes it reachable the way the views look for it: through the
 * installed manager, its access object and the machine's locking proxy. SetUp wires these together
 * and TearDown undoes it in the reverse direction. Tests then add magazine places with AddPlace
 * and change the machine, its data or the job headers directly, as the views under test read the
 * same objects.
 */
#pragma once
// A manager with this model's machine behind its proxy, and magazine places
// with parts on them, for the allocation views and the clamping-place dialog.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/DxfViewHost.h"
#include "foundation/HostLink.h"
#include "frame/GlobalMachineAccess.h"
#include "frame/GlobalMachineManager.h"
#include "frame/MachineModuleEntry.h"
#include "frame/StoerkonturVariable.h"
#include "frame/tests/ManagerTestSupport.h"
#include "jobs/BgDaten.h"
#include "jobs/BgKopfdatenPtrArray.h"
#include "jobs/Teilabschnitt.h"
#include "machine/Machine.h"
#include "machine/MachineData_Krv.h"
#include "machine/Magazinplatz.h"
#include "machine/SaveMachine.h"
#include "platform/HostWindow.h"
#include "profiles/ProfilDaten.h"

namespace krv::ui::test {

// The manager owns the access object, while access_ is only a plain pointer into it and is valid
// until TearDown resets the manager. The machine, its data, the proxy and the headers belong to
// the fixture.
class AllocationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager_ = std::make_unique<CGlobalMachineManager>();
        manager_->m_pMainWindow = &window_;
        // Texts the views and dialogs ask the host for by number. Tests compare against some of
        // them, such as "No printer" for 33097.
        manager_->m_StringTable = {{34277, "The part does not fit"},
                                   {35290, "Second profile not ready"},
                                   {35291, "Check the part"},
                                   {33098, "Clamp"},
                                   {33100, "No."},
                                   {33102, "Position"},
                                   {33097, "No printer"}};
        manager_->m_dAnzeigeLaenge = 10000.0;
        auto access = std::make_unique<CGlobalMachineAccess>();
        // The raw pointer is taken before ownership moves to the manager below.
        access_ = access.get();
        proxy_ = std::make_unique<CSaveMachine>(&machine_);
        access_->m_pSaveMachine = proxy_.get();
        access_->m_pMachineData = &machineData_;
        access_->m_pMaschinenVariablen = std::make_unique<CStoerkonturVariableArray>();
        krvtest::AddKrvMachine(*manager_, std::move(access));
        manager_->m_pBgKopfdatenListe = &headers_;
        // The manager installed before is kept so that TearDown can put it back.
        previous_ = krvtest::InstallManager(*manager_);
        krv::SetDxfViewHost(manager_.get());
    }
    void TearDown() override
    {
        krv::SetDxfViewHost(nullptr);
        krvtest::UninstallManager(previous_);
        // These two point at members of the fixture, so they are cleared while access_ is still
        // valid, before the manager that owns it goes.
        access_->m_pSaveMachine = nullptr;
        access_->m_pMachineData = nullptr;
        manager_.reset();
    }

    // A part section with BG data on a new place; occupied places get
    // bgName, a profile 1000 long (Y 0..50, Z 0..30) and the cut code.
    CMagazinplatz& AddPlace(bool occupied, int side = 1, const std::string& bgName = "BG000001.01",
                            const std::string& cut = "||||")
    {
        auto place = std::make_unique<CMagazinplatz>();
        // The number is the place's index, counted from 0, since it is read before the place is
        // added. The list shows it plus one.
        place->m_nPlatzNr = machine_.m_Magazinplaetze.GetSize();
        place->m_nAufspannArt = side;
        place->m_dYMax = 200.0;
        place->m_dZMax = 200.0;
        if (occupied) {
            auto bg = std::make_unique<CBgDaten>(8);
            CBgKopfdaten& head = bg->GetKopfdaten();
            head.m_strBgName = bgName;
            head.m_strProfiltyp = "301080.00";
            // Header fields are text, as a job stores them, with leading zeros in the counts and a
            // suffix on the profile type. The list tests rely on this raw form.
            head.m_strProfillaenge = "1000.0";
            head.m_strSollAnzahl = "002";
            head.m_strIstAnzahl = "001";
            head.m_strSchnittlage = cut;
            head.m_strInfoDaten = "info";
            CProfilDaten profile;
            profile.m_strName = "301080.00";
            profile.m_Kenndaten.m_dProfilLaenge = 1000.0;
            profile.m_Kenndaten.m_KollisionskurveMax = CVektor(1000.0, 50.0, 30.0);
            bg->m_Profil.SetProfil(&profile);
            auto section = std::make_unique<CTeilabschnitt>();
            section->m_pBgDaten = std::move(bg);
            place->m_pTeilabschnitt = std::move(section);
            place->m_nBelegt = 1;
        }
        // The reference is taken before the move and stays good afterwards, because the array
        // takes over the pointer and the object itself does not move.
        CMagazinplatz& ref = *place;
        machine_.m_Magazinplaetze.Add(std::move(place));
        return ref;
    }
    // Only for occupied places; an empty one has no part section to follow.
    static CBgDaten& Bg(CMagazinplatz& place) { return *place.GetTeilabschnitt()->GetBgDaten(); }

    std::unique_ptr<CGlobalMachineManager> manager_;
    CGlobalMachineManager* previous_ = nullptr;
    krv::RecordingHostWindow window_;
    CGlobalMachineAccess* access_ = nullptr;
    CMachine machine_;
    CMachineData_Krv machineData_;
    std::unique_ptr<CSaveMachine> proxy_;
    CBgKopfdatenPtrArray headers_;
};

}  // namespace krv::ui::test

// Turning a bar to another fix position of its profile, and saving the part
// machining data of its sections.

#include <utility>

#include "foundation/ErrorTable.h"
#include "foundation/Helpers.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/Stab.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"

krv::Outcome CStab::StabDrehen(int orientation, bool mirror, bool profileDatabase, krv::ReadMode readMode)
{
    const auto dot = m_strProfilTyp.rfind('.');
    if (dot == std::string::npos)
        return krv::Outcome::Fail(krv::kErrNoFixPosition,
                                  "the bar " + GetStabName() + " has the profile type " + m_strProfilTyp);
    const std::string oldType = m_strProfilTyp;
    const int oldRotation = m_nDxfRotation;
    const bool oldMirror = m_bDxfMirrow;
    const int oldPosition = krv::Atoi(std::string_view(oldType).substr(dot + 1));
    const int newPosition = UmrechnungLageTyp(orientation, mirror, oldPosition);
    const std::string newType = oldType.substr(0, dot + 1) + krv::Format("%02d", newPosition);
    // The bar's profile data decides the DXF orientation; when it cannot be
    // had the type is still taken, and the reading below tells.
    SetProfilTyp(newType, -1, false);

    // The sections are turned on a copy, so a failure leaves them as they were.
    std::vector<CTeilabschnitt> turned = m_Teilabschnitte;
    const bool allRotations = CGlobalMachineManager::UseAllProfileRoations();
    auto fail = [&](krv::Outcome failure) {
        m_strProfilTyp = oldType;
        m_nDxfRotation = oldRotation;
        m_bDxfMirrow = oldMirror;
        return failure;
    };
    for (std::size_t i = 0; i < turned.size(); ++i) {
        CTeilabschnitt& section = turned[i];
        auto bg = std::make_unique<CBgDaten>(m_nMaschinenTyp);
        bg->m_nTeilabschnittIndex = static_cast<int16_t>(i + 1);
        bg->m_nStatus = 0;
        bg->m_bGedrehtGelesen = 1;
        // A name that is no bare part name is refused by the read, with its record.
        krv::Outcome read =
            bg->BgDateiEinlesen(section.m_strBgName, 14, bg->m_nTeilabschnittIndex, false, true, -1, profileDatabase);
        krv::Report(bg->m_Hinweise);
        if (!read) {
            m_FehlerInfo.m_FehlerDaten = read.error();
            return fail(std::move(read));
        }
        if (bg->m_Kopfdaten.GetFixLage() != newPosition)
            if (krv::Outcome turnedBg = bg->BgDrehen(orientation, mirror, readMode, allRotations); !turnedBg)
                return fail(std::move(turnedBg));
        section.m_pBgDaten = std::move(bg);
        section.WerteAusBgKopfdaten(section.m_pBgDaten->m_Kopfdaten);
    }
    m_Teilabschnitte = std::move(turned);
    return {};
}

krv::Outcome CStab::TeilabschnitteSpeichern()
{
    // Every BG is written, whatever became of the others; the first failure
    // is the one told.
    krv::Outcome saved;
    for (CTeilabschnitt& section : m_Teilabschnitte) {
        CBgDaten* bg = section.m_pBgDaten.get();
        if (bg == nullptr)
            continue;
        bg->BearbeitbarkeitPruefen();
        // The BG is written into the job directory under its own name.
        if (krv::Outcome written = bg->BgDateiSchreiben(); !written && saved.ok())
            saved = std::move(written);
    }
    return saved;
}

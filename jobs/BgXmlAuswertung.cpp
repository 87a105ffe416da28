// A CAM XML bar turned into the part machining data of its BG.

#include <string>
#include <typeinfo>
#include <utility>

#include "camdata/NewBasicElement.h"
#include "camdata/NewMacro.h"
#include "camdata/XmlBarElement.h"
#include "frame/GlobalMachineManager.h"
#include "jobs/BarConversion.h"
#include "jobs/BgCallResults.h"
#include "jobs/BgDaten.h"
#include "jobs/BgLesen.h"
#include "platform/Text.h"
#include "profiles/FixPosition.h"
#include "profiles/ProfileDataFjd.h"
#include "profiles/ProfileDataHwq.h"
#include "profiles/ProfileDataYrk.h"

namespace {

// The converted macro onto the BG's plane with the identifier of the plane
// its origin refers to; false when it has none or the BG lacks that plane.
bool AufBgEbene(CConvertMacro& makro, const CBgDaten& bg)
{
    const CCoordinateSystem* referenz = makro.GetOriginCoordinateSystem().GetReferenceSystem();
    if (referenz == nullptr)
        return false;
    CCoordinateSystem* ebene = bg.m_ProgrammingPlanes.GetCoordinateSystemFromIdentifer(makro.GetReferenceIdentifer());
    if (ebene == nullptr)
        return false;
    makro.OriginSystem().SetReferenceSystem(ebene);
    return true;
}

// Drillings, countersinks, slots, rectangles, keyholes and tapped holes sit
// on the part: their position must lie between its ends. (Cuts, lines,
// polylines and notches may reach beyond an end.)
bool LiegtAufDemTeil(int typ)
{
    return typ >= 1 && typ <= 7;
}

// Tolerance of a position at an end of the part, in mm.
constexpr double kEndToleranz = 0.001;

// The first machining of the bar (in a macro or loose) that is machined and
// lies outside the part: its ID and X, as a message; empty when all lie on it.
std::string MachiningAusserhalb(const CBarElement& bar)
{
    const double laenge = bar.m_dLength;
    auto pruefen = [laenge](const CNewBasicElement& e) -> std::string {
        if (e.m_bDisabled || !LiegtAufDemTeil(e.GetType()))
            return {};
        const double x = e.GetReferencepositionImHauptsystem(nullptr).x;
        if (x >= -kEndToleranz && x <= laenge + kEndToleranz)
            return {};
        return krv::Format("machining %s at X %.1f lies outside the part (X 0.0 to %.1f)", e.GetID().c_str(), x,
                           laenge);
    };
    for (const auto& makro : bar.Macros()) {
        if (!makro || makro->m_bMacroDisabled)
            continue;
        for (int i = 0; i < makro->GetBasicElementCount(); ++i)
            if (const CNewBasicElement* e = makro->GetBasicElement(i))
                if (std::string text = pruefen(*e); !text.empty())
                    return text;
    }
    for (const auto& e : bar.BasicElements())
        if (e)
            if (std::string text = pruefen(*e); !text.empty())
                return text;
    return {};
}

// Whether the BG may take the bar's profile object itself instead of a copy
// of it: the copy of these classes carries every field but the fix-position
// record (none is set on a profile read for a CAM bar) and the kept contour,
// which is rebuilt alike. The copy of any other class (one with clamp
// contours, or one without a runtime class of its own, which a copy makes an
// object of its base) leaves something out, so that one is copied.
bool ProfilUebernehmbar(const CProfilDaten& profil)
{
    const std::type_info& klasse = typeid(profil);
    return profil.GetLage() == nullptr && (klasse == typeid(CProfileDataYrk) || klasse == typeid(CProfileDataFjd) ||
                                           klasse == typeid(CProfileDataHwq) || klasse == typeid(CProfilDaten));
}

}  // namespace

krv::Outcome krv::BgAusXmlDateiLesen(CBgDaten& bg, const std::filesystem::path& path, int level, bool useProfileType,
                                     int profileType, std::filesystem::file_type found)
{
    // Each failure is the file's: 3009 naming it, with the reader's message.
    const auto nichtGelesen = [&path](std::string message) {
        krv::Outcome failed = krv::Outcome::Fail(krv::kErrCamXmlNotRead, 115, std::move(message));
        failed.error().m_strMeldung = path.string();
        return failed;
    };
    CConvertBarElement bar;
    bar.m_nMachineTyp = bg.m_nMaschinenTyp;
    std::string message;
    if (!bar.ReadXmlBarFile(path, found, message, useProfileType, profileType))
        return nichtGelesen(std::move(message));
    // A machining outside the part would be machined in the next part or in
    // the air: the part file is damaged.
    if (std::string ausserhalb = MachiningAusserhalb(bar); !ausserhalb.empty())
        return nichtGelesen(std::move(ausserhalb));
    if (!BgAusBarAuswerten(bar, bg, level))
        return nichtGelesen(message.empty() ? path.filename().string() : std::move(message));
    return {};
}

bool krv::BgAusBarAuswerten(CConvertBarElement& bar, CBgDaten& bg, int level)
{
    // 1., 4. Header and the BG's ID from the bar's.
    WriteToBgKopfdaten(bar, bg.m_Kopfdaten);
    bg.m_ElementId.SetID(bar.GetID(), -1, nullptr);

    // 2., 3. The bar's profile for the BG, with the bar's length and fix
    // position. A bar without profile (an empty file) places nothing.
    if (bar.m_Profil.GetProfil() == nullptr)
        return false;
    // The bar goes after the reading (nothing of it reads its profile again).
    if (ProfilUebernehmbar(*bar.m_Profil.GetProfil()))
        bg.m_Profil.Uebernehmen(std::move(bar.m_Profil.Slot()));
    else
        bg.m_Profil = bar.m_Profil;
    CGlobalMachineManager* manager = g_pGlobalMachineManager;
    if (manager != nullptr && manager->GetRealMachineID().IsFJD()) {
        std::string gespiegelt;
        if (GetGespiegelteProfilLage(bg.m_Kopfdaten.m_strProfiltyp, gespiegelt))
            manager->GetProfileDataFromTyp(gespiegelt, bg.m_Profil2, 0, bg.m_nMaschinenTyp, 0);
    }
    CProfilDaten* profil = bg.GetProfilDaten();
    if (profil == nullptr)
        return false;
    bg.ProfilLaengeSetzen(bar.m_dLength, true);
    const PROFIL_KENNDATEN_BASIS& k = profil->m_Kenndaten;
    profil->m_Common.ArticleNr = std::to_string(krv::Atoi(bar.m_Article.Name));
    profil->m_Common.FixPos = bar.m_nFixPosition;

    // 5., 6. Outline drawing, profile dimensions and the fix position.
    if (bg.m_ProfilDxf.m_Layers.empty()) {
        const double hoehe = k.m_KollisionskurveMax.z - k.m_KollisionskurveMin.z;
        const double breite = k.m_KollisionskurveMax.y - k.m_KollisionskurveMin.y;
        CBgDaten::CreateProfileDxfLayer(bg.m_ProfilDxf, hoehe, breite);
        // Only an outline that was drawn counts as one (a profile under 1 mm draws none).
        if (hoehe >= 1.0 && breite >= 1.0)
            bg.m_GelesenerUmriss.emplace(hoehe, breite);
    }
    bg.SetBereicheFromProfile();
    bg.m_Allgemein[20].m_dWert = bar.m_nFixPosition;

    // 7. to 9. Planes, then the macros and loose elements as converted macros.
    // The bar goes after the reading: its planes are taken over, not copied.
    // Each reference is then set as a copy would set it, to the first plane
    // of the referenced plane's identifier.
    bg.m_ProgrammingPlanes = std::move(bar.ProgrammingPlanes());
    for (const auto& ebene : bg.m_ProgrammingPlanes)
        if (const CCoordinateSystem* ref = ebene->GetReferenceSystem())
            ebene->SetReferenceSystem(bg.m_ProgrammingPlanes.GetCoordinateSystemFromIdentifer(ref->GetIdentifer()));
    bg.m_ConvertMacros.reserve(bg.m_ConvertMacros.size() + bar.Macros().size() + bar.BasicElements().size());
    // The bar's macros go with it: their basic elements are taken over.
    for (const auto& makro : bar.Macros()) {
        auto konvertiert = std::make_unique<CConvertMacro>(std::move(*makro));
        if (!AufBgEbene(*konvertiert, bg))
            return false;
        bg.AddConvertMacro(std::move(konvertiert));
    }
    for (const auto& element : bar.BasicElements()) {
        auto konvertiert = std::make_unique<CConvertMacro>(*element);
        if (!AufBgEbene(*konvertiert, bg))
            return false;
        bg.AddConvertMacro(std::move(konvertiert));
    }

    // 10. The part's own presettings ("Spannvorgaben benutzen") reach its
    // machinings before they are converted.
    if (bg.m_Kopfdaten.m_nSpannvorgabenBenutzen != 0 && !bg.ApplyMachiningSettings())
        return false;

    // 11. Each converted macro converted; its result shows in its state.
    for (const auto& makro : bg.m_ConvertMacros)
        if (makro)
            (void)makro->Convert(bg, level);
    krv::RecordConversionResults(bg, level);

    // 12. The BG's own ID is emptied: whoever places the part names it (bar
    // preparation from the bar and section). No link to the bar is kept, as
    // the bar read here goes once the reading is done.
    bg.m_ElementId.SetID("", -1, nullptr);
    return true;
}

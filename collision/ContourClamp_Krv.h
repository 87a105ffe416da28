#pragma once
// CContourClamp_Krv: the clamp contour of this machine. Created for the real
// machine's type. Its build:
//  - reads the machine variables, the machine data and the configuration
//    directory (of the given access object, else of its machine type);
//  - sizes the clamp from the profile (height and width of the first profile,
//    else 120 and m_dAufspannung_1_MaxKoll_Y) and the hold-down height, and
//    hands these to the box file as the variables "Profil_1_Huellkurve_...",
//    "Profil_1_Kollkurve_..." and "Z_Pos_Horiz_Spanner";
//  - reads "SPANNBOCK_QUADER.TXT" in the state "Spannbock mit Ruecken links",
//    adds one box per profile from its contour drawing, places the boxes
//    along their reference chains and moves them to the clamp position.
//
// Clamp-unit values used: the clamp position m_dSpannposition, the Y and Z
// offsets m_Y_Position and m_Z_Position, the first clamp state m_bZustand2
// when its valid mark m_bZustand1 (the flag before it) is set, the clamp kind (a vertical clamp must be
// present: m_bVertikalerSpannerVorhanden) and the stored profile height
// m_dExtraA (0 = none yet), which the build updates.

#include "machine/ContourClamp.h"

class CContourClamp_Krv : public CContourClamp {
    DECLARE_DYNCREATE(CContourClamp_Krv)

public:
    // Host text shown when a profile's contour drawing cannot be read.

    CContourClamp_Krv();
    CContourClamp_Krv(const CContourClamp_Krv& other) = default;
    CContourClamp_Krv& operator=(const CContourClamp_Krv& other) = default;
    ~CContourClamp_Krv() override = default;

    bool KonturErzeugen(CMachine* machine, int clampIndex, CGlobalMachineAccess* access,
                        CContourClampCache* cache) override;
    bool KonturAusDatenErzeugen(CSpanneinheit& unit, int clampIndex, const CContourClampProfile& profiles,
                                const CVektor& reference, CGlobalMachineAccess* access,
                                CContourClampCache* cache) override;

    // The clamp-unit values named above.
    static double GetProfilhoehe(const CSpanneinheit& unit);
    static void SetProfilhoehe(CSpanneinheit& unit, double height);
    static bool GetSpannzustand(const CSpanneinheit& unit);
    static bool IstKonturSpanner(const CSpanneinheit& unit);
    // Width (Y) and height (Z) of a profile's cross-section: the extents of
    // its envelope curve.
    static void ProfilAusdehnung(const CProfilDaten& profil, double& breite, double& hoehe);
    // Contours built from the box file so far in this process (not those
    // taken from a cache): for the benchmarks.
    static long GetBuildCount();

private:
    bool Erzeugen(CSpanneinheit& unit, int clampIndex, const CContourClampProfile& profiles, const CVektor& reference,
                  CGlobalMachineAccess* access, CContourClampCache* cache);
    bool ProfilQuaderHinzufuegen(const CContourClampProfile& profiles, int bezug);
};

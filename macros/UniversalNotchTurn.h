#pragma once
// Turning a converted universal notch ("M000960") to the opposite face of the
// part: the notch that the CAM model places on one face is cut from the face
// opposite, with its reference point, depth and angle recomputed for that
// face. Splitting a part machining by machining side uses it for the
// universal notches worked from below.
//
// UniversalKlinkungGewendet builds the turned copy and leaves the BG as it
// is. KlinkungUniversalErzeugen puts the copy in the place of the original:
// it is a template over the part machining data so that the jobs subsystem
// can call it with its own BG class, which answers the operations used below:
//   int GetConvertMacroCount() const; CConvertMacro* GetConvertMacro(int) const;
//   bool InsertConvertMacro(int, std::unique_ptr<CConvertMacro>);
//   int GetMakroEintragIndex(const CConvertMacro&) const;  (-1: the call is not listed)
//   int MakroEintragLoeschen(int);  (0: removed with its entries and the converted macro that embeds it)
//   void ConvertMacroIDsErneuern();
//   m_MakroEintraege.EingebettetHinzufuegen(CMakroEintrag*);
// and derives from CConvertMacroBg.

#include <memory>

#include "macros/ConvertMacro.h"

// The copy of the universal notch m turned onto the face opposite its plane,
// or null when m carries no "M000960" record, the BG has no profile, m lies on
// no side plane of a work side, the BG has no opposite side plane, the zero
// point cannot be turned, the copy has fewer than nine parameters or the
// turned depth comes out below zero (more than 1e-5).
std::unique_ptr<CConvertMacro> UniversalKlinkungGewendet(const CConvertMacro& m, const CConvertMacroBg& bg);

// Replaces the converted macro m of bg by its turned copy: the copy takes m's
// place among the converted macros, its call joins the BG's calls and is
// converted; then m's call goes with m and its machine entries (m is freed).
// Answers the copy, or null with bg unchanged (m not in bg, its call not
// listed, no turned copy, or the copy does not convert).
template <class Bg>
CConvertMacro* KlinkungUniversalErzeugen(CConvertMacro& m, Bg& bg)
{
    int index = -1;
    for (int i = 0; i < bg.GetConvertMacroCount() && index < 0; ++i)
        if (bg.GetConvertMacro(i) == &m)
            index = i;
    if (index < 0 || bg.GetMakroEintragIndex(m) < 0)
        return nullptr;
    std::unique_ptr<CConvertMacro> turned = UniversalKlinkungGewendet(m, bg);
    if (!turned)
        return nullptr;
    CConvertMacro* n = turned.get();
    if (!bg.InsertConvertMacro(index, std::move(turned)))
        return nullptr;
    bg.m_MakroEintraege.EingebettetHinzufuegen(&n->GetMakroEintrag());
    if (!n->Convert(bg, 0)) {
        // Removes the copy's call, whatever entries it made, and the copy.
        (void)bg.MakroEintragLoeschen(bg.GetMakroEintragIndex(*n));
        bg.ConvertMacroIDsErneuern();
        return nullptr;
    }
    if (bg.MakroEintragLoeschen(bg.GetMakroEintragIndex(m)) != 0) {
        // The original stays; so must nothing of the copy.
        (void)bg.MakroEintragLoeschen(bg.GetMakroEintragIndex(*n));
        bg.ConvertMacroIDsErneuern();
        return nullptr;
    }
    bg.ConvertMacroIDsErneuern();
    return n;
}

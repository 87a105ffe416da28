/*
 * Resets a macro call, places it on its side again and interprets it with the parameter tables of
 * its BG, which takes over the call's parameters.
 */
#include "jobs/StabMakroNeuAuswerten.h"

#include "jobs/BgDaten.h"
#include "macros/MakroEintrag.h"
#include "platform/Text.h"

int krv::MakroEintragNeuAuswerten(CBgDaten& bg, CMakroEintrag& call, int auftrag)
{
    // Must precede the clear: with no steps left, the entries would not be deleted.
    if (!call.m_Schritte.empty() && !call.BasisEintraegeLoeschen())
        return 1;
    call.m_Schritte.clear();
    call.m_nStatus = 0;
    call.m_nGelesen = 1;
    int rotation = call.m_MakroDaten.m_nDrehungKopie;
    // Quarter turns pass as 0 to 3 and degrees are converted, 270 to 3; 45 is refused.
    switch (rotation) {
    case 0: case 1: case 2: case 3: break;
    case 90: rotation = 1; break;
    case 180: rotation = 2; break;
    case 270: rotation = 3; break;
    default: {
        CFehlerDaten& d = call.m_FehlerInfo.m_FehlerDaten;
        d.m_nFehlerNr = 7009;
        d.m_nGruppe = 25;
        d.m_nZeile = 0;
        d.m_strText3.clear();
        d.m_strText1 = krv::Format("%ld", static_cast<long>(rotation));
        call.m_nStatus = 3;
        call.m_nGelesen = 0;
        return 1;
    }
    }
    call.m_MakroDaten.m_nDrehung = rotation;
    const int side = call.m_MakroDaten.m_nSeite;
    if (side >= 0 && side <= 6)
        bg.MakroAufSeiteSetzen(side, rotation);
    bg.m_MakroParameter = call.m_MakroParameter;
    call.m_pTeilbearbeitung = &bg;
    const int rc = call.Interpretieren(bg.GetParameterTabellen(), auftrag);
    // Closed before rc is checked, so a failure closes it too.
    call.m_Datei.Schliessen();
    if (rc != 0) {
        call.m_nStatus = 3;
        return 1;
    }
    return 0;
}

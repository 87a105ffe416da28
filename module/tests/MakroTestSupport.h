#pragma once
// A part machining for macro calls in tests: the BG's entry list, its
// tables (W 24, G 40, P 14 with a 1450 x 70 x 80 profile box, U the call's
// parameters) and the converted-macro identifier "BG.1.1".

#include <algorithm>
#include <vector>

#include "jobs/BgDaten.h"
#include "macros/BasisEintragListe.h"
#include "macros/MakroEintrag.h"
#include "macros/MakroTeilbearbeitung.h"
#include "profiles/ProfilDaten.h"

namespace krvtest {

// The part's profile section: a hollow box 70 wide and 80 high with walls
// 3 thick, so that machinings from the top meet the top wall. The section
// lies where the drawing of the macro steps puts the machinings (the drawing
// takes the steps' machine Y, which runs negative on this part, from the
// far edge: 70 - Y).
class HohlkastenProfil : public CProfilDaten {
public:
    HohlkastenProfil()
    {
        m_Kenndaten.m_nArtikelNr = 101070;
        m_Kenndaten.m_dProfilLaenge = 1450.0;
        m_Konturen.m_KonturPolygone.AddTail(Rahmen(70, 0, 140, 80, true));
        m_Konturen.m_WindingTypes.Add(1);
        m_Konturen.m_KonturPolygone.AddTail(Rahmen(73, 3, 137, 77, false));
        m_Konturen.m_WindingTypes.Add(2);
    }
    void GetKollisionskurve(CVektorArray& punkte) const override
    {
        punkte.RemoveAll();
        for (const CVektor& q : {CVektor(0, 0, 0), CVektor(0, 70, 0), CVektor(0, 70, 80), CVektor(0, 0, 80)})
            punkte.Add(q);
    }

private:
    // The section contour (0, y, z), clockwise in (y, z) when asked.
    static CVektorArray Rahmen(double y0, double z0, double y1, double z1, bool uhrzeigersinn)
    {
        CVektorArray a;
        for (const CVektor& q :
             {CVektor(0, y0, z0), CVektor(0, y1, z0), CVektor(0, y1, z1), CVektor(0, y0, z1), CVektor(0, y0, z0)})
            a.Add(q);
        if (uhrzeigersinn)
            a.Umkehren();
        return a;
    }
};

class FakeTeilbearbeitung : public CMakroTeilbearbeitung {
public:
    explicit FakeTeilbearbeitung(CBgDaten* bg = nullptr) : bg_(bg)
    {
        profil.m_strName = "101070.00";
        profil.m_Kenndaten.m_KollisionskurveMin.y = -70;
        profil.m_Kenndaten.m_KollisionskurveMax.y = 0;
        profil.m_Kenndaten.m_KollisionskurveMax.z = 80;
        if (bg_ != nullptr)
            bg_->m_Profil.SetProfil(&profil);
        w.resize(24);
        g.resize(40);
        p.resize(14);
        const double box[6] = {0, -70, 0, 1450, 70, 80};  // Amin.x, -Amax.y, Amin.z, extent x, y, z
        for (int i = 0; i < 6; ++i) {
            p[static_cast<size_t>(i)].m_dWert = box[i];
            p[static_cast<size_t>(i)].m_nEinheit = 2;
        }
        p[10].m_dWert = 1450;
        p[11].m_dWert = 70;
        p[12].m_dWert = 80;
        tabellen.Tabelle(ParameterTabellen::W) = &w;
        tabellen.Tabelle(ParameterTabellen::G) = &g;
        tabellen.Tabelle(ParameterTabellen::P) = &p;
        tabellen.Tabelle(ParameterTabellen::U) = &u;
    }
    // A call of macro name on this part machining with one parameter B0 (X relative).
    CMakroEintrag& Aufruf(const std::string& name, const std::string& dir, double b0 = 150.0,
                          const std::string& tabelle = "01")
    {
        auto call = std::make_unique<CMakroEintrag>();
        call->m_pTeilbearbeitung = this;
        call->m_nMaschinenTyp = typ;
        call->m_MakroDaten.m_strMakroDatei = name;
        call->m_MakroDaten.m_strTabellenNr = tabelle;
        call->m_MakroDaten.m_strVerzeichnis = dir;
        call->m_MakroDaten.m_nSeite = 1;
        CParameterEintrag b;
        b.m_dWert = b0;
        b.m_nEinheit = 2;
        b.m_nAchse = 0;
        u = {b};
        calls.push_back(std::move(call));
        return *calls.back();
    }

    CBgDaten* GetBgDaten() override { return bg_; }
    int GetMaschinenTyp() const override { return typ; }
    CBasisEintragListe& GetBasisEintraege() override { return bg_ ? bg_->m_BasisEintraege : own_; }
    bool BasisEintragLoeschen(int index, bool loeschen) override
    {
        CBasisEintragListe& l = GetBasisEintraege();
        if (index < 0 || index >= static_cast<int>(l.size()))
            return false;
        (void)loeschen;
        l.RemoveAt(index);
        for (auto& c : calls)
            c->SchrittIndexEntfernen(index);
        return true;
    }
    const CProfilDaten* GetProfilDaten() const override { return &profilDaten; }
    bool IstWandungserkennungEin() const override { return waende; }
    int GetTeilabschnittIndex() const override { return 0; }
    bool GetKonvertiertesMakroID(const CMakroEintrag&, std::string& id) override
    {
        id = "BG.1.1";
        return konvertiert;
    }
    bool HatAltmakroDaten(const CMakroEintrag&) override { return true; }
    void SetKonvertiertesMakroStatus(const CMakroEintrag&, int s) override { status = s; }
    void KonvertiertesMakroIDErneuern(const CMakroEintrag&) override { ++erneuert; }

    CProfilDaten profil;  // the BG's profile data
    HohlkastenProfil profilDaten;
    CParameterArray w, g, p, u;
    ParameterTabellen tabellen;
    std::vector<std::unique_ptr<CMakroEintrag>> calls;
    int typ = 8;
    bool waende = false;
    bool konvertiert = true;
    int status = -1;
    int erneuert = 0;

private:
    CBgDaten* bg_;
    CBasisEintragListe own_;
};

}  // namespace krvtest

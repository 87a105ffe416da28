#pragma once
// A program of NC channels for the collision check, held in memory, and the
// brute-force oracle the check is measured against: every move sampled
// finely, the spindle boxes placed at each sample and tested as plain
// axis-parallel boxes against every place each clamp can take while the
// move runs and against the profile boxes.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "collision/CollisionCheck.h"
#include "collision/ContourSpindel.h"
#include "collision/NcChannelMotions.h"
#include "frame/StoerkonturVariable.h"
#include "machine/ContourClamp.h"
#include "profiles/ProfilDaten.h"

namespace collisiontest {

// An axis-parallel box from lo to hi, placed.
inline CKollQuader OracleBox(const CVektor& lo, const CVektor& hi, int typ = kQuaderSpindel)
{
    CKollQuader q;
    q.QuaderTyp = typ;
    q.Ausdehnvektor = hi - lo;
    q.Offsetvektor = CVektor(0, 0, 0);
    q.EckpunkteBerechnen();
    q.Verschieben((lo + hi) * 0.5, 1);
    q.MinMaxUngueltig();
    return q;
}

// A profile whose cross-section is the rectangle of its extents.
class RectangleProfile : public CProfilDaten {
public:
    RectangleProfile(double minY, double minZ, double maxY, double maxZ)
        : m_MinY(minY), m_MinZ(minZ), m_MaxY(maxY), m_MaxZ(maxZ)
    {
        CVektorArray rechteck;
        for (const CVektor& p :
             {CVektor(0, minY, minZ), CVektor(0, maxY, minZ), CVektor(0, maxY, maxZ), CVektor(0, minY, maxZ)})
            rechteck.Add(p);
        GetKonturPolygone().KonturAnhaengen(rechteck, 1);
        // The same rectangle as its collision rectangle, which sizes the
        // profile box.
        m_Kenndaten.m_KollisionskurveMin = CVektor(0, minY, minZ);
        m_Kenndaten.m_KollisionskurveMax = CVektor(0, maxY, maxZ);
    }
    double GetMinY() const override { return m_MinY; }
    double GetMinZ() const override { return m_MinZ; }
    double GetMaxY() const override { return m_MaxY; }
    double GetMaxZ() const override { return m_MaxZ; }

private:
    double m_MinY, m_MinZ, m_MaxY, m_MaxZ;
};

class MemoryChannels : public INcChannelMotions {
public:
    MemoryChannels()
    {
        // Housing 80 x 80 from 50 above the tool tip, the tool 10 x 10 x 50.
        spindel_.m_nMaschinenTyp = 8;
        spindel_.m_nEinheit = 0;
        spindel_.m_Quader = {OracleBox(CVektor(-40, -40, 50), CVektor(40, 40, 250)),
                             OracleBox(CVektor(-5, -5, 0), CVektor(5, 5, 50))};
        spindel_.m_nId = 2;
        spindel_.m_nWerkzeugQuader = 1;
        spindel_.SetPosition(CVektor(0, 0, 0));
        variablen_.Add("Max_Z_Pos_Nierderhalter", 200.0);
    }

    int GetElementCount(int channel) const override
    {
        return channel >= 0 && channel < 6 ? static_cast<int>(kanal[static_cast<std::size_t>(channel)].size()) : 0;
    }
    bool GetMotion(int channel, int element, CNcElementMotion& out) override
    {
        if (element < 0 || element >= GetElementCount(channel))
            return false;
        out = kanal[static_cast<std::size_t>(channel)][static_cast<std::size_t>(element)];
        return true;
    }
    int GetUnitCount() const override { return einheiten; }
    const CContourSpindel* GetSpindleContour(int unit, const CSchwenkwinkel&, const CToolPlace&) override
    {
        return unit >= 0 && unit < einheiten ? &spindel_ : nullptr;
    }
    bool GetClampContours(std::vector<std::unique_ptr<CContourClamp>>& out, std::vector<double>& x) override
    {
        out.clear();
        x.clear();
        for (std::size_t i = 0; i < klemmen.size(); ++i) {
            auto k = std::make_unique<CContourClamp>();
            k->m_Quader = {klemmen[i]};
            out.push_back(std::move(k));
            x.push_back(klemmenX[i]);
        }
        return true;
    }
    bool GetProfileBoxes(std::vector<CKollQuader>& out) override
    {
        out = profil;
        return true;
    }
    const CStoerkonturVariableArray* GetMachineVariables() override { return &variablen_; }

    // Helpers that build a program.
    void Move(int c, const CVektor& a, const CVektor& b)
    {
        CNcElementMotion m;
        m.kind = CNcElementMotion::kMove;
        m.from = a;
        m.to = b;
        kanal[static_cast<std::size_t>(c)].push_back(m);
    }
    void ClampMove(int clamp, double x)
    {
        CNcElementMotion m;
        m.kind = CNcElementMotion::kClampMove;
        m.clampIndex = clamp;
        m.clampX = x;
        kanal[1].push_back(m);
    }
    // The clamping table moves the parts and clamps by y from their start.
    void Table(int c, double y)
    {
        CNcElementMotion m;
        m.kind = CNcElementMotion::kTable;
        m.tableShift = y;
        kanal[static_cast<std::size_t>(c)].push_back(m);
    }
    void Sync(int c, int kind, int mark, int partner)
    {
        CNcElementMotion m;
        m.kind = CNcElementMotion::kSync;
        m.syncKind = kind;
        m.syncMark = mark;
        m.syncPartner = partner;
        kanal[static_cast<std::size_t>(c)].push_back(m);
    }
    // A clamp block whose box spans x0..x0+60 (its X is x0).
    void Clamp(double x0, double zTop = 40.0)
    {
        klemmen.push_back(OracleBox(CVektor(x0, -100, -50), CVektor(x0 + 60, 100, zTop), kQuaderSpannbock));
        klemmenX.push_back(x0);
    }

    std::vector<CNcElementMotion> kanal[6];
    std::vector<CKollQuader> klemmen;
    std::vector<double> klemmenX;
    std::vector<CKollQuader> profil;
    int einheiten = 1;
    CStoerkonturVariableArray variablen_;
    CContourSpindel spindel_;
};

// The oracle. For each move of channel 3 the clamp X values it can meet are
// those the clamp channel takes in its elements that can run at the same
// time (written out per element here: after the clamp channel's last mark
// that channel 3 waited for before the move, before the clamp channel's first
// wait for a mark of channel 3 placed after the move).
struct Oracle {
    static bool Overlap(const CVektor& a0, const CVektor& a1, const CVektor& b0, const CVektor& b1)
    {
        return a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y && a0.z < b1.z && b0.z < a1.z;
    }

    static int MarkIndex(const std::vector<CNcElementMotion>& el, int mark)
    {
        for (std::size_t i = 0; i < el.size(); ++i)
            if (el[i].kind == CNcElementMotion::kSync && el[i].syncKind == 1 && el[i].syncMark >= mark)
                return static_cast<int>(i);
        return -1;
    }

    // True when some sample of some move of channel 3 meets a clamp or the profile.
    static bool Collides(MemoryChannels& ch, double step = 0.25)
    {
        const auto& W = ch.kanal[3];
        const auto& V = ch.kanal[1];
        for (int i = 0; i < static_cast<int>(W.size()); ++i) {
            const CNcElementMotion& m = W[static_cast<std::size_t>(i)];
            if (m.kind != CNcElementMotion::kMove)
                continue;
            int mark = -1;
            for (int k = 0; k < i; ++k)
                if (W[static_cast<std::size_t>(k)].kind == CNcElementMotion::kSync &&
                    W[static_cast<std::size_t>(k)].syncKind == 2 && W[static_cast<std::size_t>(k)].syncPartner == 1)
                    mark = std::max(mark, W[static_cast<std::size_t>(k)].syncMark);
            // The clamp X values each clamp can have while element i runs.
            std::vector<std::vector<double>> xs(ch.klemmen.size());
            std::vector<double> x(ch.klemmenX);
            int von = 0;
            if (mark >= 0)
                von = std::max(0, MarkIndex(V, mark));
            if (von == 0)
                for (std::size_t c = 0; c < x.size(); ++c)
                    xs[c].push_back(x[c]);
            for (int j = 0; j < static_cast<int>(V.size()); ++j) {
                const CNcElementMotion& v = V[static_cast<std::size_t>(j)];
                if (j >= von && v.kind == CNcElementMotion::kSync && v.syncKind == 2 && v.syncPartner == 3 &&
                    MarkIndex(W, v.syncMark) > i)
                    break;
                if (v.kind == CNcElementMotion::kClampMove)
                    x[static_cast<std::size_t>(v.clampIndex)] = v.clampX;
                if (j >= von || j == von - 1)
                    for (std::size_t c = 0; c < x.size(); ++c)
                        xs[c].push_back(x[c]);
            }
            for (std::size_t c = 0; c < x.size(); ++c)
                if (xs[c].empty())
                    xs[c].push_back(x[c]);
            const CVektor d = m.to - m.from;
            const int n = std::max(1, static_cast<int>(std::ceil(d.Betrag() / step)));
            for (int s = 0; s <= n; ++s) {
                const CVektor p = m.from + d * (static_cast<double>(s) / n);
                for (const CKollQuader& q : ch.spindel_.m_Quader) {
                    CKollQuader b = q;
                    CVektor b0, b1;
                    b.GetMinMax(b0, b1);
                    b0 += p;
                    b1 += p;
                    for (std::size_t c = 0; c < ch.klemmen.size(); ++c)
                        for (double cx : xs[c]) {
                            CKollQuader k = ch.klemmen[c];
                            CVektor k0, k1;
                            k.GetMinMax(k0, k1);
                            const CVektor dx(cx - ch.klemmenX[c], 0, 0);
                            if (Overlap(b0, b1, k0 + dx, k1 + dx))
                                return true;
                        }
                    for (const CKollQuader& pq : ch.profil) {
                        CKollQuader pr = pq;
                        CVektor p0, p1;
                        pr.GetMinMax(p0, p1);
                        if (Overlap(b0, b1, p0, p1))
                            return true;
                    }
                }
            }
        }
        return false;
    }
};

}  // namespace collisiontest

// Derived shapes of a collision box for drawing and plane geometry: the faces
// bounding the volume it sweeps along its motion vector, and its outline
// projected onto a coordinate plane.

#include "foundation/Flaeche.h"
#include "foundation/KollQuader.h"
#include "foundation/Linie.h"
#include "foundation/UmlaufenderKonturzug.h"
#include "foundation/VektorArray.h"
#include "platform/Errors.h"

void CKollQuader::SeitenflaechenBilden(std::span<CFlaeche> flaechen, const CVektor& v) const
{
    if (flaechen.size() < 6)
        krv::ThrowRange("CKollQuader::SeitenflaechenBilden: room for six faces needed");
    for (int f = 0; f < 6; ++f) {
        const int* t = cFlaechenEckpunkte[f];
        flaechen[static_cast<size_t>(f)].SetEckpunkte(Eckpunkte[t[3]] + v, Eckpunkte[t[2]] + v, Eckpunkte[t[1]] + v,
                                                      Eckpunkte[t[0]] + v);
    }
}

int CKollQuader::SeitenflaecheDurchstossen(const CLinie& linie, std::span<const CFlaeche> flaechen, double toleranz)
{
    const CVektor& P = linie.GetStartpunkt();
    const CVektor& Q = linie.GetEndpunkt();
    const int anzahl = flaechen.size() < 6 ? static_cast<int>(flaechen.size()) : 6;
    for (int i = 0; i < anzahl; ++i) {
        CVektor X;
        if (!flaechen[static_cast<size_t>(i)].SchnittpunkteMitGeradeBestimmen2(P, Q - P, X, toleranz, true))
            continue;
        if ((Q - P).Skalarprodukt(X - P) > 0.05 && (P - Q).Skalarprodukt(X - Q) > 0.05)
            return i;
    }
    return -1;
}

int CKollQuader::SeitenflaechenErzeugen(std::vector<CFlaeche>& flaechen) const
{
    flaechen.clear();
    const CVektor m = Hilfsvektor;
    CFlaeche ruhe[6], ende[6];
    SeitenflaechenBilden(ruhe, CVektor(0.0, 0.0, 0.0));
    SeitenflaechenBilden(ende, m);

    bool nachlaufend[8], vorlaufend[8];
    for (int k = 0; k < 8; ++k) {
        const CLinie weg(Eckpunkte[k], Eckpunkte[k] + m);
        nachlaufend[k] = SeitenflaecheDurchstossen(weg, ruhe, -0.05) != -1;
        vorlaufend[k] = SeitenflaecheDurchstossen(weg, ende, 0.05) != -1;
    }
    auto keine = [](const bool(&merk)[8], const int* t) {
        return !merk[t[0]] && !merk[t[1]] && !merk[t[2]] && !merk[t[3]];
    };

    for (int f = 0; f < 6; ++f) {
        const int* t = cFlaechenEckpunkte[f];
        if (!keine(nachlaufend, t))
            continue;
        for (int l = 0; l < 4; ++l) {
            const int a = t[l], b = t[(l + 1) % 4];
            if (vorlaufend[a] || nachlaufend[a] || vorlaufend[b] || nachlaufend[b])
                continue;
            flaechen.emplace_back(Eckpunkte[a], Eckpunkte[a] + m, Eckpunkte[b] + m, Eckpunkte[b]);
        }
    }
    for (int f = 0; f < 6; ++f)
        if (keine(vorlaufend, cFlaechenEckpunkte[f]))
            flaechen.push_back(ruhe[f]);
    for (int f = 0; f < 6; ++f)
        if (keine(nachlaufend, cFlaechenEckpunkte[f]))
            flaechen.push_back(ende[f]);
    return static_cast<int>(flaechen.size());
}

void CKollQuader::KanteAlsLinie(CLinieArray& linien, int i, int j, int projektion) const
{
    if (i < 0 || i > 7 || j < 0 || j > 7)
        krv::ThrowRange("CKollQuader::KanteAlsLinie: corner index outside 0..7");
    auto projiziert = [projektion](const CVektor& p) {
        switch (projektion) {
        case 1: return CVektor(p.x, p.y, 0.0);
        case 2: return CVektor(p.x, p.z, 0.0);
        default: return CVektor(p.z, p.y, 0.0);
        }
    };
    if (projektion < 1 || projektion > 3)
        return;
    linien.InsertAt(0, CLinie(projiziert(Eckpunkte[i]), projiziert(Eckpunkte[j])));
}

bool CKollQuader::UmrissErmitteln(CVektorArray& punkte, int projektion) const
{
    punkte.RemoveAll();
    if (projektion < 1 || projektion > 3)
        return false;
    static constexpr int kKanten[24][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4},
                                           {3, 2}, {2, 6}, {6, 7}, {7, 3}, {0, 3}, {3, 7}, {7, 4}, {4, 0},
                                           {0, 1}, {1, 5}, {5, 4}, {4, 0}, {1, 2}, {2, 6}, {6, 5}, {5, 1}};
    CLinieArray linien;
    for (const auto& k : kKanten)
        KanteAlsLinie(linien, k[0], k[1], projektion);

    CVektor start(0.0, 0.0, 0.0);
    bool erster = true;
    for (const CLinie& l : linien) {
        for (const CVektor* p : {&l.GetStartpunkt(), &l.GetEndpunkt()}) {
            if (erster || p->x < start.x || (p->x == start.x && p->y < start.y)) {
                start = *p;
                erster = false;
            }
        }
    }

    CUmlaufenderKonturzug tracer(linien, start, false);
    CVektorArray folge;
    tracer.KonturzugErmitteln(folge);
    for (const CVektor& p : folge) {
        switch (projektion) {
        case 1: punkte.Add(CVektor(p.x, p.y, 0.0)); break;
        case 2: punkte.Add(CVektor(p.x, 0.0, p.y)); break;
        default: punkte.Add(CVektor(0.0, p.y, p.x)); break;
        }
    }
    return true;
}

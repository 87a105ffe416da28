#include "foundation/Polygon.h"

#include <string>
#include <utility>

#include "platform/Errors.h"

bool CPolygon::Passt(const CVektor& a, const CVektor& b, int op) const
{
    return PunktInToleranzXY(a, b, op);
}

bool CPolygon::IstOffen(const CVektorArray& k, int op) const
{
    return k.GetSize() >= 2 && !Passt(k.GetAt(0), k.GetAt(k.GetUpperBound()), op);
}

int CPolygon::SetKontur(int n, const CVektorArray& punkte, int typ)
{
    if (n < 0)
        krv::ThrowRange("CPolygon::SetKontur: negative index " + std::to_string(n));
    if (n >= m_Konturen.GetSize())
        m_Konturen.SetSize(n + 1);
    CVectorArrayWithType& k = m_Konturen.ElementAt(n);
    static_cast<CVektorArray&>(k) = punkte;
    k.type = typ;
    return typ;
}

int CPolygon::SetKontur(int n, const CVektorArray& punkte)
{
    const int typ = (n >= 0 && n < m_Konturen.GetSize()) ? m_Konturen.GetAt(n).type : 0;
    return SetKontur(n, punkte, typ);
}

int CPolygon::SegmentAnschlussSuchen(const CVektor& src, CVektor dst, int op)
{
    for (int i = 0; i < m_Konturen.GetSize(); ++i) {
        CVectorArrayWithType& k = m_Konturen.ElementAt(i);
        if (!IstOffen(k, op))
            continue;
        if (Passt(src, k.GetAt(0), op)) {
            k.Umkehren();
            if (op != 0) {
                k.ZWerteNachUmkehrenVerschieben();
                k.ElementAt(k.GetUpperBound()).z = op * src.z;
                dst.z = 0.0;
            }
            k.Add(dst);
            return i;
        }
        if (Passt(src, k.GetAt(k.GetUpperBound()), op)) {
            if (op != 0) {
                k.ElementAt(k.GetUpperBound()).z = op * src.z;
                dst.z = 0.0;
            }
            k.Add(dst);
            return i;
        }
    }
    return -1;
}

bool CPolygon::KonturVerbinden(int n, const CVektor& punkt, int op)
{
    for (int i = 0; i < m_Konturen.GetSize(); ++i) {
        if (i == n)
            continue;
        CVectorArrayWithType& andere = m_Konturen.ElementAt(i);
        if (!IstOffen(andere, op))
            continue;
        bool passt = Passt(punkt, andere.GetAt(0), op);
        if (!passt && Passt(punkt, andere.GetAt(andere.GetUpperBound()), op)) {
            andere.Umkehren();
            if (op != 0)
                andere.ZWerteNachUmkehrenVerschieben();
            passt = true;
        }
        if (!passt)
            continue;
        CVectorArrayWithType& k = m_Konturen.ElementAt(n);
        if (!k.IsEmpty())
            k.RemoveAt(k.GetUpperBound());
        for (const CVektor& p : andere)
            k.Add(p);
        if (op != 0 && !k.IsEmpty())
            k.ElementAt(k.GetUpperBound()).z = 0.0;
        andere.RemoveAll();
        return true;
    }
    return false;
}

bool CPolygon::SegmentAnhaengen(const CVektor& a, const CVektor& b, int op)
{
    int n = SegmentAnschlussSuchen(a, b, op);
    if (n >= 0)
        return KonturVerbinden(n, b, op);
    n = SegmentAnschlussSuchen(b, a, -op);
    if (n >= 0)
        return KonturVerbinden(n, a, op);
    CVectorArrayWithType k;
    CVektor ende = b;
    if (op != 0)
        ende.z = 0.0;
    k.Reserve(2);
    k.Add(a);
    k.Add(ende);
    m_Konturen.Add(std::move(k));
    return false;
}

bool CPolygon::KonturAusGeneratorErzeugen(int anzahl, bool verbinden, void* daten, const KonturGenerator& generator)
{
    if (anzahl < 2 || !generator)
        return false;
    CVektor p0, p1, q;
    generator(p0, 0, daten);
    generator(p1, 1, daten);

    int n = SegmentAnschlussSuchen(p0, p1, 0);
    if (n < 0) {
        CVectorArrayWithType k;
        for (int i = 0; i < anzahl; ++i) {
            CVektor p;
            k.Add(generator(p, i, daten));
        }
        n = m_Konturen.Add(std::move(k));
    } else {
        CVectorArrayWithType& k = m_Konturen.ElementAt(n);
        for (int i = 2; i < anzahl; ++i) {
            CVektor p;
            k.Add(generator(p, i, daten));
        }
    }
    {
        const CVectorArrayWithType& k = m_Konturen.GetAt(n);
        q = k.GetAt(k.GetUpperBound());
    }

    if (verbinden)
        SegmentAnschlussSuchen(p0, q, 0);

    KonturVerbinden(n, q, 0);
    m_Konturen.ElementAt(n).Umkehren();
    return KonturVerbinden(n, p0, 0);
}

int CPolygon::AussenkonturIndex(int von, int bis) const
{
    double besterX = 9999999.0;
    int index = -1;
    if (von < 0)
        von = 0;
    if (bis > m_Konturen.GetUpperBound())
        bis = m_Konturen.GetUpperBound();
    for (int i = von; i <= bis; ++i) {
        const CVectorArrayWithType& k = m_Konturen.GetAt(i);
        for (int j = 1; j < k.GetSize(); ++j) {
            if (k.GetAt(j).x < besterX) {
                besterX = k.GetAt(j).x;
                index = i;
            }
        }
    }
    return index;
}

void CPolygon::KonturenSchliessen()
{
    const int start = m_nStartIndex < 0 ? 0 : m_nStartIndex;
    const int aussen = AussenkonturIndex(start, m_Konturen.GetSize() - 1);
    for (int i = start; i < m_Konturen.GetSize(); ++i) {
        CVectorArrayWithType& k = m_Konturen.ElementAt(i);
        if (k.GetSize() < 2)
            continue;
        const CVektor erster = k.GetAt(0);
        if (!PunktInToleranz(k.GetAt(k.GetUpperBound()), erster))
            k.Add(erster);
        else
            k.ElementAt(k.GetUpperBound()) = erster;
    }
    for (int i = start; i < m_Konturen.GetSize(); ++i) {
        CVectorArrayWithType& k = m_Konturen.ElementAt(i);
        const int soll = (i == aussen) ? 1 : 2;
        if (k.GetUmlaufsinn() != soll)
            k.Umkehren();
    }
}

bool CPolygon::StartpunktVerschieben(CVektorArray& liste, int k)
{
    if (k < 0 || k >= liste.GetSize())
        return false;
    if (PunktInToleranz(liste.GetAt(liste.GetUpperBound()), liste.GetAt(0)))
        liste.RemoveAt(liste.GetUpperBound());
    if (liste.IsEmpty())
        return true;
    for (int i = 0; i < k; ++i) {
        const CVektor erster = liste.GetAt(0);
        liste.RemoveAt(0);
        liste.Add(erster);
    }
    return true;
}

bool CPolygon::TeilkonturErmitteln(CVektorArray& teil, const CVektor& p1, const CVektor& p2, const CVektor& p3)
{
    CVektorArray folge;
    folge.Add(p1);
    folge.Add(p2);
    int gefunden = -1;
    int position = -1;
    for (int i = 0; i < m_Konturen.GetSize() && gefunden < 0; ++i) {
        CVectorArrayWithType& k = m_Konturen.ElementAt(i);
        position = TeilfolgeSuchen(k, folge);
        if (position < 0) {
            k.Umkehren();
            position = TeilfolgeSuchen(k, folge);
        }
        if (position >= 0)
            gefunden = i;
    }
    if (gefunden < 0)
        return false;

    CVektorArray out = m_Konturen.GetAt(gefunden);
    StartpunktVerschieben(out, position);
    if (!out.IsEmpty())
        out.RemoveAt(0);
    CVektorArray ende;
    ende.Add(p3);
    const int k = TeilfolgeSuchen(out, ende);
    if (k > 0)
        out.RemoveAt(k + 1, out.GetSize() - k - 1);
    teil = out;
    return true;
}

/*
 * Turns the contours picked by a type mask into pairs of group code and value and passes them to
 * an atomic writer in portions: header, one polyline at a time, trailer. One text buffer serves
 * for these portions and is cleared before the next is built. Commit comes last; an early return
 * skips it.
 */
#include "foundation/DxfSchreiben.h"

#include <string>

#include "foundation/Polygon.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

void Paar(std::string& out, const char* code, const std::string& wert)
{
    out += code;
    out += '\n';
    out += wert;
    out += '\n';
}

void Punkt(std::string& out, const CVektor& p)
{
    Paar(out, "  10", krv::Format("%lf", p.x));
    Paar(out, "  20", krv::Format("%lf", p.y));
    Paar(out, "  30", krv::Format("%lf", p.z));
}

}  // namespace

bool DxfDateiSchreiben(const std::filesystem::path& datei, const CPolygon& konturen, int typMaske)
{
    krv::AtomicFileWriter writer(datei);
    if (!writer.IsOk())
        return false;

    std::string text;
    Paar(text, "  999", "HALVEXO DXF-Export");
    Paar(text, "  0", "SECTION");
    Paar(text, "  2", "ENTITIES");
    if (!writer.Write(text))
        return false;

    for (int i = 0; i < konturen.GetKonturAnzahl(); ++i) {
        const CVectorArrayWithType& k = konturen.GetKontur(i);
        // With mask 12 the types 4, 8 and 5 pass, while 3 is skipped because 3 & 12 is 0.
        if ((k.GetType() & typMaske) == 0)
            continue;
        text.clear();
        Paar(text, "  0", "POLYLINE");
        Paar(text, "  6", "CONTINUOUS");
        Paar(text, "  8", "0");
        Paar(text, "  62", "0");
        Paar(text, "  66", "1");
        Paar(text, "  70", "1");
        const int n = k.GetSize();
        // The points that follow the entity's own point as VERTEX entities.
        const bool geschlossen = n > 0 && k.GetAt(n - 1) == k.GetAt(0);
        if (n > 0)
            Punkt(text, k.GetAt(0));
        // Points A, B, C, A give the vertices B, C, A; the open list A, B, C gives A, B, C. A
        // single point equals itself, counts as closed and gets no vertex.
        for (int j = geschlossen ? 1 : 0; j < n; ++j) {
            Paar(text, "  0", "VERTEX");
            Paar(text, "  6", "CONTINUOUS");
            Punkt(text, k.GetAt(j));
        }
        Paar(text, "  0", "SEQEND");
        if (!writer.Write(text))
            return false;
    }

    text.clear();
    Paar(text, "  0", "ENDSEC");
    Paar(text, "  0", "EOF");
    if (!writer.Write(text))
        return false;
    return writer.Commit();
}

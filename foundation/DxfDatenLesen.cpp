// The DXF reader of CDxfDaten: pairs of lines (group code, value) with one pair
// of look-ahead, the section readers for TABLES, BLOCKS and ENTITIES, and one
// reader per entity kind.
//
// Bad input never reads past the end of the text: a file that ends inside a
// section, a pair whose value line is missing and a group code line that holds
// no number all end the reading with kDxfLesefehler and leave what was read
// before in the drawing.

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/DxfDaten.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

// ---- Line sources ---------------------------------------------------------------
// Next(line) gives the next line without its "\n" and one "\r" before it; the
// view stays valid until the second call after it.

class TextQuelle {
public:
    explicit TextQuelle(std::string_view text) : m_rest(text) {}

    bool Next(std::string_view& zeile)
    {
        if (m_rest.empty())
            return false;
        const size_t nl = m_rest.find('\n');
        if (nl == std::string_view::npos) {
            zeile = m_rest;
            m_rest = {};
        } else {
            zeile = m_rest.substr(0, nl);
            m_rest.remove_prefix(nl + 1);
        }
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        return true;
    }

private:
    std::string_view m_rest;
};

class DateiQuelle {
public:
    explicit DateiQuelle(krv::TextFileReader& reader) : m_reader(reader) {}

    bool Next(std::string_view& zeile)
    {
        m_aktuell ^= 1;
        std::string& puffer = m_puffer[m_aktuell];
        if (!m_reader.ReadLine(puffer))
            return false;
        zeile = puffer;
        return true;
    }

private:
    krv::TextFileReader& m_reader;
    std::string m_puffer[2];
    int m_aktuell = 0;
};

// ---- Text helpers ---------------------------------------------------------------

// Windows-1252 upper case of every byte.
const std::array<char, 256>& GrossTabelle()
{
    static const std::array<char, 256> tabelle = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = krv::ToUpperChar(static_cast<char>(i));
        return t;
    }();
    return tabelle;
}

bool IstLeerzeichen(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A group code line: optional blanks, an optional sign, digits, optional
// blanks. False for anything else and for a number beyond +-1e9.
bool GruppencodeLesen(std::string_view zeile, int& code)
{
    size_t i = 0;
    const size_t n = zeile.size();
    while (i < n && IstLeerzeichen(zeile[i]))
        ++i;
    bool negativ = false;
    if (i < n && (zeile[i] == '+' || zeile[i] == '-')) {
        negativ = zeile[i] == '-';
        ++i;
    }
    const size_t ziffernStart = i;
    long long wert = 0;
    while (i < n && zeile[i] >= '0' && zeile[i] <= '9') {
        wert = wert * 10 + (zeile[i] - '0');
        if (wert > 1000000000LL)
            return false;
        ++i;
    }
    if (i == ziffernStart)
        return false;
    while (i < n && IstLeerzeichen(zeile[i]))
        ++i;
    if (i != n)
        return false;
    code = static_cast<int>(negativ ? -wert : wert);
    return true;
}

bool IstLeer(std::string_view zeile)
{
    for (char c : zeile)
        if (!IstLeerzeichen(c))
            return false;
    return true;
}

// The C library's atof of a value line. Plain decimal numbers, as DXF files
// hold them, go through std::from_chars, which gives the same correctly
// rounded double as strtod and is several times faster; everything else
// (blanks, '+', hexadecimal, inf, nan, overflow) goes to krv::Atof.
double ZahlLesen(std::string_view wert)
{
    const char* p = wert.data();
    const char* ende = p + wert.size();
    const char* ziffern = p != ende && *p == '-' ? p + 1 : p;
    if (ziffern != ende && ((*ziffern >= '0' && *ziffern <= '9') || *ziffern == '.') &&
        !(*ziffern == '0' && ziffern + 1 != ende && (ziffern[1] == 'x' || ziffern[1] == 'X'))) {
        double d = 0.0;
        const auto [rest, fehler] = std::from_chars(p, ende, d);
        if (fehler == std::errc())
            return d;
    }
    return krv::Atof(wert);
}

// Colour numbers and flags are truncated towards zero. A value that no int
// holds (NaN, infinities, beyond the int range) gives INT_MIN, the result of
// the processor's own conversion that the drawings were made with.
int GanzzahlAbschneiden(double d)
{
    if (!(d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0))
        return INT_MIN;
    return static_cast<int>(d);
}

// ---- The reader -----------------------------------------------------------------

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct NameGleich {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

template <class Quelle>
class DxfLeser {
public:
    DxfLeser(CDxfDaten& daten, Quelle& quelle) : m_daten(daten), m_quelle(quelle)
    {
        for (size_t i = 0; i < m_daten.m_Layers.size(); ++i)
            m_layerIndex.emplace(m_daten.m_Layers[i].m_strName, static_cast<int>(i));
        for (size_t i = 0; i < m_daten.m_Blocks.size(); ++i)
            BlockMerken(static_cast<int>(i));
    }

    uint16_t Lesen();

private:
    // ---- Pairs ----
    // Reads the next pair unless the current one has not been used. On a
    // failure m_ende tells whether the text simply ended before a pair.
    uint16_t PaarLesen()
    {
        if (!m_verbraucht)
            return kDxfGelesen;
        m_ende = false;
        std::string_view zeile;
        if (!m_quelle.Next(zeile)) {
            m_ende = true;
            return kDxfLesefehler;
        }
        int code = 0;
        if (!GruppencodeLesen(zeile, code)) {
            // Blank lines at the very end of a file are no pair.
            if (IstLeer(zeile)) {
                while (m_quelle.Next(zeile)) {
                    if (!IstLeer(zeile))
                        return kDxfLesefehler;
                }
                m_ende = true;
            }
            return kDxfLesefehler;
        }
        if (!m_quelle.Next(zeile))
            return kDxfLesefehler;
        m_code = code;
        m_verbraucht = false;
        if (code < 10 || code == 999) {
            // Text values, upper-cased.
            const auto& gross = GrossTabelle();
            m_text.resize(zeile.size());
            for (size_t i = 0; i < zeile.size(); ++i)
                m_text[i] = gross[static_cast<unsigned char>(zeile[i])];
            m_istText = true;
        } else {
            // Numbers are converted when asked for.
            m_roh = zeile;
            m_istText = false;
            m_zahlBereit = false;
        }
        return kDxfGelesen;
    }

    void Verbrauchen() { m_verbraucht = true; }

    // The value text compared with an upper-case keyword.
    bool WertIst(std::string_view wort) const
    {
        if (m_istText)
            return m_text == wort;
        if (m_roh.size() != wort.size())
            return false;
        const auto& gross = GrossTabelle();
        for (size_t i = 0; i < wort.size(); ++i)
            if (gross[static_cast<unsigned char>(m_roh[i])] != wort[i])
                return false;
        return true;
    }

    bool Ist0(std::string_view wort) const { return m_code == 0 && WertIst(wort); }

    double Zahl()
    {
        if (m_istText)
            return 0.0;
        if (!m_zahlBereit) {
            m_zahl = ZahlLesen(m_roh);
            m_zahlBereit = true;
        }
        return m_zahl;
    }

    int Ganzzahl() { return GanzzahlAbschneiden(Zahl()); }

    const std::string& Text() const { return m_text; }

    // ---- Sections ----
    uint16_t AbschnittUeberspringen();
    uint16_t TablesLesen();
    uint16_t LayerTabelleLesen();
    uint16_t BlocksLesen();
    uint16_t BlockLesen();
    uint16_t EntitiesLesen();

    // ---- Entities ----
    uint16_t LineLesen(CDxfLineElement& e);
    uint16_t ArcLesen(CDxfArcElement& e);
    uint16_t CircleLesen(CDxfCircleElement& e);
    uint16_t InsertLesen(CDxfInsertElement& e);
    uint16_t PolylineLesen(CDxfPolylineElement& e);
    uint16_t LwPolylineLesen(CDxfLwPolylineElement& e);
    uint16_t VertexLesen(CDxfVertexElement& v);

    // The kind of the entity whose group code 0 pair is current; kDxfLeer for
    // one the reader does not know.
    int EntityTyp() const;
    // Reads the entity of that kind (its group code 0 pair already consumed)
    // into a new element; polylines of a block start with the block's colour
    // and layer.
    uint16_t EntityLesen(int typ, CDxfElement& element, const CDxfBlockElement* block);

    template <class Ziel>
    void GrenzenErweitern(Ziel& ziel, const CDxfElement& element, bool bogenAlsKreis);

    CDxfLayerElement* LayerFuer(const std::string& name);
    void BlockMerken(int index)
    {
        m_blockIndex[m_daten.m_Blocks[static_cast<size_t>(index)].m_strName].push_back(index);
    }

    CDxfDaten& m_daten;
    Quelle& m_quelle;

    bool m_verbraucht = true;
    bool m_ende = false;
    int m_code = 0;
    bool m_istText = true;
    std::string m_text;
    std::string_view m_roh;
    bool m_zahlBereit = false;
    double m_zahl = 0.0;

    std::unordered_map<std::string, int, NameHash, NameGleich> m_layerIndex;
    std::unordered_map<std::string, std::vector<int>, NameHash, NameGleich> m_blockIndex;
    int m_letzterLayer = -1;
};

template <class Quelle>
uint16_t DxfLeser<Quelle>::Lesen()
{
    m_verbraucht = true;
    for (;;) {
        uint16_t rc = PaarLesen();
        if (rc != kDxfGelesen) {
            // A file that ends between two sections is complete; one whose
            // last pair is broken is not.
            if (m_ende)
                break;
            return rc;
        }
        if (WertIst("EOF"))
            break;
        if (!Ist0("SECTION")) {
            Verbrauchen();
            continue;
        }
        Verbrauchen();
        rc = PaarLesen();
        if (rc != kDxfGelesen)
            return kDxfLesefehler;
        if (m_code != 2)
            return kDxfSectionOhneName;
        Verbrauchen();
        if (WertIst("TABLES"))
            rc = TablesLesen();
        else if (WertIst("BLOCKS"))
            rc = BlocksLesen();
        else if (WertIst("ENTITIES"))
            rc = EntitiesLesen();
        else
            rc = AbschnittUeberspringen();  // HEADER and every other section
        if (rc != kDxfGelesen)
            return rc;
    }
    if (m_daten.m_Layers.empty())
        return kDxfKeinLayer;
    m_daten.ExtentsAusLayern();
    m_daten.m_nExtentsValid = 1;
    return kDxfGelesen;
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::AbschnittUeberspringen()
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (Ist0("EOF"))
            return kDxfGelesen;
        Verbrauchen();
        if (m_code == 0 && WertIst("ENDSEC"))
            return kDxfGelesen;
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::TablesLesen()
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (Ist0("EOF"))
            return kDxfGelesen;
        if (Ist0("ENDSEC")) {
            Verbrauchen();
            return kDxfGelesen;
        }
        if (!Ist0("TABLE")) {
            Verbrauchen();
            continue;
        }
        Verbrauchen();
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 2 && WertIst("LAYER")) {
            Verbrauchen();
            if (const uint16_t rc = LayerTabelleLesen())
                return rc;
        }
        // Any other table is skipped pair by pair by this loop.
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::LayerTabelleLesen()
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (Ist0("ENDTAB")) {
            Verbrauchen();
            return kDxfGelesen;
        }
        if (Ist0("EOF") || Ist0("ENDSEC"))
            return kDxfGelesen;  // the section reader sees them
        if (!Ist0("LAYER")) {
            Verbrauchen();
            continue;
        }
        Verbrauchen();
        // A table entry is appended even when a layer of that name exists.
        const int index = static_cast<int>(m_daten.m_Layers.size());
        m_daten.m_Layers.emplace_back();
        for (;;) {
            if (const uint16_t rc = PaarLesen())
                return rc;
            if (m_code == 0)
                break;
            CDxfLayerElement& layer = m_daten.m_Layers.back();
            switch (m_code) {
            case 2: layer.m_strName = Text(); break;
            case 62: layer.m_nColor = Ganzzahl(); break;
            case 70: layer.m_nFlags = Ganzzahl(); break;
            default: break;
            }
            Verbrauchen();
        }
        m_layerIndex.emplace(m_daten.m_Layers.back().m_strName, index);
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::BlocksLesen()
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (Ist0("EOF"))
            return kDxfGelesen;
        if (Ist0("ENDSEC")) {
            Verbrauchen();
            return kDxfGelesen;
        }
        Verbrauchen();
        if (m_code == 0 && WertIst("BLOCK")) {
            if (const uint16_t rc = BlockLesen())
                return rc;
        }
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::BlockLesen()
{
    const int index = static_cast<int>(m_daten.m_Blocks.size());
    m_daten.m_Blocks.emplace_back();
    CDxfBlockElement& block = m_daten.m_Blocks.back();
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            break;
        switch (m_code) {
        case 2: block.m_strName = Text(); break;
        case 8: block.m_strLayer = Text(); break;
        case 10: block.m_dBaseX = Zahl(); break;
        case 20: block.m_dBaseY = Zahl(); break;
        case 62: block.m_nColor = Ganzzahl(); break;
        case 70: block.m_nFlags = Ganzzahl(); break;
        default: break;
        }
        Verbrauchen();
    }
    BlockMerken(index);
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (Ist0("ENDBLK")) {
            Verbrauchen();
            return kDxfGelesen;
        }
        // A block without ENDBLK ends at the end of its section.
        if (Ist0("ENDSEC") || Ist0("EOF"))
            return kDxfGelesen;
        const int typ = m_code == 0 ? EntityTyp() : kDxfLeer;
        Verbrauchen();
        if (typ == kDxfLeer)
            continue;
        CDxfElement element;
        if (const uint16_t rc = EntityLesen(typ, element, &block))
            return rc;
        GrenzenErweitern(block, element, true);
        block.m_Elements.push_back(std::move(element));
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::EntitiesLesen()
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (Ist0("EOF"))
            return kDxfGelesen;
        if (Ist0("ENDSEC")) {
            Verbrauchen();
            return kDxfGelesen;
        }
        const int typ = m_code == 0 ? EntityTyp() : kDxfLeer;
        Verbrauchen();
        if (typ == kDxfLeer)
            continue;
        CDxfElement element;
        if (const uint16_t rc = EntityLesen(typ, element, nullptr))
            return rc;
        std::string layerName;
        switch (typ) {
        case kDxfInsert: layerName = element.GetInsert()->m_strLayer; break;
        case kDxfLine: layerName = element.GetLine()->m_strLayer; break;
        case kDxfPolyline: layerName = element.GetPolyline()->m_strLayer; break;
        case kDxfLwPolyline: layerName = element.GetLwPolyline()->m_strLayer; break;
        case kDxfArc: layerName = element.GetArc()->m_strLayer; break;
        case kDxfCircle: layerName = element.GetCircle()->m_strLayer; break;
        default: break;
        }
        CDxfLayerElement* layer = LayerFuer(layerName);
        if (layer == nullptr)
            continue;  // no layer name and no layer of empty name: dropped
        GrenzenErweitern(*layer, element, false);
        layer->m_Elements.push_back(std::move(element));
    }
}

template <class Quelle>
CDxfLayerElement* DxfLeser<Quelle>::LayerFuer(const std::string& name)
{
    if (m_letzterLayer >= 0 && m_daten.m_Layers[static_cast<size_t>(m_letzterLayer)].m_strName == name)
        return &m_daten.m_Layers[static_cast<size_t>(m_letzterLayer)];
    auto it = m_layerIndex.find(std::string_view(name));
    if (it != m_layerIndex.end()) {
        m_letzterLayer = it->second;
        return &m_daten.m_Layers[static_cast<size_t>(it->second)];
    }
    if (name.empty())
        return nullptr;
    m_letzterLayer = static_cast<int>(m_daten.m_Layers.size());
    m_daten.m_Layers.emplace_back(name);
    m_layerIndex.emplace(name, m_letzterLayer);
    return &m_daten.m_Layers.back();
}

template <class Quelle>
int DxfLeser<Quelle>::EntityTyp() const
{
    if (WertIst("INSERT"))
        return kDxfInsert;
    if (WertIst("LINE"))
        return kDxfLine;
    if (WertIst("POLYLINE"))
        return kDxfPolyline;
    if (WertIst("LWPOLYLINE"))
        return kDxfLwPolyline;
    if (WertIst("ARC"))
        return kDxfArc;
    if (WertIst("CIRCLE"))
        return kDxfCircle;
    return kDxfLeer;
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::EntityLesen(int typ, CDxfElement& element, const CDxfBlockElement* block)
{
    uint16_t rc = kDxfGelesen;
    switch (typ) {
    case kDxfInsert: {
        auto e = std::make_unique<CDxfInsertElement>();
        rc = InsertLesen(*e);
        element.Setzen(std::move(e));
        break;
    }
    case kDxfLine: {
        auto e = std::make_unique<CDxfLineElement>();
        rc = LineLesen(*e);
        element.Setzen(std::move(e));
        break;
    }
    case kDxfPolyline: {
        auto e = std::make_unique<CDxfPolylineElement>();
        if (block != nullptr) {
            e->m_nColor = block->m_nColor;
            e->m_strLayer = block->m_strLayer;
        }
        rc = PolylineLesen(*e);
        element.Setzen(std::move(e));
        break;
    }
    case kDxfLwPolyline: {
        auto e = std::make_unique<CDxfLwPolylineElement>();
        if (block != nullptr) {
            e->m_nColor = block->m_nColor;
            e->m_strLayer = block->m_strLayer;
        }
        rc = LwPolylineLesen(*e);
        element.Setzen(std::move(e));
        break;
    }
    case kDxfArc: {
        auto e = std::make_unique<CDxfArcElement>();
        rc = ArcLesen(*e);
        element.Setzen(std::move(e));
        break;
    }
    case kDxfCircle: {
        auto e = std::make_unique<CDxfCircleElement>();
        rc = CircleLesen(*e);
        element.Setzen(std::move(e));
        break;
    }
    default: break;
    }
    return rc;
}

template <class Quelle>
template <class Ziel>
void DxfLeser<Quelle>::GrenzenErweitern(Ziel& ziel, const CDxfElement& element, bool bogenAlsKreis)
{
    switch (element.GetTyp()) {
    case kDxfLine: {
        const CDxfLineElement& e = *element.GetLine();
        ziel.PunktAufnehmen(e.m_dStartX, e.m_dStartY);
        ziel.PunktAufnehmen(e.m_dEndX, e.m_dEndY);
        break;
    }
    case kDxfArc: {
        const CDxfArcElement& e = *element.GetArc();
        if (bogenAlsKreis) {
            ziel.PunktAufnehmen(e.m_dCenterX - e.m_dRadius, e.m_dCenterY - e.m_dRadius);
            ziel.PunktAufnehmen(e.m_dCenterX + e.m_dRadius, e.m_dCenterY + e.m_dRadius);
        } else {
            ziel.GrenzenAufnehmen(e.m_dMinX, e.m_dMinY, e.m_dMaxX, e.m_dMaxY);
        }
        break;
    }
    case kDxfCircle: {
        const CDxfCircleElement& e = *element.GetCircle();
        ziel.PunktAufnehmen(e.m_dCenterX - e.m_dRadius, e.m_dCenterY - e.m_dRadius);
        ziel.PunktAufnehmen(e.m_dCenterX + e.m_dRadius, e.m_dCenterY + e.m_dRadius);
        break;
    }
    case kDxfPolyline: {
        const CDxfPolylineElement& e = *element.GetPolyline();
        ziel.GrenzenAufnehmen(e.m_dMinX, e.m_dMinY, e.m_dMaxX, e.m_dMaxY);
        break;
    }
    case kDxfLwPolyline: {
        const CDxfLwPolylineElement& e = *element.GetLwPolyline();
        ziel.GrenzenAufnehmen(e.m_dMinX, e.m_dMinY, e.m_dMaxX, e.m_dMaxY);
        break;
    }
    case kDxfInsert: {
        const CDxfInsertElement& e = *element.GetInsert();
        auto it = m_blockIndex.find(std::string_view(e.m_strBlock));
        if (it == m_blockIndex.end())
            break;
        for (int i : it->second) {
            const CDxfBlockElement& b = m_daten.m_Blocks[static_cast<size_t>(i)];
            ziel.GrenzenAufnehmen(b.m_dMinX + e.m_dInsertX, b.m_dMinY + e.m_dInsertY, b.m_dMaxX + e.m_dInsertX,
                                  b.m_dMaxY + e.m_dInsertY);
        }
        break;
    }
    default: break;
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::LineLesen(CDxfLineElement& e)
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            return kDxfGelesen;
        switch (m_code) {
        case 8: e.m_strLayer = Text(); break;
        case 10: e.m_dStartX = Zahl(); break;
        case 20: e.m_dStartY = Zahl(); break;
        case 11: e.m_dEndX = Zahl(); break;
        case 21: e.m_dEndY = Zahl(); break;
        case 42: e.m_dCode42 = Zahl(); break;
        case 62: e.m_nColor = Ganzzahl(); break;
        default: break;
        }
        Verbrauchen();
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::ArcLesen(CDxfArcElement& e)
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            break;
        switch (m_code) {
        case 8: e.m_strLayer = Text(); break;
        case 10: e.m_dCenterX = Zahl(); break;
        case 20: e.m_dCenterY = Zahl(); break;
        case 40: e.m_dRadius = Zahl(); break;
        case 50: e.m_dStartAngle = Zahl(); break;
        case 51: e.m_dEndAngle = Zahl(); break;
        case 62: e.m_nColor = Ganzzahl(); break;
        case 210: e.m_dExtrusionX = Zahl(); break;
        case 220: e.m_dExtrusionY = Zahl(); break;
        case 230: e.m_dExtrusionZ = Zahl(); break;
        default: break;
        }
        Verbrauchen();
    }
    if (e.m_dExtrusionZ < 0.0)
        e.SpiegelungAufheben();
    e.GrenzenBerechnen();
    return kDxfGelesen;
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::CircleLesen(CDxfCircleElement& e)
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            return kDxfGelesen;
        switch (m_code) {
        case 8: e.m_strLayer = Text(); break;
        case 10: e.m_dCenterX = Zahl(); break;
        case 20: e.m_dCenterY = Zahl(); break;
        case 40: e.m_dRadius = Zahl(); break;
        case 62: e.m_nColor = Ganzzahl(); break;
        default: break;
        }
        Verbrauchen();
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::InsertLesen(CDxfInsertElement& e)
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            return kDxfGelesen;
        switch (m_code) {
        case 2: e.m_strBlock = Text(); break;
        case 8: e.m_strLayer = Text(); break;
        case 10: e.m_dInsertX = Zahl(); break;
        case 20: e.m_dInsertY = Zahl(); break;
        case 41: e.m_dScaleX = Zahl(); break;
        case 42: e.m_dScaleY = Zahl(); break;
        case 43: e.m_dScaleZ = Zahl(); break;
        case 50: e.m_dRotation = Zahl(); break;
        case 62: e.m_nColor = Ganzzahl(); break;
        default: break;
        }
        Verbrauchen();
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::VertexLesen(CDxfVertexElement& v)
{
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            return kDxfGelesen;
        switch (m_code) {
        case 8: v.m_strLayer = Text(); break;
        case 10: v.m_dX = Zahl(); break;
        case 20: v.m_dY = Zahl(); break;
        case 30: v.m_dZ = Zahl(); break;
        case 40: v.m_dStartWidth = Zahl(); break;
        case 41: v.m_dEndWidth = Zahl(); break;
        case 42: v.m_dBulge = Zahl(); break;
        case 62: v.m_nColor = Ganzzahl(); break;
        default: break;
        }
        Verbrauchen();
    }
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::PolylineLesen(CDxfPolylineElement& e)
{
    // Header up to the first group code 0.
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            break;
        switch (m_code) {
        case 8: e.m_strLayer = Text(); break;
        case 10: e.m_dX = Zahl(); break;
        case 20: e.m_dY = Zahl(); break;
        case 30: e.m_dZ = Zahl(); break;
        case 40: e.m_dStartWidth = Zahl(); break;
        case 41: e.m_dEndWidth = Zahl(); break;
        case 62: e.m_nColor = Ganzzahl(); break;
        case 66: e.m_nVerticesFollow = Zahl() == 1.0 ? 1 : 0; break;
        case 70: e.m_nFlags = Ganzzahl(); break;
        default: break;
        }
        Verbrauchen();
    }
    // Vertices, then SEQEND (if any); any other entity ends the polyline.
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (Ist0("VERTEX")) {
            Verbrauchen();
            CDxfVertexElement& v = e.m_Vertices.emplace_back();
            v.m_dBulge = 0.0;
            v.m_dStartWidth = e.m_dStartWidth;
            v.m_dEndWidth = e.m_dEndWidth;
            v.m_nColor = e.m_nColor;
            v.m_strLayer = e.m_strLayer;
            if (const uint16_t rc = VertexLesen(v))
                return rc;
        } else if (Ist0("SEQEND")) {
            Verbrauchen();
            for (;;) {
                if (const uint16_t rc = PaarLesen())
                    return rc;
                if (m_code == 0)
                    break;
                Verbrauchen();
            }
        } else {
            break;
        }
    }
    if (e.IstGeschlossen() && !e.m_Vertices.empty()) {
        const CDxfVertexElement erster = e.m_Vertices.front();
        e.m_Vertices.push_back(erster);
    }
    e.GrenzenBerechnen();
    return kDxfGelesen;
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::LwPolylineLesen(CDxfLwPolylineElement& e)
{
    // Header codes up to the first point.
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0 || m_code == 10)
            break;
        switch (m_code) {
        case 8: e.m_strLayer = Text(); break;
        case 40: e.m_dStartWidth = Zahl(); break;
        case 41: e.m_dEndWidth = Zahl(); break;
        case 62: e.m_nColor = Ganzzahl(); break;
        case 70: e.m_nFlags = Ganzzahl(); break;
        default: break;
        }
        Verbrauchen();
    }
    // Points: a 10 or 20 that finds its coordinate of the current point
    // already given starts a new point.
    bool hatX = false;
    bool hatY = false;
    auto neuerPunkt = [&] {
        e.m_Points.emplace_back();
        e.m_Bulges.push_back(0.0);
        hatX = false;
        hatY = false;
    };
    for (;;) {
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 0)
            break;
        switch (m_code) {
        case 10:
            if (e.m_Points.empty() || hatX)
                neuerPunkt();
            e.m_Points.back().x = Zahl();
            hatX = true;
            break;
        case 20:
            if (e.m_Points.empty() || hatY)
                neuerPunkt();
            e.m_Points.back().y = Zahl();
            hatY = true;
            break;
        case 42:
            if (!e.m_Bulges.empty())
                e.m_Bulges.back() = Zahl();
            break;
        default: break;
        }
        Verbrauchen();
    }
    if (e.IstGeschlossen() && !e.m_Points.empty()) {
        const CDxfVektor erster = e.m_Points.front();
        const double bulge = e.m_Bulges.front();
        e.m_Points.push_back(erster);
        e.m_Bulges.push_back(bulge);
    }
    e.GrenzenBerechnen();
    return kDxfGelesen;
}

}  // namespace

uint16_t CDxfDaten::DxfDateiLesen(const std::filesystem::path& datei, const void* /*reserviert*/)
{
    krv::TextFileReader reader;
    if (!reader.Open(datei))
        return kDxfNichtGeoeffnet;
    m_strFileName = datei.string();
    m_nExtentsValid = 0;
    DateiQuelle quelle(reader);
    DxfLeser<DateiQuelle> leser(*this, quelle);
    return leser.Lesen();
}

uint16_t CDxfDaten::DxfTextLesen(std::string_view text)
{
    m_nExtentsValid = 0;
    TextQuelle quelle(text);
    DxfLeser<TextQuelle> leser(*this, quelle);
    return leser.Lesen();
}

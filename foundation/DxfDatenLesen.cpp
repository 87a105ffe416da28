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
#include "foundation/FieldTable.h"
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

// ---- Group code tables ----------------------------------------------------------
// Per entity kind the group codes the reader takes and the member each fills;
// codes not listed are skipped.

// How a group code's value goes into its member.
enum class DxfWert {
    Text,      // the upper-cased value line
    Zahl,      // the number
    Ganzzahl,  // the number truncated toward zero (GanzzahlAbschneiden)
    Eins,      // 1 when the number is exactly 1, else 0
};

template <class E>
using DxfGruppe = krv::BasicField<int, E, DxfWert, std::string, double, int>;

template <class E>
constexpr DxfGruppe<E> TextCode(int code, std::string E::*member)
{
    return {code, DxfWert::Text, member};
}
template <class E>
constexpr DxfGruppe<E> ZahlCode(int code, double E::*member)
{
    return {code, DxfWert::Zahl, member};
}
template <class E>
constexpr DxfGruppe<E> GanzzahlCode(int code, int E::*member, DxfWert wert = DxfWert::Ganzzahl)
{
    return {code, wert, member};
}

// Layer (8) and colour (62), which every entity has.
template <class E, std::size_t N>
constexpr auto MitLayerUndFarbe(const std::array<DxfGruppe<E>, N>& eigene)
{
    return krv::JoinFields(std::array{TextCode(8, &E::m_strLayer), GanzzahlCode(62, &E::m_nColor)}, eigene);
}

using Line = CDxfLineElement;
constexpr auto kLineCodes = MitLayerUndFarbe(std::array{ZahlCode(10, &Line::m_dStartX), ZahlCode(20, &Line::m_dStartY),
                                                        ZahlCode(11, &Line::m_dEndX), ZahlCode(21, &Line::m_dEndY),
                                                        ZahlCode(42, &Line::m_dCode42)});

using Arc = CDxfArcElement;
constexpr auto kArcCodes = MitLayerUndFarbe(
    std::array{ZahlCode(10, &Arc::m_dCenterX), ZahlCode(20, &Arc::m_dCenterY), ZahlCode(40, &Arc::m_dRadius),
               ZahlCode(50, &Arc::m_dStartAngle), ZahlCode(51, &Arc::m_dEndAngle), ZahlCode(210, &Arc::m_dExtrusionX),
               ZahlCode(220, &Arc::m_dExtrusionY), ZahlCode(230, &Arc::m_dExtrusionZ)});

using Circle = CDxfCircleElement;
constexpr auto kCircleCodes = MitLayerUndFarbe(
    std::array{ZahlCode(10, &Circle::m_dCenterX), ZahlCode(20, &Circle::m_dCenterY), ZahlCode(40, &Circle::m_dRadius)});

using Insert = CDxfInsertElement;
constexpr auto kInsertCodes = MitLayerUndFarbe(
    std::array{TextCode(2, &Insert::m_strBlock), ZahlCode(10, &Insert::m_dInsertX), ZahlCode(20, &Insert::m_dInsertY),
               ZahlCode(41, &Insert::m_dScaleX), ZahlCode(42, &Insert::m_dScaleY), ZahlCode(43, &Insert::m_dScaleZ),
               ZahlCode(50, &Insert::m_dRotation)});

using Vertex = CDxfVertexElement;
constexpr auto kVertexCodes = MitLayerUndFarbe(std::array{
    ZahlCode(10, &Vertex::m_dX), ZahlCode(20, &Vertex::m_dY), ZahlCode(30, &Vertex::m_dZ),
    ZahlCode(40, &Vertex::m_dStartWidth), ZahlCode(41, &Vertex::m_dEndWidth), ZahlCode(42, &Vertex::m_dBulge)});

using Polyline = CDxfPolylineElement;
constexpr auto kPolylineCodes = MitLayerUndFarbe(
    std::array{ZahlCode(10, &Polyline::m_dX), ZahlCode(20, &Polyline::m_dY), ZahlCode(30, &Polyline::m_dZ),
               ZahlCode(40, &Polyline::m_dStartWidth), ZahlCode(41, &Polyline::m_dEndWidth),
               GanzzahlCode(66, &Polyline::m_nVerticesFollow, DxfWert::Eins), GanzzahlCode(70, &Polyline::m_nFlags)});

// The header of an LWPOLYLINE, before its first point.
using LwPolyline = CDxfLwPolylineElement;
constexpr auto kLwPolylineCodes =
    MitLayerUndFarbe(std::array{ZahlCode(40, &LwPolyline::m_dStartWidth), ZahlCode(41, &LwPolyline::m_dEndWidth),
                                GanzzahlCode(70, &LwPolyline::m_nFlags)});

// A block's header, before its elements.
using Block = CDxfBlockElement;
constexpr auto kBlockCodes =
    MitLayerUndFarbe(std::array{TextCode(2, &Block::m_strName), ZahlCode(10, &Block::m_dBaseX),
                                ZahlCode(20, &Block::m_dBaseY), GanzzahlCode(70, &Block::m_nFlags)});

// An entry of the LAYER table.
using Layer = CDxfLayerElement;
constexpr std::array kLayerCodes = {TextCode(2, &Layer::m_strName), GanzzahlCode(62, &Layer::m_nColor),
                                    GanzzahlCode(70, &Layer::m_nFlags)};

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

    // The current pair into the member its group code names in the table.
    template <class E, std::size_t N>
    void GruppeUebernehmen(const std::array<DxfGruppe<E>, N>& tabelle, E& e)
    {
        for (const DxfGruppe<E>& gruppe : tabelle) {
            if (gruppe.key != m_code)
                continue;
            krv::VisitField(gruppe, e, [&](auto& ziel) {
                using T = std::decay_t<decltype(ziel)>;
                if constexpr (std::is_same_v<T, std::string>)
                    ziel = Text();
                else if constexpr (std::is_same_v<T, double>)
                    ziel = Zahl();
                else
                    ziel = gruppe.kind == DxfWert::Eins ? (Zahl() == 1.0 ? 1 : 0) : Ganzzahl();
            });
            return;
        }
    }

    // Reads pairs into the element through its table up to the next group
    // code 0 (or the given code), which stays current.
    template <class E, std::size_t N>
    uint16_t GruppenLesen(const std::array<DxfGruppe<E>, N>& tabelle, E& e, int bisCode = 0)
    {
        for (;;) {
            if (const uint16_t rc = PaarLesen())
                return rc;
            if (m_code == 0 || m_code == bisCode)
                return kDxfGelesen;
            GruppeUebernehmen(tabelle, e);
            Verbrauchen();
        }
    }

    // ---- Sections ----
    // Reads pairs up to the code-0 marker ende (consumed) or the end of the
    // section or file (left current for the reader above); calls paar() at
    // every other pair, which consumes what it reads and answers non-zero to
    // stop with that code.
    template <class Paar>
    uint16_t BisEndeLesen(std::string_view ende, Paar&& paar)
    {
        for (;;) {
            if (const uint16_t rc = PaarLesen())
                return rc;
            if (Ist0(ende)) {
                Verbrauchen();
                return kDxfGelesen;
            }
            if (Ist0("EOF") || Ist0("ENDSEC"))
                return kDxfGelesen;
            if (const uint16_t rc = paar())
                return rc;
        }
    }
    // The entity that starts at the current pair, read into element (typ
    // kDxfLeer and the pair consumed when it starts none).
    uint16_t NaechsteEntityLesen(int& typ, CDxfElement& element, CDxfBlockElement* block);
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
    // A new element read by the given reader into the element; with a block,
    // it starts with the block's colour and layer.
    template <class E>
    uint16_t ElementLesen(uint16_t (DxfLeser::*lesen)(E&), CDxfElement& element, const CDxfBlockElement* block);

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
    return BisEndeLesen("ENDSEC", [&] {
        Verbrauchen();
        return kDxfGelesen;
    });
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::TablesLesen()
{
    return BisEndeLesen("ENDSEC", [&]() -> uint16_t {
        if (!Ist0("TABLE")) {
            Verbrauchen();
            return kDxfGelesen;
        }
        Verbrauchen();
        if (const uint16_t rc = PaarLesen())
            return rc;
        if (m_code == 2 && WertIst("LAYER")) {
            Verbrauchen();
            return LayerTabelleLesen();
        }
        // Any other table is skipped pair by pair.
        return kDxfGelesen;
    });
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::LayerTabelleLesen()
{
    return BisEndeLesen("ENDTAB", [&]() -> uint16_t {
        if (!Ist0("LAYER")) {
            Verbrauchen();
            return kDxfGelesen;
        }
        Verbrauchen();
        // A table entry is appended even when a layer of that name exists.
        const int index = static_cast<int>(m_daten.m_Layers.size());
        m_daten.m_Layers.emplace_back();
        if (const uint16_t rc = GruppenLesen(kLayerCodes, m_daten.m_Layers.back()))
            return rc;
        m_layerIndex.emplace(m_daten.m_Layers.back().m_strName, index);
        return kDxfGelesen;
    });
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::BlocksLesen()
{
    return BisEndeLesen("ENDSEC", [&]() -> uint16_t {
        Verbrauchen();
        return m_code == 0 && WertIst("BLOCK") ? BlockLesen() : kDxfGelesen;
    });
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::NaechsteEntityLesen(int& typ, CDxfElement& element, CDxfBlockElement* block)
{
    typ = m_code == 0 ? EntityTyp() : kDxfLeer;
    Verbrauchen();
    return typ == kDxfLeer ? kDxfGelesen : EntityLesen(typ, element, block);
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::BlockLesen()
{
    const int index = static_cast<int>(m_daten.m_Blocks.size());
    m_daten.m_Blocks.emplace_back();
    CDxfBlockElement& block = m_daten.m_Blocks.back();
    if (const uint16_t rc = GruppenLesen(kBlockCodes, block))
        return rc;
    BlockMerken(index);
    // A block without ENDBLK ends at the end of its section.
    return BisEndeLesen("ENDBLK", [&]() -> uint16_t {
        int typ = kDxfLeer;
        CDxfElement element;
        if (const uint16_t rc = NaechsteEntityLesen(typ, element, &block); rc != kDxfGelesen || typ == kDxfLeer)
            return rc;
        GrenzenErweitern(block, element, true);
        block.m_Elements.push_back(std::move(element));
        return kDxfGelesen;
    });
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::EntitiesLesen()
{
    return BisEndeLesen("ENDSEC", [&]() -> uint16_t {
        int typ = kDxfLeer;
        CDxfElement element;
        if (const uint16_t rc = NaechsteEntityLesen(typ, element, nullptr); rc != kDxfGelesen || typ == kDxfLeer)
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
            return kDxfGelesen;  // no layer name and no layer of empty name: dropped
        GrenzenErweitern(*layer, element, false);
        layer->m_Elements.push_back(std::move(element));
        return kDxfGelesen;
    });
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
    switch (typ) {
    case kDxfInsert: return ElementLesen(&DxfLeser::InsertLesen, element, nullptr);
    case kDxfLine: return ElementLesen(&DxfLeser::LineLesen, element, nullptr);
    case kDxfPolyline: return ElementLesen(&DxfLeser::PolylineLesen, element, block);
    case kDxfLwPolyline: return ElementLesen(&DxfLeser::LwPolylineLesen, element, block);
    case kDxfArc: return ElementLesen(&DxfLeser::ArcLesen, element, nullptr);
    case kDxfCircle: return ElementLesen(&DxfLeser::CircleLesen, element, nullptr);
    default: return kDxfGelesen;
    }
}

template <class Quelle>
template <class E>
uint16_t DxfLeser<Quelle>::ElementLesen(uint16_t (DxfLeser::*lesen)(E&), CDxfElement& element,
                                        const CDxfBlockElement* block)
{
    auto e = std::make_unique<E>();
    if (block != nullptr) {
        e->m_nColor = block->m_nColor;
        e->m_strLayer = block->m_strLayer;
    }
    const uint16_t rc = (this->*lesen)(*e);
    element.Setzen(std::move(e));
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
    return GruppenLesen(kLineCodes, e);
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::ArcLesen(CDxfArcElement& e)
{
    if (const uint16_t rc = GruppenLesen(kArcCodes, e))
        return rc;
    if (e.m_dExtrusionZ < 0.0)
        e.SpiegelungAufheben();
    e.GrenzenBerechnen();
    return kDxfGelesen;
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::CircleLesen(CDxfCircleElement& e)
{
    return GruppenLesen(kCircleCodes, e);
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::InsertLesen(CDxfInsertElement& e)
{
    return GruppenLesen(kInsertCodes, e);
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::VertexLesen(CDxfVertexElement& v)
{
    return GruppenLesen(kVertexCodes, v);
}

template <class Quelle>
uint16_t DxfLeser<Quelle>::PolylineLesen(CDxfPolylineElement& e)
{
    // Header up to the first group code 0.
    if (const uint16_t rc = GruppenLesen(kPolylineCodes, e))
        return rc;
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
    if (const uint16_t rc = GruppenLesen(kLwPolylineCodes, e, 10))
        return rc;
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

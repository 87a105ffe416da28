#include "macros/ParameterEintrag.h"

#include <cmath>
#include <cstdint>

#include "frame/GlobalMachineManager.h"
#include "macros/ParameterAusdruck.h"
#include "platform/Text.h"

namespace {

struct AchsSchluessel {
    std::string_view text;
    short code;
};

// Matched as prefixes in this order; the first match wins.
constexpr AchsSchluessel kAchsSchluessel[] = {
    {"X-Relativ", 0},
    {"X-Minus-Relativ", 1},
    {"Y-Relativ", 2},
    {"Y-Minus-Relativ", 3},
    {"Z-Relativ", 4},
    {"Z-Minus-Relativ", 5},
    {"X-Inkremental-Relativ", 10},
    {"X-Minus-Inkremental-Relativ", 11},
    {"Y-Inkremental-Relativ", 12},
    {"Y-Minus-Inkremental-Relativ", 13},
    {"Z-Inkremental-Relativ", 14},
    {"Z-Minus-Inkremental-Relativ", 15},
    {"X-Absolut", 20},
    {"Y-Absolut", 22},
    {"Z-Absolut", 24},
    {"keine Achszuordnung", 30},
};

std::string_view Feld(std::string_view zeile, std::size_t von, std::size_t bis)
{
    if (von > zeile.size()) return {};
    return zeile.substr(von, bis == std::string_view::npos ? std::string_view::npos : bis - von);
}

// The operator text of an error: its character and the one after it ("=" or a blank).
std::string OperatorText(std::string_view zeile, std::size_t pos)
{
    std::string s(1, zeile[pos]);
    s += pos + 1 < zeile.size() && zeile[pos + 1] == '=' ? '=' : ' ';
    return s;
}

}  // namespace

int ParameterTabellen::SlotVonBuchstabe(char letter)
{
    switch (letter) {
        case 'W': return W;
        case 'O': return O;
        case 'S': return S;
        case 'B':
        case 'T': return BT;
        case 'E': return E;
        case 'V': return V;
        case 'G': return G;
        case 'P': return P;
        case 'U': return U;
        default: return -1;
    }
}

void ParameterFehlerSetzen(CHWQFehlerInfo& fehler, int nummer, int art, const std::string& zeile,
                           const std::string& text2, const std::string& text3)
{
    CFehlerDaten& d = fehler.m_FehlerDaten;
    d.m_nFehlerNr = nummer;
    d.m_nGruppe = art;
    d.m_strText1 = text2;
    d.m_strText2 = text3;
    d.m_strText3 = zeile;
}

CParameterEintrag::CParameterEintrag(int einheit, unsigned textId, const std::string& schluessel)
    : m_nEinheit(static_cast<short>(einheit)), m_strName(LoadHostText(textId)), m_strSchluessel(schluessel)
{
}

CParameterEintrag::CParameterEintrag(int einheit, const std::string& name, const std::string& schluessel, double wert)
    : m_dWert(wert), m_nEinheit(static_cast<short>(einheit)), m_strName(name), m_strSchluessel(schluessel)
{
}

bool CParameterEintrag::SetFromCamParameter(const CamParameterWerte& cam, int nummerB, const std::string& schluessel)
{
    m_nEinheit = cam.einheitArt == 0 ? 2 : cam.einheitArt == 1 ? 3 : 4;
    m_nAchse = cam.achsArt == 0 || cam.achsArt == 2 || cam.achsArt == 4 ? static_cast<short>(cam.achsArt) : 30;
    m_dWert = cam.wert;
    m_strName = cam.name;
    m_strFormel = cam.formel;
    m_strSchluessel = schluessel;
    m_nNummerB = nummerB;
    m_nNummerA = cam.nummer;
    m_nQuellIndex = 0;
    return true;
}

int CParameterEintrag::AchsCodeVonText(std::string_view feld)
{
    // Every assignment and definition line asks: a differing first character
    // rules a key out before the prefix compare.
    if (feld.empty()) return -1;
    for (const AchsSchluessel& a : kAchsSchluessel)
        if (a.text[0] == feld[0] && feld.starts_with(a.text)) return a.code;
    return -1;
}

int CParameterEintrag::AusdruckAuswerten(std::string_view text, std::size_t& pos, CParameterEintrag& ergebnis,
                                         const ParameterTabellen& tabellen, int ebene, const std::string& zeile,
                                         CHWQFehlerInfo& fehler)
{
    krv::ausdruck::Wert wert{0.0, ergebnis.m_nEinheit};
    if (krv::ausdruck::Auswerten(text, pos, wert, tabellen, ebene, zeile, fehler) != 0) return 1;
    ergebnis.m_dWert = wert.wert;
    ergebnis.m_nEinheit = wert.einheit;
    return 0;
}

int CParameterEintrag::ParameterZuweisungAuswerten(const std::string& zeile, ParameterTabellen& tabellen, int drehung,
                                                   CHWQFehlerInfo& fehler, bool auswerten, bool texteUebernehmen)
{
    constexpr auto npos = std::string::npos;
    auto Fehler = [&](int nummer, int art, const std::string& t2 = {}, const std::string& t3 = {}) {
        ParameterFehlerSetzen(fehler, nummer, art, zeile, t2, t3);
        return 1;
    };
    const std::string_view z(zeile);

    const std::size_t p1 = z.find(':');
    if (p1 == npos) return Fehler(9001, 2);
    const std::size_t p2 = z.find(':', p1 + 1);
    if (texteUebernehmen) m_strName.assign(Feld(z, p1 + 1, p2));
    if (p2 == npos) return Fehler(9002, 2);

    const std::size_t p3 = z.find(':', p2 + 1);
    const std::string_view achsFeld = Feld(z, p2 + 1, p3);
    if (achsFeld.empty()) return Fehler(9003, 2);
    const int achse = AchsCodeVonText(achsFeld);
    if (achse < 0) return Fehler(9004, 23, std::string(achsFeld));

    if (p3 == npos) return Fehler(9005, 2);
    const std::size_t p4 = z.find(':', p3 + 1);
    const std::string_view einheitFeld = Feld(z, p3 + 1, p4);
    if (einheitFeld.empty()) return Fehler(9006, 2);
    const int einheit = krv::Atoi(einheitFeld);
    if (einheit < 1 || einheit > 5) return Fehler(9007, 6, krv::Format("%d", einheit));

    if (p4 == npos) return Fehler(9008, 2);
    const std::size_t zielAnfang = p4 + 1;
    const std::string_view zielFeld = Feld(z, zielAnfang, z.find(':', zielAnfang));
    if (zielFeld.empty()) return Fehler(9009, 2);
    if (texteUebernehmen) m_strFormel.assign(zielFeld);

    // The target: a letter, then "?" or an index.
    std::size_t pos = zielAnfang;
    while (pos < z.size() && (z[pos] == ' ' || z[pos] == '\t')) ++pos;
    if (pos >= z.size()) return Fehler(9009, 2);
    const std::size_t buchstabePos = pos;
    const char buchstabe = z[pos];
    const bool zuweisbar = buchstabe == 'G' || buchstabe == 'P' || buchstabe == 'S' || buchstabe == 'T' ||
                           buchstabe == 'U' || buchstabe == 'V';
    if (!zuweisbar) {
        std::size_t ende = pos + 1;
        while (ende < z.size() && z[ende] >= '0' && z[ende] <= '9') ++ende;
        return Fehler(9010, 8, std::string(z.substr(pos, ende - pos)));
    }
    long long index = 0;
    if (pos + 1 < z.size() && z[pos + 1] == '?')
        index = tabellen.m_nAktuellerIndex;
    else
        index = krv::Atoi(z.substr(pos + 1));
    CParameterArray* tabelle = tabellen.m_pTabellen[ParameterTabellen::SlotVonBuchstabe(buchstabe)];
    if (tabelle == nullptr || index < 0 || index >= static_cast<long long>(tabelle->size()))
        return Fehler(9011, 9, krv::Format("%lld", index));
    CParameterEintrag& ziel = (*tabelle)[static_cast<std::size_t>(index)];

    if (!auswerten) {
        ziel.m_nEinheit = static_cast<short>(einheit);
        ziel.m_nAchse = static_cast<short>(achse);
        return 0;
    }

    // The operator.
    const std::size_t opPos = z.find_first_of("+-/*=", buchstabePos + 1);
    if (opPos == npos) return Fehler(9012, 2);
    const char op = z[opPos];
    const bool mitGleich = opPos + 1 < z.size() && z[opPos + 1] == '=';
    const bool zuweisung = op == '=' && !mitGleich;
    if (!zuweisung && !(mitGleich && op != '=')) return Fehler(9014, 58, OperatorText(z, opPos));
    if (!zuweisung && ziel.m_nEinheit != einheit)
        return Fehler(9013, 3, krv::Format("%d", einheit), krv::Format("%d", ziel.m_nEinheit));
    if (zuweisung) {
        ziel.m_nEinheit = static_cast<short>(einheit);
        ziel.m_nAchse = static_cast<short>(achse);
    }

    std::size_t ausdruckPos = opPos + (mitGleich ? 2 : 1);
    krv::ausdruck::Wert ergebnis{0.0, static_cast<short>(einheit)};
    if (krv::ausdruck::Auswerten(z, ausdruckPos, ergebnis, tabellen, 0, zeile, fehler) != 0) return 1;
    if (std::fabs(ergebnis.wert) <= 1e-9) ergebnis.wert = 0.0;
    if (ergebnis.einheit == 4) ergebnis.einheit = ziel.m_nEinheit;
    if (ziel.m_nEinheit == 4) ergebnis.einheit = 4;
    if (ergebnis.einheit != ziel.m_nEinheit)
        return Fehler(9016, 3, krv::Format("%d", ziel.m_nEinheit), krv::Format("%d", ergebnis.einheit));

    switch (op) {
        case '=':
            ziel.m_dWert = ergebnis.wert;
            if (&ziel != this) {
                ziel.m_strName = m_strName;
                ziel.m_strFormel = m_strFormel;
            }
            break;
        case '*': ziel.m_dWert *= ergebnis.wert; break;
        case '+': ziel.m_dWert += ergebnis.wert; break;
        case '-': ziel.m_dWert -= ergebnis.wert; break;
        default:
            if (ergebnis.wert == 0.0) return Fehler(9017, 17);
            ziel.m_dWert /= ergebnis.wert;
            break;
    }

    // A relative axis on a side turned by 90 or 270 degrees swaps X and Y.
    if (ziel.m_nAchse >= 0 && ziel.m_nAchse < 10 && (drehung == 1 || drehung == 3)) {
        if (ziel.m_nAchse == 0)
            ziel.m_nAchse = 2;
        else if (ziel.m_nAchse == 2)
            ziel.m_nAchse = 0;
    }
    return 0;
}

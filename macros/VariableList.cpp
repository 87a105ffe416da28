#include "macros/VariableList.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "frame/GlobalMachineManager.h"
#include "platform/Text.h"

bool CVariableList::SetPrefix(const std::string& prefix)
{
    m_strPrefix = prefix;
    for (CParameterEintrag& v : m_Variablen) {
        if (v.m_nEinheit == kEinheitFunktion)
            continue;
        v.SetSchluessel(prefix + v.GetSchluessel());
        v.m_strName = prefix + v.m_strName;
        for (char& c : v.m_strName)
            if (c == '-' || c == ' ')
                c = '_';
    }
    return true;
}

namespace {
// Whole numbers, the most common values, are their digits and nine zeros
// ("%.9f"); below 2^53 every one of them is exact. Writes them before end
// (room for 20 bytes): where they begin, or null for any other value.
char* WholeNumberDigits(double value, char* end)
{
    if (!(value > -9007199254740992.0 && value < 9007199254740992.0 && value == std::trunc(value)))
        return nullptr;
    char* p = end;
    unsigned long long n = static_cast<unsigned long long>(std::fabs(value));
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (std::signbit(value))
        *--p = '-';
    return p;
}
}  // namespace

void CVariableList::AppendValue(std::string& s, double value)
{
    // "%.9f" without printf: both write the exact decimal value of the double
    // rounded to nine places ("nan" and "inf" with their sign alike).
    char whole[32];
    if (char* p = WholeNumberDigits(value, whole + sizeof whole)) {
        s.append(p, whole + sizeof whole).append(".000000000");
        return;
    }
    char digits[400];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 9);
    if (r.ec != std::errc()) {
        s += krv::Format("%.9f", value);
        return;
    }
    s.append(digits, r.ptr);
}

std::string CVariableList::WriteScript() const
{
    std::string s;
    AppendScript(s);
    return s;
}

void CVariableList::AppendLines(std::string& s, std::string_view key, double value)
{
    // The usual line pair, a short key and a whole number, made in one piece.
    constexpr std::size_t kKurz = 64;
    char whole[32];
    char* digits = key.size() <= kKurz ? WholeNumberDigits(value, whole + sizeof whole) : nullptr;
    if (digits != nullptr) {
        char line[2 * kKurz + sizeof whole + 24];
        char* p = line;
        auto put = [&p](std::string_view t) {
            std::memcpy(p, t.data(), t.size());
            p += t.size();
        };
        put("Dim ");
        put(key);
        put("\n");
        put(key);
        put(" = ");
        put(std::string_view(digits, static_cast<std::size_t>(whole + sizeof whole - digits)));
        put(".000000000\n");
        s.append(line, p);
        return;
    }
    s.append("Dim ").append(key).append("\n");
    s.append(key).append(" = ");
    AppendValue(s, value);
    s.append("\n");
}

void CVariableList::AppendScript(std::string& s) const
{
    for (const CParameterEintrag& v : m_Variablen)
        if (v.m_nEinheit != kEinheitFunktion)
            AppendLines(s, v.GetSchluessel(), v.m_dWert);
}

namespace {

using Ebene = krv::VariablenEbene;

// The variables of a reference system's list (prefix "e", lengths) and of
// the BG list (prefix "g", angles): host text and key.
struct Eintrag {
    unsigned text;
    const char* schluessel;
};
constexpr Eintrag kBezugVariablen[] = {{CVariableListGroup::kTextLength, "Length"},
                                       {CVariableListGroup::kTextWidth, "Width"},
                                       {CVariableListGroup::kTextDepth, "Depth"}};
constexpr Eintrag kBgVariablen[] = {
    {35442, "XYPlaneStart"}, {35444, "XYPlaneEnd"}, {35443, "XZPlaneStart"}, {35445, "XZPlaneEnd"}};

std::array<double, 3> BezugWerte(const Ebene::Bezugssystem& s)
{
    return {s.ausdehnung.x, s.ausdehnung.y, s.ausdehnung.z};
}

std::array<double, 4> BgWerte(const Ebene::Ebenenwinkel& w)
{
    return {w.xyStart, w.xyEnde, w.xzStart, w.xzEnde};
}

// The built-in constants, the first entries of the built-in list.
struct Konstante {
    const char* name;
    double wert;
};
constexpr Konstante kKonstanten[] = {
    {"pi", 3.141592653589793}, {"ToRad", 0.017453292519943295}, {"ToDeg", 57.29577951308232}};

// The walk along the element's parent chain, innermost level first: each
// level's own list (sammler.Eigene), the list of a reference system met at
// a BG level (sammler.Bezug), and at the end the BG list (sammler.Bg);
// false when a list cannot be had or the chain is broken.
template <class Sammler>
bool KetteDurchlaufen(const Ebene& element, Sammler& sammler)
{
    bool hatBezug = false;
    Ebene::Bezugssystem bezug;
    bool hatBg = false;
    Ebene::Ebenenwinkel bgWinkel;
    bool ersteEbene = true;

    const Ebene* ebene = &element;
    std::unique_ptr<Ebene> halter;
    for (int n = 0; ebene != nullptr; ++n) {
        if (n >= CVariableListGroup::kMaxEbenen)
            return false;
        std::unique_ptr<Ebene> eltern = ebene->GetParent();
        const int art = ebene->Art();
        if (art == 1 || art == 2) {
            Ebene::Bezugssystem r;
            hatBezug = ebene->GetBezugssystem(r);
            if (hatBezug)
                bezug = r;
            if (eltern != nullptr && eltern->Art() == 3)
                hatBg = eltern->GetEbenenwinkel(bgWinkel) || hatBg;
            if ((art == 1 || !ebene->IstEinzelelementMakro()) && !sammler.Eigene(*ebene, art == 2 && !ersteEbene))
                return false;
        } else if (art == 3 && hatBezug && (bezug.identTyp & (4 | 8)) != 0) {
            sammler.Bezug(bezug);
        }
        halter = std::move(eltern);
        ebene = halter.get();
        ersteEbene = false;
    }
    if (hatBg)
        sammler.Bg(bgWinkel);
    return true;
}

// Builds the lists, each in front of those before it.
struct ListenSammler {
    std::vector<CVariableList>& listen;

    bool Eigene(const Ebene& ebene, bool ohneFormeln)
    {
        CVariableList liste;
        if (!ebene.GetVariableList(liste))
            return false;
        if (ohneFormeln)
            for (CParameterEintrag& v : liste.m_Variablen)
                v.SetFormel({});
        listen.insert(listen.begin(), std::move(liste));
        return true;
    }
    template <std::size_t N>
    void Voran(const Eintrag (&eintraege)[N], const std::array<double, N>& werte, short einheit, const char* prefix,
               std::string titel)
    {
        CVariableList liste;
        liste.m_Variablen.reserve(N);
        for (std::size_t i = 0; i < N; ++i)
            liste.m_Variablen.emplace_back(einheit, LoadHostText(eintraege[i].text), eintraege[i].schluessel, werte[i]);
        liste.m_strTitel = std::move(titel);
        liste.SetPrefix(prefix);
        listen.insert(listen.begin(), std::move(liste));
    }
    void Bezug(const Ebene::Bezugssystem& s)
    {
        Voran(kBezugVariablen, BezugWerte(s), 2, "e", LoadHostTextFormatted(CVariableListGroup::kTextEbene, s.name));
    }
    void Bg(const Ebene::Ebenenwinkel& w) { Voran(kBgVariablen, BgWerte(w), 3, "g", "BG"); }
};

// Writes each list's script lines into one text; the parts come innermost
// first, each from where the one before it ends (the ends of a usual chain
// held in place).
struct SkriptSammler {
    std::string text;
    std::array<std::size_t, 8> kurz{};
    std::vector<std::size_t> lang;
    std::size_t teile = 0;

    void Ende()
    {
        if (teile < kurz.size())
            kurz[teile] = text.size();
        else
            lang.push_back(text.size());
        ++teile;
    }
    std::size_t EndeVon(std::size_t i) const { return i < kurz.size() ? kurz[i] : lang[i - kurz.size()]; }

    bool Eigene(const Ebene& ebene, bool /*ohneFormeln*/)
    {
        if (!ebene.VariableScriptAppend(text))
            return false;
        Ende();
        return true;
    }
    template <std::size_t N>
    void Anhaengen(const Eintrag (&eintraege)[N], const std::array<double, N>& werte, const char* prefix)
    {
        std::string key;
        for (std::size_t i = 0; i < N; ++i) {
            key.assign(prefix).append(eintraege[i].schluessel);
            CVariableList::AppendLines(text, key, werte[i]);
        }
        Ende();
    }
    void Bezug(const Ebene::Bezugssystem& s) { Anhaengen(kBezugVariablen, BezugWerte(s), "e"); }
    void Bg(const Ebene::Ebenenwinkel& w) { Anhaengen(kBgVariablen, BgWerte(w), "g"); }
};

}  // namespace

CVariableListGroup::CVariableListGroup(const krv::VariablenEbene& element, bool withFunctions)
    : m_nElementArt(element.Art())
{
    // A chain of an element, its macros, a plane and the BG, and the
    // built-in list: one allocation for the usual group.
    m_Listen.reserve(8);
    if (BuildLists(element)) {
        AddBuiltinFunctions(withFunctions);
    } else {
        m_Listen.clear();
        m_nEigeneListe = -1;
    }
}

bool CVariableListGroup::BuildLists(const krv::VariablenEbene& element)
{
    ListenSammler sammler{m_Listen};
    if (!KetteDurchlaufen(element, sammler))
        return false;
    m_nEigeneListe = static_cast<int>(m_Listen.size()) - 1;
    return true;
}

bool CVariableListGroup::ListenLesbar(const krv::VariablenEbene& element)
{
    // The walk of BuildLists with only the steps that can fail it.
    const krv::VariablenEbene* ebene = &element;
    std::unique_ptr<krv::VariablenEbene> halter;
    for (int n = 0; ebene != nullptr; ++n) {
        if (n >= kMaxEbenen)
            return false;
        std::unique_ptr<krv::VariablenEbene> eltern = ebene->GetParent();
        const int art = ebene->Art();
        if ((art == 1 || (art == 2 && !ebene->IstEinzelelementMakro())) && !ebene->VariableListLesbar())
            return false;
        halter = std::move(eltern);
        ebene = halter.get();
    }
    return true;
}

void CVariableListGroup::AddBuiltinFunctions(bool withFunctions)
{
    constexpr short F = CVariableList::kEinheitFunktion;
    CVariableList liste;
    liste.m_strTitel = LoadHostText(kTextBuiltin);
    for (const Konstante& k : kKonstanten)
        liste.m_Variablen.emplace_back(4, k.name, k.name, k.wert);
    auto Funktion = [&](const char* schluessel, const std::string& name) {
        liste.m_Variablen.emplace_back(F, name, schluessel, 0.0);
    };
    if (!withFunctions) {
        m_Listen.push_back(std::move(liste));
        return;
    }
    Funktion("Abs( )", LoadHostText(35253));
    Funktion("Sqr( )", LoadHostText(35254));
    Funktion("Sin( )", LoadHostText(35255));
    Funktion("Cos( )", LoadHostText(35256));
    Funktion("Tan( )", LoadHostText(35257));
    Funktion("Atn( )", LoadHostText(35258));
    Funktion("Log( )", LoadHostText(35259));
    Funktion("1 / Cos(X)", "Sec(X)");
    Funktion("1 / Sin(X)", "Cosec(X)");
    Funktion("1 / Tan(X)", "Cotan(X)");
    Funktion("Atn(X / Sqr(-X * X + 1))", "Arcsin(X)");
    Funktion("Atn(-X / Sqr(-X * X + 1)) + 2 * Atn(1)", "Arccos(X)");
    Funktion("Atn(X / Sqr(X * X - 1)) + Sgn((X) -1) * (2 * Atn(1))", "Arcsec(X)");
    Funktion("Atn(X / Sqr(X * X - 1)) + (Sgn(X) - 1) * (2 * Atn(1))", "Arccosec(X)");
    Funktion("Atn(X) + 2 * Atn(1)", "Arccotan(X)");
    Funktion("(Exp(X) - Exp(-X)) / 2", "HSin(X)");
    Funktion("(Exp(X) + Exp(-X)) / 2", "HCos(X)");
    Funktion("(Exp(X) - Exp(-X)) / (Exp(X) + Exp(-X))", "HTan(X)");
    Funktion("2 / (Exp(X) + Exp(-X))", "HSec(X)");
    Funktion("2 / (Exp(X) - Exp(-X))", "HCosec(X)");
    Funktion("(Exp(X) + Exp(-X)) / (Exp(X) - Exp(-X))", "HCotan(X)");
    Funktion("Log(X + Sqr(X * X + 1))", "HArcsin(X)");
    Funktion("Log(X + Sqr(X * X - 1))", "HArccos(X)");
    Funktion("Log((1 + X) / (1 - X)) / 2", "HArctan(X)");
    Funktion("Log((Sqr(-X * X + 1) + 1) / X)", "HArcsec(X)");
    Funktion("Log((Sgn(X) * Sqr(X * X + 1) +1) / X)", "HArccosec(X)");
    Funktion("Log((X + 1) / (X - 1)) / 2", "HArccotan(X)");
    Funktion("Log(X) / Log(N)", "LogN(X)");
    m_Listen.push_back(std::move(liste));
}

bool CVariableListGroup::WriteVariableScript(std::string& script) const
{
    script += "Option Explicit\n";
    if (m_Listen.empty())
        return false;
    for (const CVariableList& liste : m_Listen)
        liste.AppendScript(script);
    return true;
}

bool CVariableListGroup::WriteVariableScript(const krv::VariablenEbene& element, std::string& script)
{
    script += "Option Explicit\n";
    // The constants' lines depend on nothing else: written once.
    static const std::string konstanten = [] {
        std::string lines;
        for (const Konstante& k : kKonstanten)
            CVariableList::AppendLines(lines, k.name, k.wert);
        return lines;
    }();
    SkriptSammler sammler;
    // Room for the lines of a usual chain at once.
    sammler.text.reserve(1024);
    if (!KetteDurchlaufen(element, sammler))
        return false;
    // The parts outermost first.
    script.reserve(script.size() + sammler.text.size() + konstanten.size());
    for (std::size_t i = sammler.teile; i-- > 0;) {
        const std::size_t anfang = i == 0 ? 0 : sammler.EndeVon(i - 1);
        script.append(sammler.text, anfang, sammler.EndeVon(i) - anfang);
    }
    script += konstanten;
    return true;
}

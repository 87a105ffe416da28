#include "macros/VariableList.h"

#include <charconv>
#include <cmath>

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

void CVariableList::AppendValue(std::string& s, double value)
{
    // "%.9f" without printf: both write the exact decimal value of the double
    // rounded to nine places ("nan" and "inf" with their sign alike).
    // Whole numbers, the most common values, are their digits and nine
    // zeros; below 2^53 every one of them is exact.
    if (value > -9007199254740992.0 && value < 9007199254740992.0 && value == std::trunc(value)) {
        char whole[32];
        char* end = whole + sizeof whole;
        char* p = end;
        unsigned long long n = static_cast<unsigned long long>(std::fabs(value));
        do {
            *--p = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n != 0);
        if (std::signbit(value))
            *--p = '-';
        s.append(p, end).append(".000000000");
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

void CVariableList::AppendScript(std::string& s) const
{
    for (const CParameterEintrag& v : m_Variablen) {
        if (v.m_nEinheit == kEinheitFunktion)
            continue;
        s.append("Dim ").append(v.GetSchluessel()).append("\n");
        s.append(v.GetSchluessel()).append(" = ");
        AppendValue(s, v.m_dWert);
        s.append("\n");
    }
}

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
    using Ebene = krv::VariablenEbene;
    bool hatBezug = false;
    Ebene::Bezugssystem bezug;
    bool hatBg = false;
    Ebene::Ebenenwinkel bgWinkel;
    bool ersteEbene = true;

    const Ebene* ebene = &element;
    std::unique_ptr<Ebene> halter;
    for (int n = 0; ebene != nullptr; ++n) {
        if (n >= kMaxEbenen)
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
            if (art == 1 || !ebene->IstEinzelelementMakro()) {
                CVariableList liste;
                if (!ebene->GetVariableList(liste))
                    return false;
                if (art == 2 && !ersteEbene)
                    for (CParameterEintrag& v : liste.m_Variablen)
                        v.SetFormel({});
                m_Listen.insert(m_Listen.begin(), std::move(liste));
            }
        } else if (art == 3 && hatBezug && (bezug.identTyp & (4 | 8)) != 0) {
            CVariableList liste;
            liste.m_Variablen = {
                CParameterEintrag(2, LoadHostText(kTextLength), "Length", bezug.ausdehnung.x),
                CParameterEintrag(2, LoadHostText(kTextWidth), "Width", bezug.ausdehnung.y),
                CParameterEintrag(2, LoadHostText(kTextDepth), "Depth", bezug.ausdehnung.z),
            };
            liste.m_strTitel = LoadHostTextFormatted(kTextEbene, bezug.name);
            liste.SetPrefix("e");
            m_Listen.insert(m_Listen.begin(), std::move(liste));
        }
        halter = std::move(eltern);
        ebene = halter.get();
        ersteEbene = false;
    }
    if (hatBg) {
        CVariableList liste;
        liste.m_Variablen = {
            CParameterEintrag(3, LoadHostText(35442), "XYPlaneStart", bgWinkel.xyStart),
            CParameterEintrag(3, LoadHostText(35444), "XYPlaneEnd", bgWinkel.xyEnde),
            CParameterEintrag(3, LoadHostText(35443), "XZPlaneStart", bgWinkel.xzStart),
            CParameterEintrag(3, LoadHostText(35445), "XZPlaneEnd", bgWinkel.xzEnde),
        };
        liste.SetPrefix("g");
        liste.m_strTitel = "BG";
        m_Listen.insert(m_Listen.begin(), std::move(liste));
    }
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
    auto Konstante = [&](const char* name, double wert) { liste.m_Variablen.emplace_back(4, name, name, wert); };
    auto Funktion = [&](const char* schluessel, const std::string& name) {
        liste.m_Variablen.emplace_back(F, name, schluessel, 0.0);
    };
    Konstante("pi", 3.141592653589793);
    Konstante("ToRad", 0.017453292519943295);
    Konstante("ToDeg", 57.29577951308232);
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

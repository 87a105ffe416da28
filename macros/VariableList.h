#pragma once
// Variable lists of the CAM model's formulas. A formula of a basic element or
// macro may use the variables of the element, of the macros around it, the
// dimensions of its reference system, the plane angles of the BG level and a
// few built-in constants. The CAM conversion builds a CVariableListGroup for
// the element and has it written as one script of declarations and
// assignments ("Option Explicit", then "Dim name" and "name = value" lines),
// which the formula host runs before the formula.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Vektor.h"
#include "macros/ParameterEintrag.h"
#include "platform/Object.h"

class CVariableList : public CObject {
public:
    // The unit of a formula-function entry: a catalogue entry only, skipped by
    // SetPrefix and WriteScript.
    static constexpr short kEinheitFunktion = 10;

    CVariableList() = default;
    CVariableList(const CVariableList&) = default;
    CVariableList& operator=(const CVariableList&) = default;
    ~CVariableList() override = default;

    // Stores the prefix and puts it in front of every variable's key text and
    // name; in the name every "-" and blank then becomes "_". True.
    bool SetPrefix(const std::string& prefix);
    // "Dim key" and "key = value" ("%.9f") lines of every variable that is not
    // a function entry; empty when there is none.
    std::string WriteScript() const;
    // The same lines appended to out.
    void AppendScript(std::string& out) const;
    // Appends the value as "%.9f" writes it.
    static void AppendValue(std::string& s, double value);
    // Appends the "Dim key" and "key = value" lines of one variable.
    static void AppendLines(std::string& s, std::string_view key, double value);

    std::string m_strTitel;
    std::string m_strPrefix;
    // Of each record: value, unit (2 length, 3 angle, 4 number, 10 function
    // entry), name (display text) and key text (the identifier in the script).
    std::vector<CParameterEintrag> m_Variablen;
};

namespace krv {

// One level of the CAM model's element chain as the variable lists see it.
// The CAM model implements it for its element pointer (kinds 1 basic element,
// 2 macro, 3 BG level, 4 bar).
class VariablenEbene {
public:
    struct Bezugssystem {
        int identTyp = 0;    // type bits of the system's identifier (4, 8: planes of the bar)
        std::string name;    // name of the identifier
        CVektor ausdehnung;  // expansion vector: length, width, depth
    };
    struct Ebenenwinkel {
        double xyStart = 0.0, xyEnde = 0.0, xzStart = 0.0, xzEnde = 0.0;
    };

    virtual ~VariablenEbene() = default;
    virtual int Art() const = 0;
    // Kinds 1 and 2: the element's own list with title and prefix; false when
    // it cannot be had.
    virtual bool GetVariableList(CVariableList& liste) const = 0;
    // Whether GetVariableList succeeds; a level may tell it without building
    // the list.
    virtual bool VariableListLesbar() const
    {
        CVariableList liste;
        return GetVariableList(liste);
    }
    // Kinds 1 and 2: appends the script lines of the element's own list as
    // its AppendScript writes them; false when the list cannot be had. A
    // level may write them without building the list.
    virtual bool VariableScriptAppend(std::string& out) const
    {
        CVariableList liste;
        if (!GetVariableList(liste))
            return false;
        liste.AppendScript(out);
        return true;
    }
    // Kind 2: a converted macro made from a single basic element (it
    // contributes no list).
    virtual bool IstEinzelelementMakro() const { return false; }
    // Kinds 1 and 2: the reference system of the element's origin system;
    // false when there is none.
    virtual bool GetBezugssystem(Bezugssystem& system) const
    {
        (void)system;
        return false;
    }
    // Kind 3: the BG's four plane angles (degrees).
    virtual bool GetEbenenwinkel(Ebenenwinkel& winkel) const
    {
        (void)winkel;
        return false;
    }
    // The parent level; null at the top.
    virtual std::unique_ptr<VariablenEbene> GetParent() const = 0;
};

}  // namespace krv

class CVariableListGroup : public CObject {
public:
    // Host texts.
    static constexpr unsigned kTextBuiltin = 35260;
    static constexpr unsigned kTextEbene = 35263;
    static constexpr unsigned kTextLength = 34276;
    static constexpr unsigned kTextWidth = 34277;
    static constexpr unsigned kTextDepth = 34275;
    // Element chains longer than this are taken as broken (a parent cycle).
    static constexpr int kMaxEbenen = 1000;

    // Gathers the lists along the element's parent chain and appends the
    // built-in list; when gathering fails the group has no lists. Without
    // functions the built-in list holds its constants only: enough for the
    // script, which leaves the formula functions out.
    explicit CVariableListGroup(const krv::VariablenEbene& element, bool withFunctions = true);
    CVariableListGroup(const CVariableListGroup&) = default;
    CVariableListGroup& operator=(const CVariableListGroup&) = default;
    ~CVariableListGroup() override = default;

    // Appends "Option Explicit" and a line break, then (true) the script of
    // every list in order; false, after the first line, when the group has
    // no lists.
    bool WriteVariableScript(std::string& script) const;
    // Whether gathering the lists for the element succeeds (the group would
    // have lists), without building them.
    static bool ListenLesbar(const krv::VariablenEbene& element);
    // What a group of the element built without functions writes and answers
    // in WriteVariableScript, without building its lists.
    static bool WriteVariableScript(const krv::VariablenEbene& element, std::string& script);

    // The lists from the outermost level to the element's own, then the
    // built-in list.
    const std::vector<CVariableList>& GetListen() const { return m_Listen; }
    // Index of the element's own list, -1 before a successful build.
    int GetEigeneListe() const { return m_nEigeneListe; }

private:
    bool BuildLists(const krv::VariablenEbene& element);
    void AddBuiltinFunctions(bool withFunctions);

    int m_nElementArt = 0;
    int m_nEigeneListe = -1;
    std::vector<CVariableList> m_Listen;
};

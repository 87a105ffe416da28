#include "macros/CamVariablenEbene.h"

#include <memory>
#include <string_view>

#include "camdata/ElementIdentifer.h"
#include "camdata/NewBasicElement.h"
#include "camdata/NewMacro.h"
#include "macros/ConvertMacro.h"
#include "macros/VariableList.h"

namespace {

// One level of the CAM tree for the variable lists.
class CamEbene : public krv::VariablenEbene {
public:
    explicit CamEbene(const CCamElementPointer& p) : m_Pointer(p) {}

    int Art() const override { return m_Pointer.GetType(); }

    bool GetVariableList(CVariableList& liste) const override
    {
        CCamVariableList cam;
        if (!GetCamList(cam))
            return false;
        liste.m_strTitel = cam.Title;
        liste.m_strPrefix = cam.Prefix;
        liste.m_Variablen.clear();
        liste.m_Variablen.reserve(cam.Entries.size());
        for (const CCamScriptParameter& row : cam.Entries) {
            CParameterEintrag v(row.UnitCode, row.DisplayName, row.VariableName, row.Value);
            v.m_nAchse = static_cast<short>(row.AxisCode);
            v.SetFormel(row.Formula);
            liste.m_Variablen.push_back(std::move(v));
        }
        return true;
    }

    // The script lines of the list without building it: keys and values are
    // all that the lines take.
    bool VariableScriptAppend(std::string& out) const override
    {
        const CamVariableSink lines = [](void* context, std::string_view key, double value) {
            CVariableList::AppendLines(*static_cast<std::string*>(context), key, value);
        };
        if (const CNewBasicElement* e = m_Pointer.GetBasicElement())
            return e->VisitVariables(lines, &out);
        if (const CNewMacro* m = m_Pointer.GetMacro()) {
            m->VisitVariables(lines, &out);
            return true;
        }
        return false;
    }

    bool VariableListLesbar() const override
    {
        // Only a basic element's table can fail to be filled; a macro's list
        // always can be had. The visit of the values fails where the list
        // would, without the list being built.
        if (const CNewBasicElement* e = m_Pointer.GetBasicElement()) {
            const CamVariableSink keine = [](void*, std::string_view, double) {};
            return e->VisitVariables(keine, nullptr);
        }
        return m_Pointer.GetMacro() != nullptr;
    }

    bool IstEinzelelementMakro() const override
    {
        const auto* c = dynamic_cast<const CConvertMacro*>(m_Pointer.GetMacro());
        return c != nullptr && c->IsSingleElementWrapper();
    }

    bool GetBezugssystem(Bezugssystem& system) const override
    {
        const CTwinCoordinateSystem* twin = m_Pointer.GetBasicElement();
        if (twin == nullptr)
            twin = m_Pointer.GetMacro();
        if (twin == nullptr)
            return false;
        const CCoordinateSystem* r = twin->GetOriginCoordinateSystem().GetReferenceSystem();
        if (r == nullptr)
            return false;
        system.identTyp = r->GetIdentifer().Type;
        system.name = r->GetName();
        system.ausdehnung = r->ExpansionVector.GetVector();
        return true;
    }

    std::unique_ptr<krv::VariablenEbene> GetParent() const override
    {
        CCamElementPointer parent;
        if (!m_Pointer.GetParent(parent) || parent.GetType() == CCamElementPointer::kNone)
            return nullptr;
        return std::make_unique<CamEbene>(parent);
    }

private:
    // The CAM model's list of the element or macro; false when there is none.
    bool GetCamList(CCamVariableList& cam) const
    {
        if (const CNewBasicElement* e = m_Pointer.GetBasicElement())
            return e->GetVariableList(cam);
        if (const CNewMacro* m = m_Pointer.GetMacro()) {
            m->GetVariableList(cam);
            return true;
        }
        return false;
    }

    CCamElementPointer m_Pointer;
};

}  // namespace

bool WriteCamVariableScript(const CCamElementPointer& element, std::string& script)
{
    script.clear();
    return CVariableListGroup::WriteVariableScript(CamEbene(element), script);
}

bool CamVariableListsReadable(const CCamElementPointer& element)
{
    return CVariableListGroup::ListenLesbar(CamEbene(element));
}

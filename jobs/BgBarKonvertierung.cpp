#include "jobs/BgBarKonvertierung.h"

#include <memory>
#include <string>

#include "camdata/NewBasicElement.h"
#include "camdata/XmlBarElement.h"
#include "jobs/BarConversion.h"
#include "jobs/BgDaten.h"

namespace {

[[noreturn]] void Werfen(CConvertBarElement& bar, const char* location, int line)
{
    CXml_Exception e;
    e.m_strLocation = location;
    e.m_nLine = line;
    bar.m_strErrorText.clear();
    throw e;
}

// The plane types a basic element lies on (work side or user plane) and the
// bar's base system.
constexpr int kPlaneMask = CCoordinateSystemIdentifer::kPlaneMask;
constexpr int kBaseMask = CCoordinateSystemIdentifer::kBase;

// A copy of one basic element of a single-element wrapper, moved from the
// wrapper's systems onto its plane and appended to the bar.
void ElementZurueck(const CConvertMacro& wrapper, const CNewBasicElement& element, CConvertBarElement& bar)
{
    auto copy = std::make_unique<CNewBasicElement>(element);
    const CCoordinateSystem* plane = wrapper.FindReferenceSystem(kPlaneMask);
    const CCoordinateSystem* base = wrapper.FindReferenceSystem(kBaseMask);
    if (plane == nullptr || base == nullptr)
        Werfen(bar, "BarAusBgDaten: plane", __LINE__);
    if (!copy->MoveToReferenceSystem(plane, base, wrapper.GetPlaneZeroPointIndex(),
                                     wrapper.GetOriginCoordinateSystem().IsRightHanded(), false))
        Werfen(bar, "BarAusBgDaten: move", __LINE__);
    CCoordinateSystem* own = bar.ProgrammingPlanes().GetCoordinateSystemFromIdentifer(plane->GetIdentifer());
    if (own == nullptr)
        Werfen(bar, "BarAusBgDaten: bar plane", __LINE__);
    copy->OriginSystem().SetReferenceSystem(own);
    copy->m_PlaneIdentifer = own->GetIdentifer();
    copy->SetParent(CCamElementPointer(CCamElementPointer::kBar, &bar));
    bar.AddBasicElement(std::move(copy));
}

}  // namespace

bool krv::ConvertBgMacros(CBgDaten& bg)
{
    if (bg.GetConvertMacroCount() != 0)
        return false;
    CConvertBarElement bar;
    if (!ReadFromBgKopfdaten(bar, bg.m_Kopfdaten))
        return false;
    const CProfilDaten* profil = bg.GetProfilDaten();
    if (profil == nullptr || !CConvertBarElement::LoadProgrammingPlanesFromProfile(*profil, bar.m_dLength, true,
                                                                                   bar.ProgrammingPlanes(), nullptr))
        return false;
    bg.m_ProgrammingPlanes = bar.ProgrammingPlanes();

    for (int i = 0; i < bg.m_MakroEintraege.GetSize(); ++i) {
        CMakroEintrag* aufruf = bg.m_MakroEintraege.GetAt(i);
        if (aufruf == nullptr || bg.m_MakroEintraege.IstEingebettet(i))
            continue;
        auto makro = std::make_unique<CConvertMacro>(bg.m_nMaschinenTyp);
        CCoordinateSystem& origin = makro->OriginSystem();
        origin.DirectionVector.SetVector(makro->GetOriginDirectionvector() * -1.0);
        origin.ComputeRotationAngle();
        makro->ToggleHandedness();
        CMakroEintrag& eingebettet = makro->GetMakroEintrag();
        eingebettet = *aufruf;
        eingebettet.m_nGelesen = 1;
        // A call whose side names no plane stays unplaced: converting it
        // later reports that in its state.
        (void)makro->InitFromMakroEintrag(eingebettet, bg);
        // Reading interpreted the call already, so its zero point is known
        // here; converting it puts that zero point into the zero-point
        // system, measured from the origin. The origin therefore stays at
        // the plane's zero, or the macro would stand at twice its zero point.
        makro->OriginSystem().ReferencePosition.SetVector(CVektor(0.0, 0.0, 0.0));
        makro->ZeroPointSystem().ReferencePosition.SetVector(
            CVektor(eingebettet.m_dNullpunkt[0], eingebettet.m_dNullpunkt[1], -eingebettet.m_dNullpunkt[2]));
        // A text BG holds no separating cuts of bar preparation (its
        // "Trennschnitt-Makro" line is ignored): the call is the part's own
        // machining and is saved with it.
        if (COldMacroData* alt = makro->GetOldMacroData())
            alt->Cross_Cut_Macro = false;
        bg.AddConvertMacro(std::move(makro));
        // The list drops (and frees) its own call and points at the copy.
        bg.m_MakroEintraege.EingebettetSetzen(i, &eingebettet);
    }
    return true;
}

void krv::BarAusBgDaten(const CBgDaten& bg, CConvertBarElement& bar)
{
    if (!ReadFromBgKopfdaten(bar, bg.m_Kopfdaten))
        Werfen(bar, "BarAusBgDaten: header", __LINE__);
    bar.ProgrammingPlanes() = bg.m_ProgrammingPlanes;
    bar.m_Profil = bg.m_Profil;
    // The bar keeps the ID of its BG name that the header gave it: the file
    // names its elements from the part, whatever name the part took when it
    // was placed on a bar.

    struct Anhaengen {
        CBarElement& bar;
        explicit Anhaengen(CBarElement& b) : bar(b) { bar.BeginAppendingMacros(); }
        ~Anhaengen() { bar.EndAppendingMacros(); }
    } anhaengen(bar);
    for (int i = 0; i < bg.GetConvertMacroCount(); ++i) {
        const CConvertMacro* makro = bg.GetConvertMacro(i);
        if (makro == nullptr)
            continue;
        if (makro->IsSingleElementWrapper()) {
            const int n = makro->GetBasicElementCount();
            if (makro->GetMacroCount() != 0 || n < 1 || n > 2)
                Werfen(bar, "BarAusBgDaten: wrapper", __LINE__);
            for (int k = 0; k < n; ++k)
                ElementZurueck(*makro, *makro->GetBasicElement(k), bar);
            continue;
        }
        const CCoordinateSystem* referenz = makro->GetOriginCoordinateSystem().GetReferenceSystem();
        if (referenz == nullptr)
            continue;
        CCoordinateSystem* plane =
            bar.ProgrammingPlanes().GetCoordinateSystemFromIdentifer(makro->GetReferenceIdentifer());
        if (plane == nullptr)
            Werfen(bar, "BarAusBgDaten: macro plane", __LINE__);
        auto copy = std::make_unique<CNewMacro>(static_cast<const CNewMacro&>(*makro));
        copy->OriginSystem().SetReferenceSystem(plane);
        bar.AddMacro(std::move(copy));
    }

    const CCamElementPointer parent = bar.GetParent();
    bar.SetParent(CCamElementPointer());
    bar.SetParentPointers();
    bar.SetParent(parent);
}

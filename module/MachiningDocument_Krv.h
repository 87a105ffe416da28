#pragma once
// Stand-in: the CAM document that krvhost, the stand-in host, gives the
// machining view. It holds a copy of one magazine place and shows every
// machine entry of the part on it in list mode; selections, macros and the
// collision display of the real host's document are not there.

#include <QObject>

#include <memory>
#include <vector>

#include "ui/CommonCamDoc.h"

class QWidget;
class CGlobalMachineAccess;
class CMagazinplatzPointer;

class MachiningDocument_Krv : public QObject, public CCommonCamDoc {
public:
    // Takes the place copy; parent owns the document.
    MachiningDocument_Krv(std::unique_ptr<CMagazinplatzPointer> place, QObject* parent);
    ~MachiningDocument_Krv() override;

    void UpdateAllViews(COpenGL* sender, long hint, CObject* hintObject) override;
    CBgDaten* GetBgDaten() override;
    CBasisEintrag* GetAktuellerEintrag() override { return nullptr; }
    const std::vector<CBasisEintrag*>* GetEintragsObjekt() override { return &m_Entries; }
    CNewMacro* GetAktuellesMakro() override { return nullptr; }
    CNewBasicElement* GetAktuellesBasiselement() override { return nullptr; }
    const std::vector<CBasisEintrag*>& GetAusgewaehlteEintraege() override { return m_Selected; }
    bool IsEinzelAnzeige() override { return false; }
    bool IsAllesHervorheben() override { return false; }
    bool IsMakroAuswahl() override { return false; }
    bool IsBasiselementAuswahl() override { return false; }
    bool IsKollisionsAnzeige() override { return false; }
    bool IsListenAnzeige() override { return true; }
    bool IsBasiselementHervorgehoben(const CNewBasicElement*) override { return false; }

    int EntryCount() const { return static_cast<int>(m_Entries.size()); }

private:
    std::unique_ptr<CMagazinplatzPointer> m_pPlace;
    std::vector<CBasisEintrag*> m_Entries;
    std::vector<CBasisEintrag*> m_Selected;
};

// The machining view of the part on that magazine place (a copy of it taken
// under the machine lock), with its document; null without OpenGL, without
// a machine or when the place holds no part.
QWidget* CreateMachiningViewOfPlace(CGlobalMachineAccess& access, int placeIndex, QWidget* parent);

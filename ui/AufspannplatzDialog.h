#pragma once
// CAufspannplatzDialog: what lies on one magazine place - the header values
// of the part (BG name, order and position numbers, profile number and fix
// position, profile length, counts, cut-position symbols, info text), the
// place number, the profile's name, a picture of the part's cross-section on
// the place with the contact edges as black bars, and a list of check
// messages (the part does not fit the places, or its second profile is not
// ready). The allocation list opens it modally for an occupied place.

#include <QImage>
#include <QRect>

#include <string>
#include <vector>

#include "ui/KrvDialog.h"

class CBgDaten;
class CMagazinplatz;

class CAufspannplatzDialog : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 188;
    // Controls.
    static constexpr int kIdBgName = 1014, kIdOrder = 1342, kIdPosition = 1343, kIdProfileNr = 1021,
                         kIdFixPosition = 1024, kIdLength = 1019, kIdTarget = 1025, kIdActual = 1026,
                         kIdCutStart = 1027, kIdCutEnd = 2251, kIdInfo = 1017, kIdPlace = 1179, kIdProfileName = 1264,
                         kIdSpare = 1016, kIdPicture = 1140, kIdChecks = 35292, kIdTake = 2350;
    // Host texts of the check list.
    static constexpr unsigned kTextSecondProfile = 35290, kTextCheckHint = 35291, kTextDoesNotFit = 34277;

    // place is borrowed for the dialog's lifetime.
    CAufspannplatzDialog(QWidget* parent, CMagazinplatz& place, bool showTakeButton);
    ~CAufspannplatzDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(krv::ui::CDataExchange* dx) override;

    // Draws the picture of the part; false when it cannot (a double place
    // without second profile, or a name without mirrored fix position).
    bool DrawPlacePicture(const CBgDaten& bg);

    // The part on the place: the bar's BG, else the part section's; null.
    static CBgDaten* PartOnPlace(const CMagazinplatz& place);

    // Where the picture goes so that it ends 10 pixels above the lower of
    // OK and Cancel (OK when both are level), with its width-to-height ratio
    // kept; unchanged when it does not reach down to either button. Rectangles in one coordinate
    // system, clientSize the picture's client area.
    static QRect FitPictureAboveButtons(const QRect& picture, const QRect& ok, const QRect& cancel,
                                        const QSize& clientSize);

    // For the caller and tests.
    bool m_bShowTakeButton = false;
    bool m_bTaken = false;
    std::string Text(int controlId) const;  // a string as the exchange shows it
    std::vector<std::string> CheckLines() const;
    QImage Picture() const;

private:
    void FillStrings(const CBgDaten& bg);
    // The caption over the check list says when it found nothing.
    void ShowCheckCaption();
    bool m_bCheckRan = false;  // the clamping limits were checked
    void FillCheckList(const CBgDaten& bg);

    CMagazinplatz& m_Place;
    // The strings of the static controls, by control number.
    std::vector<std::pair<int, std::string>> m_Strings;
    std::string& String(int controlId);
};

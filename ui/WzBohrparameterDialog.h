#pragma once
// CWzBohrparameterDialog: the cutting data of a screw tap or multi-purpose
// tap - thread size, material, speed, core-hole diameter, pitch and feed
// factor - with the presets of "Gewindevorgaben.xml" in the configuration
// directory. OK checks the values against the thread sizes the machine taps
// and the stock's minimum tapping speeds, and saves them as a customer's
// preset. A presets file that cannot be read is reported and never written.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "machine/GewindeVariable.h"
#include "ui/KrvDialog.h"

class CToolData;
class CXmlGewindedaten;

class CWzBohrparameterDialog : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplateId = 244;
    static constexpr int kIdSpeed = 1047;
    static constexpr int kIdCoreDiameter = 1057;
    static constexpr int kIdFactor = 1710;
    static constexpr int kIdPitch = 1058;
    static constexpr int kIdThread = 1237;
    static constexpr int kIdMaterial = 1060;
    static constexpr int kIdMakerAluminium = 1733;
    static constexpr int kIdMakerSteel = 1725;
    static constexpr int kIdCustomerAluminium = 1972;
    static constexpr int kIdCustomerSteel = 1975;
    static constexpr unsigned kTextThreadRefused = 33854;
    static constexpr unsigned kTextSpeedTooLow = 61715;
    static constexpr unsigned kTextNotPositive = 61713;
    static constexpr unsigned kTextMaterialAluminium = 33858;
    static constexpr unsigned kTextMaterialSteel = 33859;

    CWzBohrparameterDialog(CToolData* tool, QWidget* parent = nullptr);
    ~CWzBohrparameterDialog() override;

    bool OnInitDialog() override;
    void DoDataExchange(krv::ui::CDataExchange* dx) override;
    void OnOK() override;
    void OnThreadChanged();
    void OnMaterialLeft();
    // kind 1 or 2, material word "Aluminium" or "Stahl".
    void OnPreset(int kind, const char* material);
    void CheckDrillParameter(krv::ui::CDataExchange* dx, int controlId, double value, int material,
                             const std::string& thread);

    CToolData* m_pTool;
    unsigned char m_bReaderOption = 1;
    std::string m_strThread;
    std::unique_ptr<CXmlGewindedaten> m_pDocument;
    std::vector<CGewindeVariable> m_Presets;
    short m_nMaterial = 1;
    double m_dSpeed = 0.0;
    double m_dCoreDiameter = 0.0;
    double m_dFactorPercent = 0.0;
    double m_dPitch = 0.0;

private:
    void EnsurePresetElement(const std::string& material, const std::string& thread);
    std::filesystem::path m_Path;
};

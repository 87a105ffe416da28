#pragma once
// CMachineIdentifier names one machine model: machine type, sub-type (model
// variant) and the key name of one configured machine of that model. Host and
// machine modules share it; the configuration files and directory settings are
// keyed by its names.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"

class CMachineIdentifier : public CObject {
public:
    // Machine types.
    static constexpr int kTypeNone = 1;
    static constexpr int kTypeHwq = 2;
    static constexpr int kTypeYrk = 3;
    static constexpr int kTypeFjd = 4;
    static constexpr int kTypeJne = 5;
    static constexpr int kTypeTqs = 6;
    static constexpr int kTypeZt260 = 7;
    static constexpr int kTypeKrv = 8;
    static constexpr int kTypeConverter = 9;
    static constexpr int kTypeNe730 = 10;

    // Type 0, sub-type 0, key "Default", module file names filled.
    CMachineIdentifier();
    CMachineIdentifier(int type, int subType, std::string key = "Default");
    // Copies type, sub-type and key; the module file names stay empty.
    CMachineIdentifier(const CMachineIdentifier& other);
    CMachineIdentifier& operator=(const CMachineIdentifier& other);
    ~CMachineIdentifier() override = default;

    void Copy(const CMachineIdentifier& other);

    int GetType() const { return m_nType; }
    int GetSubType() const { return m_nSubType; }
    const std::string& GetID() const { return m_strKey; }
    void SetType(int type) { m_nType = type; }
    void SetSubType(int subType) { m_nSubType = subType; }
    void SetID(std::string key) { m_strKey = std::move(key); }
    // True when key can be a machine's key: a bare name of letters (also the
    // Windows-1252 ones), digits, '_' and '-'. The key names the machine's
    // folder and its element in "Settings.xml", so nothing else is taken.
    static bool IsValidKey(std::string_view key);
    bool HasValidKey() const { return IsValidKey(m_strKey); }

    // Name for keys and folders ("KRV", "FJD_AL", "ZT260_V120_RL", ...).
    std::string GetKeyTypeName() const;
    // Name for display ("KRV", "FJD AL", "ZT 260 V340 RL", ...).
    std::string GetMachineType() const;
    // Key type name, "_" and key, e.g. "KRV_Default".
    std::string GetKeyName() const;

    bool IsHWQ() const;
    bool IsYRK() const;
    bool IsFJD() const;
    bool IsTQS() const;
    bool IsZT260() const;
    bool IsKRV() const;
    bool IsConverter() const;
    bool IsConverterKRV() const;
    bool IsConverterTQS() const;
    bool IsNE730() const;
    bool IsMachine() const;

    // The machine's entry in "Settings.xml": true when it exists, else it is
    // created from the model's template folder (see CCamSettings).
    bool EnsureMachineDirectories() const;
    bool CreateMachineDirectories() const;
    // Adapts a configuration copied for a ZT260 variant (machine-variables maintenance).
    bool KonfigurationAnpassen(const std::string& directory) const;

    const std::vector<std::string>& GetModuleFileNames() const { return m_ModuleFileNames; }

private:
    std::vector<std::string> m_ModuleFileNames;  // index = type - 1; default constructor only
    int m_nType = 0;
    int m_nSubType = 0;
    std::string m_strKey = "Default";
};

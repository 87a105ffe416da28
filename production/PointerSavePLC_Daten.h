#pragma once
// CPointerSavePLC_Daten: the handle through which a caller holds the PLC data
// record for a sequence of operations. It names the caller's source file and
// line while it holds the record, and gives the lock back in Release or its
// destructor. A handle must not call a forwarder of the same proxy while it
// holds the record.

#include <string>

#include "platform/Object.h"

class CPLC_Daten;
class CSavePLC_Daten;

class CPointerSavePLC_Daten : public CObject {
public:
    // The proxy of that machine type from the manager (none without one).
    explicit CPointerSavePLC_Daten(int machineKey);
    // The given proxy.
    CPointerSavePLC_Daten(int machineKey, CSavePLC_Daten* proxy);
    CPointerSavePLC_Daten(const CPointerSavePLC_Daten&) = delete;
    CPointerSavePLC_Daten& operator=(const CPointerSavePLC_Daten&) = delete;
    ~CPointerSavePLC_Daten() override;

    // The held record; locks through the proxy first when this handle does
    // not hold it yet. Null when it could not be had. Callers cast it to
    // CPLC_Daten_Krv and treat a failed cast as a missing record.
    CPLC_Daten* GetPointerPLC_Daten(const std::string& sourceFile, int line);
    // Gives the record back; harmless when the handle holds nothing.
    void Release();

    bool IsHolding() const { return m_pDaten != nullptr; }
    int GetMachineKey() const { return m_nMaschine; }
    CSavePLC_Daten* GetProxy() const { return m_pProxy; }
    const std::string& GetSourceFile() const { return m_strSourceFile; }
    int GetLine() const { return m_nLine; }

private:
    friend class CSavePLC_Daten;

    int m_nMaschine = 0;
    CSavePLC_Daten* m_pProxy = nullptr;
    CPLC_Daten* m_pDaten = nullptr;
    std::string m_strSourceFile;
    int m_nLine = -1;
};

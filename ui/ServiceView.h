#pragma once
// CServiceView: the small form view for service work that shows the actual
// axis values the PLC reports: X, Y and Z of both axis sets and their swivel
// angles. The host places it in its own frame (it asks the machine access
// object for the runtime class) and refreshes it on every update of its
// document and with message 1029.
//
// A refresh reads the values through the locked forwarders of the active
// machine's PLC data proxy, one value at a time, and paints only the copy:
// the view never holds the lock while it shows anything.

#include <QWidget>

#include "frame/ModuleInspection.h"
#include "platform/Object.h"

class QEvent;
class CSavePLC_Daten;

class CServiceView : public QWidget, public CObject, public krv::HostView {
    DECLARE_DYNCREATE(CServiceView)
public:
    static constexpr int kTemplateId = 2638;
    static constexpr int kMsgRefresh = 1029;  // WM_USER + 5
    // Controls and what they show.
    static constexpr int kIdX1 = 1192, kIdY1 = 1282, kIdZ1 = 1350, kIdA1 = 1845, kIdC1 = 1289;
    static constexpr int kIdX2 = 1194, kIdY2 = 1354, kIdZ2 = 1294, kIdAngle2 = 1846, kIdSpare = 1872;
    static constexpr const char* kUnsetText = "????.??? ";

    explicit CServiceView(QWidget* parent = nullptr);
    ~CServiceView() override;

    // An update of the document; one that comes from this view is ignored.
    void OnUpdate(const void* sender);
    void OnHostUpdate(const void* sender, long /*hint*/) override { OnUpdate(sender); }
    // A window message to the view: 1029 refreshes.
    void OnMessage(unsigned message);
    // Reads the PLC values and shows them.
    void Refresh();
    // The PLC link's state in the line under the values.
    void ShowLinkState();

    // Text of a control (Windows-1252), for the host and for tests.
    std::string ControlText(int controlId) const;
    bool RefreshPending() const { return m_bRefreshPending; }

    // The proxy read instead of the active machine's (tests); null: the
    // active machine's.
    void SetProxy(CSavePLC_Daten* proxy) { m_pProxy = proxy; }

protected:
    bool event(QEvent* e) override;

private:
    bool m_bRefreshPending = true;
    CSavePLC_Daten* m_pProxy = nullptr;
};

// The text of one value: "%4.3f " unless it is the unset value.
std::string ServiceViewText(double value, double unset);

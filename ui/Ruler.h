#pragma once
// CRuler: the measuring dialog of the 3-D views (the host's template 134). It
// shows the start point, and with an end point the distance, the differences
// per axis and the angle of the measurement; the view hands it the points.

#include <string>

#include "foundation/Vektor.h"
#include "ui/KrvDialog.h"

class CRuler : public krv::ui::CKrvDialog {
public:
    static constexpr int kTemplate = 134;
    static constexpr int kIdDeltaX = 2282;
    static constexpr int kIdDeltaY = 2285;
    static constexpr int kIdDeltaZ = 2274;
    static constexpr int kIdDistance = 1038;
    static constexpr int kIdX = 1042;
    static constexpr int kIdY = 1045;
    static constexpr int kIdZ = 1048;
    static constexpr int kIdAngle = 2276;

    explicit CRuler(QWidget* parent = nullptr);

    // With the coordinate exchange set, a point (x, y, z) is taken as (z, -x, y).
    void SetStart(const CVektor& p);
    void SetEnd(const CVektor& p);
    bool HasStart() const { return m_bStart; }
    bool HasEnd() const { return m_bEnd; }
    void ClearStart() { m_bStart = false; }
    void ClearEnd() { m_bEnd = false; }
    void UpdateTexts();

    void DoDataExchange(krv::ui::CDataExchange* dx) override;

    bool m_bExchangeCoordinates = false;
    bool m_bStart = false;
    bool m_bEnd = false;
    CVektor m_vStart;
    CVektor m_vEnd;
    std::string m_strDeltaX, m_strDeltaY, m_strDeltaZ, m_strDistance, m_strX, m_strY, m_strZ, m_strAngle;

private:
    CVektor Taken(const CVektor& p) const;
};

#pragma once
// CClampPositionArray: the clamp positions handed out by the PLC data, one
// double per clamp.

#include <vector>

class CClampPositionArray {
public:
    CClampPositionArray() = default;
    CClampPositionArray(const CClampPositionArray&) = default;
    CClampPositionArray& operator=(const CClampPositionArray&) = default;

    int GetSize() const { return static_cast<int>(m_Werte.size()); }
    void SetSize(int n) { m_Werte.assign(n > 0 ? static_cast<std::size_t>(n) : 0u, 0.0); }
    // Value i; krv::RangeError outside.
    double& operator[](int i);
    double operator[](int i) const;
    const std::vector<double>& Werte() const { return m_Werte; }

private:
    std::vector<double> m_Werte;
};

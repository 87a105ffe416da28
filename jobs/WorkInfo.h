#pragma once
// CWorkInfo: a work record that names a BG (a part machining) and says
// whether the machine is to be told that it is finished.

#include <string>

#include "platform/Object.h"

class CWorkInfo : public CObject {
public:
    CWorkInfo() = default;
    explicit CWorkInfo(std::string bgName, bool report = false)
        : m_strBgName(std::move(bgName)), m_bMelden(report) {}
    CWorkInfo(const CWorkInfo&) = default;
    CWorkInfo& operator=(const CWorkInfo&) = default;
    ~CWorkInfo() override = default;

    const std::string& GetBgName() const { return m_strBgName; }

    std::string m_strBgName;   // the BG (or bar) name
    bool m_bMelden = false;    // report the finished part or bar to the machine
};

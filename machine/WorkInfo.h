#pragma once
// CWorkInfo: a work record that names a BG (a part machining) and says
// whether the machine is to be told that it is finished, with what the
// produced-bar log records of a finished part or bar: the bars cut from a
// profile, the article and job texts, counts, the time of the end signal,
// the manual-ready flag and the colour.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/Object.h"

// One bar of a finished profile: six texts, of which 0 is the article number,
// 1 the position, 2 the unique id and 4 the bar's element name.
struct CBarInfo {
    std::array<std::string, 6> m_strTexte;
};

class CWorkInfo : public CObject {
public:
    CWorkInfo() = default;
    explicit CWorkInfo(std::string bgName, bool report = false) : m_strBgName(std::move(bgName)), m_bMelden(report) {}
    CWorkInfo(const CWorkInfo&) = default;
    CWorkInfo& operator=(const CWorkInfo&) = default;
    ~CWorkInfo() override = default;

    const std::string& GetBgName() const { return m_strBgName; }

    std::string m_strBgName;  // the BG (or bar) name
    bool m_bMelden = false;   // report the finished part or bar to the machine

    // Texts of the record.
    enum Text { kArtikel = 0, kText2, kText3, kProfilName, kProfilLaenge, kObjektName, kJobName, kElementName };

    std::vector<CBarInfo> m_BarInfos;
    std::array<std::string, 8> m_strTexte;
    int32_t m_nBgCount = 0;
    int32_t m_nElementCount = 0;
    std::optional<std::time_t> m_tEndSignal;  // none: not set
    bool m_bManReady = false;
    std::string m_strColor;
    // The manager's pending start record (two values), taken over while a
    // finished bar is handled; none when the manager had none.
    std::optional<std::array<int32_t, 2>> m_StartRecord;
};

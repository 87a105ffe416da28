#pragma once
// The languages the installation offers: Windows language identifiers (LCID),
// the host text of each language's display name, and file-name suffixes. The
// main configuration stores the current language by its name.

#include <map>
#include <string>

#include "platform/Object.h"

class CLanguageData : public CObject {
public:
    CLanguageData() = default;
    CLanguageData(int lcid, int textNr, std::string lcidText, std::string name, std::string suffix)
        : m_nLcid(lcid), m_nTextNr(textNr), m_strLcid(std::move(lcidText)), m_strName(std::move(name)),
          m_strSuffix(std::move(suffix))
    {}
    CLanguageData(const CLanguageData&) = default;
    CLanguageData& operator=(const CLanguageData&) = default;
    ~CLanguageData() override = default;

    void Copy(const CLanguageData& other) { *this = other; }
    const std::string& GetName() const { return m_strName; }

    int m_nLcid = 1031;       // language identifier
    int m_nTextNr = 0;        // host text of the display name
    std::string m_strLcid;    // the LCID as decimal text
    std::string m_strName;    // language name ("Deutsch", ...)
    std::string m_strSuffix;  // file-name suffix ("_d", ...)
};

class CLanguageIdentifier : public CObject {
public:
    // Current LCID 1031; the table of the fifteen offered languages.
    CLanguageIdentifier();
    CLanguageIdentifier(const CLanguageIdentifier&) = default;
    CLanguageIdentifier& operator=(const CLanguageIdentifier&) = default;
    ~CLanguageIdentifier() override = default;

    // Name of the current LCID; of 1031 when the current one is not offered.
    std::string GetLanguageName() const;
    // The first language (in ascending LCID order) with exactly this name becomes
    // current; false and no change when none has it.
    bool SetLanguage(const std::string& name);

    int GetLcid() const { return m_nLcid; }
    void SetLcid(int lcid) { m_nLcid = lcid; }
    const std::map<int, CLanguageData>& GetTable() const { return m_Languages; }

private:
    int m_nLcid = 1031;
    std::map<int, CLanguageData> m_Languages;
};

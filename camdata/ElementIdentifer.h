#pragma once
// The ID contract of the CAM element tree and the typed parent pointer.
//
// Every element of a bar's CAM data (bar, macro, basic element, the machine
// entries generated for a basic element, a part machining's data, the
// old-style profile element) carries an ID through CElementIdentifer and keeps
// its parent as a CCamElementPointer. A child's ID is its parent's ID, a point
// and its number ("%s.%ld"). When an ID changes, the top of the tree renames
// every reference to the old ID.
//
// The part machining data (CBgDaten) and the old-style profile element belong
// to the jobs subsystem above this folder; they take part through the two
// small interfaces below, which they implement.

#include <string>
#include <string_view>

class CCamElementPointer;
class CNewBasicElement;
class CNewMacro;
class CBarElement;
class CCamBgLink;
class CCamMachineEntry;

class CElementIdentifer {
public:
    CElementIdentifer() = default;
    CElementIdentifer(const CElementIdentifer&) = default;
    CElementIdentifer& operator=(const CElementIdentifer& e)
    {
        m_strID = e.m_strID;
        return *this;
    }
    virtual ~CElementIdentifer() = default;

    // The ID text.
    virtual const std::string& GetID() const { return m_strID; }
    // New ID = name, or name "." number ("%s.%ld") when number is not -1.
    // When the old ID was not empty, differs and a parent is given, the top of
    // the tree above the parent renames references from the old to the new
    // ID. Then the element renumbers its children (SetParentPointers).
    virtual void SetID(const std::string& name, long number, const CCamElementPointer* parent);
    // Makes the children point to this element and renumbers their IDs.
    virtual void SetParentPointers() {}
    // Replaces references to oldId in this element and its children.
    virtual void RenameReferences(const std::string& oldId, const std::string& newId)
    {
        (void)oldId;
        (void)newId;
    }
    // Empties the ID (overrides also those of the children).
    virtual void ClearID() { m_strID.clear(); }

    // The element's own parent pointer; false for an element without one
    // (the base). Used to climb the tree.
    virtual bool GetParentPointer(CCamElementPointer& out) const;

    // The ID formed from name and number as SetID forms it.
    static std::string FormID(const std::string& name, long number);

protected:
    // Sets the text only (no renaming, no renumbering).
    void StoreID(const std::string& id) { m_strID = id; }

private:
    std::string m_strID;
};

// The ID that FormID forms of a name and a number, told from another ID
// without being formed. Refers to the name, which must outlive it.
class CFormedID {
public:
    CFormedID(const std::string& name, long number);
    CFormedID(const CFormedID&) = delete;
    CFormedID& operator=(const CFormedID&) = delete;
    // Whether id is the formed ID.
    bool Matches(std::string_view id) const
    {
        return id.size() == m_nSize && id.compare(0, m_Name.size(), m_Name) == 0 &&
               (m_Digits.empty() || (id[m_Name.size()] == '.' && id.substr(m_Name.size() + 1) == m_Digits));
    }
    // The digits of the number ("%ld"); empty for -1.
    std::string_view Digits() const { return m_Digits; }

private:
    std::string_view m_Name;
    char m_Buffer[24];
    std::string_view m_Digits;
    std::size_t m_nSize;
};

// A typed, non-owning pointer to an element of the tree.
class CCamElementPointer {
public:
    static constexpr int kNone = 0;
    static constexpr int kBasicElement = 1;
    static constexpr int kMacro = 2;
    static constexpr int kBgDaten = 3;
    static constexpr int kBar = 4;
    static constexpr int kProfileElement = 5;

    CCamElementPointer() = default;
    // Types 1, 2, 4 and 5 point to an identifier (the element's
    // CElementIdentifer base), type 3 to a part machining's link.
    CCamElementPointer(int type, CElementIdentifer* element);
    CCamElementPointer(CCamBgLink* bg);
    CCamElementPointer(const CCamElementPointer& p) { *this = p; }
    // Copies the type; the element only for types 1 to 5 (any other type
    // leaves no element).
    CCamElementPointer& operator=(const CCamElementPointer& p);

    int GetType() const { return m_nType; }
    // The identifier (types 1, 2, 4, 5) or null.
    CElementIdentifer* GetIdentifier() const;
    CCamBgLink* GetBg() const { return m_nType == kBgDaten ? m_pBg : nullptr; }
    // Typed views; null when the type does not match.
    CNewBasicElement* GetBasicElement() const;
    CNewMacro* GetMacro() const;
    CBarElement* GetBar() const;

    // The parent of the pointed-to element (types 1, 2, 4, 5); false for
    // type 3 and an empty pointer (out untouched).
    bool GetParent(CCamElementPointer& out) const;
    // Climbs to the bar; false when a parent cannot be fetched first.
    bool GetParentBar(CBarElement*& bar) const;
    // A basic element anywhere in the surrounding bar, macro or part
    // machining, by its ID; false and null when none.
    bool GetBasicElementFromID(CNewBasicElement*& element, const std::string& id) const;

    void Reset()
    {
        m_nType = kNone;
        m_pElement = nullptr;
        m_pBg = nullptr;
    }

private:
    int m_nType = kNone;
    CElementIdentifer* m_pElement = nullptr;
    CCamBgLink* m_pBg = nullptr;
};

// What a part machining (the jobs subsystem's CBgDaten) offers the CAM tree.
class CCamBgLink {
public:
    virtual ~CCamBgLink() = default;
    // Renames an element ID in its converted macros and presettings.
    virtual bool RenameElementID(const std::string& oldId, const std::string& newId) = 0;
    // Searches its converted macros for the element with the ID.
    virtual bool GetElementPointerFromID(const std::string& id, CCamElementPointer& out) = 0;
    // Removes the machine entry from the part's entry list and deletes it;
    // false when it is not in the list.
    virtual bool DeleteMachineEntry(CCamMachineEntry* entry) = 0;
};

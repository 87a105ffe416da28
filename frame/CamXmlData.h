#pragma once
// A versioned XML name/value store: named values in sections of Data
// elements, under a data node that carries a version, inside a document whose
// root carries a format version.
//
// Format version 2 (written by this module):
//   <Root Name="Maschinendaten" Version="2">
//     <MachineData Name="MachineData" Version="3.0">
//       <AxisBoundariesArray Name="AxisBoundariesArray">
//         <AxisBoundaries Name="3"> <Data Name="Xmin" Value="-50"/> ...
// Format version 1 files have no Root: the document element is the data node.
// Files are "<dir>/<name>_<n>.xml" with the highest n not above 2, or
// "<dir>/<name>.xml" when there is no numbered file; new documents get n = 2.
//
// Sections are paths below the data node ("A", "A/B[@Name='3']"); keys are the
// Name of a Data element. Saving replaces the file atomically and is
// serialised with every other save of a store in the module.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "foundation/NumberText.h"
#include "platform/Object.h"

class CCamXmlData : public CObject {
public:
    // The highest file format this module reads and writes.
    static constexpr int kFormatVersion = 2;

    CCamXmlData();
    ~CCamXmlData() override;
    CCamXmlData(const CCamXmlData&) = delete;
    CCamXmlData& operator=(const CCamXmlData&) = delete;

    // A new empty document whose Root carries the document name and version 2;
    // the file path becomes "<dir>/<name>_2.xml".
    bool Create(const std::filesystem::path& directory, const std::string& name, const std::string& documentName);
    // Loads the newest file of the name that this module understands.
    [[nodiscard]] bool Open(const std::filesystem::path& directory, const std::string& name);
    // Writes the document to the file path (UTF-8, tab-indented); false when
    // the store is not open or writing fails (the old file then stays).
    bool Save();

    // Appends a data node under the document element and selects it.
    bool CreateDataRootNode(const std::string& nodeName, const std::string& nameAttribute, int version);
    // Format version of the document element; -1 without one.
    double GetRootNodeVerionNr() const;
    // Selects the data node and answers its version; -1 when it does not exist
    // (the node is still selected, so that CreateDataRootNode can follow).
    double SetDataRootNodeGetVersionNr(const std::string& nodeName);
    // Selects the data node and writes its version; false when it does not exist.
    bool SetDataRootNodeSetVersionNr(const std::string& nodeName, int version);
    // Version of a section, 0 when it does not exist.
    double GetVersionNr(const std::string& section) const;
    bool SetVersionNr(const std::string& section, double version);

    // Reading: false (value untouched) when the store is not open, the
    // element does not exist or its value cannot be read as the kind asked.
    bool GetData(std::string_view section, std::string_view key, bool& value) const;
    bool GetData(std::string_view section, std::string_view key, int& value) const;
    bool GetData(std::string_view section, std::string_view key, long& value) const;
    bool GetData(std::string_view section, std::string_view key, double& value) const;
    // The same; a number outside range counts as unreadable and is not taken.
    bool GetData(std::string_view section, std::string_view key, double& value, const krv::ValueRange& range) const;
    bool GetData(std::string_view section, std::string_view key, int& value, const krv::ValueRange& range) const;
    bool GetData(std::string_view section, std::string_view key, std::string& value) const;
    // Writing creates the section and the element when missing (a nested
    // section needs its parent to exist).
    bool SetData(const std::string& section, const std::string& key, bool value);
    bool SetData(const std::string& section, const std::string& key, int value);
    bool SetData(const std::string& section, const std::string& key, long value);
    bool SetData(const std::string& section, const std::string& key, double value);
    bool SetData(const std::string& section, const std::string& key, const std::string& value);
    bool SetData(const std::string& section, const std::string& key, const char* value);

    // The Data element of section and key; with create, made when missing.
    bool GetElement(pugi::xml_node& element, const std::string& section, const std::string& key, bool create);
    // Appends an element with a Name attribute under an existing parent section.
    bool AppendNode(const std::string& elementName, const std::string& nameAttribute, const std::string& parentPath);

    bool GetNeedUpdate() const { return m_bNeedUpdate; }
    void SetNeedUpdate(bool needUpdate = true) { m_bNeedUpdate = needUpdate; }

    bool IsOpen() const { return m_bOpen; }
    // Values that GetData found but could not read as the kind asked, since
    // the store was opened: a reader that takes missing values as defaults
    // tells damage apart by it.
    int GetUnreadableValues() const { return m_nUnreadableValues; }
    // The first of them as "key = value", for the message that names it.
    const std::string& GetFirstUnreadable() const { return m_strFirstUnreadable; }
    // Numbers (whole or not) outside this range count as unreadable too: a
    // store whose values are lengths, speeds and counts of a machine sets
    // what such a value can be.
    void SetValueRange(const krv::ValueRange& range) { m_ValueRange = range; }
    const std::filesystem::path& GetFilePath() const { return m_FilePath; }
    const std::string& GetRootName() const { return m_strRootName; }
    const std::string& GetDataPath() const { return m_strDataPath; }
    // The document itself; the index is renewed, as the caller may change it.
    pugi::xml_document* GetDocument() const
    {
        RenewIndex();
        return m_pDocument.get();
    }

    // While one is held, lookups of values go through an index of each
    // section's Data elements by name, made at the section's first lookup: a
    // reader that asks for many values of a section no longer scans the
    // section for each. A change through the store renews the index; the
    // holder changes the document by no other means meanwhile.
    class ReadIndex {
    public:
        explicit ReadIndex(const CCamXmlData& xml);
        ~ReadIndex();
        ReadIndex(const ReadIndex&) = delete;
        ReadIndex& operator=(const ReadIndex&) = delete;

    private:
        const CCamXmlData& m_xml;
    };

    // Chooses the file path: the numbered file with the highest number not
    // above 2, else the unnumbered one. Always true.
    bool SetActualFileNameWithHighestIndex(const std::filesystem::path& directory, const std::string& name);

private:
    std::string GetXPath(std::string_view section) const;
    pugi::xml_node FindSection(const std::string& section) const;
    pugi::xml_node FindElement(std::string_view section, std::string_view key) const;
    // The element through the index; nullopt when the section's path is not
    // one the index can follow.
    std::optional<pugi::xml_node> IndexedElement(std::string_view section, std::string_view key) const;
    // Forgets what the index holds (the tree or the data node changed).
    void RenewIndex() const;
    pugi::xml_node CreateElement(const std::string& section, const std::string& key);
    pugi::xml_node CreateNode(const std::string& section);
    pugi::xml_node AppendNodeElement(const std::string& elementName, const std::string& nameAttribute,
                                     const std::string& parentPath);
    bool SetValueText(const std::string& section, const std::string& key, const std::string& text);
    void Release();

    std::unique_ptr<pugi::xml_document> m_pDocument;
    struct ElementIndex;
    mutable std::unique_ptr<ElementIndex> m_pIndex;  // while a ReadIndex is held
    mutable int m_nIndexHolders = 0;
    bool m_bOpen = false;
    bool m_bNeedUpdate = false;
    mutable int m_nUnreadableValues = 0;
    mutable std::string m_strFirstUnreadable;
    std::optional<krv::ValueRange> m_ValueRange;
    // GetData of a number that must lie in the range; a number outside
    // counts as unreadable and leaves value as it was.
    template <class T>
    bool GetDataWithin(std::string_view section, std::string_view key, T& value, const krv::ValueRange& range) const;
    // Counts the value as unreadable and keeps the first.
    void Unreadable(std::string_view key, std::string_view text) const;
    bool InRange(double value) const { return !m_ValueRange || m_ValueRange->Contains(value); }
    std::filesystem::path m_FilePath;
    std::string m_strRootName;
    std::string m_strDataPath;
};

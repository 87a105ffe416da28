#pragma once
// Small records a base-element entry keeps: the blocks of a parameter-block
// group while they are read and its graphic elements.

#include <list>
#include <string>
#include <vector>

#include "macros/ParameterEintrag.h"
#include "platform/Object.h"

class CBasisEintrag;

// One block of a "Parameter Block Anfang" group.
class CBasisEintragBlock : public CObject {
public:
    CBasisEintragBlock() = default;
    CBasisEintragBlock(const std::string& name, int k, int m) : m_strName(name), m_nK(k), m_nM(m) {}
    CBasisEintragBlock(const CBasisEintragBlock& other) : CObject() { *this = other; }
    // Copies name, file position, k and m and appends the source's lines
    // behind the lines the target already holds.
    CBasisEintragBlock& operator=(const CBasisEintragBlock& other)
    {
        if (this == &other)
            return *this;
        m_strName = other.m_strName;
        m_nDateiPosition = other.m_nDateiPosition;
        m_nK = other.m_nK;
        m_nM = other.m_nM;
        m_Zeilen.insert(m_Zeilen.end(), other.m_Zeilen.begin(), other.m_Zeilen.end());
        return *this;
    }
    ~CBasisEintragBlock() override = default;

    std::string m_strName;
    int m_nDateiPosition = -1;  // read position after the header (graphic blocks)
    int m_nK = 0;               // position in the group
    int m_nM = 0;               // line count
    std::list<std::string> m_Zeilen;
};

// One graphic element of a graphic base element (1 "Langloch" ... 15 "Countersink").
class CGraphikElement : public CObject {
public:
    CGraphikElement() = default;
    CGraphikElement(const CGraphikElement&) = default;
    CGraphikElement& operator=(const CGraphikElement&) = default;
    // Moves, so that an entry's list of elements grows without copying their
    // parameters.
    CGraphikElement(CGraphikElement&&) noexcept = default;
    CGraphikElement& operator=(CGraphikElement&&) noexcept = default;
    ~CGraphikElement() override = default;

    CBasisEintrag* m_pEintrag = nullptr;  // owner (not owned)
    int m_nTyp = 0;
    // Copies of an element (kept graphic passes hand theirs to many entries)
    // share the parameters until one of them changes its own.
    CParameterTabelle m_Parameter;
};

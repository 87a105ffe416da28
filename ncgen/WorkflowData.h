#pragma once
// CWorkflowData: the NC workflow of the part on a magazine place: channels,
// each of work groups, each of elements. An element of type 2 refers to a
// machine entry and its part machining data; an element of type 13 whose
// clamp-unit mark is 1 carries planned clamp positions.
//
// Stand-in with what magazine places and the machine model read and re-point
// when they copy a place; the workflow and NC generation give the real data.

#include <memory>
#include <utility>
#include <vector>

#include "platform/Object.h"

class CBasisEintrag;
class CBgDaten;

class CWorkflowElement {
public:
    static constexpr int kTypBasisEintrag = 2;
    static constexpr int kTypSpannposition = 13;

    int m_nTyp = 0;
    CBgDaten* m_pBgDaten = nullptr;          // not owned
    CBasisEintrag* m_pBasisEintrag = nullptr;  // not owned
    int m_nSpanneinheitMarke = 0;
    std::vector<std::pair<int, double>> m_Spannpositionen;  // (clamp index, position)
};

class CWorkflowData : public CObject {
    DECLARE_DYNCREATE(CWorkflowData)

public:
    using Arbeitsgruppe = std::vector<CWorkflowElement>;
    using Kanal = std::vector<Arbeitsgruppe>;

    CWorkflowData() = default;
    CWorkflowData(const CWorkflowData&) = default;
    CWorkflowData& operator=(const CWorkflowData&) = default;
    ~CWorkflowData() override = default;

    std::vector<Kanal> m_Kanaele;
};

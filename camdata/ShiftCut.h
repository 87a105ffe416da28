#pragma once
// CShiftCut: the shift-cut settings of a bar, as the CAM bar file carries
// them. (The jobs subsystem keeps them in a part's header.)

#include "platform/Object.h"

class CShiftCut : public CObject {
public:
    double DataVersion = 0.0;
    int ShiftCut_Active = 0;
    double Max_Cut_Overlap = 0.0;
    int Cut_Direction = 0;
    double BaseOffsetStart = 0.0;
    double BaseOffsetEnd = 0.0;
    double Profile_Length = 0.0;
    double m_dReserved = 0.0;  // not in the CAM bar file
    int Repetion = 0;
    int Use_max_Repetion = 0;
    int No_Cut_Mode = 0;
    double CuttingWidth = 0.0;

    CShiftCut() = default;
    CShiftCut(const CShiftCut& s) : CObject() { *this = s; }
    CShiftCut& operator=(const CShiftCut& s)
    {
        DataVersion = s.DataVersion;
        ShiftCut_Active = s.ShiftCut_Active;
        Max_Cut_Overlap = s.Max_Cut_Overlap;
        Cut_Direction = s.Cut_Direction;
        BaseOffsetStart = s.BaseOffsetStart;
        BaseOffsetEnd = s.BaseOffsetEnd;
        Profile_Length = s.Profile_Length;
        m_dReserved = s.m_dReserved;
        Repetion = s.Repetion;
        Use_max_Repetion = s.Use_max_Repetion;
        No_Cut_Mode = s.No_Cut_Mode;
        CuttingWidth = s.CuttingWidth;
        return *this;
    }
};

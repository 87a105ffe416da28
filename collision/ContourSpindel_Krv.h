#pragma once
// CContourSpindel_Krv: the spindle contour of this machine's machining unit.
// Created for the real machine's type, unit 0, at the start position
// (300, 0, 400). Its build reads the unit's spindle box file (spindle type
// "Spindel A-Achse" only), places the measuring-stop box from the machine
// variables "X_/Y_/Z_Offset_Messanschlag" and the table positions, hangs the
// tool on the first holder box and turns everything to the swivel angles.

#include "collision/ContourSpindel.h"

class CBearbeitungseinheit;

class CContourSpindel_Krv : public CContourSpindel {
    DECLARE_DYNCREATE(CContourSpindel_Krv)

public:
    // Answers whether the unit's measuring stop is out (this model's unit
    // keeps the flag; set-up registers the query). Without a query the stop
    // counts as retracted.
    using MeasuringStopQuery = bool (*)(const CBearbeitungseinheit& unit);
    static void SetMeasuringStopQuery(MeasuringStopQuery query);

    CContourSpindel_Krv();
    CContourSpindel_Krv(const CContourSpindel_Krv& other) = default;
    CContourSpindel_Krv& operator=(const CContourSpindel_Krv& other) = default;
    ~CContourSpindel_Krv() override = default;

    bool KonturErzeugen(CMachine* machine, const CToolData& tool, const CSchwenkwinkel& angles,
                        int ohneNeutrale) override;

private:
    bool Erzeugen(CMachine* machine, const CToolData& tool, const CSchwenkwinkel& angles, int ohneNeutrale);
};

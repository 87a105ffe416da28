#pragma once
// Two collision boxes brought into the own frame of the first: both turned
// back by the first box's insertion rotation (C, then B, then A; an angle
// that is 0 or unset is left out) and moved so that the first box's minimum
// corner lies at the origin. The edge test of the second box against the
// first then works on an axis-parallel first box.

class CKollQuader;

void InsertionFrame(CKollQuader& first, CKollQuader& second);

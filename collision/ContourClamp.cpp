/*
 * Makes clamp contours creatable by runtime class, with CStoerkontur as base.
 */
#include "collision/ContourClamp.h"

IMPLEMENT_DYNCREATE(CContourClamp, CStoerkontur)

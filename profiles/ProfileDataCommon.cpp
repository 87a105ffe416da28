/*
 * Registers the row record for run-time type information and creation by class.
 */
#include "profiles/ProfileDataCommon.h"

IMPLEMENT_DYNCREATE(CProfileDataCommon, CObject)

/*
 * Gives the profile support record its runtime class for dynamic creation.
 */
#include "machine/VariableProfilauflage.h"

IMPLEMENT_DYNCREATE(CVariableProfilauflage, CObject)

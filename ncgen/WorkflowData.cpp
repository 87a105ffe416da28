#include "ncgen/WorkflowData.h"

IMPLEMENT_DYNCREATE(CWorkflowData, CObject)

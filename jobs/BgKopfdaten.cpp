#include "jobs/BgKopfdaten.h"

IMPLEMENT_DYNCREATE(CBgKopfdaten, CObject)

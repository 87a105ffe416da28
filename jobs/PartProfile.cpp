#include "jobs/PartProfile.h"

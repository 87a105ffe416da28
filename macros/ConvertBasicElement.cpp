#include "macros/ConvertBasicElement.h"

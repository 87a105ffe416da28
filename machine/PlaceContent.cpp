/*
 * Defines the virtual destructor that lets a content be deleted through its base.
 */
#include "machine/PlaceContent.h"

CPlaceContent::~CPlaceContent() = default;

/*
 * Defines CFile's virtual destructor here, out of line, for its derived classes.
 */
#include "platform/File.h"

CFile::~CFile() = default;

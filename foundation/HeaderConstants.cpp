/*
 * Turns a machine-type index into its database name or fix-position table name, range-checked
 * before the array is read.
 */
#include "foundation/HeaderConstants.h"

#include "platform/Errors.h"

const std::string& DbMaschinenName(int index)
{
    if (index < 0 || index >= kDbMashineStringAnzahl)
        krv::ThrowRange("DbMaschinenName");
    return cDbMashineString[index];
}

std::string DbFixPosTabelle(int index)
{
    return cstrDbProfileFixpos + DbMaschinenName(index);
}

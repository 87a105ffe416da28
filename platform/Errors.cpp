/*
 * Both overloads throw RangeError; a null text becomes a default message.
 */
#include "platform/Errors.h"

namespace krv {

void ThrowRange(const char* what)
{
    throw RangeError(what ? what : "index out of range");
}

void ThrowRange(const std::string& what)
{
    throw RangeError(what);
}

}  // namespace krv

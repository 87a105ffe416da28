/*
 * Returns a default result with only ran set; neither argument is read.
 */
#include "ncgen/ChannelCollisionCheck.h"

ChannelCollisionResult RunChannelCollisionCheck(CMachine&, CNcProgram&)
{
    ChannelCollisionResult result;
    result.ran = true;
    return result;
}

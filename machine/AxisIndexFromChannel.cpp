/*
 * Maps a channel to its axis table index by a fixed switch.
 */
#include "machine/AxisIndexFromChannel.h"

int GetAxisIndexFromChannel(int channel)
{
    switch (channel) {
    case 0: return 10;
    case 1: return 12;
    case 2: return 11;
    case 3: return 0;
    case 4: return 1;
    case 5: return 2;
    default: return -1;
    }
}

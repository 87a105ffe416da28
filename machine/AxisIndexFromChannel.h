#pragma once
// The index into the machine data's axis tables (axis limits, axis speeds)
// that belongs to a virtual NC channel.

// 0 -> 10, 1 -> 12, 2 -> 11, 3 -> 0, 4 -> 1, 5 -> 2, any other channel -> -1.
int GetAxisIndexFromChannel(int channel);

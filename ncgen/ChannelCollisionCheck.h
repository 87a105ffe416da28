#pragma once
// Stand-in: the collision check of the NC channels, until the check of the
// collision folder (CCollisionCheck over the channels' motions) is merged.
// It checks nothing: it answers that the check ran and found no collision.
// Generation calls it at the point where the real check runs, with the
// start-state machine copy and the program, and handles its three outcomes
// (could not run, collision, clear) as the real check's.

#include "frame/FehlerDaten.h"

class CMachine;
class CNcProgram;

struct ChannelCollisionResult {
    bool ran = false;        // false: the check could not run (error holds why)
    bool collision = false;  // a collision was found (error holds it)
    CHWQFehlerInfo error;
};

ChannelCollisionResult RunChannelCollisionCheck(CMachine& startState, CNcProgram& program);

#pragma once
// The modes of reading a part and of preparing a bar.

namespace krv {

// How far the macro calls of a part are taken: the read mode of the part
// file reader, which is also the order code its macro calls are interpreted
// with (the interpreter takes Evaluate, EvaluateFollowing and MakeSteps).
// For CAM XML parts it selects the conversion level: 8 -> 0, 15 -> 1,
// 14 -> 2, 16 -> 3.
enum class ReadMode : int {
    Evaluate = 8,            // calls interpreted, their steps evaluated and checked
    EvaluateFollowing = 11,  // as Evaluate; a step that follows its predecessor is not checked against it
    CallsOnly = 14,          // calls read, not interpreted, no machinability check
    MakeSteps = 15,          // calls interpreted, their steps made but not evaluated
    CallsOnlyLast = 16,      // as CallsOnly, the last conversion level for CAM XML parts
};

// What a bar's preparation does (CStab::StabAufbereiten).
enum class PrepareMode : int {
    Full = 1,       // reload the bar, read and evaluate its parts, merge, rest piece and separating cuts
    MergeOnly = 2,  // keep the parts in memory and merge them again
    Evaluate = 3,   // reload the bar, read and evaluate its parts
    ReadOnly = 4,   // read the parts without evaluating them
};

}  // namespace krv

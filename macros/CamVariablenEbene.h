#pragma once
// The variable script of a CAM element: the variable lists along the
// element's parent chain (basic element, macros, BG level) written as one
// script of declarations and assignments for its formulas.

#include <string>

class CCamElementPointer;

// False when a level's list cannot be had or the chain is broken.
bool WriteCamVariableScript(const CCamElementPointer& element, std::string& script);
// What WriteCamVariableScript answers, without writing the script: for an
// element without formulas, which never reads it.
bool CamVariableListsReadable(const CCamElementPointer& element);

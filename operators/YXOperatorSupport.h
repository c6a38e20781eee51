#ifndef YXOPERATORSUPPORT_H
#define YXOPERATORSUPPORT_H

// Routines the operator families share and the library exports: real and complex
// numeric functions, fixed-point CORDIC sine, cosine and tangent, and the module
// initialisation flag. They are declared in the public header; the numeric ones
// are pure and re-entrant.

#include "YXYaxenAPI.h"

#endif

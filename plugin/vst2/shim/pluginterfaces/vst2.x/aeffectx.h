#pragma once
// The extended declarations are the same set: FST declares everything in one header.
#include "aeffect.h"

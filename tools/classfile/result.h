// The machine layer's errors as values, in the words classfile's code uses.
#pragma once
#include "pc/result.h"

namespace classfile {

using pc::Result;
// What a failing call returns in place of its value: `return Failure{"why"};`.
using Failure = pc::Error;

// A call that yields nothing but can fail.
struct Done {};
using Status = Result<Done>;

}  // namespace classfile

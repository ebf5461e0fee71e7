#pragma once

#include <cstdint>

// The arithmetic of the reductions, shared by the textual evaluator and the compiled formulas so
// that both compute every step with the very same operations.
namespace tavo::detail {

enum class Operation : uint8_t {
    kSin,
    kArcsin,
    kCos,
    kArccos,
    kTan,
    kArctan,
    kPower,
    kTimes,
    kPlus,
    kMinus,
    kSqrt,
    kRoot,  // the n-th root: left is the radicand, right the index
    kFrac,
};

// The value of one reduction from its operands; the functions of one operand ignore `right`.
// Angles are in degrees.
double operate(Operation operation, double left, double right);

}  // namespace tavo::detail

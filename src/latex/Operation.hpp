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

// The value of a function or power (the operations other than the four of arithmetic); the
// functions of one operand ignore `right`. Angles are in degrees.
double functionValue(Operation operation, double left, double right);

// The value of one reduction from its operands. The four of arithmetic, most of a formula's
// steps, are computed in place: a compiled formula replays them in a tight loop.
inline double operate(Operation operation, double left, double right) {
    switch (operation) {
        case Operation::kTimes:
            return left * right;
        case Operation::kPlus:
            return left + right;
        case Operation::kMinus:
            return left - right;
        case Operation::kFrac:
            return left / right;
        default:
            return functionValue(operation, left, right);
    }
}

}  // namespace tavo::detail

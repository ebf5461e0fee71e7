// Angles are in degrees; the exact cases give the values at multiples of 90 degrees without the
// rounding error of the radian conversion.

#include "latex/Operation.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tavo::detail {
namespace {

constexpr double kPi = 3.141592653589793;

double radians(double degrees) {
    return degrees * kPi / 180;
}

double degrees(double radians) {
    return radians * 180 / kPi;
}

// Whether `p` is a multiple of `step`, as fmod tells it exactly. Only a whole number can be one,
// and most angles a calculation meets are not, so they are told without the division.
bool multipleOf(double p, double step) {
    const bool whole =
        !(std::fabs(p) < 0x1p52) || static_cast<double>(static_cast<int64_t>(p)) == p;
    return whole && std::fmod(p, step) == 0;
}

double sinDegrees(double p) {
    if (multipleOf(p, 180)) {
        return 0;
    }
    if (multipleOf(p - 90, 360)) {
        return 1;
    }
    if (multipleOf(p - 270, 360)) {
        return -1;
    }
    return std::sin(radians(p));
}

double cosDegrees(double p) {
    if (multipleOf(p + 90, 180)) {
        return 0;
    }
    if (multipleOf(p, 360)) {
        return 1;
    }
    if (multipleOf(p - 180, 360)) {
        return -1;
    }
    return std::cos(radians(p));
}

double tanDegrees(double p) {
    if (multipleOf(p, 180)) {
        return 0;
    }
    // Every odd multiple of 90 degrees, the negative ones too, is carried as positive infinity.
    if (multipleOf(p - 90, 180)) {
        return std::numeric_limits<double>::infinity();
    }
    return std::tan(radians(p));
}

}  // namespace

double operate(Operation operation, double left, double right) {
    switch (operation) {
        case Operation::kSin:
            return sinDegrees(left);
        case Operation::kArcsin:
            return degrees(std::asin(left));
        case Operation::kCos:
            return cosDegrees(left);
        case Operation::kArccos:
            return degrees(std::acos(left));
        case Operation::kTan:
            return tanDegrees(left);
        case Operation::kArctan:
            return degrees(std::atan(left));
        case Operation::kPower:
            return std::pow(left, right);
        case Operation::kTimes:
            return left * right;
        case Operation::kPlus:
            return left + right;
        case Operation::kMinus:
            return left - right;
        case Operation::kSqrt:
            return std::sqrt(left);
        case Operation::kRoot:
            return std::pow(left, 1 / right);
        case Operation::kFrac:
            return left / right;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace tavo::detail

// Angles are in degrees; the exact cases give the values at multiples of 90 degrees without the
// rounding error of the radian conversion.

#include "latex/Operation.hpp"

#include <cmath>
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

double sinDegrees(double p) {
    if (std::fmod(p, 180) == 0) {
        return 0;
    }
    if (std::fmod(p - 90, 360) == 0) {
        return 1;
    }
    if (std::fmod(p - 270, 360) == 0) {
        return -1;
    }
    return std::sin(radians(p));
}

double cosDegrees(double p) {
    if (std::fmod(p + 90, 180) == 0) {
        return 0;
    }
    if (std::fmod(p, 360) == 0) {
        return 1;
    }
    if (std::fmod(p - 180, 360) == 0) {
        return -1;
    }
    return std::cos(radians(p));
}

double tanDegrees(double p) {
    if (std::fmod(p, 180) == 0) {
        return 0;
    }
    // Every odd multiple of 90 degrees, the negative ones too, is carried as positive infinity.
    if (std::fmod(p - 90, 180) == 0) {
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

#include "latex/Operation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tavo::detail {
namespace {

constexpr double kPi = 3.141592653589793;

// The angle functions as they read with every multiple told by fmod, which the evaluator's
// exact cases must match bit for bit, whatever shortcut they take.
double referenceSin(double p) {
    if (std::fmod(p, 180) == 0) {
        return 0;
    }
    if (std::fmod(p - 90, 360) == 0) {
        return 1;
    }
    if (std::fmod(p - 270, 360) == 0) {
        return -1;
    }
    return std::sin(p * kPi / 180);
}

double referenceCos(double p) {
    if (std::fmod(p + 90, 180) == 0) {
        return 0;
    }
    if (std::fmod(p, 360) == 0) {
        return 1;
    }
    if (std::fmod(p - 180, 360) == 0) {
        return -1;
    }
    return std::cos(p * kPi / 180);
}

double referenceTan(double p) {
    if (std::fmod(p, 180) == 0) {
        return 0;
    }
    if (std::fmod(p - 90, 180) == 0) {
        return std::numeric_limits<double>::infinity();
    }
    return std::tan(p * kPi / 180);
}

void expectSame(double expected, double actual, const char* name, double angle) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << name << " " << angle;
        return;
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(expected), std::bit_cast<uint64_t>(actual))
        << name << " " << std::hexfloat << angle;
}

// A table of angles, and every quarter degree around the magnitudes where the doubles stop
// having fractions and where subtracting a right angle rounds.
TEST(Operation, AngleFunctionsTellMultiplesOfRightAnglesAsFmodDoes) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> angles{
        // Whole angles, multiples of right angles or not, far out too.
        0, -0.0, 90, 180, 270, 360, -90, -180, 450, 540, 720, -630, 45, 1e15, 1e15 + 90,
        360 * 1e12 + 90, -360 * 0x1p44 + 270, 180 * 0x1p45, 360 * 0x1p45 + 180,
        // Angles that are no whole numbers, some a hair off a right angle.
        30.5, 0.1, 1e-300, 89.99999999999999, 90.00000000000001, 0x1p51 + 0.5, 0x1p52 - 0.5,
        // Where every double is whole, and what is no number.
        0x1p52, 0x1p52 + 90, 0x1p53, 0x1p53 + 2, 1e300, kInf, -kInf,
        std::numeric_limits<double>::quiet_NaN()};
    for (double base = 0x1p50; base < 0x1p54; base *= 2) {
        for (double offset = -400; offset <= 400; offset += 0.25) {
            angles.push_back(base + offset);
            angles.push_back(-base + offset);
        }
    }
    for (const double angle : angles) {
        expectSame(referenceSin(angle), operate(Operation::kSin, angle, 0), "sin", angle);
        expectSame(referenceCos(angle), operate(Operation::kCos, angle, 0), "cos", angle);
        expectSame(referenceTan(angle), operate(Operation::kTan, angle, 0), "tan", angle);
    }
}

}  // namespace
}  // namespace tavo::detail

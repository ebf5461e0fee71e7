#pragma once

#include "knowledge/TriangleTestSupport.hpp"

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// Random triangles, for the tests that solve every combination of three of their values.
namespace tavo::testing {

inline constexpr std::array<const char*, 11> kKeys{"alpha", "beta", "gamma", "a", "b", "c",
                                                   "h_a",   "h_b",  "h_c",   "U", "A"};
using Values = std::map<std::string, double>;

// All eleven values of the triangle with sides a, b, c.
inline Values truth(double a, double b, double c) {
    return triangleFromSides(a, b, c).value_or(Values{});
}

inline bool relativelyNear(double actual, double expected, double tolerance) {
    return std::fabs(actual - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

// Whether the three values fix the triangle near (a, b, c): their logarithmic sensitivities to
// the sides form a regular matrix.
inline bool determinable(const std::array<const char*, 3>& triple, double a, double b, double c) {
    std::array<std::array<double, 3>, 3> jacobian{};
    const std::array<double, 3> sides{a, b, c};
    constexpr double kStep = 1e-6;
    for (size_t column = 0; column < 3; ++column) {
        auto up = sides;
        auto down = sides;
        up[column] *= 1 + kStep;
        down[column] *= 1 - kStep;
        const Values high = truth(up[0], up[1], up[2]);
        const Values low = truth(down[0], down[1], down[2]);
        for (size_t row = 0; row < 3; ++row) {
            jacobian[row][column] =
                (std::log(high.at(triple[row])) - std::log(low.at(triple[row]))) / (2 * kStep);
        }
    }
    const auto& m = jacobian;
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return std::fabs(determinant) > 1e-3;
}

struct Triangle {
    double a;
    double b;
    double c;
};

// Triangles whose angles all lie between 25 and 120 degrees, so that none is nearly degenerate.
inline std::vector<Triangle> randomTriangles(size_t count) {
    std::mt19937 generator(20261215);
    std::uniform_real_distribution<double> angle(25, 120);
    std::uniform_real_distribution<double> length(1, 40);
    std::vector<Triangle> triangles;
    while (triangles.size() < count) {
        const double alpha = angle(generator);
        const double beta = angle(generator);
        const double gamma = 180 - alpha - beta;
        if (gamma < 25 || gamma > 120) {
            continue;
        }
        const double c = length(generator);
        const double scale = c / std::sin(gamma * std::numbers::pi / 180);
        triangles.push_back({scale * std::sin(alpha * std::numbers::pi / 180),
                             scale * std::sin(beta * std::numbers::pi / 180), c});
    }
    return triangles;
}

}  // namespace tavo::testing

#pragma once

#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaCheck.hpp"
#include "numbers/Digit.hpp"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Triangles built from their own construction with <cmath>, independent of the formula file, and
// the derivation loop of the solver reduced to its core.
namespace tavo::testing {

inline const std::array<std::string, 11> triangleKeys = {"alpha", "beta", "gamma", "a", "b", "c",
                                                         "h_a",   "h_b",  "h_c",   "U", "A"};

using Numbers = std::map<std::string, double>;

inline double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// Every value of the triangle with the angles alpha and beta whose circumcircle has the
// diameter `diameter` (so that a = diameter * sin(alpha)).
inline Numbers triangleFromAngles(double alpha, double beta, double diameter) {
    const double gamma = 180 - alpha - beta;
    const double a = diameter * std::sin(radians(alpha));
    const double b = diameter * std::sin(radians(beta));
    const double c = diameter * std::sin(radians(gamma));
    const double area = a * b * std::sin(radians(gamma)) / 2;
    return {{"alpha", alpha},
            {"beta", beta},
            {"gamma", gamma},
            {"a", a},
            {"b", b},
            {"c", c},
            {"h_a", 2 * area / a},
            {"h_b", 2 * area / b},
            {"h_c", 2 * area / c},
            {"U", a + b + c},
            {"A", area}};
}

// The triangle with these sides, absent when they cannot form one.
inline std::optional<Numbers> triangleFromSides(double a, double b, double c) {
    if (!(a + b > c && a + c > b && b + c > a)) {
        return std::nullopt;
    }
    const double alpha = std::acos((b * b + c * c - a * a) / (2 * b * c)) * 180 / std::numbers::pi;
    const double beta = std::acos((a * a + c * c - b * b) / (2 * a * c)) * 180 / std::numbers::pi;
    return triangleFromAngles(alpha, beta, a / std::sin(radians(alpha)));
}

// A random triangle with every angle at least 12 degrees and none within 2 degrees of a right
// angle, where the acute and the obtuse reading of an arcsine meet and twelve-digit
// intermediate results lose the precision the checks ask for.
inline Numbers randomTriangle(std::mt19937& random) {
    std::uniform_real_distribution<double> angle(12, 156);
    std::uniform_real_distribution<double> diameter(2, 20);
    while (true) {
        const double alpha = angle(random);
        const double beta = angle(random);
        const double gamma = 180 - alpha - beta;
        const bool nearRight =
            std::fabs(alpha - 90) < 2 || std::fabs(beta - 90) < 2 || std::fabs(gamma - 90) < 2;
        if (gamma >= 12 && !nearRight) {
            return triangleFromAngles(alpha, beta, diameter(random));
        }
    }
}

inline DigitRef digit(double value) {
    auto made = std::make_shared<Digit>();
    made->z = value;
    return made;
}

inline ValuesMap valuesOf(const Numbers& numbers) {
    ValuesMap values;
    for (const auto& [key, number] : numbers) {
        values[key] = digit(number);
    }
    return values;
}

inline Numbers numbersOf(const ValuesMap& values) {
    Numbers numbers;
    for (const auto& [key, value] : values) {
        numbers[key] = value->value().value_or(NAN);
    }
    return numbers;
}

// Derives one value per pass, like the solver: the first key of `order` that has an applicable
// candidate formula gets its value, until no key has one.
inline Numbers solveThroughCatalogue(const Numbers& given, const std::vector<std::string>& order) {
    ValuesMap values = valuesOf(given);
    std::vector<std::string> searched;
    for (const std::string& key : order) {
        if (!given.contains(key)) {
            searched.push_back(key);
        }
    }
    for (bool derived = true; derived;) {
        derived = false;
        std::vector<std::string> known;
        for (const auto& [key, value] : values) {
            known.push_back(key);
        }
        for (auto key = searched.begin(); key != searched.end(); ++key) {
            const std::optional<Formula> formula = TavoFormulaCheck::firstApplicableFormula(
                TavoFormula::shared().candidateFormulas("Geometry", "Arbitrary Triangle", *key,
                                                        known),
                values);
            if (formula) {
                values[*key] = digit(formula->calculate(values, std::nullopt).value);
                searched.erase(key);
                derived = true;
                break;
            }
        }
    }
    return numbersOf(values);
}

inline bool closeTo(double actual, double expected, double relative) {
    return std::fabs(actual - expected) <= relative * std::max(1.0, std::fabs(expected));
}

// Whether `values` holds all eleven values of one real triangle.
inline bool isWholeTriangle(const Numbers& values) {
    if (values.size() != triangleKeys.size()) {
        return false;
    }
    const std::optional<Numbers> truth =
        triangleFromSides(values.at("a"), values.at("b"), values.at("c"));
    if (!truth) {
        return false;
    }
    for (const std::string& key : triangleKeys) {
        if (!closeTo(values.at(key), truth->at(key), 1e-6)) {
            return false;
        }
    }
    return true;
}

}  // namespace tavo::testing

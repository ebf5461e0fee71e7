#include "solver/TavoArbitraryTriangle.hpp"

#include "core/TavoStringOutput.hpp"
#include "knowledge/TriangleTestSupport.hpp"
#include "numbers/TavoMathOperation.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

// Inputs that fit two, one or no triangle: the solver must return each triangle that has the
// given values once, and no other. The expected triangles come from closed forms written here,
// apart from the formula file.
namespace tavo {
namespace {

using Values = std::map<std::string, double>;

struct Sides {
    double a;
    double b;
    double c;
};

double rad(double degrees) { return degrees * std::numbers::pi / 180; }

// The sides that fit, dropping those that form no triangle.
std::vector<Sides> realTriangles(const std::vector<Sides>& candidates) {
    std::vector<Sides> triangles;
    for (const Sides& s : candidates) {
        if (s.a > 0 && s.b > 0 && s.c > 0 && s.a < s.b + s.c && s.b < s.a + s.c &&
            s.c < s.a + s.b) {
            triangles.push_back(s);
        }
    }
    return triangles;
}

// Side a opposite alpha, and b: c solves a^2 = b^2 + c^2 - 2 b c cos(alpha).
std::vector<Sides> sideSideAngle(double a, double b, double alpha) {
    const double discriminant = a * a - std::pow(b * std::sin(rad(alpha)), 2);
    if (discriminant < -1e-12) {
        return {};
    }
    const double root = std::sqrt(std::max(0.0, discriminant));
    const double near = b * std::cos(rad(alpha));
    // At a = b sin(alpha) the two meet in the right-angled triangle.
    if (root < 1e-6 * a) {
        return realTriangles({{a, b, near}});
    }
    return realTriangles({{a, b, near + root}, {a, b, near - root}});
}

// Sides a and b with the area: sin(gamma) = 2A / (ab), gamma acute or obtuse.
std::vector<Sides> twoSidesAndArea(double a, double b, double area) {
    const double sine = 2 * area / (a * b);
    if (sine > 1) {
        return {};
    }
    const double cosine = std::sqrt(1 - sine * sine);
    std::vector<Sides> candidates{{a, b, std::sqrt(a * a + b * b - 2 * a * b * cosine)}};
    if (cosine > 0) {
        candidates.push_back({a, b, std::sqrt(a * a + b * b + 2 * a * b * cosine)});
    }
    return realTriangles(candidates);
}

// Side a, the height h_b = a sin(gamma) and the perimeter: with c = U - a - b the law of cosines
// gives b = ((U - a)^2 - a^2) / (2 (U - a - a cos(gamma))).
std::vector<Sides> sideHeightAndPerimeter(double a, double heightB, double perimeter) {
    const double sine = heightB / a;
    if (sine > 1) {
        return {};
    }
    std::vector<Sides> candidates;
    for (double cosine : {std::sqrt(1 - sine * sine), -std::sqrt(1 - sine * sine)}) {
        const double rest = perimeter - a;
        const double b = (rest * rest - a * a) / (2 * (rest - a * cosine));
        candidates.push_back({a, b, rest - b});
    }
    return realTriangles(candidates);
}

// The heights h_a and h_b with the perimeter: with a = 2A / h_a and b = 2A / h_b, Heron's
// formula 16 A^2 = U (U - 2a)(U - 2b)(U - 2c) holds; its roots are found by bisection.
std::vector<Sides> twoHeightsAndPerimeter(double heightA, double heightB, double perimeter) {
    const auto sidesOf = [&](double area) {
        const double a = 2 * area / heightA;
        const double b = 2 * area / heightB;
        return Sides{a, b, perimeter - a - b};
    };
    const auto excess = [&](double area) {
        const Sides s = sidesOf(area);
        return perimeter * (perimeter - 2 * s.a) * (perimeter - 2 * s.b) * (perimeter - 2 * s.c) -
               16 * area * area;
    };
    const double highest = perimeter * std::min(heightA, heightB) / 2;
    constexpr int steps = 20000;
    std::vector<Sides> candidates;
    for (int step = 0; step < steps; ++step) {
        double low = highest * step / steps;
        double high = highest * (step + 1) / steps;
        if (step == 0 || (excess(low) < 0) == (excess(high) < 0)) {
            continue;
        }
        for (int halving = 0; halving < 100; ++halving) {
            const double middle = (low + high) / 2;
            ((excess(low) < 0) == (excess(middle) < 0) ? low : high) = middle;
        }
        candidates.push_back(sidesOf(low));
    }
    return realTriangles(candidates);
}

// Alpha, a and the perimeter: b + c = U - a and b c = ((U - a)^2 - a^2) / (2 (1 + cos(alpha))),
// so b and c are the roots of t^2 - (U - a) t + b c; swapped, they give the mirror image.
std::vector<Sides> angleSideAndPerimeter(double alpha, double a, double perimeter) {
    const double sum = perimeter - a;
    const double product = (sum * sum - a * a) / (2 * (1 + std::cos(rad(alpha))));
    const double discriminant = sum * sum / 4 - product;
    if (discriminant < 0) {
        return {};
    }
    const double half = std::sqrt(discriminant);
    if (half == 0) {
        return realTriangles({{a, sum / 2, sum / 2}});
    }
    return realTriangles({{a, sum / 2 + half, sum / 2 - half}, {a, sum / 2 - half, sum / 2 + half}});
}

std::string typed(double value) { return fmt::format("{:.15g}", value); }

TEST(AllTriangles, EveryTriangleThatFitsOnceAndNoOther) {
    const auto base = [](double a, double b, double gamma) {
        const double c = std::sqrt(a * a + b * b - 2 * a * b * std::cos(rad(gamma)));
        const double area = a * b * std::sin(rad(gamma)) / 2;
        return Values{{"a", a}, {"b", b}, {"c", c}, {"h_a", 2 * area / a},
                      {"h_b", 2 * area / b}, {"U", a + b + c}, {"A", area}};
    };
    const Values acute = base(5, 7, 40);
    const Values obtuse = base(6, 4, 115);
    struct Case {
        const char* name;
        std::map<std::string, std::string> given;
        std::vector<Sides> expected;
        size_t count;
    };
    const std::vector<Case> cases{
        {"side-side-angle, two", {{"a", "5"}, {"b", "7"}, {"alpha", "40"}},
         sideSideAngle(5, 7, 40), 2},
        {"side-side-angle, none", {{"a", "5"}, {"b", "7"}, {"alpha", "60"}},
         sideSideAngle(5, 7, 60), 0},
        {"side-side-angle, one: the longer side opposite", {{"a", "7"}, {"b", "5"}, {"alpha", "40"}},
         sideSideAngle(7, 5, 40), 1},
        {"side-side-angle, one: right angle at the boundary",
         {{"a", "1"}, {"b", "2"}, {"alpha", "30"}}, sideSideAngle(1, 2, 30), 1},
        {"two sides and the area, two", {{"a", "5"}, {"b", "7"}, {"A", "10"}},
         twoSidesAndArea(5, 7, 10), 2},
        {"two sides and the area, none", {{"a", "5"}, {"b", "7"}, {"A", "18"}},
         twoSidesAndArea(5, 7, 18), 0},
        {"side, height and perimeter from an acute triangle",
         {{"a", "5"}, {"h_b", typed(acute.at("h_b"))}, {"U", typed(acute.at("U"))}},
         sideHeightAndPerimeter(5, acute.at("h_b"), acute.at("U")), 0},
        {"side, height and perimeter from an obtuse triangle",
         {{"a", "6"}, {"h_b", typed(obtuse.at("h_b"))}, {"U", typed(obtuse.at("U"))}},
         sideHeightAndPerimeter(6, obtuse.at("h_b"), obtuse.at("U")), 0},
        {"two heights and the perimeter",
         {{"h_a", typed(acute.at("h_a"))}, {"h_b", typed(acute.at("h_b"))},
          {"U", typed(acute.at("U"))}},
         twoHeightsAndPerimeter(acute.at("h_a"), acute.at("h_b"), acute.at("U")), 2},
        {"mirror pair", {{"alpha", "50"}, {"a", "5"}, {"U", "16"}},
         angleSideAndPerimeter(50, 5, 16), 2},
        {"mirror pair of an isosceles triangle is one", {{"alpha", "60"}, {"a", "5"}, {"U", "15"}},
         angleSideAndPerimeter(60, 5, 15), 1},
    };
    for (const Case& c : cases) {
        // A count of 0 in the table leaves the count to the closed form alone.
        if (c.count > 0) {
            ASSERT_EQ(c.expected.size(), c.count) << c.name << ": the closed form itself";
        }
        InputFields fields;
        for (const std::string& key : TavoArbitraryTriangle::fieldKeys()) {
            fields[key] = std::nullopt;
        }
        for (const auto& [key, text] : c.given) {
            fields[key] = text;
        }
        TavoStringOutput::shared().reset();
        TavoArbitraryTriangle solver;
        const CalculationResult result = solver.solve(fields, 0, true);
        TavoMathOperation::shared().withFraction = false;
        if (c.expected.empty()) {
            ASSERT_TRUE(result.failed()) << c.name;
            EXPECT_TRUE(result.errorKey->starts_with("noTriangle§")) << c.name << ": " << *result.errorKey;
            continue;
        }
        ASSERT_FALSE(result.failed()) << c.name << ": " << *result.errorKey;
        ASSERT_EQ(result.figures.size(), c.expected.size()) << c.name;
        std::vector<bool> matched(c.expected.size(), false);
        for (const SolvedFigure& figure : result.figures) {
            const Values& found = figure.values;
            ASSERT_EQ(found.size(), 11u) << c.name;
            for (const auto& [key, text] : c.given) {
                EXPECT_TRUE(testing::closeTo(found.at(key), std::stod(text), 1e-9)) << c.name << " " << key;
            }
            const auto own = testing::triangleFromSides(found.at("a"), found.at("b"), found.at("c"));
            ASSERT_TRUE(own.has_value()) << c.name;
            for (const auto& [key, value] : *own) {
                EXPECT_TRUE(testing::closeTo(found.at(key), value, 1e-6)) << c.name << " " << key;
            }
            bool any = false;
            for (size_t index = 0; index < c.expected.size(); ++index) {
                const Sides& s = c.expected[index];
                if (testing::closeTo(found.at("a"), s.a, 1e-6) &&
                    testing::closeTo(found.at("b"), s.b, 1e-6) &&
                    testing::closeTo(found.at("c"), s.c, 1e-6)) {
                    EXPECT_FALSE(matched[index]) << c.name << ": a triangle returned twice";
                    matched[index] = true;
                    any = true;
                }
            }
            EXPECT_TRUE(any) << c.name << ": returned a = " << found.at("a") << ", b = "
                             << found.at("b") << ", c = " << found.at("c") << " is not expected";
        }
    }
}

}  // namespace
}  // namespace tavo

/*
 * Gives the benchmark programs common data, so that the times of the LaTeX evaluator and of
 * muParser belong to the same formulas and the same numbers. Every formula stands in two
 * notations, which have to be changed together, since nothing here compares them. The names in
 * both notations are keys of the value table, and a formula with a new name needs a value there as
 * well. The constants are inline, so several source files can include them and still share one
 * definition.
 */
#pragma once

// The thirty triangle formulas the evaluator benchmarks time, and the triangle they are
// evaluated with.

#include "latex/TavoFormulaCalculation.hpp"

#include <array>

namespace tavo::bench {

// One triangle, its values consistent to about ten places.
inline const tavo::FormulaValues kValues{
    {"a", 5.2},
    {"b", 6.7},
    {"c", 8.1},
    {"alpha", 39.741820305187},
    {"beta", 55.462078356781},
    {"gamma", 84.796101338032},
    {"h_a", 6.672384136062},
    {"h_b", 5.178566792168},
    {"h_c", 4.283505865126},
    {"U", 20},
    {"A", 17.348198753761},
};

// A formula as the evaluator reads it, and the same formula for muParser, whose trigonometric
// functions with a "d" take and give degrees.
struct Formula {
    // Serves as the benchmark's name, alone in one program and behind "muparser/" in the other, so
    // it should be unique within the list.
    const char* name;
    // The whole equation with the wanted value on the left. That value is in the table too, which
    // allows a check by hand: U=a+b+c gives 5.2 + 6.7 + 8.1 = 20, the U of the table.
    const char* latex;
    // Only the right-hand side, as muParser returns the value of an expression. It calculates in
    // doubles, so 1/4 is 0.25 and not an integer division.
    const char* plain;
};

// The array takes its size from the entries, so a formula added here is registered, run and
// counted without a change elsewhere. It can be constexpr because a Formula holds nothing but
// pointers to string literals. Each doubled backslash is a single one in the text the evaluator
// reads.
inline constexpr std::array kFormulas{
    Formula{"cosines_a", "a=\\sqrt{b^{2}+c^{2}-2\\cdot b\\cdot c\\cdot\\cos(alpha)}",
            "sqrt(b^2+c^2-2*b*c*cosd(alpha))"},
    Formula{"cosines_b", "b=\\sqrt{a^{2}+c^{2}-2\\cdot a\\cdot c\\cdot\\cos(beta)}",
            "sqrt(a^2+c^2-2*a*c*cosd(beta))"},
    Formula{"cosines_c", "c=\\sqrt{a^{2}+b^{2}-2\\cdot a\\cdot b\\cdot\\cos(gamma)}",
            "sqrt(a^2+b^2-2*a*b*cosd(gamma))"},
    Formula{"arccos_alpha", "alpha=\\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c})",
            "arccosd((b^2+c^2-a^2)/(2*b*c))"},
    Formula{"arccos_beta", "beta=\\arccos(\\frac{a^{2}+c^{2}-b^{2}}{2\\cdot a\\cdot c})",
            "arccosd((a^2+c^2-b^2)/(2*a*c))"},
    Formula{"arccos_gamma", "gamma=\\arccos(\\frac{a^{2}+b^{2}-c^{2}}{2\\cdot a\\cdot b})",
            "arccosd((a^2+b^2-c^2)/(2*a*b))"},
    Formula{"angle_sum_alpha", "alpha=180-beta-gamma", "180-beta-gamma"},
    Formula{"angle_sum_beta", "beta=180-alpha-gamma", "180-alpha-gamma"},
    Formula{"angle_sum_gamma", "gamma=180-alpha-beta", "180-alpha-beta"},
    Formula{"sines_a", "a=\\frac{b\\cdot\\sin(alpha)}{\\sin(beta)}", "b*sind(alpha)/sind(beta)"},
    Formula{"sines_b", "b=\\frac{a\\cdot\\sin(beta)}{\\sin(alpha)}", "a*sind(beta)/sind(alpha)"},
    Formula{"sines_c", "c=\\frac{a\\cdot\\sin(gamma)}{\\sin(alpha)}", "a*sind(gamma)/sind(alpha)"},
    Formula{"arcsin_alpha", "alpha=\\arcsin(\\frac{a\\cdot\\sin(beta)}{b})",
            "arcsind(a*sind(beta)/b)"},
    Formula{"arcsin_beta", "beta=\\arcsin(\\frac{b\\cdot\\sin(alpha)}{a})",
            "arcsind(b*sind(alpha)/a)"},
    Formula{"height_a", "h_a=b\\cdot\\sin(gamma)", "b*sind(gamma)"},
    Formula{"height_b", "h_b=c\\cdot\\sin(alpha)", "c*sind(alpha)"},
    Formula{"height_c", "h_c=a\\cdot\\sin(beta)", "a*sind(beta)"},
    Formula{"height_from_area", "h_a=\\frac{2\\cdot A}{a}", "2*A/a"},
    Formula{"perimeter", "U=a+b+c", "a+b+c"},
    Formula{"side_from_perimeter", "c=U-a-b", "U-a-b"},
    Formula{"heron", "A=\\frac{1}{4}\\cdot\\sqrt{(a+b+c)\\cdot(-a+b+c)\\cdot(a-b+c)\\cdot(a+b-c)}",
            "1/4*sqrt((a+b+c)*(-a+b+c)*(a-b+c)*(a+b-c))"},
    Formula{
        "heron_half_perimeter",
        "A=\\sqrt{\\frac{U}{2}\\cdot(\\frac{U}{2}-a)\\cdot(\\frac{U}{2}-b)\\cdot(\\frac{U}{2}-c)}",
        "sqrt(U/2*(U/2-a)*(U/2-b)*(U/2-c))"},
    Formula{"area_ab_gamma", "A=\\frac{1}{2}\\cdot a\\cdot b\\cdot\\sin(gamma)",
            "1/2*a*b*sind(gamma)"},
    Formula{"area_bc_alpha", "A=\\frac{1}{2}\\cdot b\\cdot c\\cdot\\sin(alpha)",
            "1/2*b*c*sind(alpha)"},
    Formula{"area_ac_beta", "A=\\frac{1}{2}\\cdot a\\cdot c\\cdot\\sin(beta)",
            "1/2*a*c*sind(beta)"},
    Formula{"area_height_a", "A=\\frac{1}{2}\\cdot a\\cdot h_a", "1/2*a*h_a"},
    Formula{"area_height_b", "A=\\frac{1}{2}\\cdot b\\cdot h_b", "1/2*b*h_b"},
    Formula{"side_from_area_a", "a=\\frac{2\\cdot A}{h_a}", "2*A/h_a"},
    Formula{"side_from_area_b", "b=\\frac{2\\cdot A}{h_b}", "2*A/h_b"},
    Formula{"side_from_area_c", "c=\\frac{2\\cdot A}{h_c}", "2*A/h_c"},
};

}  // namespace tavo::bench

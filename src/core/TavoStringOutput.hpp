#pragma once

#include "core/SolutionStep.hpp"
#include "numbers/NaturalConstant.hpp"

#include <string>
#include <string_view>

namespace tavo {

// The list of solution steps that every part of the engine writes into while one calculation
// runs, and the text services used around steps. One shared instance for the process.
class TavoStringOutput {
public:
    static TavoStringOutput& shared();

    int solutionStepCounter = 0;
    SolutionSteps solutionSteps;

    void reset();
    void appendStep(std::string title, std::string latex);
    // Puts a message step in front of every step written so far.
    void insertMessageStep(std::string title, std::string message);

    // A plain number as LaTeX: "0" below 1e-10, \infty beyond 1e12 when asked, negative numbers
    // in plain parentheses unless `keepNegativeBare`, constants written after the number.
    static std::string numberLatex(double x, const NaturalConstants& constants,
                                   std::string_view variableText, std::string_view unit,
                                   int maximumFractionDigits, bool showInfinity,
                                   bool keepNegativeBare);

    // Cleans LaTeX up for display: passes of fixed rewrites until a pass changes nothing.
    static std::string normalizeLatex(std::string text);

    // Breaks a LaTeX line with "\\" before a piece once the line holds more than
    // `maximumLength` letters and digits; the spaces between pieces are dropped.
    static std::string wrapLatex(std::string_view text, int maximumLength);

private:
    TavoStringOutput() = default;
};

}  // namespace tavo

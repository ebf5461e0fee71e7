#pragma once

#include "core/CalculationResult.hpp"

#include <functional>
#include <memory>

namespace tavo {

// What every figure solver offers: one solve of the typed fields. A solver fills the shared step
// builder while it works and hands its steps back in the result when it succeeds.
class FigureSolver {
public:
    virtual ~FigureSolver() = default;
    virtual CalculationResult solve(const InputFields& fields, int decimalPlaces,
                                    bool withFraction) = 0;
};

using FigureSolverFactory = std::function<std::unique_ptr<FigureSolver>()>;

// The entry of one calculation request. The caller names the figure solver; a new one is made
// for every request.
class TavoCalculation {
public:
    explicit TavoCalculation(FigureSolverFactory makeSolver);

    // Empties the shared step builder, then runs a new solver on the request unchanged.
    CalculationResult runCalculation(const InputFields& fields, int decimalPlaces,
                                     bool withFraction) const;

private:
    FigureSolverFactory makeSolver_;
};

}  // namespace tavo

/*
 * Runs each request on its own solver, after clearing the steps an earlier request left behind.
 */
#include "core/TavoCalculation.hpp"

#include "core/TavoStringOutput.hpp"

namespace tavo {

TavoCalculation::TavoCalculation(FigureSolverFactory makeSolver)
    : makeSolver_(std::move(makeSolver)) {}

CalculationResult TavoCalculation::runCalculation(const InputFields& fields, int decimalPlaces,
                                                  bool withFraction) const {
    TavoStringOutput::shared().reset();
    // Calling an empty std::function would throw, so a missing factory becomes null and shares the
    // failure below.
    std::unique_ptr<FigureSolver> solver = makeSolver_ ? makeSolver_() : nullptr;
    if (!solver) {
        return CalculationResult::failure("configurationFailed");
    }
    return solver->solve(fields, decimalPlaces, withFraction);
}

}  // namespace tavo

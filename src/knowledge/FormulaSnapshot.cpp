#include "knowledge/FormulaSnapshot.hpp"

namespace tavo {
namespace {

std::vector<std::string> strings(std::span<const std::string_view> views) {
    return {views.begin(), views.end()};
}

std::optional<FormulaText> optionalText(std::optional<std::string_view> view) {
    return view ? std::optional<FormulaText>(FormulaText::constant(*view)) : std::nullopt;
}

}  // namespace

std::vector<Formula> formulasOf(const FormulaFileSnapshot& snapshot) {
    std::vector<Formula> formulas(snapshot.formulas.size());
    for (std::size_t index = 0; index < formulas.size(); ++index) {
        const FormulaRecord& record = snapshot.formulas[index];
        Formula& formula = formulas[index];
        formula.category = FormulaText::constant(record.category);
        formula.subcategory = record.subcategory;
        formula.topic = FormulaText::constant(record.topic);
        formula.type = record.type;
        formula.imageName = FormulaText::constant(record.imageName);
        formula.searched = record.searched;
        formula.given = strings(record.given);
        formula.latex = FormulaText::constant(record.latex);
        formula.identifier = FormulaText::constant(record.identifier);
        if (record.hasConditions) {
            formula.conditions = FormulaConditions::constant(
                record.conditions, record.malformedConditions, record.parsedConditions);
        }
        formula.description = FormulaText::constant(record.description);
        formula.alternativeOf = optionalText(record.alternativeOf);
        formula.note = optionalText(record.note);
        formula.compiled.restoreFrom(record.compiledState, record.compiledStateChecked);
    }
    return formulas;
}

}  // namespace tavo

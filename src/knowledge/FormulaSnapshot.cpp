/*
 * Makes a file's formulas from its snapshot, either by copying those built with the program or by
 * converting its records one by one. The texts and keys made from records are views of the
 * constant data.
 */
#include "knowledge/FormulaSnapshot.hpp"

namespace tavo {
namespace {

// Each formula made whole in its place, rather than made empty and then given its fields.
Formula formulaOf(const FormulaRecord& record) {
    // A missing optional field stays nullopt, distinct from an empty text or list. The cache gets
    // the latex only if the compiled state was checked when the program was built; otherwise it
    // gets an empty view, and the state is checked when first restored.
    return Formula{
        .category = FormulaText::constant(record.category),
        .subcategory = FormulaText::constant(record.subcategory),
        .topic = FormulaText::constant(record.topic),
        .type = FormulaText::constant(record.type),
        .imageName = FormulaText::constant(record.imageName),
        .searched = FormulaText::constant(record.searched),
        .given = FormulaKeys::constant(record.given),
        .latex = FormulaText::constant(record.latex),
        .identifier = FormulaText::constant(record.identifier),
        .conditions = record.hasConditions ? std::optional<FormulaConditions>(
                                                 FormulaConditions::constant(record.conditions))
                                           : std::nullopt,
        .description = FormulaText::constant(record.description),
        .alternativeOf = record.alternativeOf ? std::optional<FormulaText>(
                                                    FormulaText::constant(*record.alternativeOf))
                                              : std::nullopt,
        .note = record.note ? std::optional<FormulaText>(FormulaText::constant(*record.note))
                            : std::nullopt,
        .caches = CompiledFormulaCache(
            record.compiledState, record.compiledStateChecked ? record.latex : std::string_view()),
    };
}

// A record that becomes its formula where the vector constructs it, which spares a move of
// every formula.
struct FormulaOf {
    // Only a reference, so the record must outlive this object; in `formulasOf` it lives just for
    // the emplace_back call.
    const FormulaRecord& record;
    operator Formula() const { return formulaOf(record); }
};

}  // namespace

std::vector<Formula> formulasOf(const FormulaFileSnapshot& snapshot) {
    // Ready-made formulas take precedence, and the records are then not read.
    if (!snapshot.built.empty()) {
        return {snapshot.built.begin(), snapshot.built.end()};
    }
    std::vector<Formula> formulas;
    // Room for all at once, so that no formula is moved by a growing vector.
    formulas.reserve(snapshot.formulas.size());
    for (const FormulaRecord& record : snapshot.formulas) {
        formulas.emplace_back(FormulaOf{record});
    }
    return formulas;
}

}  // namespace tavo

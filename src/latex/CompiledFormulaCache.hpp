#pragma once

#include "latex/TavoFormulaCalculation.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class CompiledFormula;
class PlainKeyValues;

// A formula's compiled form, built on its first evaluation and kept with the formula. A copy
// starts empty and compiles afresh; evaluations from several threads take turns.
class CompiledFormulaCache {
  public:
    CompiledFormulaCache();
    CompiledFormulaCache(const CompiledFormulaCache&);
    CompiledFormulaCache& operator=(const CompiledFormulaCache&);
    ~CompiledFormulaCache();

    // TavoFormulaCalculation().evaluate(type, given, latex, values), bit for bit; the text is
    // the same at every call.
    std::optional<double> evaluate(std::string_view type, const std::vector<std::string>& given,
                                   std::string_view latex, const FormulaValues& values) const;
    std::optional<double> evaluate(std::string_view type, const std::vector<std::string>& given,
                                   std::string_view latex, const PlainKeyValues& values) const;

  private:
    CompiledFormula& compiled(std::string_view type, const std::vector<std::string>& given,
                              std::string_view latex) const;

    mutable std::mutex mutex_;
    mutable std::unique_ptr<CompiledFormula> compiled_;
};

}  // namespace tavo

#include "latex/CompiledFormulaCache.hpp"

#include "latex/CompiledFormula.hpp"

namespace tavo {

CompiledFormulaCache::CompiledFormulaCache() = default;

CompiledFormulaCache::CompiledFormulaCache(const CompiledFormulaCache&) {}

CompiledFormulaCache& CompiledFormulaCache::operator=(const CompiledFormulaCache& other) {
    if (this != &other) {
        const std::lock_guard lock(mutex_);
        compiled_.reset();
    }
    return *this;
}

CompiledFormulaCache::~CompiledFormulaCache() = default;

CompiledFormula& CompiledFormulaCache::compiled(std::string_view type,
                                                const std::vector<std::string>& given,
                                                std::string_view latex) const {
    if (!compiled_) {
        compiled_ = std::make_unique<CompiledFormula>(std::string(type), given, std::string(latex));
    }
    return *compiled_;
}

std::optional<double> CompiledFormulaCache::evaluate(std::string_view type,
                                                     const std::vector<std::string>& given,
                                                     std::string_view latex,
                                                     const FormulaValues& values) const {
    const std::lock_guard lock(mutex_);
    return compiled(type, given, latex).evaluate(values);
}

std::optional<double> CompiledFormulaCache::evaluate(std::string_view type,
                                                     const std::vector<std::string>& given,
                                                     std::string_view latex,
                                                     const PlainKeyValues& values) const {
    const std::lock_guard lock(mutex_);
    return compiled(type, given, latex).evaluate(values);
}

}  // namespace tavo

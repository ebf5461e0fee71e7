#pragma once

#include "knowledge/RuleKey.hpp"

#include <string>
#include <vector>

namespace tavo {

// A formula's conditions as its file writes them, parsed once when they are set: the
// consistency check tests the conditions of every candidate formula many times per
// calculation.
class FormulaConditions {
  public:
    // Not explicit: a formula's conditions are set from their texts.
    FormulaConditions(std::vector<std::string> texts);
    // Conditions parsed beforehand: `malformed` and `parsed` as the other constructor finds them
    // in `texts`.
    FormulaConditions(std::vector<std::string> texts, std::vector<std::string> malformed,
                      std::vector<Condition> parsed);

    const std::vector<std::string>& texts() const { return texts_; }
    std::vector<std::string>::const_iterator begin() const { return texts_.begin(); }
    std::vector<std::string>::const_iterator end() const { return texts_.end(); }
    bool empty() const { return texts_.empty(); }

    // The texts that are not three well-formed parts, in order; a formula with any is never
    // applicable.
    const std::vector<std::string>& malformed() const { return malformed_; }

    // The well-formed conditions that count: of several on one left side only the last, in
    // the place of the first.
    const std::vector<Condition>& parsed() const { return parsed_; }

  private:
    std::vector<std::string> texts_;
    std::vector<std::string> malformed_;
    std::vector<Condition> parsed_;
};

}  // namespace tavo

#pragma once

#include "input/TextFieldManager.hpp"
#include "platform/UiEffects.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Reports refused inputs: marks the offending fields and shows the message of the error key
// as a transient notice. An error key is a message key optionally followed by parameters,
// all joined by "§"; the message takes them at "%0" and "%1".
class ErrorManager {
  public:
    static constexpr std::string_view parameterSeparator = "\u00a7";
    static constexpr std::string_view notEnoughInputValues = "notEnoughInputValues";

    static ErrorManager& shared();

    // Fields this edition does not fill.
    std::vector<InputTextField*> allFields;

    // Logs "tavo_got_error", marks every field (orange for too few inputs, red otherwise),
    // writes a diagnostic line and shows the message.
    void showError(std::string_view errorKey, const std::vector<InputTextField*>& fields);

    // Shows the message of the error key alone; an empty key shows nothing.
    void showMessage(std::string_view errorKey);

    // The localised message of an error key with its parameters put in; empty for a key with
    // no pieces.
    static std::string message(std::string_view errorKey);

    // The highlight colour of an error key's fields.
    static Color highlightColor(std::string_view errorKey);
};

// The names of the error keys the parser and the solver return.
namespace errorkey {
inline constexpr std::string_view notEnoughInputValues = "notEnoughInputValues";
inline constexpr std::string_view inputParameterError = "inputParameterError";
inline constexpr std::string_view fractionIncomplete = "fractionIncomplete";
inline constexpr std::string_view inputZeroInDenominator = "inputZeroInDenominator";
inline constexpr std::string_view toManyNaturalConstantsInSubstring =
    "toManyNaturalConstantsInSubstring";
inline constexpr std::string_view naturalConstantInWrongPositionOfSubstring =
    "naturalConstantInWrongPositionOfSubstring";
inline constexpr std::string_view toManyVariablesInSubstring = "toManyVariablesInSubstring";
inline constexpr std::string_view oppositionError = "oppositionError";
inline constexpr std::string_view symbolRuleError = "symbolRuleError";
inline constexpr std::string_view valueOutOfRange = "valueOutOfRange";
inline constexpr std::string_view xMustBeGreaterThanY = "xMustBeGreaterThanY";
inline constexpr std::string_view noTriangle = "noTriangle";
}  // namespace errorkey

}  // namespace tavo

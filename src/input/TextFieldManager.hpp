#pragma once

#include "platform/Color.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tavo {

// The state of one input field that the error display touches: which value it holds and
// the colour of its error highlight, if marked.
struct InputTextField {
    std::string identifier;  // the field key, such as "a" or "alpha"
    std::string text;
    std::optional<Color> errorHighlight;

    void markError(Color color) { errorHighlight = color; }
    void clearError() { errorHighlight.reset(); }
};

// Holds the input fields of a screen and how many must be filled; this edition creates it
// with its starting values and performs no operation on it.
class TextFieldManager {
  public:
    std::vector<InputTextField*> allFields;
    int requiredAmountOfFields = 0;
};

}  // namespace tavo

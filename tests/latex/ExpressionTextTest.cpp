#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(ExpressionText, Placeholder) {
    EXPECT_TRUE(TavoFormulaCalculation::isNumberText("1"));
}

}  // namespace
}  // namespace tavo

#include "latex/TavoFormulaCalculation.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(Reduction, Placeholder) {
    std::string text = "1+2";
    EXPECT_TRUE(TavoFormulaCalculation().reduceOperator(text, '+'));
    EXPECT_EQ(text, "+3");
}

}  // namespace
}  // namespace tavo

/*
 * Checks the main calculation screen from typing to result: calculating, failing, clearing,
 * searching, the slider, units and taking over a history entry. show() builds the toolbar with its
 * pages, the tests call the input page the way its view would, and the outcome is read from the
 * solution page, the history, the events and the drawn state. A calculation that succeeds fills
 * the solution page and adds a history entry; one that fails marks rows and leaves both alone. The
 * isCalculating flag and the shared() objects outlive a single screen, so what a calculation
 * leaves in them matters to the next one.
 */
#include "input/ErrorManager.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/ScreenJson.hpp"
#include "screens/ScreenTestSupport.hpp"
#include "screens/SolutionViewController.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavo {
namespace {

using testing::rowOf;
using testing::typeInto;

// Builds the screen without AppDelegate, so no sample entry, introduction or privacy notice is
// there and the history starts empty. The accessors dereference toolbar_ and therefore need show()
// first.
class CalculateScreenTest : public testing::ScreenTest {
  protected:
    // A freshly built main screen, shown.
    void show() {
        // Replaces an earlier screen, so a second show() in one test stands for a newly opened
        // one. The appearance calls are made by hand, and the rating test counts them as the first
        // visit.
        toolbar_ = makeMainScreen(environment());
        toolbar_->viewWillAppear();
        toolbar_->viewDidAppear();
    }
    AppPageTabBarController& pages() { return *toolbar_->pageTabBarController(); }
    CalculateViewController& input() { return pages().calculateViewController(); }
    SolutionViewController& solution() { return *pages().solutionViewController(); }

    // Three sides that do form a triangle: the two shorter ones add up to 5 + 7 = 12, more than 8.
    void typeTriangle() {
        typeInto(input(), "a", "5");
        typeInto(input(), "b", "8");
        typeInto(input(), "c", "7");
    }

    std::shared_ptr<AppToolbarController> toolbar_;
};

TEST_F(CalculateScreenTest, CalculatingStoresTheEntryShowsTheStepsAndLogsThem) {
    show();
    typeTriangle();
    newEvents();
    input().tappedCalculateButton();

    ASSERT_FALSE(solution().solutionSteps.empty());
    EXPECT_FALSE(solution().chartSteps.empty());
    EXPECT_EQ(solution().manualImageName, "at_info");
    EXPECT_EQ(pages().selectedIndex(), 1);
    EXPECT_TRUE(solution().tabItem().enabled);
    EXPECT_FALSE(solution().isShareButtonHidden());
    EXPECT_TRUE(TavoStringOutput::shared().solutionSteps.empty())
        << "no steps remain between calculations";
    EXPECT_FALSE(CalculateViewController::isCalculating);

    auto logged = events().events();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().name, "tavo_calculate");
    // The event carries the very steps the page shows, so the log and the screen cannot drift
    // apart unnoticed.
    EXPECT_EQ(logged.back().parameters->at("solutionSteps"), toJson(solution().solutionSteps));
    EXPECT_EQ(logged.back().parameters->at("solutionStepsCount"), solution().solutionSteps.size());

    ASSERT_EQ(history().calculations().size(), 1u);
    const Calculation& entry = history().calculations().front();
    // The same summary as the sample entry, so calculating the sample replaces it.
    EXPECT_EQ(entry._latexString, TavoStringOutput::normalizeLatex("a = 5, b = 8, c = 7"));
    std::map<std::string, std::string> typed = {{"a", "5"}, {"b", "8"}, {"c", "7"}};
    EXPECT_EQ(entry.inputParameters, typed);
    // The entry keeps the inputs and the setup but not the steps. Picking it later refills the
    // fields and solves nothing.
    EXPECT_EQ(entry.solutionSteps.size(), 0u);
    EXPECT_EQ(entry.setupParameter.at("appKey"), PropertyValue("AT"));
    // Leaving the input page stored the typed inputs as the current calculation.
    ASSERT_TRUE(history().currentCalculation());
    EXPECT_EQ(history().currentCalculation()->inputParameters, typed);

    // The same inputs again move the entry to the top instead of adding a second one.
    history().addCalculation({"other", {{"a", "1"}}, {}, {}}, false);
    // The calculation has moved to page 1, so the test goes back first. The fields still hold 5, 8
    // and 7.
    pages().selectPage(0);
    input().tappedCalculateButton();
    // Two and not three: "other" went on top of the triangle, then the repeated triangle took the
    // place of its own old entry and moved to the front.
    ASSERT_EQ(history().calculations().size(), 2u);
    EXPECT_EQ(history().calculations().front().inputParameters, typed);

    auto drawn = pages().state();
    EXPECT_EQ(drawn["selectedIndex"], 1);
    EXPECT_EQ(drawn["solution"]["sections"][0]["rows"].size(), solution().solutionSteps.size());
    EXPECT_EQ(drawn["solution"]["sections"][1]["kind"], "drawings");
}

TEST_F(CalculateScreenTest, FailedCalculationMarksRowsAndKeepsHistoryAndSolution) {
    show();
    newEvents();
    // Nothing has been typed, so the calculation stops for lack of values before there is anything
    // to solve.
    input().tappedCalculateButton();

    EXPECT_EQ(input().currentError, "notEnoughInputValues");
    std::vector<int> everyTag;
    // Tags number the rows shown, starting at 10. The full table has eleven rows, hence 10 to 20,
    // and with no value given each of them is marked.
    for (int tag = 10; tag <= 20; ++tag) {
        everyTag.push_back(tag);
    }
    EXPECT_EQ(input().errorTagArray, everyTag);
    for (const auto& row : input().rows()) {
        // Orange stands for missing input. Values that contradict each other are marked red, as
        // the test without a triangle shows.
        EXPECT_EQ(input().textField(row.key).errorHighlight, Color::named(SystemColor::orange))
            << row.key;
    }
    // One error event per marked row as the table is redrawn; no calculate event.
    EXPECT_EQ(newEvents(), std::vector<std::string>(11, "tavo_got_error"));
    EXPECT_TRUE(history().calculations().empty());
    EXPECT_EQ(pages().selectedIndex(), 0);
    EXPECT_TRUE(solution().solutionSteps.empty());
    EXPECT_FALSE(CalculateViewController::isCalculating);
    // Held in a shared object, so a calculation that stops early must not leave it switched on for
    // the next one.
    EXPECT_FALSE(TavoMathOperation::shared().withFraction);

    // Clear-all empties the marks; the error key stays but no row shows it.
    input().handleClearAllButton();
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_clear"});
    EXPECT_EQ(input().errorTagArray, std::vector<int>{});
    EXPECT_EQ(input().currentError, "notEnoughInputValues");
    for (const auto& row : input().rows()) {
        EXPECT_EQ(input().textField(row.key).errorHighlight, systemGray4()) << row.key;
    }
    ui().darkMode = true;
    // The search text is empty already. The call is there to have the rows drawn again, so that
    // they pick up the dark appearance.
    input().searchBarTextDidChange("");
    EXPECT_EQ(input().textField("a").errorHighlight, systemGray())
        << "the neutral grey in dark mode";
}

// The marked rows carry the notice's sentence with its parameters put in, never the key.
TEST_F(CalculateScreenTest, StateCarriesTheErrorInWords) {
    show();
    EXPECT_TRUE(input().state()["errorMessage"].is_null());
    // These sides cannot close: a + b = 3 + 4 = 7 is less than c = 8. That is why the sentence has
    // to name "a + b".
    typeInto(input(), "a", "3");
    typeInto(input(), "b", "4");
    typeInto(input(), "c", "8");
    input().tappedCalculateButton();

    ASSERT_TRUE(input().currentError);
    auto drawn = input().state();
    ASSERT_TRUE(drawn["errorMessage"].is_string());
    auto message = drawn["errorMessage"].get<std::string>();
    EXPECT_EQ(message, ErrorManager::message(*input().currentError));
    // In the raw error this sign parts the key from its parameters. Neither the sign nor the key
    // may reach the user, which comparing with message() alone would not show.
    EXPECT_EQ(message.find("\u00a7"), std::string::npos) << message;
    EXPECT_EQ(message.find("xMustBeGreaterThanY"), std::string::npos) << message;
    EXPECT_NE(message.find("a + b"), std::string::npos) << message;
}

// Values that fit no triangle are a failed calculation: the rows of the given values are
// marked, nothing goes to the history and no calculate event is logged.
TEST_F(CalculateScreenTest, NoTriangleIsAFailedCalculation) {
    show();
    // By the law of sines, sin(beta) would be 7 * sin(60°) / 5, about 1.21. No angle has a sine
    // above 1, so no such triangle exists.
    testing::typeInto(input(), "a", "5");
    testing::typeInto(input(), "b", "7");
    testing::typeInto(input(), "alpha", "60");
    newEvents();
    input().tappedCalculateButton();

    ASSERT_TRUE(input().currentError);
    EXPECT_TRUE(input().currentError->starts_with("noTriangle\u00a7")) << *input().currentError;
    // The tags of the three fields typed above; the eight empty rows stay unmarked.
    EXPECT_EQ(input().errorTagArray, (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(input().textField("b").errorHighlight, Color::named(SystemColor::red));
    const auto events = newEvents();
    // Counts one name instead of comparing the whole list, because error events for the marked
    // rows may be in it as well.
    EXPECT_EQ(std::count(events.begin(), events.end(), "tavo_calculate"), 0);
    EXPECT_TRUE(history().calculations().empty());
    EXPECT_TRUE(solution().solutionSteps.empty());
    EXPECT_FALSE(CalculateViewController::isCalculating);
}

TEST_F(CalculateScreenTest, NothingChangesWhileACalculationRuns) {
    show();
    typeInto(input(), "a", "12");
    // Set by hand so that there is a mark for clear-all to remove while the flag is on.
    input().errorTagArray = std::vector<int>{10};
    newEvents();
    // Stands in for a running calculation. The flag is static, so it has to be reset before the
    // test ends.
    CalculateViewController::isCalculating = true;
    input().tappedKeypadButtonWithValue("3");
    input().tappedDeleteButton();
    // The one call of the four with an effect: it logs the tap and empties the marks, then leaves
    // the fields alone. The keypad, the delete key and the calculate button do nothing at all.
    input().handleClearAllButton();
    input().tappedCalculateButton();
    CalculateViewController::isCalculating = false;

    EXPECT_EQ(input().backupFields.at("a"), "12");
    EXPECT_EQ(input().errorTagArray, std::vector<int>{}) << "clear-all empties the marks first";
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_clear"});
    EXPECT_TRUE(history().calculations().empty());
    EXPECT_TRUE(solution().solutionSteps.empty());
}

TEST_F(CalculateScreenTest, KeypadAndDeleteEditTheStoredText) {
    show();
    typeInto(input(), "a", "5");
    // Minus switches the sign at the front instead of being inserted at the cursor: "5" becomes
    // "-5" and the second press takes it off again. The cursor moves along by one, to 2 and back
    // to 1.
    input().tappedKeypadButtonWithValue("-");
    EXPECT_EQ(input().backupFields.at("a"), "-5");
    EXPECT_EQ(input().selection(), (TextSelection{2, 2}));
    input().tappedKeypadButtonWithValue("-");
    EXPECT_EQ(input().backupFields.at("a"), "5");
    EXPECT_EQ(input().selection(), (TextSelection{1, 1}));

    typeInto(input(), "b", "123");
    // The range 1 to 3 covers "23" in "123", so the first delete leaves "1". The second removes
    // that character too, and the third finds an empty field and keeps the cursor at 0.
    input().textFieldSelectionChanged({1, 3});
    input().tappedDeleteButton();
    EXPECT_EQ(input().backupFields.at("b"), "1");
    EXPECT_EQ(rowOf(input(), "b").text, "1");
    input().tappedDeleteButton();
    EXPECT_EQ(input().backupFields.at("b"), std::nullopt) << "an empty field is absent";
    input().tappedDeleteButton();
    EXPECT_EQ(input().selection(), (TextSelection{0, 0}));

    // With the search field focused the keypad only removes the selection.
    input().textFieldShouldBeginEditing("a");
    // Selects the whole "5" left in the field. The press of "7" then removes it without putting
    // anything in its place, so the field counts as absent.
    input().textFieldSelectionChanged({0, 1});
    input().searchBarTextDidBeginEditing();
    input().tappedKeypadButtonWithValue("7");
    EXPECT_EQ(input().backupFields.at("a"), std::nullopt);

    // There is no field with this key, so editing is refused.
    EXPECT_FALSE(input().textFieldShouldBeginEditing("x"));
}

TEST_F(CalculateScreenTest, SearchFiltersAndRenumbersRows) {
    show();
    // Typed before the filter is set, to show that the text survives while rows are hidden and
    // shown again.
    typeInto(input(), "h_a", "4");
    for (const char* search : {"h", "H"}) {
        input().searchBarTextDidChange(search);
        std::vector<std::string> keys;
        std::vector<int> tags;
        for (const auto& row : input().rows()) {
            keys.push_back(row.key);
            tags.push_back(row.tag);
        }
        // Upper and lower case find the same rows, and a match may lie inside the name: "alpha" is
        // found through its fourth letter.
        EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "h_a", "h_b", "h_c"})) << search;
        // Tags belong to the position in the table shown, not to the field: h_a has 11 here and 18
        // in the full table. Code that keeps a tag across a search would point at another row.
        EXPECT_EQ(tags, (std::vector<int>{10, 11, 12, 13})) << search;
        EXPECT_EQ(rowOf(input(), "h_a").text, "4");
    }
    // The key "U" contains none of these letters, so the search must also look at other text of
    // the row.
    input().searchBarTextDidChange("perim");
    ASSERT_EQ(input().rows().size(), 1u);
    EXPECT_EQ(input().rows()[0].key, "U");
    input().searchBarTextDidChange("");
    EXPECT_EQ(input().rows().size(), 11u);
    EXPECT_EQ(rowOf(input(), "h_a").text, "4");
    EXPECT_EQ(rowOf(input(), "h_a").tag, 18);
}

TEST_F(CalculateScreenTest, SliderLabelAndStart) {
    show();
    EXPECT_EQ(input().sliderValue(), 2);
    EXPECT_EQ(input().sliderLabel(), "2");
    // The value is cut off, not rounded: 3.6 gives "3" and 4.99 gives "4". From 5 upwards the
    // label is the infinity sign, also for 7.
    const std::vector<std::pair<float, const char*>> cases = {
        {3.6f, "3"}, {5.0f, "∞"}, {4.99f, "4"}, {0.0f, "0"}, {7.0f, "∞"}};
    for (const auto& [value, label] : cases) {
        input().sliderValueChanged(value);
        EXPECT_EQ(input().sliderLabel(), label) << value;
    }
    EXPECT_EQ(input().state()["slider"]["title"], "Decimal places:");
}

TEST_F(CalculateScreenTest, PickingAUnitRelabelsRowsButKeepsNumbers) {
    show();
    typeInto(input(), "a", "5");
    EXPECT_EQ(input().unitButtonTitle(), "m");
    input().tappedUnitButton();
    ASSERT_NE(input().unitPopup(), nullptr);
    ASSERT_FALSE(ui().sheets.empty());
    EXPECT_EQ(ui().sheets.back().identifier, "SelectionPopupTableViewController");
    // Points at the popup held by the input page, so it may be used only until a unit is picked;
    // after that unitPopup() is null.
    const auto* popup = input().unitPopup();
    EXPECT_EQ(popup->width(), 200);
    // The height grows by 40 for each entry, so the popup fits its list without spare room.
    EXPECT_EQ(popup->height(), 40.0 * static_cast<double>(popup->entries().size()));
    EXPECT_EQ(popup->highlightedIndex(), TavoFormulaUnit::shared().selectedUnitIndex());

    // Finds the index by key, so the test does not depend on the order of the units. Without a
    // match it stays 0, and the title check below would then fail.
    std::size_t centimetre = 0;
    for (std::size_t index = 0; index < popup->entries().size(); ++index) {
        if (TavoFormulaUnit::shared().unitKey(index) == "cm") {
            centimetre = index;
        }
    }
    EXPECT_TRUE(input().handleAction("pickUnit", {{"index", centimetre}}));
    EXPECT_EQ(input().unitPopup(), nullptr);
    EXPECT_EQ(input().unitButtonTitle(), "cm");
    // Lengths and areas take over the new unit, while the angle alpha keeps its own.
    EXPECT_NE(rowOf(input(), "a").unitLabel.find("cm"), std::string::npos);
    EXPECT_NE(rowOf(input(), "A").unitLabel.find("cm"), std::string::npos);
    EXPECT_EQ(rowOf(input(), "alpha").unitLabel.find("cm"), std::string::npos);
    // Nothing is converted: 5 m turns into 5 cm, not into 500 cm.
    EXPECT_EQ(rowOf(input(), "a").text, "5");
}

TEST_F(CalculateScreenTest, SummaryTakesKeysInAscendingOrder) {
    show();
    // Typed in the opposite of the expected order, so a summary in typing order would fail. Upper
    // case sorts before lower case, which puts "A" ahead of "b".
    typeInto(input(), "b", "3");
    typeInto(input(), "A", "4");
    // Called directly because two values need not be solvable; the summary is built from the
    // inputs alone.
    input().saveHistoryEntry();
    ASSERT_EQ(history().calculations().size(), 1u);
    const std::string& summary = history().calculations().front()._latexString;
    auto area = summary.find("A = 4");
    auto side = summary.find("b = 3");
    ASSERT_NE(area, std::string::npos) << summary;
    ASSERT_NE(side, std::string::npos) << summary;
    EXPECT_LT(area, side);
}

TEST_F(CalculateScreenTest, AFreshScreenTakesOverThePickedEntryOnce) {
    // Has to be in the slot before show(), since the new screen takes it over while it is being
    // built and shown. The "x" is included as a key that has no field.
    history().setCurrentSelectedCalculation(
        Calculation{"b = 8", {{"b", "8"}, {"A", "1/2"}, {"x", "3"}}, {}, {}});
    show();
    EXPECT_EQ(input().backupFields.at("b"), "8");
    EXPECT_EQ(input().backupFields.at("A"), "1/2");
    EXPECT_EQ(rowOf(input(), "A").text, "1/2");
    EXPECT_FALSE(input().backupFields.contains("x")) << "no field, nothing filled";
    EXPECT_FALSE(history().currentSelectedCalculation());
    EXPECT_TRUE(solution().solutionSteps.empty()) << "nothing is solved automatically";

    // The first screen has emptied the slot, so the second one finds nothing to take over and
    // starts blank.
    show();
    EXPECT_EQ(input().backupFields.at("b"), std::nullopt);
}

TEST_F(CalculateScreenTest, ClearAllEmptiesInputsSolutionAndSlots) {
    show();
    typeTriangle();
    input().tappedCalculateButton();
    // Hides some rows, so that clear-all has a search to undo as well; all eleven must be back
    // afterwards.
    input().searchBarTextDidChange("a");
    // Fills the slot for a picked entry, which a calculation alone leaves empty. Otherwise its
    // check below would pass without clear-all doing anything.
    history().setCurrentSelectedCalculation(history().calculations().front());
    input().handleClearAllButton();

    EXPECT_EQ(pages().selectedIndex(), 0);
    EXPECT_TRUE(solution().solutionSteps.empty());
    EXPECT_TRUE(solution().chartSteps.empty());
    EXPECT_FALSE(solution().manualImageName);
    EXPECT_FALSE(solution().tabItem().enabled);
    EXPECT_EQ(input().rows().size(), 11u);
    EXPECT_EQ(input().searchText(), "");
    // The keys stay in the map and just their values become absent, which is why at() can be used
    // on a cleared field.
    for (const auto& [key, text] : input().backupFields) {
        EXPECT_EQ(text, std::nullopt) << key;
    }
    EXPECT_FALSE(history().currentCalculation());
    EXPECT_FALSE(history().currentSelectedCalculation());
    EXPECT_EQ(history().calculations().size(), 1u) << "the history keeps its entries";
}

TEST_F(CalculateScreenTest, ToolbarTitleClearButtonAndRatingPromptAtTheFifthAppearance) {
    show();
    EXPECT_EQ(toolbar_->title, LocalizedString("Calculate Title"));
    ASSERT_EQ(toolbar_->rightButtons.size(), 1u);
    EXPECT_EQ(toolbar_->rightButtons[0].identifier, "toolbarRemoveButton");
    EXPECT_EQ(toolbar_->rightButtons[0].title, "Clear");
    typeInto(input(), "a", "5");
    EXPECT_TRUE(toolbar_->tapButton("toolbarRemoveButton"));
    EXPECT_EQ(input().backupFields.at("a"), std::nullopt);

    // Drains first, because a prompt still waiting in the main queue would not be among the sheets
    // yet.
    auto promptShown = [&] {
        MainQueue::shared().drain();
        return std::any_of(ui().sheets.begin(), ui().sheets.end(), [](const Sheet& sheet) {
            return sheet.identifier == RatingViewController::sheetIdentifier;
        });
    };
    // The first appearance was the first visit; four more come from going back to page 0.
    for (int visit = 2; visit <= 5; ++visit) {
        // Checked before each return to page 0, that is after one, two, three and four
        // appearances. The fifth happens in the last round and is checked after the loop.
        EXPECT_FALSE(promptShown()) << visit;
        pages().selectPage(1);
        pages().selectPage(0);
    }
    EXPECT_TRUE(promptShown());
}

TEST_F(CalculateScreenTest, HelpPageAndActionsByName) {
    show();
    input().manualButtonPressed();
    ASSERT_FALSE(ui().sheets.empty());
    EXPECT_EQ(ui().sheets.back().identifier, "ManualViewController");
    EXPECT_EQ(ui().sheets.back().content["image"], "at_info");

    EXPECT_TRUE(input().handleAction("textFieldShouldBeginEditing", {{"key", "c"}}));
    EXPECT_TRUE(input().handleAction("tappedKeypadButtonWithValue", {{"value", "π"}}));
    // A value must be a string. The number 3 is refused, and the field keeps the "π" entered just
    // before, as the drawn row shows.
    EXPECT_FALSE(input().handleAction("tappedKeypadButtonWithValue", {{"value", 3}}));
    EXPECT_FALSE(input().handleAction("noSuchAction", nlohmann::json::object()));
    auto drawn = input().state();
    EXPECT_EQ(drawn["currentTextField"], "c");
    // In the unfiltered table c is the seventh row, so its index is 6 and its tag would be 16.
    EXPECT_EQ(drawn["rows"][6]["key"], "c");
    EXPECT_EQ(drawn["rows"][6]["text"], "π");
    EXPECT_EQ(drawn["sectionHeader"], "Fill in your given numbers:");
    EXPECT_EQ(drawn["pageTitle"], "Input");
}

}  // namespace
}  // namespace tavo

/*
 * Tests the history screen, both inside the running app and as a controller on its own. The first
 * test launches the app, opens the history through the drawer, picks a row and follows the entry
 * into a new input screen. The others drive HistoryTableViewController directly and compare its
 * rows, the logged events and the alerts with the history beneath it. Reopening the store shows
 * whether a change was saved.
 */
#include "history/HistoryTableViewController.hpp"
#include "screens/AppDelegate.hpp"
#include "screens/AppNavigationDrawerController.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/LeftViewController.hpp"
#include "screens/ScreenTestSupport.hpp"
#include "screens/SolutionViewController.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// For "b" this gives the title "b = 1" and the input b = 1, with no solution steps.
Calculation entry(const std::string& name) {
    return {name + " = 1", {{name, "1"}}, {}, {{"appKey", "AT"}}};
}

class HistoryListTest : public testing::ScreenTest {
  protected:
    // Entries listed top to bottom.
    void fill(const std::vector<std::string>& names) {
        // Added in reverse because a new entry goes on top: filling with a, b adds b first and
        // then a.
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            history().addCalculation(entry(*name), false);
        }
    }
    std::vector<std::string> listed(const HistoryTableViewController& list) {
        std::vector<std::string> names;
        for (std::size_t row = 0; row < list.numberOfRows(); ++row) {
            // Only the first character of the title is kept, so names passed to fill must be one
            // letter long and differ in it; the sample entry shows up as "a".
            names.push_back(list.rowLatex(row).substr(0, 1));
        }
        return names;
    }
};

TEST_F(HistoryListTest, ReopeningAnEntryFillsAFreshInputScreen) {
    settings().setValue("isOnboardingFinished", true);
    settings().setValue("isDsgvoAccepted", true);
    fill({"U", "b", "c"});
    AppDelegate app(environment());
    app.didFinishLaunching();
    auto& drawer = *app.drawer();
    drawer.openLeftView();
    drawer.leftViewController().leftViewController().didSelectRow(0, 1);
    auto* list = drawer.rootViewController().historyTableViewController();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(listed(*list), (std::vector<std::string>{"a", "U", "b", "c"}))
        << "the sample entry is added on top at start-up";
    EXPECT_EQ(drawer.rootViewController().title, "History");
    ASSERT_EQ(drawer.rootViewController().rightButtons.size(), 2u);
    // Discards the events from launching and from the menu, so that what follows concerns the
    // tapped row.
    newEvents();

    // Rows count from 0, so row 2 of a, U, b, c is "b".
    EXPECT_TRUE(app.dispatch("history", "didSelectRow", {{"row", 2}}));
    auto logged = events().events();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().name, "tapped_history_item");
    EXPECT_EQ(logged.back().parameters->at("latex_string"), "b = 1");
    EXPECT_EQ(logged.back().parameters->at("calc_parameters"), (nlohmann::json{{"b", "1"}}));

    // Picking an entry takes the history off the screen and leaves the drawer closed.
    EXPECT_EQ(drawer.rootViewController().historyTableViewController(), nullptr);
    EXPECT_FALSE(drawer.isLeftViewOpened());
    auto& input = drawer.rootViewController().pageTabBarController()->calculateViewController();
    EXPECT_EQ(input.backupFields.at("b"), "1");
    // Only the inputs of the picked entry are filled in; a field it doesn't have stays without a
    // value.
    EXPECT_EQ(input.backupFields.at("U"), std::nullopt);
    // The entry is handed to the input screen without staying behind in either of the current
    // slots.
    EXPECT_FALSE(history().currentSelectedCalculation());
    EXPECT_FALSE(history().currentCalculation());
    EXPECT_EQ(listed(HistoryTableViewController(history(), {})),
              (std::vector<std::string>{"a", "U", "b", "c"}))
        << "the order is unchanged";
    EXPECT_TRUE(drawer.rootViewController()
                    .pageTabBarController()
                    ->solutionViewController()
                    ->solutionSteps.empty());
}

TEST_F(HistoryListTest, DeleteMoveAndEditMode) {
    fill({"a", "b", "c", "d"});
    int switches = 0;
    // The callback is counted to show that editing and moving rows don't trigger it.
    HistoryTableViewController list(history(), [&] { ++switches; });
    EXPECT_FALSE(list.isEditing());
    list.tappedEditButton();
    EXPECT_TRUE(list.isEditing());

    list.moveRow(0, 2);
    EXPECT_EQ(listed(list), (std::vector<std::string>{"b", "c", "a", "d"}));
    // The move has to be read back from storage, so the store is reopened and a new controller is
    // used from here on.
    openStore();
    HistoryTableViewController reopened(history(), {});
    EXPECT_EQ(listed(reopened), (std::vector<std::string>{"b", "c", "a", "d"}));

    newEvents();
    // Deletes from the bottom, rows 3, 2, 1 and 0, so the index stays valid while the list
    // shrinks.
    for (int left = 4; left > 0; --left) {
        reopened.deleteRow(static_cast<std::size_t>(left - 1));
    }
    EXPECT_EQ(newEvents(), std::vector<std::string>(4, "tapped_history_delete_single_calc"));
    EXPECT_EQ(reopened.numberOfRows(), 0u);
    // The list is empty now, so even row 0 is out of range; the call must neither fail nor log a
    // deletion.
    reopened.deleteRow(0);
    EXPECT_TRUE(newEvents().empty()) << "no row, nothing deleted";
    EXPECT_EQ(switches, 0);

    // After a restart the sample entry is back.
    openStore();
    history().checkHistoryVersion();
    history().addSampleCalculation();
    EXPECT_EQ(history().calculations().size(), 1u);
}

TEST_F(HistoryListTest, ClearAllAsksFirst) {
    struct Case {
        std::vector<std::string> entries;
        const char* answer;
        std::size_t left;
        // No value means that no event is expected. That differs from 0: confirming on an empty
        // history still logs a count of 0.
        std::optional<int> loggedCount;
    };
    const std::vector<Case> cases = {
        {{"a", "b"}, "Cancel", 2, std::nullopt},
        {{"a", "b"}, "Clear", 0, 2},
        {{}, "Clear", 0, 0},
    };
    for (const auto& [entries, answer, left, loggedCount] : cases) {
        // Run again for each row, since the check below expects exactly one recorded alert.
        SetUp();
        // Starts from an empty history, so the row's own entries alone decide the counts.
        history().clearCalculations();
        fill(entries);
        HistoryTableViewController list(history(), {});
        list.tappedClearButton();
        ASSERT_EQ(ui().alerts.size(), 1u);
        const Alert& alert = ui().alerts[0];
        EXPECT_EQ(alert.title, "Clear History");
        EXPECT_EQ(alert.message, "Are you sure to delete your whole history?");
        ASSERT_EQ(alert.actions.size(), 2u);
        EXPECT_EQ(alert.actions[0].title, "Clear");
        EXPECT_EQ(alert.actions[1].style, AlertActionStyle::cancel);
        // Moves past earlier events, so that after "Cancel" an empty result shows the answer
        // itself logged nothing.
        newEvents();
        EXPECT_TRUE(ui().tapAlertAction(0, answer));
        EXPECT_EQ(list.numberOfRows(), left) << answer;
        auto logged = events().events();
        if (loggedCount) {
            ASSERT_FALSE(logged.empty());
            EXPECT_EQ(logged.back().name, "tapped_history_clear");
            // The logged count is the number of entries before clearing: 2 in the second row,
            // although no rows are left by then.
            EXPECT_EQ(logged.back().parameters->at("calc_count"), *loggedCount);
        } else {
            EXPECT_TRUE(newEvents().empty());
        }
    }
}

}  // namespace
}  // namespace tavo

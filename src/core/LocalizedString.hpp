#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tavo {

struct StringTableSnapshot;

// Looks visible texts up by key in the string table of the current language
// (data/strings/<language>.json, an object of key -> text). Where the table has no entry the
// key itself is shown, so most keys are the English texts.
class Localization {
  public:
    static Localization& shared();

    const std::string& language() const { return language_; }
    // Switches the language; an unknown language shows every key as it is.
    void setLanguage(std::string language);
    // Whether the app has texts for the language: a code of two or three lowercase letters
    // with a string table.
    static bool hasStringTable(std::string_view language);

    // String tables decoded beforehand, each taken instead of parsing its file while the file
    // holds exactly the snapshot's text; none at first.
    void useSnapshots(std::span<const StringTableSnapshot> snapshots) { snapshots_ = snapshots; }

    // The translation of `key`, looked up once and kept.
    const std::string& text(std::string_view key);

  private:
    Localization() = default;
    void load();
    std::optional<std::string_view> translation(std::string_view key) const;

    std::string language_ = "en";
    // The table is read at the first lookup after a language is set, so that a start which
    // sets the language reads it once.
    bool loaded_ = false;
    // A table taken from a snapshot is looked up in the snapshot's entries, in key order, rather
    // than copied; one read from its file is decoded into `table_`.
    std::span<const std::pair<std::string_view, std::string_view>> heldEntries_;
    std::map<std::string, std::string, std::less<>> table_;
    std::map<std::string, std::string, std::less<>> lookedUp_;
    std::span<const StringTableSnapshot> snapshots_;
};

// Shorthand for Localization::shared().text(key).
const std::string& LocalizedString(std::string_view key);

// Keys of the fixed texts of the solution and the screens.
namespace catalog {
inline constexpr std::string_view fillInYourGivenNumbers = "Fill in your given numbers:";
inline constexpr std::string_view yourInput = "Your Input";
inline constexpr std::string_view modifiedInput = "Modified Input";
inline constexpr std::string_view expand = "Expand";
inline constexpr std::string_view cancelMath = "Cancel (math)";
inline constexpr std::string_view recommendedVideoIfUnclear = "recommendedVideoIfUnclear";
inline constexpr std::string_view cancel = "Cancel";
inline constexpr std::string_view rate = "Rate";
inline constexpr std::string_view send = "Send";
inline constexpr std::string_view close = "Close";
inline constexpr std::string_view thanks = "Thanks";
inline constexpr std::string_view searchedVariables = "Searched variables";
inline constexpr std::string_view finished = "Finished";
inline constexpr std::string_view calculationWasAborted = "Calculation was aborted";
inline constexpr std::string_view attention = "Attention";
inline constexpr std::string_view inputsCauseOpposition = "Inputs cause opposition";
inline constexpr std::string_view implausibleResults = "Implausible results";
inline constexpr std::string_view missingInputToCalculate = "Missing input to calculate ...";
inline constexpr std::string_view decimalPlaces = "Decimal places";
}  // namespace catalog

}  // namespace tavo

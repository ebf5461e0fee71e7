#pragma once

#include "knowledge/Formula.hpp"
#include "knowledge/FormulaIndex.hpp"
#include "knowledge/FormulaList.hpp"
#include "knowledge/FormulaSnapshot.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Decodes a formula file strictly; throws detail::DecodeError. Malformed conditions do not
// reject the file: they are logged once here and make their formula inapplicable.
std::vector<Formula> decodeFormulas(std::string json);

// Which formulas are of one subcategory and topic. Where every formula loaded is of them, as
// those of one file are, a formula is told without a comparison of its texts.
struct FormulaPlace {
    std::string_view subcategory;
    std::string_view topic;
    bool everyFormula = false;

    bool holds(const Formula& formula) const {
        return everyFormula || (formula.subcategory == subcategory && formula.topic == topic);
    }
};

// The formulas of one topic at a time, in file order, loaded on demand from the topic's
// formula file and kept in memory until another topic is asked for.
class TavoFormula {
  public:
    static TavoFormula& shared();

    FormulaList formulas;
    std::optional<std::string> currentTopic;

    // Replaces the formulas with the topic's file. On failure one line goes to the diagnostic
    // log and the catalogue keeps what it had.
    void loadFormulas(std::string_view topic);

    // Formula files decoded beforehand, each taken instead of parsing its file while the file
    // holds exactly the snapshot's text; none at first.
    void useSnapshots(std::span<const FormulaFileSnapshot> snapshots) { snapshots_ = snapshots; }
    std::span<const FormulaFileSnapshot> snapshots() const { return snapshots_; }

    // The formulas of this subcategory and topic that compute `searched` from keys all in
    // `available`, in file order. Alternatives of other formulas are never candidates.
    std::vector<Formula> candidateFormulas(std::string_view subcategory, std::string_view topic,
                                           std::string_view searched,
                                           const std::vector<std::string>& available);

    // The same candidates without copying them: pointers into `formulas`, valid until the next
    // load. The solver and the consistency check ask for candidates many times per calculation.
    std::vector<const Formula*> candidateFormulaRefs(std::string_view subcategory,
                                                     std::string_view topic,
                                                     std::string_view searched,
                                                     const std::vector<std::string>& available);

    // The formulas that take the other triangle where `formula` picks one of two, in file order.
    std::vector<const Formula*> alternativesOf(const Formula& formula) const;

    // The topic's formulas, loaded as a search loads them, by the slots of their keys; valid
    // until the next load or change of `formulas`.
    const FormulaIndex& indexOf(std::string_view topic);

    // The formulas of `formulas` that are of this subcategory and topic; valid as indexOf() is.
    FormulaPlace placeOf(std::string_view subcategory, std::string_view topic);

  private:
    // The index of `formulas`: built on the first search after a load, so that a search
    // compares the few formulas of its key rather than the whole file.
    const FormulaIndex& index();

    // Takes a loaded file's formulas, with their index where a snapshot has it.
    void replaceFormulas(FormulaList loaded, std::string_view topic,
                         const FormulaIndexData* builtIndex = nullptr);

    std::span<const FormulaFileSnapshot> snapshots_;
    std::optional<FormulaIndex> index_;
    // The snapshot's index of the loaded formulas, and what they were when loaded: an index is
    // taken from it while they are unchanged.
    const FormulaIndexData* builtIndex_ = nullptr;
    const Formula* loadedData_ = nullptr;
    size_t loadedSize_ = 0;
    // The keys of the last search and their mask: the searches of one calculation mostly ask
    // among the same keys, which are compared more cheaply than looked up one by one.
    std::vector<std::string> lastAvailable_;
    uint64_t lastMask_ = 0;
    bool lastMaskValid_ = false;
    // What the index was built for; `formulas` may also be replaced from outside.
    const Formula* indexedData_ = nullptr;
    size_t indexedSize_ = 0;
};

}  // namespace tavo

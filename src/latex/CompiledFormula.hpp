#pragma once

#include "latex/Operation.hpp"
#include "latex/ReductionTrace.hpp"
#include "latex/ScratchBuffer.hpp"
#include "latex/SlotValues.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

// Values whose every key is a plain word: letters, digits and "_", not beginning with a digit.
// Such a key is put into a formula text only where it stands as a whole word of the text, so a
// compiled formula need look at no other key than the words of its text.
class PlainKeyValues {
  public:
    // Absent when some key is no plain word. The values must outlive the result, unchanged.
    static std::optional<PlainKeyValues> of(const FormulaValues& values);
    const FormulaValues& values() const { return *values_; }

  private:
    explicit PlainKeyValues(const FormulaValues& values) : values_(&values) {}
    const FormulaValues* values_;
};

// A formula text compiled into the computations its textual evaluation performs, replayed on
// numbers alone: the same operations on the same operands in the same order, each result
// rounded as the evaluator's written result reads back, so every result is bit for bit the
// evaluator's.
//
// Which computations the evaluator performs follows from the shape of its text, and that shape
// depends on the values only through their signs (a negative result is written in brackets, an
// infinity as a word) and through which keys are given. So a compilation is taken from traced
// evaluations and holds for one pattern of signs; values of another pattern get a compilation of
// their own, and whatever no compilation covers is evaluated from the text. A compilation is
// kept only when evaluations with other digits of the same signs replay exactly, and never where
// the digits themselves could change what the evaluator computes.
//
// Not thread-safe: the cache evaluates under its own lock.
class CompiledFormula {
  public:
    CompiledFormula(std::string type, std::vector<std::string> given, std::string latex);

    // A formula's type, given keys and text as the compiled form views them: they must outlive
    // it, unchanged, as a formula's own fields do.
    struct Texts {
        std::string_view type;
        KeyList given;
        std::string_view latex;
    };
    // The compiled form of these texts, which it views instead of copying them.
    explicit CompiledFormula(Texts texts);
    // Whether it was made from these very texts, at the same places.
    bool views(const Texts& texts) const;

    // TavoFormulaCalculation().evaluate(type, given, latex, values), bit for bit.
    std::optional<double> evaluate(const FormulaValues& values);
    // The same for values whose keys are known to be plain words, which many formulas are
    // evaluated with: the search for their words ends with the last of them.
    std::optional<double> evaluate(const PlainKeyValues& values);
    // The same for values by slot: the words of the text are read by index.
    std::optional<double> evaluate(const SlotValues& values);

    // How many sign patterns have a compilation; for tests and benchmarks.
    size_t compiledPatterns() const { return tapeCount_; }

    // Compiles on the first evaluation no compilation covers instead of a later one, so that
    // one run of many calculations leaves a compilation of every pattern it met.
    void compileOnFirstUse() { compileOnFirstUse_ = true; }

    // The compilations as bytes, to be built into a program with the formula: where the words
    // stand in the text and every tape, as restored() takes them back.
    std::string saved() const { return std::string(state()); }

    // The formula of this type, given keys and text with the words and tapes of `saved` (from
    // saved() of the same formula), which it replays in place: `saved` must outlive the
    // formula, unchanged, like constant data built into the program. Absent when the bytes are
    // no such state.
    static std::optional<CompiledFormula> restored(std::string type, std::vector<std::string> given,
                                                   std::string latex, std::string_view saved);
    // The same, viewing the texts.
    static std::optional<CompiledFormula> restored(Texts texts, std::string_view saved);
    // The same for bytes that restored() has already taken for this very text when the
    // program was built: constant data that cannot have changed since, so only the header is
    // read again (and the words held against the type). Bytes from anywhere else, or for
    // another text, take restored().
    static std::optional<CompiledFormula> restoredAsChecked(Texts texts, std::string_view saved);

    // The result of the compilation that covers these values, absent where none does; the
    // text is not evaluated and nothing is compiled.
    std::optional<std::optional<double>> replayed(const FormulaValues& values);

  private:
    // How a value stands in the text: plain digits (also zero and positive infinity), a
    // negative number in brackets, a negative result that rounds to zero "(0)", minus the
    // largest double, NaN; for an input also whether it is put in at all.
    enum class Shape : uint8_t { kAbsent, kPlain, kNegative, kNegativeZero, kMinusInfinity, kNaN };

    // A tape as it is built from a trace; it is kept as bytes (see CompiledFormulaState.cpp),
    // where every operand is an index into one array of the inputs, the tape's constants and
    // the results of its steps.
    struct Operand {
        enum class Source : uint8_t { kConstant, kInput, kResult };
        Source source = Source::kConstant;
        bool negated = false;
        uint32_t index = 0;
        double constant = 0;
    };

    struct Step {
        detail::Operation operation;
        Operand left;
        Operand right;
        Shape shape;  // of its result; another shape means another text from here on
    };

    enum class End : uint8_t { kValue, kNoResult, kNaN };

    // Places before a step's construct where the text the evaluator looks for could stand with
    // other digits, which would change what it computes. The replay writes the digit runs as the
    // text holds them, and where the text occurs at one of the places leaves the tape to the
    // text. `runs` holds the digit runs of the step's text, then those of each place, as many
    // (their signs unused).
    struct Guard {
        uint32_t before = 0;  // checked before this step; the number of steps: at the end
        bool startsWithDigits = false;
        bool endsWithDigits = false;
        uint32_t runsPerPlace = 0;
        std::vector<Operand> runs;
    };

    struct Tape {
        std::vector<Shape> inputShapes;  // one per word of the text
        std::vector<Step> steps;
        std::vector<Guard> guards;  // in the order of their steps
        End end = End::kNoResult;
        Operand result;
    };

    // The values the text is evaluated with: one per word, as the text reads it back. An
    // evaluation holds them on its stack (the texts of the formula files have fewer words).
    static constexpr size_t kInlineWords = 64;
    struct Inputs {
        ScratchBuffer<Shape, kInlineWords> shapes;
        ScratchBuffer<double, kInlineWords> numbers;
    };
    // How many values a replay holds on its stack: inputs, constants and twice the steps.
    static constexpr size_t kInlineReplayValues = 256;

    // Whether two steps compute the same operation on the same operands.
    static bool sameStep(const Step& x, const Step& y);
    // The shape of a result written for `value`, which reads back as `written`.
    static Shape resultShape(double value, double written);
    std::optional<double> textual(const FormulaValues& values,
                                  detail::ReductionTrace* trace = nullptr) const;
    // False where the words of the text do not tell what is put in (a key that is no plain
    // word, a NaN), which leaves the evaluation to the text.
    bool gather(const FormulaValues& values, Inputs& inputs, bool plainKeys = false) const;
    bool gather(const SlotValues& values, Inputs& inputs) const;
    // Puts a value in for the word at `slot`; false for NaN, which the text must evaluate.
    static bool put(Inputs& inputs, size_t slot, double value);
    std::optional<double> evaluateGathered(const FormulaValues& values, const Inputs& inputs,
                                           bool gathered);
    // A relation is evaluated only with a value for its first given key.
    bool lacksRelationValue(const FormulaValues& values) const;
    // The result of the first tape whose pattern the inputs have, absent where none has it.
    std::optional<std::optional<double>> replayCovering(const Inputs& inputs);
    // The result of the tape in `tape` (its bytes), or nothing when the values leave its
    // pattern of shapes. `replayed` receives the reductions as the evaluator would trace them.
    std::optional<std::optional<double>> replay(std::string_view tape, const Inputs& inputs,
                                                std::vector<detail::TracedReduction>* replayed);
    // Whether the text a guard (its bytes at `guard`) looks for stands at one of its places,
    // before the step it guards; `values` and `unwritten` (the results before they were
    // written) as the replay holds them.
    bool textOccursEarlier(const char* guard, const double* values, size_t firstResult,
                           const double* unwritten);
    std::optional<double> compile(const FormulaValues& values, const Inputs& inputs);
    std::optional<Tape> tapeOf(const detail::ReductionTrace& trace,
                               const std::optional<double>& result, const Inputs& inputs) const;
    bool replaysExactly(std::string_view tape, const FormulaValues& values);
    FormulaValues varied(const FormulaValues& values, int variant) const;

    // The saved state's parts; see CompiledFormulaState.cpp.
    std::string_view state() const { return ownState_.empty() ? saved_ : ownState_; }
    // The tape as bytes; absent where its indices do not fit the bytes' fields.
    std::optional<std::string> tapeBytes(const Tape& tape) const;
    // The state of a formula with these words (each where it first stands in the text) and no
    // tape.
    static std::string wordState(const std::vector<std::pair<uint32_t, uint32_t>>& words,
                                 std::string_view latex);
    // Adds a tape's bytes to the state, copying a saved state first.
    void addTape(std::string_view tape);
    // The word at `slot`, and the slot of the `rank`-th word in key order.
    std::string_view word(size_t slot) const;
    uint32_t slotByRank(size_t rank) const;
    // Takes the counts and places of the state's parts from its header.
    void readHeader();

    // How the type puts values in; told once, not by comparing the type's text per evaluation.
    enum class Kind : uint8_t { kEquation, kRelation, kOther };

    // The texts, held where they were given as copies.
    struct HeldTexts {
        std::string type;
        std::vector<std::string> given;
        std::string latex;
    };
    std::unique_ptr<const HeldTexts> held_;
    std::string_view type_;
    KeyList given_;
    std::string_view latex_;
    Kind kind_ = Kind::kOther;
    // The state: the words and tapes, viewed in constant bytes where the formula was restored,
    // held here where it was made or has grown at run time.
    std::string_view saved_;
    std::string ownState_;
    uint32_t wordCount_ = 0;
    uint32_t tapeCount_ = 0;
    uint32_t tapesAt_ = 0;  // where the first tape begins in the state
    // The words that have a slot in the key table last evaluated with, each with its slot, and
    // the slot of a relation's first given key; the table is kept alive so that it cannot be
    // mistaken for another at its address. Most words of a text are commands and digits, which
    // have no slot and are left absent without a look.
    std::shared_ptr<const KeySlots> slotKeys_;
    struct SlotWord {
        uint32_t word;
        uint32_t slot;
    };
    // A text names a few keys: their words are held in place, and only a longer list takes an
    // allocation of its own, which every formula's first evaluation would otherwise make.
    static constexpr size_t kInlineSlotWords = 6;
    std::array<SlotWord, kInlineSlotWords> inlineSlotWords_{};
    std::vector<SlotWord> moreSlotWords_;
    uint32_t slotWordCount_ = 0;
    std::span<const SlotWord> slotWords() const {
        return slotWordCount_ <= kInlineSlotWords
                   ? std::span<const SlotWord>(inlineSlotWords_.data(), slotWordCount_)
                   : std::span<const SlotWord>(moreSlotWords_);
    }
    uint32_t relationSlot_ = KeySlots::kNoSlot;
    // The scratch of textOccursEarlier, made on its first use: few formulas have guards, and
    // every formula a solve evaluates holds a compiled form.
    struct RunScratch {
        std::string text;
        std::vector<std::pair<size_t, size_t>> spans;
        std::vector<std::string_view> views;
    };
    std::unique_ptr<RunScratch> runScratch_;
    int uses_ = 0;
    int failures_ = 0;
    bool compileOnFirstUse_ = false;

    // Without a state, which the public constructors make and restored() takes from its bytes.
    CompiledFormula(std::unique_ptr<const HeldTexts> held, Texts texts, bool withState);
    static std::unique_ptr<const HeldTexts> held(std::string type, std::vector<std::string> given,
                                                 std::string latex);
    static Texts textsOf(const HeldTexts& held) { return {held.type, held.given, held.latex}; }
};

}  // namespace tavo

// The compilations of a formula as bytes: a program can be built with the tapes of its shipped
// formulas, taken from calculations run when it was built, and replay them in place from its
// constant data instead of from the text. A formula compiled at run time keeps its tapes in
// the same form.
//
// The bytes are fixed-width records of the host's byte order (TapeRecords.hpp); a mark in the
// header refuses a state of another order or layout.
//   state := StateHeader  WordRecord[words]  uint32 slot[words]  tape*
//            (the slots of the words in key order)
//   tape  := TapeHeader  uint8 shape[words]  double constant[constants]  StepRecord[steps]
//            guard*
//   guard := GuardRecord  uint16 run[runs]
// A replay's values are the inputs (one per word), the tape's constants and the results of its
// steps, in this order; every operand and digit run is an index into them that comes before
// the step that reads it.

#include "latex/CompiledFormula.hpp"
#include "latex/TapeRecords.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace tavo {
namespace {

using detail::GuardRecord;
using detail::loadRecord;
using detail::StateHeader;
using detail::StepRecord;
using detail::TapeHeader;
using detail::WordRecord;

constexpr uint8_t kLastOperation = static_cast<uint8_t>(detail::Operation::kFrac);
constexpr uint8_t kLastShape = 5;  // Shape::kNaN
constexpr uint8_t kLastEnd = 2;    // End::kNaN

// The length of the tape at the start of `bytes`, checked through: 0 where the bytes are no
// tape for this many words.
size_t checkedTape(std::string_view bytes, size_t words) {
    if (bytes.size() < sizeof(TapeHeader)) {
        return 0;
    }
    const auto header = loadRecord<TapeHeader>(bytes.data());
    if (header.size > bytes.size() || header.end > kLastEnd || header.unused[0] != 0 ||
        header.unused[1] != 0 || header.resultNegated > 1) {
        return 0;
    }
    const std::string_view tape = bytes.substr(0, header.size);
    const size_t constantsAt = sizeof(TapeHeader) + words;
    const size_t stepsAt = constantsAt + sizeof(double) * header.constants;
    size_t at = stepsAt + sizeof(StepRecord) * header.steps;
    if (at > tape.size()) {
        return 0;
    }
    for (size_t word = 0; word < words; ++word) {
        if (static_cast<uint8_t>(tape[sizeof(TapeHeader) + word]) > kLastShape) {
            return 0;
        }
    }
    const size_t firstResult = words + header.constants;
    for (size_t step = 0; step < header.steps; ++step) {
        const auto record =
            loadRecord<StepRecord>(tape.data() + stepsAt + step * sizeof(StepRecord));
        if (record.operation > kLastOperation || record.shape > kLastShape || record.negated > 3 ||
            record.unused != 0 || record.left >= firstResult + step ||
            record.right >= firstResult + step) {
            return 0;
        }
    }
    // Guards in the order of their steps, each reading only results before its step, with the
    // digit runs of its target and of every place in whole groups.
    size_t lastBefore = 0;
    for (size_t guard = 0; guard < header.guards; ++guard) {
        if (tape.size() - at < sizeof(GuardRecord)) {
            return 0;
        }
        const auto record = loadRecord<GuardRecord>(tape.data() + at);
        at += sizeof record;
        if (record.before > header.steps || record.before < lastBefore || record.flags > 3 ||
            record.unused != 0 || record.runsPerPlace == 0 ||
            record.runs % record.runsPerPlace != 0 ||
            tape.size() - at < sizeof(uint16_t) * record.runs) {
            return 0;
        }
        lastBefore = record.before;
        for (size_t run = 0; run < record.runs; ++run) {
            if (loadRecord<uint16_t>(tape.data() + at) >= firstResult + record.before) {
                return 0;
            }
            at += sizeof(uint16_t);
        }
    }
    const bool resultRead = header.end == 0;  // End::kValue
    if (at != tape.size() || (resultRead && header.result >= firstResult + header.steps) ||
        (!resultRead && (header.result != 0 || header.resultNegated != 0))) {
        return 0;
    }
    return tape.size();
}

}  // namespace

std::string CompiledFormula::wordState(const std::vector<std::pair<uint32_t, uint32_t>>& words,
                                       std::string_view latex) {
    std::string state;
    detail::appendRecord(
        state, StateHeader{detail::kStateMark, 0, static_cast<uint32_t>(words.size()), 0});
    std::vector<uint32_t> byKey;
    for (const auto& [begin, size] : words) {
        detail::appendRecord(state, WordRecord{begin, size});
        byKey.push_back(static_cast<uint32_t>(byKey.size()));
    }
    std::sort(byKey.begin(), byKey.end(), [&words, latex](uint32_t x, uint32_t y) {
        return latex.substr(words[x].first, words[x].second) <
               latex.substr(words[y].first, words[y].second);
    });
    for (const uint32_t slot : byKey) {
        detail::appendRecord(state, slot);
    }
    const auto size = static_cast<uint32_t>(state.size());
    std::memcpy(state.data() + offsetof(StateHeader, size), &size, sizeof size);
    return state;
}

void CompiledFormula::readHeader() {
    const auto header = loadRecord<StateHeader>(state().data());
    wordCount_ = header.words;
    tapeCount_ = header.tapes;
    tapesAt_ = static_cast<uint32_t>(sizeof header +
                                     (sizeof(WordRecord) + sizeof(uint32_t)) * header.words);
}

void CompiledFormula::addTape(std::string_view tape) {
    if (ownState_.empty()) {
        ownState_ = std::string(saved_);
    }
    ownState_.append(tape);
    auto header = loadRecord<StateHeader>(ownState_.data());
    header.size = static_cast<uint32_t>(ownState_.size());
    ++header.tapes;
    std::memcpy(ownState_.data(), &header, sizeof header);
    readHeader();
}

std::optional<std::string> CompiledFormula::tapeBytes(const Tape& tape) const {
    // The constants in the order they are first read, each once.
    std::vector<double> constants;
    const auto collect = [&constants](const Operand& operand) {
        if (operand.source == Operand::Source::kConstant &&
            std::none_of(constants.begin(), constants.end(), [&operand](double constant) {
                return std::bit_cast<uint64_t>(constant) ==
                       std::bit_cast<uint64_t>(operand.constant);
            })) {
            constants.push_back(operand.constant);
        }
    };
    for (const Step& step : tape.steps) {
        collect(step.left);
        collect(step.right);
    }
    for (const Guard& guard : tape.guards) {
        std::for_each(guard.runs.begin(), guard.runs.end(), collect);
    }
    if (tape.end == End::kValue) {
        collect(tape.result);
    }
    const size_t firstResult = wordCount_ + constants.size();
    constexpr size_t kMostIndices = std::numeric_limits<uint16_t>::max();
    if (firstResult + tape.steps.size() > kMostIndices || tape.guards.size() > kMostIndices) {
        return std::nullopt;
    }
    const auto indexOf = [&](const Operand& operand) -> uint16_t {
        switch (operand.source) {
            case Operand::Source::kInput:
                return static_cast<uint16_t>(operand.index);
            case Operand::Source::kResult:
                return static_cast<uint16_t>(firstResult + operand.index);
            case Operand::Source::kConstant:
                break;
        }
        const auto found =
            std::find_if(constants.begin(), constants.end(), [&operand](double constant) {
                return std::bit_cast<uint64_t>(constant) ==
                       std::bit_cast<uint64_t>(operand.constant);
            });
        return static_cast<uint16_t>(wordCount_ + (found - constants.begin()));
    };
    std::string out;
    TapeHeader header{};
    header.steps = static_cast<uint16_t>(tape.steps.size());
    header.constants = static_cast<uint16_t>(constants.size());
    header.guards = static_cast<uint16_t>(tape.guards.size());
    header.end = static_cast<uint8_t>(tape.end);
    if (tape.end == End::kValue) {
        header.result = indexOf(tape.result);
        header.resultNegated = tape.result.negated ? 1 : 0;
    }
    detail::appendRecord(out, header);
    for (const Shape shape : tape.inputShapes) {
        out.push_back(static_cast<char>(shape));
    }
    for (const double constant : constants) {
        detail::appendRecord(out, constant);
    }
    for (const Step& step : tape.steps) {
        detail::appendRecord(
            out, StepRecord{static_cast<uint8_t>(step.operation), static_cast<uint8_t>(step.shape),
                            static_cast<uint8_t>((step.left.negated ? 1 : 0) |
                                                 (step.right.negated ? 2 : 0)),
                            0, indexOf(step.left), indexOf(step.right)});
    }
    for (const Guard& guard : tape.guards) {
        if (guard.runs.size() > kMostIndices || guard.runsPerPlace > kMostIndices) {
            return std::nullopt;
        }
        detail::appendRecord(out,
                             GuardRecord{static_cast<uint16_t>(guard.before),
                                         static_cast<uint8_t>((guard.startsWithDigits ? 1 : 0) |
                                                              (guard.endsWithDigits ? 2 : 0)),
                                         0, static_cast<uint16_t>(guard.runsPerPlace),
                                         static_cast<uint16_t>(guard.runs.size())});
        for (const Operand& run : guard.runs) {
            detail::appendRecord(out, indexOf(run));
        }
    }
    if (out.size() > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    const auto size = static_cast<uint32_t>(out.size());
    std::memcpy(out.data() + offsetof(TapeHeader, size), &size, sizeof size);
    return out;
}

std::optional<CompiledFormula> CompiledFormula::restored(std::string type,
                                                         std::vector<std::string> given,
                                                         std::string latex,
                                                         std::string_view saved) {
    auto texts = held(std::move(type), std::move(given), std::move(latex));
    std::optional<CompiledFormula> formula = restored(textsOf(*texts), saved);
    if (formula) {
        formula->held_ = std::move(texts);
    }
    return formula;
}

std::optional<CompiledFormula> CompiledFormula::restored(Texts texts, std::string_view saved) {
    if (saved.size() < sizeof(StateHeader)) {
        return std::nullopt;
    }
    const auto header = loadRecord<StateHeader>(saved.data());
    CompiledFormula formula(nullptr, texts, false);
    // Words only where the type puts values in: a relation its one "x".
    const size_t mostWords = formula.kind_ == Kind::kEquation   ? saved.size()
                             : formula.kind_ == Kind::kRelation ? 1
                                                                : 0;
    if (header.mark != detail::kStateMark || header.size != saved.size() ||
        header.words > mostWords ||
        (saved.size() - sizeof header) / (sizeof(WordRecord) + sizeof(uint32_t)) < header.words) {
        return std::nullopt;
    }
    formula.saved_ = saved;
    formula.readHeader();
    // Every word a piece of the text, and the slots in key order: strictly rising words, which
    // takes each slot once.
    for (size_t slot = 0; slot < header.words; ++slot) {
        const auto record =
            loadRecord<WordRecord>(saved.data() + sizeof header + slot * sizeof(WordRecord));
        if (record.size == 0 || record.begin > formula.latex_.size() ||
            formula.latex_.size() - record.begin < record.size) {
            return std::nullopt;
        }
    }
    for (size_t rank = 0; rank < header.words; ++rank) {
        const uint32_t slot = formula.slotByRank(rank);
        if (slot >= header.words ||
            (rank > 0 && !(formula.word(formula.slotByRank(rank - 1)) < formula.word(slot)))) {
            return std::nullopt;
        }
    }
    size_t at = formula.tapesAt_;
    for (size_t tape = 0; tape < header.tapes; ++tape) {
        const size_t length = checkedTape(saved.substr(at), header.words);
        if (length == 0) {
            return std::nullopt;
        }
        at += length;
    }
    if (at != saved.size()) {
        return std::nullopt;
    }
    return formula;
}

std::optional<CompiledFormula> CompiledFormula::restoredAsChecked(Texts texts,
                                                                  std::string_view saved) {
    // The mark and the size still tell a state from other bytes handed in by mistake.
    if (saved.size() < sizeof(StateHeader)) {
        return std::nullopt;
    }
    const auto header = loadRecord<StateHeader>(saved.data());
    CompiledFormula formula(nullptr, texts, false);
    // The build checked the words for the type it had; a type given since may put fewer in.
    const size_t mostWords = formula.kind_ == Kind::kEquation   ? saved.size()
                             : formula.kind_ == Kind::kRelation ? 1
                                                                : 0;
    if (header.mark != detail::kStateMark || header.size != saved.size() ||
        header.words > mostWords) {
        return std::nullopt;
    }
    formula.saved_ = saved;
    formula.readHeader();
    return formula;
}

std::optional<std::optional<double>> CompiledFormula::replayed(const FormulaValues& values) {
    Inputs inputs;
    if (lacksRelationValue(values) || !gather(values, inputs)) {
        return std::nullopt;
    }
    return replayCovering(inputs);
}

}  // namespace tavo

#include "latex/CompiledFormula.hpp"

#include "latex/ExpressionScan.hpp"
#include "latex/TapeRecords.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

namespace tavo {
namespace {

// A formula is compiled on its fourth evaluation that no compilation covers: compiling costs
// a few evaluations of the text, which one calculation in a process of its own would pay for
// nothing; such a calculation (three sides: every step and both checks) evaluates no formula
// more than three times.
constexpr int kUsesBeforeCompiling = 4;
// Patterns of signs compiled per formula, and compilations that may fail before the formula is
// left to the text for good.
constexpr size_t kMostTapes = 4;
constexpr int kMostFailures = 4;
// The variant of the values that has whole numbers; the others are varied by small factors.
constexpr int kWholeNumbers = 6;

// Room for the plain digits of any finite double: 309 before the point for the largest, up to
// 1074 after it for the smallest subnormal.
constexpr size_t kPlainDigitsSize = 1100;

// The digits and point of `value` as it is put into a text, without its sign.
std::string_view plainDigits(std::array<char, kPlainDigitsSize>& buffer, double value) {
    return {buffer.data(),
            detail::toPlainChars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value))};
}

bool sameBits(double x, double y) {
    return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
}

bool sameResult(const std::optional<double>& x, const std::optional<double>& y) {
    if (!x || !y) {
        return x.has_value() == y.has_value();
    }
    return (std::isnan(*x) && std::isnan(*y)) || sameBits(*x, *y);
}

bool sameReductions(const std::vector<detail::TracedReduction>& x,
                    const std::vector<detail::TracedReduction>& y) {
    return std::equal(
        x.begin(), x.end(), y.begin(), y.end(),
        [](const detail::TracedReduction& a, const detail::TracedReduction& b) {
            return a.operation == b.operation && sameBits(a.left, b.left) &&
                   sameBits(a.right, b.right) &&
                   (sameBits(a.value, b.value) || (std::isnan(a.value) && std::isnan(b.value))) &&
                   (sameBits(a.written, b.written) ||
                    (std::isnan(a.written) && std::isnan(b.written)));
        });
}

bool takesOneOperand(detail::Operation operation) {
    using detail::Operation;
    return operation != Operation::kPower && operation != Operation::kTimes &&
           operation != Operation::kPlus && operation != Operation::kMinus &&
           operation != Operation::kRoot && operation != Operation::kFrac;
}

// The maximal runs of word characters of `text`, each once, in order of appearance: where each
// first stands and its length.
std::vector<std::pair<uint32_t, uint32_t>> wordsOf(std::string_view text) {
    std::vector<std::pair<uint32_t, uint32_t>> words;
    for (size_t start = 0; start < text.size();) {
        if (!detail::isWordCharacter(text[start])) {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < text.size() && detail::isWordCharacter(text[end])) {
            ++end;
        }
        const std::string_view word = text.substr(start, end - start);
        if (std::none_of(words.begin(), words.end(), [text, word](const auto& each) {
                return text.substr(each.first, each.second) == word;
            })) {
            words.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(word.size()));
        }
        start = end;
    }
    return words;
}

}  // namespace

std::unique_ptr<const CompiledFormula::HeldTexts> CompiledFormula::held(
    std::string type, std::vector<std::string> given, std::string latex) {
    return std::make_unique<const HeldTexts>(
        HeldTexts{std::move(type), std::move(given), std::move(latex)});
}

CompiledFormula::CompiledFormula(std::string type, std::vector<std::string> given,
                                 std::string latex) {
    auto texts = held(std::move(type), std::move(given), std::move(latex));
    const Texts views = textsOf(*texts);
    *this = CompiledFormula(std::move(texts), views, true);
}

CompiledFormula::CompiledFormula(Texts texts) : CompiledFormula(nullptr, texts, true) {}

bool CompiledFormula::views(const Texts& texts) const {
    return texts.type.data() == type_.data() && texts.type.size() == type_.size() &&
           texts.given.sameAs(given_) && texts.latex.data() == latex_.data() &&
           texts.latex.size() == latex_.size();
}

CompiledFormula::CompiledFormula(std::unique_ptr<const HeldTexts> held, Texts texts, bool withState)
    : held_(std::move(held)), type_(texts.type), given_(texts.given), latex_(texts.latex) {
    kind_ = type_ == "Equation"   ? Kind::kEquation
            : type_ == "Relation" ? Kind::kRelation
                                  : Kind::kOther;
    if (!withState) {
        return;  // restored() takes the state from its bytes
    }
    std::vector<std::pair<uint32_t, uint32_t>> words;
    if (kind_ == Kind::kEquation) {
        words = wordsOf(latex_);
    } else if (kind_ == Kind::kRelation) {
        for (const auto& each : wordsOf(latex_)) {
            if (latex_.substr(each.first, each.second) == "x") {
                words.push_back(each);
            }
        }
    }
    ownState_ = wordState(words, latex_);
    readHeader();
}

// Here rather than beside the rest of the state: gather reads them for every word.
std::string_view CompiledFormula::word(size_t slot) const {
    const auto record = detail::loadRecord<detail::WordRecord>(
        state().data() + sizeof(detail::StateHeader) + slot * sizeof(detail::WordRecord));
    return latex_.substr(record.begin, record.size);
}

uint32_t CompiledFormula::slotByRank(size_t rank) const {
    return detail::loadRecord<uint32_t>(state().data() + sizeof(detail::StateHeader) +
                                        sizeof(detail::WordRecord) * wordCount_ +
                                        sizeof(uint32_t) * rank);
}

std::optional<double> CompiledFormula::textual(const FormulaValues& values,
                                               detail::ReductionTrace* trace) const {
    TavoFormulaCalculation calculation;
    calculation.trace = trace;
    return calculation.evaluate(type_, given_, latex_, values);
}

std::optional<PlainKeyValues> PlainKeyValues::of(const FormulaValues& values) {
    if (!std::all_of(values.begin(), values.end(),
                     [](const auto& entry) { return detail::isPlainKey(entry.first); })) {
        return std::nullopt;
    }
    return PlainKeyValues(values);
}

bool CompiledFormula::put(Inputs& inputs, size_t slot, double value) {
    if (std::isnan(value)) {
        return false;
    }
    inputs.shapes[slot] = std::signbit(value) ? Shape::kNegative : Shape::kPlain;
    // An infinity is put in as the largest finite double.
    inputs.numbers[slot] =
        std::isinf(value) ? std::copysign(std::numeric_limits<double>::max(), value) : value;
    return true;
}

bool CompiledFormula::gather(const FormulaValues& values, Inputs& inputs, bool plainKeys) const {
    inputs.shapes.assign(wordCount_, Shape::kAbsent);
    inputs.numbers.assign(wordCount_, 0);
    const auto put = [&inputs](size_t slot, double value) {
        return CompiledFormula::put(inputs, slot, value);
    };
    if (kind_ == Kind::kRelation) {
        // evaluate has made sure that the first given value is known.
        return wordCount_ == 0 || put(0, values.find(std::string(given_.front()))->second);
    }
    if (kind_ != Kind::kEquation) {
        return true;
    }
    // One walk over the values and the words, both in key order, instead of a search of the
    // values per word: this runs on every evaluation.
    size_t rank = 0;
    for (const auto& [key, value] : values) {
        if (plainKeys && rank == wordCount_) {
            break;
        }
        if (!plainKeys && !detail::isPlainKey(key)) {
            return false;
        }
        int order = -1;
        while (rank < wordCount_ &&
               (order = detail::compareKeys(word(slotByRank(rank)), key)) < 0) {
            ++rank;
        }
        if (order == 0 && !put(slotByRank(rank), value)) {
            return false;
        }
    }
    return true;
}

bool CompiledFormula::gather(const SlotValues& values, Inputs& inputs) const {
    inputs.shapes.assign(wordCount_, Shape::kAbsent);
    inputs.numbers.assign(wordCount_, 0);
    if (kind_ == Kind::kRelation) {
        // evaluate has made sure that the first given value is known.
        return wordCount_ == 0 || put(inputs, 0, values.at(relationSlot_));
    }
    if (kind_ != Kind::kEquation) {
        return true;
    }
    for (const auto& [word, slot] : slotWords()) {
        if (values.isKnown(slot) && !put(inputs, word, values.at(slot))) {
            return false;
        }
    }
    return true;
}

bool CompiledFormula::lacksRelationValue(const FormulaValues& values) const {
    return kind_ == Kind::kRelation &&
           (given_.empty() || !values.contains(std::string(given_.front())));
}

std::optional<std::optional<double>> CompiledFormula::replayCovering(const Inputs& inputs) {
    const std::string_view state = this->state();
    size_t at = tapesAt_;
    for (uint32_t tape = 0; tape < tapeCount_; ++tape) {
        const auto size = detail::loadRecord<uint32_t>(state.data() + at);
        if (std::optional<std::optional<double>> result =
                replay(state.substr(at, size), inputs, nullptr)) {
            return result;
        }
        at += size;
    }
    return std::nullopt;
}

std::optional<double> CompiledFormula::evaluate(const FormulaValues& values) {
    if (lacksRelationValue(values)) {
        return std::nullopt;
    }
    Inputs inputs;
    const bool gathered = gather(values, inputs);
    return evaluateGathered(values, inputs, gathered);
}

std::optional<double> CompiledFormula::evaluate(const PlainKeyValues& values) {
    if (lacksRelationValue(values.values())) {
        return std::nullopt;
    }
    Inputs inputs;
    const bool gathered = gather(values.values(), inputs, true);
    return evaluateGathered(values.values(), inputs, gathered);
}

std::optional<double> CompiledFormula::evaluate(const SlotValues& values) {
    // The slots of the words are found once per key table: the table lives as long as the
    // formulas it was built from, so it changes only with them.
    if (slotKeys_ != values.keys()) {
        slotKeys_ = values.keys();
        // Gathered first and then kept at their number: in place, or for a long list in one
        // allocation, where growing the list word by word would take several.
        ScratchBuffer<SlotWord, kInlineWords> found;
        found.resize(wordCount_);
        size_t count = 0;
        for (uint32_t each = 0; each < wordCount_; ++each) {
            if (const uint32_t slot = slotKeys_->slotOf(word(each)); slot != KeySlots::kNoSlot) {
                found[count++] = {each, slot};
            }
        }
        slotWordCount_ = static_cast<uint32_t>(count);
        if (count <= kInlineSlotWords) {
            std::copy_n(found.data(), count, inlineSlotWords_.begin());
            moreSlotWords_.clear();
        } else {
            moreSlotWords_.assign(found.data(), found.data() + count);
        }
        relationSlot_ = given_.empty() ? KeySlots::kNoSlot : slotKeys_->slotOf(given_.front());
    }
    // Every key of the values has a slot, so a key without one has no value.
    if (kind_ == Kind::kRelation && !values.isKnown(relationSlot_)) {
        return std::nullopt;
    }
    Inputs inputs;
    const bool gathered = gather(values, inputs);
    return evaluateGathered(values.values(), inputs, gathered);
}

std::optional<double> CompiledFormula::evaluateGathered(const FormulaValues& values,
                                                        const Inputs& inputs, bool gathered) {
    if (!gathered) {
        return textual(values);
    }
    if (const std::optional<std::optional<double>> result = replayCovering(inputs)) {
        return *result;
    }
    ++uses_;
    if ((uses_ < kUsesBeforeCompiling && !compileOnFirstUse_) || tapeCount_ >= kMostTapes ||
        failures_ >= kMostFailures) {
        return textual(values);
    }
    return compile(values, inputs);
}

bool CompiledFormula::sameStep(const Step& x, const Step& y) {
    const auto sameOperand = [](const Operand& a, const Operand& b) {
        return a.source == b.source && a.negated == b.negated && a.index == b.index &&
               sameBits(a.constant, b.constant);
    };
    return x.operation == y.operation && sameOperand(x.left, y.left) &&
           sameOperand(x.right, y.right);
}

CompiledFormula::Shape CompiledFormula::resultShape(double value, double written) {
    if (std::isnan(value)) {
        return Shape::kNaN;
    }
    if (value >= 0) {
        return Shape::kPlain;  // also an infinity: its word becomes plain digits
    }
    if (std::isinf(value)) {
        return Shape::kMinusInfinity;
    }
    return written == 0 ? Shape::kNegativeZero : Shape::kNegative;
}

std::optional<std::optional<double>> CompiledFormula::replay(
    std::string_view tape, const Inputs& inputs, std::vector<detail::TracedReduction>* replayed) {
    const auto header = detail::loadRecord<detail::TapeHeader>(tape.data());
    const char* const shapes = tape.data() + sizeof header;
    if (wordCount_ != 0 && std::memcmp(shapes, inputs.shapes.data(), wordCount_) != 0) {
        return std::nullopt;
    }
    const char* const constants = shapes + wordCount_;
    const char* const steps = constants + sizeof(double) * header.constants;
    const char* guard = steps + sizeof(detail::StepRecord) * header.steps;
    // One array of every value an operand reads: the inputs, the constants, the results.
    const size_t firstResult = wordCount_ + header.constants;
    // The results before they are written, which a guard writes as the text does, after them.
    ScratchBuffer<double, kInlineReplayValues> scratch;
    scratch.resize(firstResult + 2 * header.steps);
    double* const values = scratch.data();
    double* const unwritten = values + firstResult + header.steps;
    std::copy_n(inputs.numbers.data(), inputs.numbers.size(), values);
    if (header.constants != 0) {  // a tape of nothing may meet an array of nothing
        std::memcpy(values + wordCount_, constants, sizeof(double) * header.constants);
    }
    // The guards come in the order of their steps; the next one's step, or none.
    size_t guardsLeft = header.guards;
    const auto nextGuarded = [&guard, &guardsLeft]() -> size_t {
        return guardsLeft == 0 ? SIZE_MAX : detail::loadRecord<detail::GuardRecord>(guard).before;
    };
    const auto guarded = [&](size_t before) {
        for (; guardsLeft != 0 && nextGuarded() == before; --guardsLeft) {
            if (textOccursEarlier(guard, values, firstResult, unwritten)) {
                return true;
            }
            guard += sizeof(detail::GuardRecord) +
                     sizeof(uint16_t) * detail::loadRecord<detail::GuardRecord>(guard).runs;
        }
        return false;
    };
    // A negated operand has its sign bit turned, which is what a minus does.
    const auto operand = [values](uint16_t index, bool negated) {
        return std::bit_cast<double>(std::bit_cast<uint64_t>(values[index]) ^
                                     (static_cast<uint64_t>(negated) << 63));
    };
    size_t nextGuard = nextGuarded();
    for (size_t index = 0; index < header.steps; ++index) {
        if (index == nextGuard) {
            if (guarded(index)) {
                return std::nullopt;
            }
            nextGuard = nextGuarded();
        }
        const auto step =
            detail::loadRecord<detail::StepRecord>(steps + index * sizeof(detail::StepRecord));
        const auto operation = static_cast<detail::Operation>(step.operation);
        const double left = operand(step.left, (step.negated & 1) != 0);
        const double right = operand(step.right, (step.negated & 2) != 0);
        const double value = detail::operate(operation, left, right);
        const double written = detail::writtenValue(value, TavoFormulaCalculation::kDecimalPlaces);
        if (replayed != nullptr) {
            replayed->push_back({operation, left, right, value, written});
        }
        // The text up to here is the traced one, so a NaN written now ends the evaluation.
        if (std::isnan(value)) {
            return std::optional<double>(value);
        }
        if (resultShape(value, written) != static_cast<Shape>(step.shape)) {
            return std::nullopt;
        }
        values[firstResult + index] = written;
        unwritten[index] = value;
    }
    if (nextGuard == header.steps && guarded(header.steps)) {
        return std::nullopt;
    }
    switch (static_cast<End>(header.end)) {
        case End::kValue:
            return std::optional<double>(operand(header.result, header.resultNegated != 0));
        case End::kNaN:
            return std::optional<double>(std::numeric_limits<double>::quiet_NaN());
        case End::kNoResult:
            break;
    }
    return std::optional<double>();
}

bool CompiledFormula::textOccursEarlier(const char* guard, const double* values, size_t firstResult,
                                        const double* unwritten) {
    const auto record = detail::loadRecord<detail::GuardRecord>(guard);
    const char* const runs = guard + sizeof record;
    if (!runScratch_) {
        runScratch_ = std::make_unique<RunScratch>();
    }
    auto& [runText, runSpans, runViews] = *runScratch_;
    runText.clear();
    runSpans.clear();
    for (size_t run = 0; run < record.runs; ++run) {
        const auto index = detail::loadRecord<uint16_t>(runs + run * sizeof(uint16_t));
        std::array<char, kPlainDigitsSize> plain;
        std::array<char, detail::kResultTextSize> result;
        // A result as the text writes it, an input or constant as it is put in.
        const std::string_view text =
            index >= firstResult ? detail::writtenDigits(result, unwritten[index - firstResult],
                                                         TavoFormulaCalculation::kDecimalPlaces)
                                 : plainDigits(plain, values[index]);
        runSpans.emplace_back(runText.size(), text.size());
        runText.append(text);
    }
    // Views only once the text has stopped growing.
    runViews.clear();
    for (const auto& [offset, size] : runSpans) {
        runViews.push_back(std::string_view(runText).substr(offset, size));
    }
    const std::span<const std::string_view> views(runViews);
    const std::span<const std::string_view> target = views.first(record.runsPerPlace);
    const bool startsWithDigits = (record.flags & 1) != 0;
    const bool endsWithDigits = (record.flags & 2) != 0;
    for (size_t place = record.runsPerPlace; place + record.runsPerPlace <= views.size();
         place += record.runsPerPlace) {
        if (detail::occursAt(startsWithDigits, endsWithDigits, target,
                             views.subspan(place, record.runsPerPlace))) {
            return true;
        }
    }
    return false;
}

std::optional<CompiledFormula::Tape> CompiledFormula::tapeOf(const detail::ReductionTrace& trace,
                                                             const std::optional<double>& result,
                                                             const Inputs& inputs) const {
    if (trace.digitsDecide) {
        return std::nullopt;
    }
    Tape tape;
    tape.inputShapes.assign(inputs.shapes.values().begin(), inputs.shapes.values().end());
    // Where an operand came from: a result or an input with its digits, maybe with the sign
    // turned by a minus before it, or else the text itself. The traced values are varied so
    // that no two sources share their digits by chance; where two still do (a tiny value added
    // to a huge one gives the huge one), the operand's source cannot be told and the trace
    // compiles to nothing. Two results of the same computation on the same operands (a
    // subexpression the text holds twice) are one source: the first is taken.
    bool ambiguous = false;
    const auto sourceOf = [&](double value, size_t before) {
        Operand operand;
        operand.constant = value;
        const auto matches = [&operand, &ambiguous, &tape, value](
                                 double source, Operand::Source kind, size_t index) {
            if (!sameBits(value, source) && !sameBits(value, -source)) {
                return;
            }
            if (kind == Operand::Source::kResult && operand.source == kind &&
                operand.negated == !sameBits(value, source) &&
                sameStep(tape.steps[operand.index], tape.steps[index])) {
                return;
            }
            ambiguous = ambiguous || operand.source != Operand::Source::kConstant;
            operand.source = kind;
            operand.negated = !sameBits(value, source);
            operand.index = static_cast<uint32_t>(index);
        };
        for (size_t index = 0; index < before; ++index) {
            matches(trace.reductions[index].written, Operand::Source::kResult, index);
        }
        for (size_t slot = 0; slot < inputs.numbers.size(); ++slot) {
            if (inputs.shapes[slot] != Shape::kAbsent) {
                matches(inputs.numbers[slot], Operand::Source::kInput, slot);
            }
        }
        return operand;
    };
    for (size_t index = 0; index < trace.reductions.size(); ++index) {
        const detail::TracedReduction& reduction = trace.reductions[index];
        Step step{reduction.operation, sourceOf(reduction.left, index), Operand{}, Shape::kPlain};
        if (!takesOneOperand(reduction.operation)) {
            step.right = sourceOf(reduction.right, index);
        }
        step.shape = resultShape(reduction.value, reduction.written);
        tape.steps.push_back(step);
    }
    if (!result) {
        tape.end = End::kNoResult;
    } else if (std::isnan(*result)) {
        tape.end = End::kNaN;
    } else {
        tape.end = End::kValue;
        tape.result = sourceOf(*result, trace.reductions.size());
    }
    if (ambiguous) {
        return std::nullopt;
    }
    // The source of every digit run a guard writes, told by its digits as sourceOf tells an
    // operand's: a result or an input written with these digits, or else a constant of the text,
    // which must be written as its value is.
    const auto runOf = [&](std::string_view run, size_t before) -> std::optional<Operand> {
        std::optional<Operand> source;
        bool twice = false;
        for (size_t index = 0; index < before; ++index) {
            std::array<char, detail::kResultTextSize> buffer;
            if (detail::writtenDigits(buffer, trace.reductions[index].value,
                                      TavoFormulaCalculation::kDecimalPlaces) != run ||
                (source && sameStep(tape.steps[source->index], tape.steps[index]))) {
                continue;
            }
            twice = twice || source.has_value();
            source = Operand{Operand::Source::kResult, false, static_cast<uint32_t>(index), 0};
        }
        for (size_t slot = 0; slot < inputs.numbers.size(); ++slot) {
            std::array<char, kPlainDigitsSize> buffer;
            if (inputs.shapes[slot] != Shape::kAbsent &&
                plainDigits(buffer, inputs.numbers[slot]) == run) {
                twice = twice || source.has_value();
                source = Operand{Operand::Source::kInput, false, static_cast<uint32_t>(slot), 0};
            }
        }
        if (twice) {
            return std::nullopt;
        }
        if (source) {
            return source;
        }
        const std::optional<double> constant = detail::numberValue(run);
        std::array<char, kPlainDigitsSize> buffer;
        if (!constant || plainDigits(buffer, *constant) != run) {
            return std::nullopt;
        }
        return Operand{Operand::Source::kConstant, false, 0, *constant};
    };
    for (const detail::EarlierPlaces& places : trace.earlier) {
        Guard guard{static_cast<uint32_t>(places.before),
                    places.startsWithDigits,
                    places.endsWithDigits,
                    static_cast<uint32_t>(places.target.size()),
                    {}};
        const auto add = [&](const std::vector<std::string>& runs) {
            for (const std::string& run : runs) {
                const std::optional<Operand> source = runOf(run, places.before);
                if (!source) {
                    return false;
                }
                guard.runs.push_back(*source);
            }
            return true;
        };
        if (!add(places.target)) {
            return std::nullopt;
        }
        for (const std::vector<std::string>& place : places.places) {
            if (!add(place)) {
                return std::nullopt;
            }
        }
        tape.guards.push_back(std::move(guard));
    }
    return tape;
}

FormulaValues CompiledFormula::varied(const FormulaValues& values, int variant) const {
    FormulaValues changed = values;
    const auto vary = [variant](double& value, size_t slot) {
        // A different small factor for every slot and variant.
        const auto step =
            static_cast<double>(1 + (slot * 7 + static_cast<size_t>(variant) * 13) % 31);
        if (std::isnan(value)) {
            return;
        }
        if (variant == kWholeNumbers) {
            // Whole numbers: digits without a point.
            value = std::copysign(std::floor(std::min(std::fabs(value), 1e15)) + step, value);
        } else if (std::isinf(value)) {
            value = std::copysign(std::numeric_limits<double>::max() * (1 - step * 1e-7), value);
        } else if (value == 0) {
            value = std::copysign(step * 1e-7, value);
        } else {
            value *= 1 + step * 1e-7;
        }
    };
    if (kind_ == Kind::kRelation) {
        vary(changed.find(std::string(given_.front()))->second, 0);
        return changed;
    }
    for (size_t slot = 0; slot < wordCount_; ++slot) {
        const auto found = changed.find(std::string(word(slot)));
        if (found != changed.end()) {
            vary(found->second, slot);
        }
    }
    return changed;
}

bool CompiledFormula::replaysExactly(std::string_view tape, const FormulaValues& values) {
    Inputs inputs;
    if (!gather(values, inputs)) {
        return false;
    }
    detail::ReductionTrace trace;
    const std::optional<double> expected = textual(values, &trace);
    std::vector<detail::TracedReduction> replayed;
    const std::optional<std::optional<double>> result = replay(tape, inputs, &replayed);
    return !trace.digitsDecide && result && sameResult(*result, expected) &&
           sameReductions(replayed, trace.reductions);
}

std::optional<double> CompiledFormula::compile(const FormulaValues& values, const Inputs& inputs) {
    detail::ReductionTrace trace;
    const std::optional<double> result = textual(values, &trace);
    if (trace.digitsDecide) {
        ++failures_;
        return result;
    }
    // The tape is taken from varied digits, where a constant of the text cannot be mistaken for
    // a value put in, and must replay the evaluation of the values themselves. Varied digits
    // can turn the sign of a difference, so a few variants are tried.
    std::optional<std::string> tape;
    for (const int variant : {1, 2, 3}) {
        const FormulaValues changed = varied(values, variant);
        Inputs changedInputs;
        detail::ReductionTrace changedTrace;
        const std::optional<double> changedResult = textual(changed, &changedTrace);
        if (!gather(changed, changedInputs) ||
            !std::ranges::equal(changedInputs.shapes.values(), inputs.shapes.values())) {
            continue;
        }
        const std::optional<Tape> built = tapeOf(changedTrace, changedResult, changedInputs);
        tape = built ? tapeBytes(*built) : std::nullopt;
        std::vector<detail::TracedReduction> replayed;
        const std::optional<std::optional<double>> replayedResult =
            tape ? replay(*tape, inputs, &replayed) : std::nullopt;
        if (replayedResult && sameResult(*replayedResult, result) &&
            sameReductions(replayed, trace.reductions)) {
            break;
        }
        tape.reset();
    }
    // Every other variant that keeps the signs must replay exactly as well; the last has whole
    // numbers, written without a point, which could run together with digits beside them.
    bool sound = tape.has_value();
    for (const int variant : {4, 5, kWholeNumbers}) {
        if (!sound) {
            break;
        }
        const FormulaValues changed = varied(values, variant);
        Inputs changedInputs;
        if (gather(changed, changedInputs) && replay(*tape, changedInputs, nullptr)) {
            sound = replaysExactly(*tape, changed);
        }
    }
    if (sound) {
        addTape(*tape);
    } else {
        ++failures_;
    }
    return result;
}

}  // namespace tavo

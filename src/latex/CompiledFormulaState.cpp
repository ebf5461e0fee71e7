// Saving and restoring the compilations of a formula, apart from how they are made: a program
// can be built with the tapes of its shipped formulas, taken from calculations run when it was
// built, and start from them instead of from the text.
//
// The bytes: the words, then the tapes; every count and index as an unsigned LEB128 number, a
// constant as the eight bytes of its double, least significant first. Restoring checks all of
// them at once but reads a tape's steps only when values of its pattern come (readTape), so a
// start builds only the tapes it replays.
//   state   := count word*  slot*  count tape*     the slots of the words in key order
//   word    := count byte*
//   tape    := count shape*  count step*  count guard*  end  operand
//   step    := operation  operand  operand  shape
//   guard   := before  flags  runsPerPlace  count operand*      flags: startsWithDigits |
//                                          endsWithDigits << 1
//   operand := flags index [constant]      flags: source | negated << 2; constant only when
//                                          the source is the text itself

#include "latex/CompiledFormula.hpp"

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

namespace tavo {
namespace {

constexpr uint8_t kLastOperation = static_cast<uint8_t>(detail::Operation::kFrac);

class ByteWriter {
  public:
    void number(uint64_t value) {
        do {
            const auto low = static_cast<uint8_t>(value & 0x7F);
            value >>= 7;
            byte(value != 0 ? static_cast<uint8_t>(low | 0x80) : low);
        } while (value != 0);
    }
    void byte(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void real(double value) {
        const auto bits = std::bit_cast<uint64_t>(value);
        for (int shift = 0; shift < 64; shift += 8) {
            byte(static_cast<uint8_t>(bits >> shift));
        }
    }
    void text(std::string_view value) {
        number(value.size());
        bytes_.append(value);
    }
    // Bytes already in this form, such as a tape's unread part.
    void raw(std::string_view value) { bytes_.append(value); }
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

// Reads what ByteWriter wrote. A read past the end or out of its range gives 0 and marks the
// bytes as no state; the caller looks at ok() once at the end (and where a count would make it
// reserve or loop on a fault's behalf).
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    uint64_t number() {
        // Most counts and indices are below 128: one byte.
        if (position_ < bytes_.size() && (static_cast<uint8_t>(bytes_[position_]) & 0x80) == 0) {
            return static_cast<uint8_t>(bytes_[position_++]);
        }
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t next = byte();
            value |= static_cast<uint64_t>(next & 0x7F) << shift;
            if ((next & 0x80) == 0) {
                return value;
            }
        }
        return fail();
    }
    // A number below `limit`: an index, or a count of things each at least a byte long.
    uint32_t below(uint64_t limit) {
        const uint64_t value = number();
        return value < limit ? static_cast<uint32_t>(value) : static_cast<uint32_t>(fail());
    }
    uint32_t count() { return below(bytes_.size() - position_ + 1); }
    uint8_t byte() {
        if (position_ >= bytes_.size()) {
            return static_cast<uint8_t>(fail());
        }
        return static_cast<uint8_t>(bytes_[position_++]);
    }
    uint8_t byteUpTo(uint8_t last) {
        const uint8_t value = byte();
        return value <= last ? value : static_cast<uint8_t>(fail());
    }
    double real() {
        if (bytes_.size() - position_ < sizeof(uint64_t)) {
            return static_cast<double>(fail());
        }
        uint64_t bits = 0;
        for (size_t index = 0; index < sizeof(uint64_t); ++index) {
            bits |= static_cast<uint64_t>(static_cast<uint8_t>(bytes_[position_ + index]))
                    << (8 * index);
        }
        position_ += sizeof(uint64_t);
        return std::bit_cast<double>(bits);
    }
    std::string_view text() {
        const uint32_t size = count();
        const std::string_view value = bytes_.substr(position_, size);
        position_ += value.size();
        return value;
    }
    bool ok() const { return ok_; }
    size_t position() const { return position_; }
    void skip(size_t count) { position_ += count; }
    bool atEnd() const { return ok_ && position_ == bytes_.size(); }
    // Marks the bytes as no state; gives 0 as every read from then on.
    uint64_t fail() {
        ok_ = false;
        position_ = bytes_.size();
        return 0;
    }

  private:
    std::string_view bytes_;
    size_t position_ = 0;
    bool ok_ = true;
};

}  // namespace

std::string CompiledFormula::saved() const {
    ByteWriter out;
    const auto operand = [&out](const Operand& each) {
        out.byte(static_cast<uint8_t>(static_cast<uint8_t>(each.source) | (each.negated ? 4 : 0)));
        out.number(each.index);
        // Only a constant's value is replayed; the others' are left out.
        if (each.source == Operand::Source::kConstant) {
            out.real(each.constant);
        }
    };
    out.number(words_.size());
    for (const std::string& word : words_) {
        out.text(word);
    }
    for (const auto& [word, slot] : sortedWords_) {
        out.number(slot);
    }
    out.number(tapes_.size());
    for (const Tape& tape : tapes_) {
        out.number(tape.inputShapes.size());
        for (const Shape shape : tape.inputShapes) {
            out.byte(static_cast<uint8_t>(shape));
        }
        if (!tape.unread.empty()) {
            out.raw(tape.unread);
            continue;
        }
        out.number(tape.steps.size());
        for (const Step& step : tape.steps) {
            out.byte(static_cast<uint8_t>(step.operation));
            operand(step.left);
            operand(step.right);
            out.byte(static_cast<uint8_t>(step.shape));
        }
        out.number(tape.guards.size());
        for (const Guard& guard : tape.guards) {
            out.number(guard.before);
            out.byte(static_cast<uint8_t>((guard.startsWithDigits ? 1 : 0) |
                                          (guard.endsWithDigits ? 2 : 0)));
            out.number(guard.runsPerPlace);
            out.number(guard.runs.size());
            for (const Operand& run : guard.runs) {
                operand(run);
            }
        }
        out.byte(static_cast<uint8_t>(tape.end));
        operand(tape.result);
    }
    return out.take();
}

size_t CompiledFormula::readTapeBody(std::string_view bytes, size_t wordCount, Tape* tape) {
    ByteReader in(bytes);
    // An operand of step `before` reads an input or an earlier result, never a later one.
    const auto operand = [&in, wordCount](size_t before) {
        const uint8_t flags = in.byteUpTo(7);
        Operand each;
        if ((flags & 3) > static_cast<uint8_t>(Operand::Source::kResult)) {
            in.fail();  // no such source
        }
        each.source = static_cast<Operand::Source>(flags & 3);
        each.negated = (flags & 4) != 0;
        each.index = in.below(each.source == Operand::Source::kInput    ? wordCount
                              : each.source == Operand::Source::kResult ? before
                                                                        : 1);
        each.constant = each.source == Operand::Source::kConstant ? in.real() : 0.0;
        return each;
    };
    const uint32_t stepCount = in.count();
    if (tape != nullptr) {
        tape->steps.reserve(stepCount);
    }
    for (uint32_t index = 0; index < stepCount && in.ok(); ++index) {
        const auto operation = static_cast<detail::Operation>(in.byteUpTo(kLastOperation));
        const Operand left = operand(index);
        const Operand right = operand(index);
        const auto shape = static_cast<Shape>(in.byteUpTo(static_cast<uint8_t>(Shape::kNaN)));
        if (tape != nullptr) {
            tape->steps.push_back({operation, left, right, shape});
        }
    }
    // Guards in the order of their steps, each reading only results before its step, with the
    // digit runs of its target and of every place in whole groups.
    const uint32_t guardCount = in.count();
    if (tape != nullptr) {
        tape->guards.reserve(guardCount);
    }
    uint32_t lastBefore = 0;
    for (uint32_t index = 0; index < guardCount && in.ok(); ++index) {
        Guard guard;
        guard.before = in.below(uint64_t{stepCount} + 1);
        const uint8_t flags = in.byteUpTo(3);
        guard.startsWithDigits = (flags & 1) != 0;
        guard.endsWithDigits = (flags & 2) != 0;
        guard.runsPerPlace = in.count();
        const uint32_t runCount = in.count();
        if (guard.before < lastBefore || guard.runsPerPlace == 0 ||
            runCount % guard.runsPerPlace != 0) {
            return 0;
        }
        lastBefore = guard.before;
        if (tape != nullptr) {
            guard.runs.reserve(runCount);
        }
        for (uint32_t run = 0; run < runCount && in.ok(); ++run) {
            const Operand each = operand(guard.before);
            if (tape != nullptr) {
                guard.runs.push_back(each);
            }
        }
        if (tape != nullptr) {
            tape->guards.push_back(std::move(guard));
        }
    }
    const auto end = static_cast<End>(in.byteUpTo(static_cast<uint8_t>(End::kNaN)));
    const Operand result = operand(stepCount);
    if (tape != nullptr) {
        tape->end = end;
        tape->result = result;
    }
    return in.ok() ? in.position() : 0;
}

void CompiledFormula::readTape(Tape& tape) const {
    // restored() has checked these bytes.
    readTapeBody(tape.unread, words_.size(), &tape);
    tape.unread = {};
}

std::optional<CompiledFormula> CompiledFormula::restored(std::string type,
                                                        std::vector<std::string> given,
                                                        std::string latex,
                                                        std::string_view saved) {
    ByteReader in(saved);
    const uint32_t wordCount = in.count();
    std::vector<std::string> words(wordCount);
    for (std::string& word : words) {
        word = in.text();
    }
    CompiledFormula formula(std::move(type), std::move(given), std::move(latex), std::move(words));
    if (formula.words_.size() != wordCount) {
        return std::nullopt;  // words for a type that puts none in
    }
    formula.sortedWords_.reserve(wordCount);
    for (uint32_t index = 0; index < wordCount; ++index) {
        const uint32_t slot = in.below(wordCount);
        formula.sortedWords_.emplace_back(formula.words_[slot], slot);
    }
    const uint32_t tapeCount = in.count();
    formula.tapes_.resize(tapeCount);
    for (Tape& tape : formula.tapes_) {
        if (in.number() != wordCount) {
            return std::nullopt;
        }
        tape.inputShapes.resize(wordCount);
        for (Shape& shape : tape.inputShapes) {
            shape = static_cast<Shape>(in.byteUpTo(static_cast<uint8_t>(Shape::kNaN)));
        }
        const size_t position = in.position();
        const size_t length = in.ok() ? readTapeBody(saved.substr(position), wordCount, nullptr) : 0;
        if (length == 0) {
            return std::nullopt;
        }
        tape.unread = saved.substr(position, length);
        in.skip(length);
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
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

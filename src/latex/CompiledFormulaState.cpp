// Saving and restoring the compilations of a formula, apart from how they are made: a program
// can be built with the tapes of its shipped formulas, taken from calculations run when it was
// built, and start from them instead of from the text.
//
// The bytes: the words, then the tapes; every count and index as an unsigned LEB128 number, a
// constant as the eight bytes of its double, least significant first.
//   state   := count word*  count tape*
//   word    := count byte*
//   tape    := count shape*  count step*  end  operand
//   step    := operation  operand  operand  shape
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
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

// Reads what ByteWriter wrote; after the first fault every read gives nothing.
class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<uint64_t> number() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::optional<uint8_t> next = byte();
            if (!next) {
                return std::nullopt;
            }
            value |= static_cast<uint64_t>(*next & 0x7F) << shift;
            if ((*next & 0x80) == 0) {
                return value;
            }
        }
        return fail<uint64_t>();
    }
    // A number that counts or points at no more than `limit` things.
    std::optional<uint32_t> below(uint64_t limit) {
        const std::optional<uint64_t> value = number();
        return value && *value < limit ? std::optional<uint32_t>(static_cast<uint32_t>(*value))
                                       : fail<uint32_t>();
    }
    std::optional<uint8_t> byte() {
        if (failed_ || position_ >= bytes_.size()) {
            return fail<uint8_t>();
        }
        return static_cast<uint8_t>(bytes_[position_++]);
    }
    std::optional<uint8_t> byteUpTo(uint8_t last) {
        const std::optional<uint8_t> value = byte();
        return value && *value <= last ? value : fail<uint8_t>();
    }
    std::optional<double> real() {
        uint64_t bits = 0;
        for (int shift = 0; shift < 64; shift += 8) {
            const std::optional<uint8_t> next = byte();
            if (!next) {
                return std::nullopt;
            }
            bits |= static_cast<uint64_t>(*next) << shift;
        }
        return std::bit_cast<double>(bits);
    }
    std::optional<std::string> text() {
        const std::optional<uint32_t> size = below(bytes_.size() - position_ + 1);
        if (!size) {
            return std::nullopt;
        }
        std::string value(bytes_.substr(position_, *size));
        position_ += *size;
        return value;
    }
    bool atEnd() const { return !failed_ && position_ == bytes_.size(); }

  private:
    template <typename T>
    std::optional<T> fail() {
        failed_ = true;
        return std::nullopt;
    }

    std::string_view bytes_;
    size_t position_ = 0;
    bool failed_ = false;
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
    out.number(tapes_.size());
    for (const Tape& tape : tapes_) {
        out.number(tape.inputShapes.size());
        for (const Shape shape : tape.inputShapes) {
            out.byte(static_cast<uint8_t>(shape));
        }
        out.number(tape.steps.size());
        for (const Step& step : tape.steps) {
            out.byte(static_cast<uint8_t>(step.operation));
            operand(step.left);
            operand(step.right);
            out.byte(static_cast<uint8_t>(step.shape));
        }
        out.byte(static_cast<uint8_t>(tape.end));
        operand(tape.result);
    }
    return out.take();
}

std::optional<CompiledFormula> CompiledFormula::restored(std::string type,
                                                        std::vector<std::string> given,
                                                        std::string latex,
                                                        std::string_view saved) {
    ByteReader in(saved);
    std::vector<std::string> words;
    for (std::optional<uint32_t> count = in.below(saved.size() + 1); count && *count > 0;
         --*count) {
        std::optional<std::string> word = in.text();
        if (!word) {
            return std::nullopt;
        }
        words.push_back(std::move(*word));
    }
    const size_t wordCount = words.size();
    CompiledFormula formula(std::move(type), std::move(given), std::move(latex), std::move(words));
    if (formula.words_.size() != wordCount) {
        return std::nullopt;  // words for a type that puts none in
    }
    // An operand of step `before` reads an input or an earlier result, never a later one.
    const auto operand = [&in, wordCount](size_t before) -> std::optional<Operand> {
        const std::optional<uint8_t> flags = in.byteUpTo(7);
        const auto source = static_cast<Operand::Source>(flags.value_or(0) & 3);
        if (!flags || source > Operand::Source::kResult) {
            return std::nullopt;
        }
        Operand each;
        each.source = source;
        each.negated = (*flags & 4) != 0;
        const std::optional<uint32_t> index =
            in.below(source == Operand::Source::kInput    ? wordCount
                     : source == Operand::Source::kResult ? before
                                                          : 1);
        const std::optional<double> constant =
            source == Operand::Source::kConstant ? in.real() : std::optional<double>(0.0);
        if (!index || !constant) {
            return std::nullopt;
        }
        each.index = *index;
        each.constant = *constant;
        return each;
    };
    const std::optional<uint32_t> tapeCount = in.below(saved.size() + 1);
    for (uint32_t tapeIndex = 0; tapeCount && tapeIndex < *tapeCount; ++tapeIndex) {
        Tape tape;
        const std::optional<uint32_t> shapeCount = in.below(wordCount + 1);
        if (shapeCount != wordCount) {
            return std::nullopt;
        }
        for (size_t slot = 0; slot < wordCount; ++slot) {
            tape.inputShapes.push_back(
                static_cast<Shape>(in.byteUpTo(static_cast<uint8_t>(Shape::kNaN)).value_or(0)));
        }
        const std::optional<uint32_t> stepCount = in.below(saved.size() + 1);
        for (uint32_t index = 0; stepCount && index < *stepCount; ++index) {
            const std::optional<uint8_t> operation = in.byteUpTo(kLastOperation);
            const std::optional<Operand> left = operand(index);
            const std::optional<Operand> right = operand(index);
            const std::optional<uint8_t> shape = in.byteUpTo(static_cast<uint8_t>(Shape::kNaN));
            if (!operation || !left || !right || !shape) {
                return std::nullopt;
            }
            tape.steps.push_back({static_cast<detail::Operation>(*operation), *left, *right,
                                  static_cast<Shape>(*shape)});
        }
        const std::optional<uint8_t> end = in.byteUpTo(static_cast<uint8_t>(End::kNaN));
        const std::optional<Operand> result = operand(tape.steps.size());
        if (!end || !result) {
            return std::nullopt;
        }
        tape.end = static_cast<End>(*end);
        tape.result = *result;
        formula.tapes_.push_back(std::move(tape));
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return formula;
}

std::optional<std::optional<double>> CompiledFormula::replayed(const FormulaValues& values) {
    if (kind_ == Kind::kRelation && (given_.empty() || !values.contains(given_.front()))) {
        return std::nullopt;
    }
    Inputs inputs;
    if (!gather(values, inputs)) {
        return std::nullopt;
    }
    for (const Tape& tape : tapes_) {
        if (std::optional<std::optional<double>> result = replay(tape, inputs, nullptr)) {
            return result;
        }
    }
    return std::nullopt;
}

}  // namespace tavo

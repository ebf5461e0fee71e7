#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// The records a compiled formula's state is made of (see CompiledFormulaState.cpp). They are
// read by copying them out of the bytes, never through a cast in place, so that the bytes need
// no alignment and can be constant data of any kind.
namespace tavo::detail {

// Marks a state of this layout in this byte order; a state of another reads as no state.
inline constexpr uint32_t kStateMark = 0x33706154;  // "Tap3" in little-endian order

struct StateHeader {
    uint32_t mark;
    uint32_t size;  // of the whole state
    uint32_t words;
    uint32_t tapes;
};

// Where a word first stands in the formula's text.
struct WordRecord {
    uint32_t begin;
    uint32_t size;
};

struct TapeHeader {
    uint32_t size;  // of the whole tape
    uint16_t steps;
    uint16_t constants;
    uint16_t guards;
    uint16_t result;  // the operand of the result, where the tape ends in a value
    uint8_t end;
    uint8_t resultNegated;
    uint8_t unused[2];
};

// One computation; its operands are indices into the replay's values: the inputs, then the
// tape's constants, then the results of the steps before it.
struct StepRecord {
    uint8_t operation;
    uint8_t shape;
    uint8_t negated;  // 1: the left operand, 2: the right one
    uint8_t unused;
    uint16_t left;
    uint16_t right;
};

// A guard, followed by the indices of its digit runs as uint16_t.
struct GuardRecord {
    uint16_t before;
    uint8_t flags;  // 1: starts with digits, 2: ends with digits
    uint8_t unused;
    uint16_t runsPerPlace;
    uint16_t runs;
};

static_assert(sizeof(StateHeader) == 16 && sizeof(WordRecord) == 8 && sizeof(TapeHeader) == 16 &&
              sizeof(StepRecord) == 8 && sizeof(GuardRecord) == 8);
static_assert(std::has_unique_object_representations_v<TapeHeader> &&
              std::has_unique_object_representations_v<StepRecord> &&
              std::has_unique_object_representations_v<GuardRecord>);

template <typename Record>
Record loadRecord(const char* at) {
    Record record;
    std::memcpy(&record, at, sizeof record);
    return record;
}

template <typename Record>
void appendRecord(std::string& out, const Record& record) {
    char bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    out.append(bytes, sizeof record);
}

}  // namespace tavo::detail

/*
 * Turns a snapshot's constant unit records into Unit objects in the same order, copying the texts
 * into strings of their own.
 */
#include "knowledge/UnitSnapshot.hpp"

namespace tavo {

std::vector<Unit> unitsOf(const UnitFileSnapshot& snapshot) {
    std::vector<Unit> units;
    units.reserve(snapshot.units.size());
    for (const UnitRecord& record : snapshot.units) {
        units.push_back(
            {std::string(record.key), std::string(record.latex), std::string(record.name),
             record.factor});
    }
    return units;
}

}  // namespace tavo

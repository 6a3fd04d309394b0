// Shrinking a sequence of steps that breaks the unit to one that breaks it the same way with fewer
// and simpler steps: delta debugging over the steps (chunks of the sequence, and then their
// complements, left out while the fault still shows, the chunks halving down to single steps),
// then each number in a step made as simple as the fault allows (0, one significant digit, two).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace unitsim {

// Runs a candidate sequence on a fresh unit: whether it shows the same fault, and the steps that
// actually ran (a step the unit cannot be asked to do then is left out).
using Reproduces = std::function<bool(const std::vector<std::string>& steps, std::vector<std::string>& ran)>;

std::vector<std::string> ShrinkSteps(std::vector<std::string> steps, const Reproduces& reproduces);

// The fault a broken invariant's text names, without what changes from one run of it to the next:
// the step it came after, unit times and process ids.
std::string FaultOf(const std::string& broken);

}  // namespace unitsim

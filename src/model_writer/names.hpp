// The longest row or column name of the model. The fixed columns of fixed MPS
// records hold 8 characters, and every table cuts its names to that; free
// MPS and SBML take whole names up to the longest that LP readers read.
#pragma once

#include <cstddef>

namespace rxnform {

constexpr std::size_t kMaxName = 8;
// A name field of a table's record: the name and its terminator.
constexpr std::size_t kNameField = kMaxName + 1;

// The longest whole name: the longest row or column name glpsol reads.
constexpr std::size_t kLongestName = 255;

}  // namespace rxnform

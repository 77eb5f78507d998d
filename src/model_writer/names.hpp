// The longest row or column name of the model: the fixed columns of the MPS
// records hold 8 characters, and every table cuts its names to that.
#pragma once

#include <cstddef>

namespace rxnform {

constexpr std::size_t kMaxName = 8;
// A name field of a table's record: the name and its terminator.
constexpr std::size_t kNameField = kMaxName + 1;

}  // namespace rxnform

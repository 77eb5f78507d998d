// A table of plain records with the capacity of the run's limits, allocated
// once and zero-filled, never grown; every input line takes the next slot.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "network/zeroed_array.hpp"

namespace rxnform {

template <typename Entry>
class fixed_table {
  static_assert(std::is_trivial_v<Entry>, "entries are plain records, valid when zero-filled");

 public:
  // Allocates `capacity` slots; false if the memory could not be had.
  // Zero-filled by calloc, so pages of slots never used are never touched.
  bool allocate(int capacity) {
    entries_ = allocate_zeroed<Entry>(static_cast<std::size_t>(capacity));
    capacity_ = entries_ != nullptr ? capacity : 0;
    return entries_ != nullptr;
  }

  int capacity() const { return capacity_; }
  int count() const { return count_; }
  bool full() const { return count_ == capacity_; }

  // The next free slot; only called while the table is not full.
  Entry& add() { return entries_[count_++]; }

  Entry& operator[](int slot) { return entries_[slot]; }
  const Entry& operator[](int slot) const { return entries_[slot]; }

 private:
  zeroed_array<Entry> entries_;
  int capacity_ = 0;  // slots allocated
  int count_ = 0;     // slots used
};

// Copies at most `longest` characters of `text`, and no more than the field
// holds, into a terminated field of N bytes; returns the text as stored.
template <std::size_t N>
std::string_view store_field(char (&field)[N], std::string_view text, std::size_t longest) {
  std::size_t length = std::min({text.size(), N - 1, longest});
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
  return std::string_view(field, length);
}

}  // namespace rxnform

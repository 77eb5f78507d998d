// Finds a table slot by its name: the metabolites by abbreviation for every
// reaction term, and the reaction and exchange column names to tell a name
// that is used twice. Names have at most 8 bytes, so a name is its own key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model_writer/names.hpp"
#include "network/zeroed_array.hpp"

namespace rxnform {

class name_index {
 public:
  // Room for `capacity` names; false if the memory could not be had.
  bool allocate(int capacity) {
    // The smallest power of two at least twice the capacity: the probe loops
    // end only at a free slot, and stay short at most half full.
    bits_ = 1;
    while ((std::size_t{1} << bits_) < std::size_t{2} * static_cast<std::size_t>(capacity)) ++bits_;
    mask_ = (std::size_t{1} << bits_) - 1;
    slots_ = allocate_zeroed<entry>(mask_ + 1);
    return slots_ != nullptr;
  }

  // Makes `slot` findable under `name`, unless an earlier slot has that
  // name: a lookup finds the first one. Returns the slot that has the name.
  int insert(std::string_view name, int slot) {
    const std::uint64_t key = key_of(name);
    for (std::size_t i = home_of(key);; i = (i + 1) & mask_) {
      if (slots_[i].slot == 0) {
        slots_[i] = {key, static_cast<std::int32_t>(slot + 1)};
        return slot;
      }
      if (slots_[i].key == key) return slots_[i].slot - 1;
    }
  }

  // The slot of the first name equal to `name`, or -1.
  int find(std::string_view name) const {
    if (name.empty() || name.size() > kMaxName) return -1;
    const std::uint64_t key = key_of(name);
    for (std::size_t i = home_of(key);; i = (i + 1) & mask_) {
      if (slots_[i].slot == 0) return -1;
      if (slots_[i].key == key) return slots_[i].slot - 1;
    }
  }

 private:
  // A name's bytes, zero-padded to eight, as one comparable value: names
  // hold no NUL byte, so equal keys mean equal names. Built from loads that
  // stay inside the name: a short copy of a variable length into a zeroed
  // word would be a library call, and its store would stall the load of the
  // word on every lookup (bench/run.sh shows what that costs the worst case).
  static std::uint64_t key_of(std::string_view name) {
    const char* bytes = name.data();
    const std::size_t n = name.size();
    auto load4 = [](const char* p) {  // compiles to one load; the same on any byte order
      auto byte = [p](int i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i]));
      };
      return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    };
    if (n >= 4) {
      return load4(bytes) | (static_cast<std::uint64_t>(load4(bytes + n - 4)) << (8 * (n - 4)));
    }
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < n; ++i) {
      key |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return key;
  }
  std::size_t home_of(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
  }

  struct entry {
    std::uint64_t key;  // the name's key
    std::int32_t slot;  // table slot + 1; 0 while free
  };
  zeroed_array<entry> slots_;
  std::size_t mask_ = 0;  // the number of slots, a power of two, less one
  int bits_ = 1;          // log2 of the number of slots
};

}  // namespace rxnform

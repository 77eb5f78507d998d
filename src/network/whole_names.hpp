// What the tables of the whole-name formats are made of: tables that grow
// with their files, names kept whole in one store, and an index that finds a
// slot by its whole name. Growth that can't have its memory throws
// std::bad_alloc, which the run turns into its allocation message.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rxnform {

// A table that takes every line of its file: its slots are plain records,
// valid when zero-filled, as in the fixed tables.
template <typename Entry>
class growing_table {
  static_assert(std::is_trivially_copyable_v<Entry>);

 public:
  bool allocate(int) { return true; }  // it grows as lines come
  int count() const { return static_cast<int>(entries_.size()); }
  bool full() const { return false; }

  // The next slot; valid until the next call.
  Entry& add() { return entries_.emplace_back(); }

  Entry& operator[](int slot) { return entries_[static_cast<std::size_t>(slot)]; }
  const Entry& operator[](int slot) const { return entries_[static_cast<std::size_t>(slot)]; }

 private:
  std::vector<Entry> entries_;
};

// Keeps the names of a run in blocks that never move, so a view of a kept
// name stays valid for the whole run.
class name_store {
 public:
  std::string_view keep(std::string_view text) {
    if (text.size() > kBlock - used_) {
      blocks_.push_back(std::make_unique<char[]>(std::max(kBlock, text.size())));
      used_ = 0;
    }
    char* out = blocks_.back().get() + used_;
    std::memcpy(out, text.data(), text.size());
    used_ += text.size();
    return std::string_view(out, text.size());
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{64} * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = kBlock;  // bytes of the last block in use
};

// Finds a table slot by its whole name. The names it is given are kept
// names: it holds their views.
class whole_name_index {
 public:
  bool allocate(int) { return true; }  // it grows as names come

  // Makes `slot` findable under `name`, unless an earlier slot has that
  // name: a lookup finds the first one. Returns the slot that has the name.
  int insert(std::string_view name, int slot) {
    // Grown at three quarters full: the probe loops end only at a free slot.
    if (4 * (used_ + 1) > 3 * slots_.size()) grow();
    const std::uint64_t hash = hash_of(name);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      entry& e = slots_[i];
      if (e.slot == 0) {
        e = {name.data(), static_cast<std::uint32_t>(name.size()), slot + 1};
        ++used_;
        return slot;
      }
      if (e.equals(name)) return e.slot - 1;
    }
  }

  // The slot of the first name equal to `name`, or -1.
  int find(std::string_view name) const {
    if (name.empty() || slots_.empty()) return -1;
    const std::uint64_t hash = hash_of(name);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const entry& e = slots_[i];
      if (e.slot == 0) return -1;
      if (e.equals(name)) return e.slot - 1;
    }
  }

 private:
  struct entry {
    const char* name;
    std::uint32_t length;
    std::int32_t slot;  // table slot + 1; 0 while free
    bool equals(std::string_view other) const {
      return length == other.size() && std::memcmp(name, other.data(), length) == 0;
    }
  };

  // Eight bytes at a time, each word mixed by a multiply; the high bits of
  // the product are folded down, since the mask takes the low ones.
  static std::uint64_t hash_of(std::string_view name) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = name.size();
    std::size_t pos = 0;
    for (; pos + 8 <= name.size(); pos += 8) {
      std::uint64_t word;
      std::memcpy(&word, name.data() + pos, 8);
      hash = (hash ^ word) * kMultiplier;
      hash ^= hash >> 29;
    }
    std::uint64_t tail = 0;
    for (std::size_t shift = 0; pos < name.size(); ++pos, shift += 8) {
      tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[pos])) << shift;
    }
    hash = (hash ^ tail) * kMultiplier;
    return hash ^ (hash >> 32);
  }

  void grow() {
    std::vector<entry> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const entry& e : old) {
      if (e.slot == 0) continue;
      const std::string_view name(e.name, e.length);
      std::size_t i = hash_of(name) & mask_;
      while (slots_[i].slot != 0) i = (i + 1) & mask_;
      slots_[i] = e;
    }
  }

  std::vector<entry> slots_;
  std::size_t mask_ = 0;  // the number of slots, a power of two, less one
  std::size_t used_ = 0;  // slots in use
};

}  // namespace rxnform

// What the tables of the whole-name formats are made of: tables that grow
// with their files, names kept whole in one store, and an index that finds a
// slot by its whole name. Growth that can't have its memory throws
// std::bad_alloc, which the run turns into its allocation message.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rxnform {

// A table that takes every line of its file: its slots are plain records,
// valid when zero-filled, as in the fixed tables. They are held in blocks
// that never move, so the table grows without copying or holding twice its
// size while it grows.
template <typename Entry>
class growing_table {
  static_assert(std::is_trivially_copyable_v<Entry>, "entries are plain records");

 public:
  bool allocate(int) { return true; }  // it grows as lines come
  int count() const { return count_; }
  bool full() const { return false; }

  // The next slot; valid for the whole run.
  Entry& add() {
    if (count_ % kBlock == 0) blocks_.push_back(std::make_unique<Entry[]>(kBlock));
    return (*this)[count_++];
  }

  Entry& operator[](int slot) { return blocks_[slot / kBlock][slot % kBlock]; }
  const Entry& operator[](int slot) const { return blocks_[slot / kBlock][slot % kBlock]; }

 private:
  static constexpr int kBlock = 1024;
  std::vector<std::unique_ptr<Entry[]>> blocks_;  // value-initialized, so zero-filled, when made
  int count_ = 0;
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
// names: it holds their views. A name's first sixteen bytes stand in its
// slot of the hash table, so a name of at most sixteen bytes (most ids of a
// network: MAM02158m, glc__D_e) is found without reading the name kept,
// which costs a cache miss per term in a large network (bench/run.sh, 10x
// Human-GEM).
class whole_name_index {
 public:
  bool allocate(int) { return true; }  // it grows as names come

  // Makes `slot` findable under `name`, unless an earlier slot has that
  // name: a lookup finds the first one. Returns the slot that has the name.
  int insert(std::string_view name, int slot) {
    // Grown at three quarters full: the probe loops end only at a free slot.
    if (4 * (used_ + 1) > 3 * slots_.size()) grow();
    const key k = key_of(name);
    for (std::size_t i = hash_of(name, k) & mask_;; i = (i + 1) & mask_) {
      entry& e = slots_[i];
      if (e.slot == 0) {
        e = {k, slot + 1, static_cast<std::uint32_t>(name.size())};
        if (names_.size() <= static_cast<std::size_t>(slot)) names_.resize(slot + 1);
        names_[static_cast<std::size_t>(slot)] = name.data();
        ++used_;
        return slot;
      }
      if (holds(e, name, k)) return e.slot - 1;
    }
  }

  // The slot of the first name equal to `name`, or -1.
  int find(std::string_view name) const {
    if (name.empty() || slots_.empty()) return -1;
    const key k = key_of(name);
    for (std::size_t i = hash_of(name, k) & mask_;; i = (i + 1) & mask_) {
      const entry& e = slots_[i];
      if (e.slot == 0) return -1;
      if (holds(e, name, k)) return e.slot - 1;
    }
  }

 private:
  // A name's first sixteen bytes, zero-padded: names hold no NUL byte, so
  // for names of at most sixteen bytes equal keys and lengths mean equal
  // names.
  struct key {
    std::uint64_t head;  // bytes 0 to 7
    std::uint64_t tail;  // bytes 8 to 15
    bool operator==(const key&) const = default;
  };
  struct entry {
    key k;
    std::int32_t slot;     // table slot + 1; 0 while free
    std::uint32_t length;  // the name's length
  };

  // Eight, four or one bytes, in the order of the name on any machine.
  static std::uint64_t load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }
  static std::uint64_t load4(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
  }
  // Up to eight bytes from `n` bytes at `p`, zero-padded, from loads that
  // stay inside them: a library call per lookup costs more than the lookup
  // (bench/run.sh, --free).
  static std::uint64_t word_of(const char* p, std::size_t n) {
    if (n >= 8) return load8(p);
    if (n >= 4) return load4(p) | load4(p + n - 4) << (8 * (n - 4));
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i)
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return word;
  }
  static key key_of(std::string_view name) {
    const std::size_t n = name.size();
    if (n <= 8) return {word_of(name.data(), n), 0};
    // Bytes 8 to 15 as the last eight, less those before byte 8.
    const std::uint64_t tail =
        n >= 16 ? load8(name.data() + 8) : load8(name.data() + n - 8) >> (8 * (16 - n));
    return {load8(name.data()), tail};
  }
  bool holds(const entry& e, std::string_view name, const key& k) const {
    if (!(e.k == k) || e.length != name.size()) return false;
    if (name.size() <= 16) return true;
    const char* kept = names_[static_cast<std::size_t>(e.slot - 1)];
    return std::memcmp(kept + 16, name.data() + 16, name.size() - 16) == 0;
  }

  // The key and every further eight bytes mixed by a multiply, the last
  // eight overlapping; the high bits folded down, since the mask takes the
  // low ones.
  static std::uint64_t hash_of(std::string_view name, const key& k) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = (k.head ^ name.size()) * kMultiplier;
    if (name.size() > 8) {
      hash ^= hash >> 29;
      hash = (hash ^ k.tail) * kMultiplier;
      for (std::size_t i = 16; i < name.size(); i += 8) {
        hash ^= hash >> 29;
        hash = (hash ^ word_of(name.data() + i, std::min<std::size_t>(8, name.size() - i))) *
               kMultiplier;
      }
    }
    return hash ^ (hash >> 32);
  }

  void grow() {
    std::vector<entry> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const entry& e : old) {
      if (e.slot == 0) continue;
      const std::string_view name(names_[static_cast<std::size_t>(e.slot - 1)], e.length);
      std::size_t i = hash_of(name, e.k) & mask_;
      while (slots_[i].slot != 0) i = (i + 1) & mask_;
      slots_[i] = e;
    }
  }

  std::vector<entry> slots_;
  std::vector<const char*> names_;  // by table slot: the name kept, for names over sixteen bytes
  std::size_t mask_ = 0;            // the number of slots, a power of two, less one
  std::size_t used_ = 0;            // slots in use
};

}  // namespace rxnform

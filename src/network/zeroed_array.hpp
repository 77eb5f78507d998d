// An array allocated once, zero-filled by calloc, so pages never used are
// never touched; the tables, their name indexes and the row marks hold one.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace rxnform {

struct free_release {
  void operator()(void* memory) const { std::free(memory); }
};

template <typename T>
using zeroed_array = std::unique_ptr<T[], free_release>;

// `count` zero-filled elements; null if the memory could not be had.
template <typename T>
zeroed_array<T> allocate_zeroed(std::size_t count) {
  return zeroed_array<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
}

}  // namespace rxnform

#include "io/byte_source.hpp"

#include <algorithm>
#include <cstring>

namespace rxnform {

file_source::file_source(std::FILE* file) : file_(file) {
  // The line reader asks for large blocks; the stream's own buffer would only copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

file_source::~file_source() { std::fclose(file_); }

std::size_t file_source::read(char* buffer, std::size_t capacity) {
  std::size_t got = std::fread(buffer, 1, capacity, file_);
  if (got == 0 && std::ferror(file_) != 0) failed_ = true;
  return got;
}

std::size_t memory_source::read(char* buffer, std::size_t capacity) {
  std::size_t got = std::min(capacity, bytes_.size());
  if (got == 0) return 0;  // an empty view may have no storage at all
  std::memcpy(buffer, bytes_.data(), got);
  bytes_.remove_prefix(got);
  return got;
}

}  // namespace rxnform

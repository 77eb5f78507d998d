// Where the bytes of an input table come from: a file, or memory for the
// tests and the fuzzer. The counterpart of byte_sink.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace rxnform {

// Where an input table's bytes come from.
class byte_source {
 public:
  virtual ~byte_source() = default;
  // Reads up to `capacity` bytes; 0 at the end of the data or on an error.
  virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
  // True once a read has failed (an I/O error).
  virtual bool failed() const = 0;
};

// A C stream, opened in binary mode, that the source owns and closes.
class file_source final : public byte_source {
 public:
  explicit file_source(std::FILE* file);
  ~file_source() override;
  file_source(const file_source&) = delete;
  file_source& operator=(const file_source&) = delete;

  std::size_t read(char* buffer, std::size_t capacity) override;
  bool failed() const override { return failed_; }

 private:
  std::FILE* file_;
  bool failed_ = false;
};

// Bytes already in memory; used by tests and the fuzzer.
class memory_source final : public byte_source {
 public:
  explicit memory_source(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* buffer, std::size_t capacity) override;
  bool failed() const override { return false; }

 private:
  std::string_view bytes_;
};

}  // namespace rxnform

// The model file on disk. It appears whole or not at all: the model is
// written to a temporary file beside it, named after it ("model.mps." and a
// unique suffix), and renamed onto it in one step once it is complete. A run
// that fails or is interrupted leaves the file as it was, absent if it was
// absent. Only what can't be renamed onto (a FIFO, a device, a file with
// several links, a folder where no file can be made) is written in place.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "io/byte_sink.hpp"

namespace rxnform {

// What the model file's name leads to, found before anything is touched.
enum class model_target {
  absent,       // nothing there yet
  replaceable,  // a regular file with one link that is empty or holds a model
  in_place,     // a FIFO, a device, a file with several links, a dangling link
  not_a_model,  // a regular file that does not begin as a model does, or can't be read
  unwritable,   // a file the user may not write, or a name nothing can be made under
};

model_target examine_model_target(const char* name);

// The sink of the model file. Nothing of it is visible under the model's name
// until `finish` succeeds, unless the target is written in place.
class model_file final : public byte_sink {
 public:
  model_file() = default;
  ~model_file() override;
  model_file(const model_file&) = delete;
  model_file& operator=(const model_file&) = delete;

  // Creates the temporary file (or opens the target in place); false if
  // nothing could be created.
  bool open(const char* name, model_target target);

  void write(std::string_view bytes) override;
  // Flushes and closes the file, then renames it onto the model's name;
  // false if any of it failed, and then the temporary file is gone.
  bool finish() override;
  // Closes and removes the temporary file; a file written in place keeps
  // what it got.
  void abandon() override;

 private:
  // Creates the temporary file beside the model; null if it can't be made.
  std::FILE* open_temporary(const char* name, model_target target);
  void remove_temporary();

  std::optional<file_sink> stream_;  // the open file: writes, flushes and closes it
  std::string final_path_;           // what the temporary file replaces; empty when in place
  std::string temporary_path_;       // the file being written; empty when in place
};

}  // namespace rxnform

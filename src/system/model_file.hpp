// The model file on disk. It appears whole or not at all: the model is
// written to a temporary file beside it, named after it ("model.mps." and six
// random characters, the name's start kept short enough for the folder), and
// renamed onto it in one step once it is complete. A run that fails or is
// stopped leaves the file as it was, absent if it was absent. Only what
// can't be renamed onto (a FIFO, a device, a file with several links, a
// mount point, another user's file in a sticky folder, a writable file in a
// folder where no file can be made) is written in place.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "io/byte_sink.hpp"
#include "io/messages.hpp"
#include "system/system.hpp"

namespace rxnform {

// Why the temporary file could not be made.
enum class create_error {
  none,
  no_permission,   // the folder takes no new file from this user
  no_space,        // no block, no inode or the quota left
  too_many_files,  // no descriptor left for the process or the system
  other,
};

// How the model file is to be written.
enum class model_action {
  create,    // nothing there yet: a new file, renamed into place when complete
  replace,   // an earlier model: a new file renamed onto it when complete
  in_place,  // it can't be renamed onto: written through its own name
};

// What one look at the model file's name found, before anything is touched.
// Owns the open folder it found (POSIX), which `model_file::open` takes.
struct model_target {
  model_target() = default;
  ~model_target();
  model_target(model_target&& other) noexcept;
  model_target& operator=(model_target&&) = delete;
  model_target(const model_target&) = delete;
  model_target& operator=(const model_target&) = delete;

  model_action action = model_action::create;
  // Why the name leads nowhere usable (empty, too long, a loop of links, a
  // folder that is missing or closed, no descriptor left); null if it does.
  const message<name_field>* name_refusal = nullptr;
  // Why the file there may not be written (a folder, no model, read-only);
  // null if it may. Told after the checks against the tables.
  const message<name_field>* file_refusal = nullptr;
  // The file the name leads to, links followed; `missing` when absent.
  file_identity identity;

  std::string folder;          // the model file's folder, links followed ("." for none)
  std::string leaf;            // its name in that folder
  int folder_descriptor = -1;  // the folder, open (POSIX); -1 elsewhere
  // What a replaced file keeps (POSIX): its mode, owner and access ACL.
  unsigned mode = 0;
  unsigned owner = 0;
  unsigned group = 0;
  std::optional<std::string> access_acl;
  bool device_name = false;  // a name Windows keeps for a device (CON, NUL, COM1…)
};

// The one decision on the model file, from one look at its name: how it is
// written, or why it is refused (`refusal`), in the order the checks are
// told: the name, then what the file is to the three tables and the console,
// then whether it may be written.
struct model_decision {
  model_target target;
  const message<name_field>* refusal = nullptr;  // printed after the run's refusal line
};
model_decision decide_model_file(const char* name, std::span<const file_identity> tables);

// The platform's look at the name, which `decide_model_file` judges.
model_target examine_model_target(const char* name);

// The sink of the model file. Nothing of it is visible under the model's name
// until `finish` succeeds, unless the target is written in place.
class model_file final : public byte_sink {
 public:
  model_file() = default;
  ~model_file() override;
  model_file(const model_file&) = delete;
  model_file& operator=(const model_file&) = delete;

  // Creates the temporary file (or opens the target in place). Null on
  // success, else why nothing could be created; nothing is touched then.
  const message<name_field>* open(model_target& target);

  void write(std::string_view bytes) override;
  // Flushes and closes the file, then renames it onto the model's name;
  // false if any of it failed, and then the temporary file is gone.
  bool finish() override;
  // Closes and removes the temporary file; a file written in place keeps
  // what it got.
  void abandon() override;

 private:
  // Creates the temporary file beside the model and publishes its name to
  // the stop handlers; null with `error` set if it can't be made.
  std::FILE* open_temporary(const model_target& target, create_error& error);
  std::FILE* open_in_place(const model_target& target);
  bool rename_into_place();
  void remove_temporary();
  void close_folder();

  std::optional<file_sink> stream_;  // the open file: writes, flushes and closes it
  std::string folder_;               // the model's folder
  std::string final_leaf_;           // what the temporary file replaces; empty when in place
  std::string temporary_leaf_;       // the file being written; empty when in place
  int folder_descriptor_ = -1;       // the model's folder, open (POSIX)
};

// Whether the first bytes of a file are those of a model file, which may be
// replaced: an MPS comment line or NAME record, or an SBML document. The
// first kModelHeadBytes bytes of the file tell.
constexpr std::size_t kModelHeadBytes = 1024;
bool begins_as_model(const char* head, std::size_t length);

// The temporary file's name beside `leaf`: as much of the leaf as fits, a
// dot and six random characters, at most 255 bytes in all (the longest name
// a folder holds), so that any name a plain create takes gets one.
std::string temporary_leaf(std::string_view leaf);

}  // namespace rxnform

// The parts of the model file that are the same on every platform: what a
// model looks like, the temporary file's name, and the order of opening,
// finishing and abandoning. The platform's calls are in model_file_posix.cpp
// and model_file_windows.cpp, the one CMake picks.
#include "system/model_file.hpp"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rxnform {

bool begins_as_model(const char* head, std::size_t length) {
  const std::string_view text(head, length);
  if (text.starts_with("*") || text.starts_with("NAME")) return true;
  // An SBML model: an XML file whose root is <sbml>, which its first KiB
  // shows; a flat spreadsheet or any other XML file has another root.
  return text.starts_with("<?xml") && text.substr(0, kModelHeadBytes).find("<sbml") != text.npos;
}

namespace {

// Six characters that two runs, or two tries of one run, are unlikely to
// share; O_EXCL (CREATE_NEW) settles the rare clash, and the caller tries again.
std::string random_suffix() {
  static std::uint64_t state = 0;
  int on_stack = 0;
  state += 0x9E3779B97F4A7C15ULL ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(process_id()) << 32) ^
           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&on_stack));
  std::uint64_t mixed = state;
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
  mixed ^= mixed >> 31;
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, ' ');
  for (char& c : suffix) {
    c = kLetters[mixed % 62];
    mixed /= 62;
  }
  return suffix;
}

}  // namespace

std::string temporary_leaf(std::string_view leaf) {
  constexpr std::size_t kLongestName = 255;  // NAME_MAX; NTFS counts UTF-16 units, never more
  constexpr std::size_t kSuffix = 7;         // the dot and six characters
  std::size_t keep = leaf.size();
  if (keep > kLongestName - kSuffix) {
    keep = kLongestName - kSuffix;
    // Not in the middle of a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(leaf[keep]) & 0xC0) == 0x80) --keep;
  }
  std::string name(leaf.substr(0, keep));
  name += '.';
  name += random_suffix();
  return name;
}

model_target::model_target(model_target&& other) noexcept
    : action(other.action),
      name_refusal(other.name_refusal),
      file_refusal(other.file_refusal),
      identity(other.identity),
      folder(std::move(other.folder)),
      leaf(std::move(other.leaf)),
      folder_descriptor(other.folder_descriptor),
      mode(other.mode),
      owner(other.owner),
      group(other.group),
      access_acl(std::move(other.access_acl)),
      device_name(other.device_name) {
  other.folder_descriptor = -1;
}

model_decision decide_model_file(const char* name, std::span<const file_identity> tables) {
  model_decision decision{examine_model_target(name)};
  const model_target& target = decision.target;
  if (target.name_refusal != nullptr) {
    decision.refusal = target.name_refusal;
    return decision;
  }
  // Writing a table would empty it before it is read, and model lines
  // written into the console's file would mix with its messages. A terminal
  // or /dev/null as both stores nothing, and is let be. Where a file's
  // identity can't be had, an existing model file is refused rather than
  // risk writing over a table.
  const file_identity& model = target.identity;
  for (const file_identity& table : tables) {
    if (model.same_as(table)) {
      decision.refusal = &msg::kModelIsTable;
      return decision;
    }
    if (!model.missing && !model.character_device && (!model.known || !table.known)) {
      decision.refusal = &msg::kModelUnknown;
      return decision;
    }
  }
  // The name as the system follows it too: /dev/stdout leads through
  // /proc/self/fd/1 to the console's own file, also one deleted or a pipe,
  // which a link followed by its text can't reach.
  const file_identity console = identity_of_standard_output();
  if ((model.same_as(console) || identity_of(name).same_as(console)) && !console.character_device) {
    decision.refusal = &msg::kModelIsConsole;
    return decision;
  }
  decision.refusal = target.file_refusal;
  return decision;
}

model_file::~model_file() { abandon(); }

const message<name_field>* model_file::open(model_target& target) {
  folder_ = target.folder;
  folder_descriptor_ = target.folder_descriptor;
  target.folder_descriptor = -1;
  if (target.action != model_action::in_place) {
    create_error error = create_error::none;
    if (std::FILE* file = open_temporary(target, error)) {
      stream_.emplace(file, /*owned=*/true);
      return nullptr;
    }
    // The folder refuses a new file for want of permission: a model file
    // that may be written is written in place, as a plain open would; a new
    // one can't be made. Any other failure (no space, no descriptor) refuses
    // the run, so the old model is never emptied for it.
    if (error != create_error::no_permission || target.action == model_action::create) {
      close_folder();
      if (error == create_error::no_space) return &msg::kNoSpaceForModel;
      if (error == create_error::too_many_files) return &msg::kTooManyOpenFiles;
      return &msg::kCantCreateModel;
    }
  }
  std::FILE* file = open_in_place(target);
  if (file == nullptr) {
    close_folder();
    return target.device_name ? &msg::kModelDevice : &msg::kCantCreateModel;
  }
  stream_.emplace(file, /*owned=*/true);
  return nullptr;
}

void model_file::write(std::string_view bytes) {
  if (stream_) stream_->write(bytes);
}

bool model_file::finish() {
  if (!stream_) return false;
  const bool written = stream_->finish();  // flushed and closed
  stream_.reset();
  bool done = written;
  if (!temporary_leaf_.empty()) {
    if (written && rename_into_place()) {
      temporary_leaf_.clear();
    } else {
      remove_temporary();
      done = false;
    }
  }
  close_folder();
  return done;
}

void model_file::abandon() {
  if (stream_) {
    stream_->finish();
    stream_.reset();
  }
  if (!temporary_leaf_.empty()) remove_temporary();
  close_folder();
}

}  // namespace rxnform

#include "driver/run.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "io/console.hpp"
#include "io/line_reader.hpp"
#include "model_writer/model_writer.hpp"
#include "network/network.hpp"
#include "system/model_file.hpp"
#include "system/system.hpp"

namespace rxnform {

namespace {

void say_cant_allocate(console& messages) { messages.say(msg::kCantAllocate); }

// "-c" or "/c" (either case; only the first two characters count). An
// absolute path such as "/cluster/abbr.txt" begins with "/c" too, so a
// '/' argument with a directory part is a file name, not the switch.
bool is_check_switch(const char* argument) {
  if (argument[0] != '-' && argument[0] != '/') return false;
  if (argument[1] != 'c' && argument[1] != 'C') return false;
  return argument[0] == '-' || std::strchr(argument + 1, '/') == nullptr;
}

// Everything one run needs, allocated at once when it is made, so that no
// allocation can fail once the model file has been created or emptied.
class conversion {
 public:
  // Throws std::bad_alloc when the memory can't be had.
  conversion(const conversion_inputs& inputs, byte_sink& console_sink)
      : inputs_(inputs), messages_(console_sink), net_(writer_, messages_) {
    net_.check_balance = inputs.check_balance;
    if (!net_.allocate()) throw std::bad_alloc();
  }

  int run(byte_sink& model_sink);

 private:
  // Reads one table to its end, or until it is full, one line at a time.
  template <typename Table, typename LineHandler>
  read_status read_table(byte_source& source, const Table& table, LineHandler read_one_line) {
    reader_.start(source);
    std::string_view line;
    int line_number = 0;
    while (!table.full()) {
      const read_status status = reader_.read_line(line, line_number);
      if (status != read_status::line) return status;
      read_one_line(net_, line, line_number);
    }
    return read_status::end;
  }

  // Whether the table being read holds a further non-blank line.
  read_status next_line_exists() {
    std::string_view line;
    int line_number = 0;
    return reader_.read_line(line, line_number);
  }

  // A read error would otherwise pass for the end of the table and yield a
  // model cut short; the model file is left as it was before the run.
  int read_failed(std::string_view file_name) {
    writer_.abandon();
    messages_.say(msg::kCantReadFile, file_name);
    return kStatusFailed;
  }

  const conversion_inputs& inputs_;
  console messages_;
  model_writer writer_;
  line_reader reader_;  // one for the three tables, in turn
  network net_;
};

int conversion::run(byte_sink& model_sink) {
  writer_.open(model_sink);
  writer_.write_header();
  if (read_table(inputs_.metabolites, net_.metabolites, read_metabolite_line) ==
      read_status::error) {
    return read_failed(inputs_.abbr_file);
  }
  finish_metabolites(net_, inputs_.abbr_file);

  writer_.write_separator();
  writer_.write_columns_header();
  if (read_table(inputs_.reactions, net_.reactions, read_reaction_line) == read_status::error) {
    return read_failed(inputs_.react_file);
  }
  finish_reactions(net_, inputs_.react_file);

  writer_.write_separator();
  read_status exchanges = read_table(inputs_.exchanges, net_.exchanges, read_exchange_line);
  if (exchanges == read_status::end && net_.exchanges.full()) {
    // A line past the last slot is read only to tell that it is left out.
    exchanges = next_line_exists();
    if (exchanges == read_status::line) messages_.say(msg::kTooManyExchanges);
  }
  if (exchanges == read_status::error) return read_failed(inputs_.exch_file);

  writer_.write_separator();
  writer_.write_rhs_and_bounds_header();
  write_exchange_bounds(net_, inputs_.exch_file);
  writer_.write_separator();
  write_reversible_bounds(net_);
  writer_.write_end();

  if (!writer_.finish()) {
    messages_.say(msg::kCantWriteFile, inputs_.mps_file);
    return kStatusFailed;
  }
  messages_.say(msg::kTotalLines, writer_.lines_written(), inputs_.mps_file);
  messages_.say(msg::kThankYou);
  return kStatusOk;
}

// Closes a C stream that was opened but is not yet owned by a source or sink.
struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using open_file = std::unique_ptr<std::FILE, file_closer>;

}  // namespace

int convert(const conversion_inputs& inputs, byte_sink& model_sink, byte_sink& console_sink) {
  std::unique_ptr<conversion> work;
  try {
    work = std::make_unique<conversion>(inputs, console_sink);
  } catch (const std::bad_alloc&) {
    console messages(console_sink);
    say_cant_allocate(messages);
    return kStatusFailed;
  }
  return work->run(model_sink);
}

namespace {

// Why the files of a command line are refused: the line printed after the
// refusal, naming the first file that fails, in the order of the checks.
void say_refused(console& messages, const message<name_field>& reason, std::string_view name) {
  messages.add(msg::kCantOpenFiles);
  messages.add(reason, name);
  messages.end();
}

// Whether a table opens with the first line of a model this program writes.
// Only a file that can be read again from where it was is looked at: a pipe
// or a FIFO would lose what was read, and a model is rarely piped in.
bool holds_a_model(std::FILE* table) {
  const long start = std::ftell(table);
  if (start < 0) return false;
  char head[32];
  const std::size_t got = std::fread(head, 1, sizeof head, table);
  std::clearerr(table);
  if (std::fseek(table, start, SEEK_SET) != 0) return false;
  const std::string_view text(head, got);
  if (!text.starts_with(kModelHeader)) return false;
  return text.size() == kModelHeader.size() || text[kModelHeader.size()] == '\r' ||
         text[kModelHeader.size()] == '\n';
}

constexpr const char* kArgumentNames[4] = {"abbr_file", "react_file", "exch_file", "mps_file"};

// Opens the three tables and tells what file each is; on a refusal prints it
// and returns false.
bool open_tables(const char* const (&names)[4], open_file (&tables)[3],
                 file_identity (&identities)[3], console& messages) {
  for (int i = 0; i < 3; ++i) {
    if (names[i] == nullptr) {
      say_refused(messages, msg::kMissingArgument, kArgumentNames[i]);
      return false;
    }
    // A folder opens for reading on Linux, and its first read fails; on
    // Windows it does not open at all. Either way it is named as a folder.
    errno = 0;
    tables[i].reset(open_for_reading(names[i]));
    // The stream itself could not be allocated: no memory, not a bad file.
    if (!tables[i] && errno == ENOMEM) {
      say_cant_allocate(messages);
      return false;
    }
    identities[i] = tables[i] ? identity_of(tables[i].get()) : identity_of(names[i]);
    const file_identity& identity = identities[i];
    if (identity.directory) {
      say_refused(messages, msg::kFolderAsTable, names[i]);
      return false;
    }
    if (!tables[i]) {
      say_refused(messages, identity.missing ? msg::kFileNotFound : msg::kFileNotReadable,
                  names[i]);
      return false;
    }
    // A model named among the tables shifts the names: caught here even when
    // the table in the model's place is empty, so no file is touched.
    if (holds_a_model(tables[i].get())) {
      say_refused(messages, msg::kTableIsModel, names[i]);
      return false;
    }
  }
  if (names[3] == nullptr) {
    say_refused(messages, msg::kMissingArgument, kArgumentNames[3]);
    return false;
  }
  return true;
}

// The checks that keep a table, the console's file and any file that is no
// model from being written over; on a refusal prints it and returns false.
bool may_write_model(const char* name, const file_identity (&table_identities)[3],
                     const model_target& target, console& messages) {
  const std::string_view model = name;
  if (target.name_refusal != nullptr) {
    say_refused(messages, *target.name_refusal, model);
    return false;
  }
  // Writing a table would empty it before it is read, and model lines
  // written into the console's file would mix with its messages. A terminal
  // or /dev/null as both stores nothing, and is let be. Where a file's
  // identity can't be had, an existing model file is refused rather than
  // risk writing over a table.
  const file_identity& model_identity = target.identity;
  for (const file_identity& table : table_identities) {
    if (model_identity.same_as(table)) {
      say_refused(messages, msg::kModelIsTable, model);
      return false;
    }
    if (!model_identity.missing && !model_identity.character_device &&
        (!model_identity.known || !table.known)) {
      say_refused(messages, msg::kModelUnknown, model);
      return false;
    }
  }
  const file_identity console_identity = identity_of_standard_output();
  if (model_identity.same_as(console_identity) && !console_identity.character_device) {
    say_refused(messages, msg::kModelIsConsole, model);
    return false;
  }
  if (target.file_refusal != nullptr) {
    say_refused(messages, *target.file_refusal, model);
    return false;
  }
  return true;
}

// The command line after the banner; may throw std::bad_alloc up to the
// moment the model file is opened, and not after.
int run_files(int argc, const char* const* argv, console& messages, byte_sink& console_sink) {
  if (argc - 1 < 3) {
    messages.say(msg::kUsage);
    return kStatusOk;
  }

  bool check_balance = true;
  int first = 1;
  if (is_check_switch(argv[1])) {
    check_balance = false;
    first = 2;
    messages.say(msg::kNoBalanceCheck);
  }
  const char* names[4] = {};
  for (int i = 0; i < 4; ++i) names[i] = first + i < argc ? argv[first + i] : nullptr;
  // A switch written after the files (`... model.mps -c`) would otherwise
  // be dropped without a word.
  for (int i = first + 4; i < argc; ++i) messages.say(msg::kArgumentIgnored, argv[i]);

  // The model file is touched last: a name that is wrong, shifted or
  // missing, a model file that is a table, the console or no model at all,
  // or memory that can't be had leaves every file as it was.
  open_file tables[3];
  file_identity table_identities[3];
  if (!open_tables(names, tables, table_identities, messages)) return kStatusFailed;
  model_target target = examine_model_target(names[3]);
  if (!may_write_model(names[3], table_identities, target, messages)) return kStatusFailed;

  file_source metabolites(tables[0].release());
  file_source reactions(tables[1].release());
  file_source exchanges(tables[2].release());
  const conversion_inputs inputs{.metabolites = metabolites,
                                 .reactions = reactions,
                                 .exchanges = exchanges,
                                 .abbr_file = names[0],
                                 .react_file = names[1],
                                 .exch_file = names[2],
                                 .mps_file = names[3],
                                 .check_balance = check_balance};
  const auto work = std::make_unique<conversion>(inputs, console_sink);

  model_file model_sink;
  if (const message<name_field>* refusal = model_sink.open(target)) {
    say_refused(messages, *refusal, names[3]);
    return kStatusFailed;
  }
  return work->run(model_sink);
}

}  // namespace

int run_command(int argc, const char* const* argv, byte_sink& console_sink) {
  console messages(console_sink);
  messages.say(msg::kBanner, RXNFORM_VERSION);
  try {
    return run_files(argc, argv, messages, console_sink);
  } catch (const std::bad_alloc&) {
    say_cant_allocate(messages);
    return kStatusFailed;
  }
}

}  // namespace rxnform

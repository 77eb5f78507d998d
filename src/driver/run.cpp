#include "driver/run.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "io/console.hpp"
#include "io/line_reader.hpp"
#include "model_writer/free_mps_writer.hpp"
#include "model_writer/model_writer.hpp"
#include "model_writer/sbml_writer.hpp"
#include "network/exchanges.hpp"
#include "network/metabolites.hpp"
#include "network/reactions.hpp"
#include "network/run_state.hpp"
#include "network/sbml_model.hpp"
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

// The memory of one run, had at once before the model file is touched: the
// run state with its tables, the model's format and the line reader. The
// format is a type: it is chosen once, when the run is made.
class conversion {
 public:
  virtual ~conversion() = default;
  // The phases, in their order; returns the exit status.
  virtual int convert(const conversion_inputs& inputs, byte_sink& model_sink) = 0;
};

template <typename Model>
class conversion_into final : public conversion {
 public:
  conversion_into(const run_settings& settings, byte_sink& console_sink)
      : state_(settings, console_sink) {}

  // False when the memory could not be had.
  bool allocate() { return state_.allocate() && reader_.allocate(state_.settings.limits.line); }

  int convert(const conversion_inputs& inputs, byte_sink& model_sink) override;

 private:
  int convert_tables(const conversion_inputs& inputs);

  // Reads one table to its end, or until it is full, one line at a time.
  template <typename Table, typename LineHandler>
  read_status read_table(byte_source& source, const Table& table, LineHandler read_one_line) {
    reader_.start(source);
    std::string_view line;
    int line_number = 0;
    while (!table.full()) {
      const read_status status = reader_.read_line(line, line_number);
      if (status != read_status::line) return status;
      read_one_line(state_, line, line_number);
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
    state_.model.abandon();
    state_.messages.say(msg::kCantReadFile, file_name);
    return kStatusFailed;
  }

  run_state<Model> state_;
  line_reader reader_;  // one for the three tables, in turn
};

template <typename Model>
int conversion_into<Model>::convert(const conversion_inputs& inputs, byte_sink& model_sink) {
  state_.model.open(model_sink);
  // Tables that grow take their memory as lines come; when it can't be had
  // the model is given up like a table that can't be read.
  try {
    return convert_tables(inputs);
  } catch (const std::bad_alloc&) {
    state_.model.abandon();
    say_cant_allocate(state_.messages);
    return kStatusFailed;
  }
}

template <typename Model>
int conversion_into<Model>::convert_tables(const conversion_inputs& inputs) {
  state_.model.start();
  if (read_table(inputs.metabolites, state_.metabolites, read_metabolite_line<Model>) ==
      read_status::error) {
    return read_failed(inputs.abbr_file);
  }
  finish_metabolites(state_, inputs.abbr_file);
  state_.metabolites_read();
  state_.model.rows_done();

  if (read_table(inputs.reactions, state_.reactions, read_reaction_line<Model>) ==
      read_status::error) {
    return read_failed(inputs.react_file);
  }
  finish_reactions(state_, inputs.react_file);
  state_.model.reactions_done();

  read_status exchanges = read_table(inputs.exchanges, state_.exchanges, read_exchange_line<Model>);
  if (exchanges == read_status::end && state_.exchanges.full()) {
    // A line past the last slot is read only to tell that it is left out.
    exchanges = next_line_exists();
    if (exchanges == read_status::line) state_.messages.say(msg::kTooManyExchanges);
  }
  if (exchanges == read_status::error) return read_failed(inputs.exch_file);
  state_.model.exchanges_done();

  write_exchange_bounds(state_, inputs.exch_file);
  state_.model.exchange_bounds_done();
  write_reversible_bounds(state_);
  if constexpr (Model::kKeepsNetwork) {
    write_sbml_model(state_);
  } else {
    state_.model.end();
  }

  if (!state_.model.finish()) {
    state_.messages.say(msg::kCantWriteFile, inputs.mps_file);
    return kStatusFailed;
  }
  state_.messages.say(msg::kTotalLines, state_.model.lines_written(), inputs.mps_file);
  state_.messages.say(msg::kThankYou);
  return kStatusOk;
}

template <typename Model>
std::unique_ptr<conversion> make_conversion_into(const run_settings& settings,
                                                 byte_sink& console_sink) {
  std::unique_ptr<conversion_into<Model>> run(new (std::nothrow)
                                                  conversion_into<Model>(settings, console_sink));
  if (run == nullptr || !run->allocate()) return nullptr;
  return run;
}

// The run in the format of the settings, with its memory; null when the
// memory could not be had.
std::unique_ptr<conversion> make_conversion(const run_settings& settings, byte_sink& console_sink) {
  switch (settings.format) {
    case model_format::fixed_mps:
      return make_conversion_into<model_writer>(settings, console_sink);
    case model_format::free_mps:
      return make_conversion_into<free_mps_writer>(settings, console_sink);
    case model_format::sbml:
      return make_conversion_into<sbml_writer>(settings, console_sink);
  }
  return nullptr;
}

// Closes a C stream that was opened but is not yet owned by a source or sink.
struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using open_file = std::unique_ptr<std::FILE, file_closer>;

}  // namespace

int convert(const conversion_inputs& inputs, byte_sink& model_sink, byte_sink& console_sink) {
  const std::unique_ptr<conversion> run = make_conversion(inputs.settings, console_sink);
  if (run == nullptr) {
    console messages(console_sink);
    say_cant_allocate(messages);
    return kStatusFailed;
  }
  return run->convert(inputs, model_sink);
}

namespace {

// Why the files of a command line are refused: the line printed after the
// refusal, naming the first file that fails, in the order of the checks.
void say_refused(console& messages, const message<name_field>& reason, std::string_view name) {
  messages.add(msg::kCantOpenFiles);
  messages.add(reason, name);
  messages.end();
}

// Whether a table opens as a model this program writes: the first line of
// its MPS, or an SBML document. Only a file that can be read again from
// where it was is looked at: a pipe or a FIFO would lose what was read, and
// a model is rarely piped in.
bool holds_a_model(std::FILE* table) {
  const long start = std::ftell(table);
  if (start < 0) return false;
  char head[kModelHeadBytes];
  const std::size_t got = std::fread(head, 1, sizeof head, table);
  std::clearerr(table);
  if (std::fseek(table, start, SEEK_SET) != 0) return false;
  const std::string_view text(head, got);
  if (text.starts_with("<?xml")) return begins_as_model(head, got);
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

// The command line after the banner: the switch, the files, the decision on
// the model file, the run's memory, then the conversion.
int convert_files(int argc, const char* const* argv, console& messages, byte_sink& console_sink) {
  if (argc - 1 < 3) {
    messages.say(msg::kUsage);
    return kStatusOk;
  }

  run_settings settings;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view argument = argv[first];
    if (is_check_switch(argv[first])) {
      if (settings.check_balance) messages.say(msg::kNoBalanceCheck);
      settings.check_balance = false;
    } else if (argument == "--free") {
      settings = settings_of(model_format::free_mps, settings.check_balance);
    } else if (argument == "--sbml") {
      settings = settings_of(model_format::sbml, settings.check_balance);
    } else if (argument.starts_with("--")) {
      // A mistyped option would otherwise be taken for the first table.
      say_refused(messages, msg::kUnknownOption, argument);
      return kStatusFailed;
    } else {
      break;
    }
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
  model_decision decision = decide_model_file(names[3], table_identities);
  if (decision.refusal != nullptr) {
    say_refused(messages, *decision.refusal, names[3]);
    return kStatusFailed;
  }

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
                                 .settings = settings};
  // All the run's memory before the model file is touched.
  const std::unique_ptr<conversion> run = make_conversion(settings, console_sink);
  if (run == nullptr) {
    say_cant_allocate(messages);
    return kStatusFailed;
  }
  model_file model_sink;
  if (const message<name_field>* refusal = model_sink.open(decision.target)) {
    say_refused(messages, *refusal, names[3]);
    return kStatusFailed;
  }
  return run->convert(inputs, model_sink);
}

}  // namespace

int run_program(int argc, const char* const* argv, byte_sink& console_sink) {
  console messages(console_sink);
  messages.say(msg::kBanner, RXNFORM_VERSION);
  // The run's memory is a typed result; only the few small strings of the
  // file names can throw here, before any file is touched.
  try {
    return convert_files(argc, argv, messages, console_sink);
  } catch (const std::bad_alloc&) {
    say_cant_allocate(messages);
    return kStatusFailed;
  }
}

}  // namespace rxnform

// What the converter needs of its platform, the same on Linux and Windows:
// files opened by their names as typed (UTF-8), in binary mode; a way to tell
// that two names, or a name and standard output, lead to one file; and a
// process that no closed or broken console can end early.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rxnform {

// Opens a file by its UTF-8 name in binary mode, for reading or for writing
// (created, or emptied if it exists). Null on failure.
std::FILE* open_for_reading(const char* name);
std::FILE* open_for_writing(const char* name);

// What makes a file itself, whatever the name it was reached by: a hard
// link, another letter case or spelling of the path on Windows, /dev/stdout.
struct file_identity {
  bool known = false;             // the file exists and could be asked
  bool missing = false;           // the name leads to no file at all
  bool character_device = false;  // a terminal or /dev/null: it stores nothing
  bool directory = false;         // no table, though it may open for reading
  bool device_known = true;       // wine tells no volume for a handle it inherits
  std::uint64_t device = 0;       // device, or volume serial number
  std::uint64_t index[2] = {};    // inode, or 128-bit file id

  bool same_as(const file_identity& other) const {
    return known && other.known && index[0] == other.index[0] && index[1] == other.index[1] &&
           (device == other.device || !device_known || !other.device_known);
  }
};

file_identity identity_of(std::FILE* file);
file_identity identity_of(const char* name);
file_identity identity_of_standard_output();

// This process's id, which seeds the temporary file's name.
int process_id();

// Sets the process up before any file is opened: a console that is closed
// gets a stand-in, so no file of the run can take its place; writing to a
// console or a model file that is gone, or too large, fails the write
// instead of ending the process; a Windows console shows UTF-8.
void prepare_process();

#ifndef _WIN32
}  // namespace rxnform
struct stat;
namespace rxnform {
// The identity of a file that was stat'ed.
file_identity identity_of_stat(const struct ::stat& info);
#endif

#ifdef _WIN32
// A UTF-8 name as the wide calls take it.
std::wstring wide_name(const char* utf8);

// A stop from the console (Ctrl-C, Ctrl-Break, a closed window) removes the
// file named last through `remove_on_stop` (none when empty) and ends the
// process with the status Windows gives Ctrl-C. Between `hold_stops` and
// `release_stops` a stop waits, so it never finds a name half changed.
void hold_stops();
void release_stops();
void remove_on_stop(std::wstring path);

// The command line's arguments in UTF-8.
std::vector<std::string> utf8_arguments(int argc, wchar_t** argv);
#endif

}  // namespace rxnform

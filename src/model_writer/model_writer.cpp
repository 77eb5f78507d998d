/*
 * Lays out the fixed format's row and bound records in the shared mps_lines buffer; entries and
 * the value field are inline in the header.
 */
#include "model_writer/model_writer.hpp"

namespace rxnform {

void model_writer::row(std::string_view name) {
  assert(name.size() <= kMaxName);
  char* out = line_start(4 + kMaxName);
  out[0] = ' ';
  // The first row written becomes the objective row 'N'; every later one becomes an equality row
  // 'E'.
  out[1] = objective_written_ ? 'E' : 'N';
  objective_written_ = true;
  out[2] = ' ';
  out[3] = ' ';
  copy_short(out + 4, name.data(), name.size());
  end_line(4 + name.size());
}

void model_writer::bound(bound_type type, std::string_view column, double value) {
  char* out = line_start(kLongestRecord);
  // The 14-character text fills columns 1 to 14, so put_name_and_value starts the column name in
  // column 15.
  std::memcpy(out, type == bound_type::lower ? " LO BND       " : " UP BND       ", kRowAt);
  put_name_and_value(out, column, value);
}

}  // namespace rxnform

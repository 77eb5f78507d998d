#include "model_writer/model_writer.hpp"

namespace rxnform {

void model_writer::flush() {
  if (used_ == 0) return;
  assert(sink_ != nullptr);
  sink_->write(std::string_view(buffer_.get(), used_));
  used_ = 0;
}

bool model_writer::finish() {
  flush();
  return sink_->finish();
}

void model_writer::write_lines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) {
    char* out = line_start();
    line.copy(out, line.size());
    end_line(line.size());
  }
}

void model_writer::row(std::string_view name) {
  assert(name.size() <= kMaxName);
  char* out = line_start();
  out[0] = ' ';
  out[1] = objective_written_ ? 'E' : 'N';
  objective_written_ = true;
  out[2] = ' ';
  out[3] = ' ';
  model_writer_detail::copy_short(out + 4, name.data(), name.size());
  end_line(4 + name.size());
}

void model_writer::bound(bound_type type, std::string_view column, double value) {
  char* out = line_start();
  std::memcpy(out, type == bound_type::lower ? " LO BND       " : " UP BND       ", kRowAt);
  put_name_and_value(out, column, value);
}

}  // namespace rxnform

// The model file on Windows: one look at the name; a temporary file made
// with CREATE_NEW beside it; MoveFileExW onto the model, tried again for a
// moment while another program (or another run) has the model open; the
// console's stop handler removes the temporary file, and the name changes
// while stops are held back.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwctype>

#include "system/model_file.hpp"

namespace rxnform {

namespace {

// How long a rename waits for another program to let go of the model: two
// runs at once, a reader that has it open for a moment.
constexpr DWORD kRenameWaitMs = 2000;
constexpr DWORD kRenamePauseMs = 20;
constexpr std::size_t kLongestName = 255;  // UTF-16 units in one part of a path

// The names Windows keeps for its devices in every folder, with any
// extension: they are no file to rename onto.
bool is_device_name(std::string_view leaf) {
  const std::size_t dot = leaf.find('.');
  std::string base(leaf.substr(0, dot));
  while (!base.empty() && (base.back() == ' ' || base.back() == ':')) base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" ||
      base == "CONOUT$") {
    return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

const message<name_field>* refusal_for(DWORD error) {
  switch (error) {
    case ERROR_FILENAME_EXCED_RANGE:
      return &msg::kModelNameTooLong;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return &msg::kModelFolderMissing;
    case ERROR_CANT_RESOLVE_FILENAME:
      return &msg::kModelLinkLoop;
    case ERROR_TOO_MANY_OPEN_FILES:
      return &msg::kTooManyOpenFiles;
    case ERROR_SHARING_VIOLATION:
      return &msg::kModelInUse;
    default:
      return &msg::kCantCreateModel;
  }
}

}  // namespace

model_target::~model_target() = default;

model_target examine_model_target(const char* name) {
  model_target target;
  target.identity.missing = true;
  const std::string path = name;
  if (path.empty()) {
    target.name_refusal = &msg::kCantCreateModel;
    return target;
  }
  // The folder is kept as the path's start, separator included.
  const std::size_t cut = path.find_last_of("/\\:");
  target.folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  target.leaf = cut == std::string::npos ? path : path.substr(cut + 1);
  if (is_device_name(target.leaf)) {
    target.action = model_action::in_place;
    target.identity = file_identity();
    target.identity.character_device = true;
    target.device_name = true;
    return target;
  }
  if (target.leaf.empty() || target.leaf == "." || target.leaf == "..") {
    target.name_refusal = &msg::kCantCreateModel;
    return target;
  }
  const std::wstring wide = wide_name(name);
  if (wide_name(target.leaf.c_str()).size() > kLongestName) {
    target.name_refusal = &msg::kModelNameTooLong;
    return target;
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) target.name_refusal = refusal_for(error);
    return target;  // absent: a new file
  }
  target.identity = identity_of(name);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    target.file_refusal = &msg::kCantCreateModel;
    return target;
  }
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    target.file_refusal = error == ERROR_SHARING_VIOLATION     ? &msg::kModelInUse
                          : error == ERROR_TOO_MANY_OPEN_FILES ? &msg::kTooManyOpenFiles
                                                               : &msg::kNotAModel;
    return target;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    target.action = model_action::in_place;
  } else if (!GetFileInformationByHandle(handle, &info)) {
    target.file_refusal = &msg::kNotAModel;
  } else {
    char head[kModelHeadBytes];
    DWORD got = 0;
    const bool empty = info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
    if (!empty &&
        (!ReadFile(handle, head, sizeof head, &got, nullptr) || !begins_as_model(head, got))) {
      target.file_refusal = &msg::kNotAModel;
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      target.file_refusal = &msg::kCantCreateModel;
    } else if (info.nNumberOfLinks > 1) {
      target.action = model_action::in_place;
    } else {
      target.action = model_action::replace;
    }
  }
  CloseHandle(handle);
  if (target.action == model_action::replace && target.file_refusal == nullptr) {
    // A rename needs the model opened for deletion; a program that holds it
    // open without that sharing (as a spreadsheet program holds its files)
    // would let the run do all its work and then refuse the rename.
    HANDLE deletable =
        CreateFileW(wide.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (deletable == INVALID_HANDLE_VALUE) {
      target.file_refusal = refusal_for(GetLastError());
    } else {
      CloseHandle(deletable);
    }
  }
  return target;
}

std::FILE* model_file::open_temporary(const model_target& target, create_error& error) {
  final_leaf_ = target.leaf;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD cause = ERROR_SUCCESS;
  std::wstring temporary_wide;
  hold_stops();
  for (int tries = 0; tries < 100 && handle == INVALID_HANDLE_VALUE; ++tries) {
    temporary_leaf_ = temporary_leaf(target.leaf);
    temporary_wide = wide_name((folder_ + temporary_leaf_).c_str());
    handle = CreateFileW(temporary_wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    cause = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (handle == INVALID_HANDLE_VALUE && cause != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    temporary_leaf_.clear();
    release_stops();
    error = cause == ERROR_ACCESS_DENIED || cause == ERROR_WRITE_PROTECT
                ? create_error::no_permission
            : cause == ERROR_DISK_FULL || cause == ERROR_HANDLE_DISK_FULL ? create_error::no_space
            : cause == ERROR_TOO_MANY_OPEN_FILES ? create_error::too_many_files
                                                 : create_error::other;
    return nullptr;
  }
  remove_on_stop(temporary_wide);
  release_stops();
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  std::FILE* file = descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
  if (file == nullptr) {
    if (descriptor < 0)
      CloseHandle(handle);
    else
      _close(descriptor);
    remove_temporary();
    error = create_error::other;
  }
  return file;
}

std::FILE* model_file::open_in_place(const model_target& target) {
  return _wfopen(wide_name((folder_ + target.leaf).c_str()).c_str(), L"wb");
}

bool model_file::rename_into_place() {
  const std::wstring temporary_wide = wide_name((folder_ + temporary_leaf_).c_str());
  const std::wstring final_wide = wide_name((folder_ + final_leaf_).c_str());
  // Another run, or a program reading the model for a moment, holds it
  // open: wait for it briefly, so two runs at once both succeed.
  const ULONGLONG start = GetTickCount64();
  hold_stops();
  while (!MoveFileExW(temporary_wide.c_str(), final_wide.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) ||
        GetTickCount64() - start > kRenameWaitMs) {
      release_stops();
      return false;
    }
    release_stops();
    Sleep(kRenamePauseMs);
    hold_stops();
  }
  remove_on_stop(std::wstring());
  release_stops();
  return true;
}

void model_file::remove_temporary() {
  hold_stops();
  // Removed first, then forgotten: a stop between the two finds no file.
  DeleteFileW(wide_name((folder_ + temporary_leaf_).c_str()).c_str());
  remove_on_stop(std::wstring());
  release_stops();
  temporary_leaf_.clear();
}

void model_file::close_folder() {}

}  // namespace rxnform

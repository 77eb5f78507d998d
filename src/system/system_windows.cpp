// What the converter needs of Windows: files by their UTF-8 names through
// the wide calls, file identities by file id, the console in UTF-8 and its
// stop handler, the arguments in UTF-8.
#include <io.h>
#include <windows.h>

#include <cstring>

#include "system/system.hpp"

namespace rxnform {

std::wstring wide_name(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
  text.pop_back();  // the terminator
  return text;
}

namespace {

file_identity identity_of_handle(HANDLE handle) {
  file_identity identity;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return identity;
  if (GetFileType(handle) == FILE_TYPE_CHAR) {
    identity.character_device = true;
    return identity;
  }
  FILE_BASIC_INFO basic;
  identity.directory = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
                       (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  FILE_ID_INFO info;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &info, sizeof info)) {
    identity.known = true;
    identity.device = info.VolumeSerialNumber;
    identity.device_known = info.VolumeSerialNumber != 0;
    static_assert(sizeof info.FileId.Identifier == sizeof identity.index);
    std::memcpy(identity.index, info.FileId.Identifier, sizeof identity.index);
    return identity;
  }
  // Volumes without 128-bit ids (FAT, some network shares) still tell the
  // older 64-bit index.
  BY_HANDLE_FILE_INFORMATION old_info;
  if (!GetFileInformationByHandle(handle, &old_info)) return identity;
  identity.known = true;
  identity.device = old_info.dwVolumeSerialNumber;
  identity.device_known = old_info.dwVolumeSerialNumber != 0;
  identity.index[0] =
      (std::uint64_t{old_info.nFileIndexHigh} << 32) | std::uint64_t{old_info.nFileIndexLow};
  return identity;
}

}  // namespace

std::FILE* open_for_reading(const char* name) { return _wfopen(wide_name(name).c_str(), L"rb"); }
std::FILE* open_for_writing(const char* name) { return _wfopen(wide_name(name).c_str(), L"wb"); }

file_identity identity_of(std::FILE* file) {
  return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

file_identity identity_of(const char* name) {
  // Opened for no access at all, so a file in use can still be asked.
  HANDLE handle = CreateFileW(wide_name(name).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    file_identity identity;
    identity.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return identity;
  }
  file_identity identity = identity_of_handle(handle);
  CloseHandle(handle);
  return identity;
}

file_identity identity_of_standard_output() {
  return identity_of_handle(GetStdHandle(STD_OUTPUT_HANDLE));
}

namespace {

SRWLOCK stop_lock = SRWLOCK_INIT;
std::wstring file_to_remove;  // changed only while stops are held

BOOL WINAPI stop_run(DWORD) {
  // Runs on a thread of its own; waits while the run changes the name.
  AcquireSRWLockExclusive(&stop_lock);
  if (!file_to_remove.empty()) DeleteFileW(file_to_remove.c_str());
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void hold_stops() { AcquireSRWLockExclusive(&stop_lock); }
void release_stops() { ReleaseSRWLockExclusive(&stop_lock); }
void remove_on_stop(std::wstring path) { file_to_remove = std::move(path); }

void prepare_process() {
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCtrlHandler(stop_run, TRUE);
}

int process_id() { return static_cast<int>(GetCurrentProcessId()); }

std::vector<std::string> utf8_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (length > 0) {
      WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), length, nullptr, nullptr);
    }
    text.pop_back();  // the terminator
    arguments.push_back(std::move(text));
  }
  return arguments;
}

}  // namespace rxnform

/*
 * Writes output so that a regular file takes its target's name only after its data is flushed,
 * using Win32 handles beneath C streams. The constructor chooses between a direct stream, for
 * standard output and devices, and a temporary file in the target's folder. The temporary file is
 * marked for removal right after it is created; commit() takes the mark away and renames it over
 * the target, and without commit() closing it deletes it. Failures pass their reason through errno
 * to fail(), which throws. Separately, outputTarget() tells what a path refers to by volume, file
 * index and name.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/upper_case.h"
#include "common/windows_paths.h"
#include "pictures/output_file.h"

namespace velmora {
namespace {

// Names tried for a temporary file beside the target before giving up.
constexpr int kMostTemporaryNames = 100;

// `out\a.png` gives `out`; a bare `a.png` gives `.`, the current folder.
std::wstring folderOf(const std::wstring& path) {
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

// Cuts at a colon too, which folderOf() does not: `C:a.png` gives `a.png`.
std::string nameOf(const std::string& path) {
  const auto separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The handle still belongs to `file`: closing the stream closes it, so callers must not.
HANDLE handleOf(std::FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

// What the open file `handle` is, as OutputTarget tells it.
std::optional<OutputTarget> targetOf(HANDLE handle, const std::string& name) {
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_CHAR) return OutputTarget{0, 0, name, S_IFCHR, true};
  if (type == FILE_TYPE_PIPE) return OutputTarget{0, 0, name, S_IFIFO, true};
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return std::nullopt;
  const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // Volume serial number and file index together identify a file however its path is spelled. The
  // index comes in two halves: high 1 and low 2 make 0x100000002.
  return OutputTarget{information.dwVolumeSerialNumber,
                      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                      name, static_cast<mode_t>(folder ? S_IFDIR : S_IFREG), false};
}

// The file or folder at `path`, without opening it for reading or writing.
HANDLE openForLooking(const std::wstring& path) {
  // Access 0 asks for attributes only, and sharing everything lets this succeed beside other
  // programs' open handles. Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened.
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<OutputTarget> lookAt(const std::wstring& path, const std::string& name) {
  const HANDLE handle = openForLooking(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  auto target = targetOf(handle, name);
  CloseHandle(handle);
  return target;
}

// Marks the open file to be removed when it is closed, or takes the mark away.
bool removeOnClose(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove)};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// Renames the open file over `target`, replacing what is there, in one step.
bool renameOver(HANDLE handle, const std::wstring& target) {
  // The struct already holds one wchar_t of the name, so the zero-filled buffer keeps room for a
  // terminator after it. FileNameLength counts bytes without that terminator: 4 for a name of two
  // characters.
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, target.data(), rename->FileNameLength);
  return SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size())) != 0;
}

}  // namespace

std::optional<OutputTarget> outputTarget(const std::string& path) {
  if (path == "-") return targetOf(GetStdHandle(STD_OUTPUT_HANDLE), "");
  const WindowsPath whole = windowsPath(path);
  // A device has no file index, so its upper-cased name tells it apart: `nul` and `NUL` come out
  // equal.
  if (whole.device) return OutputTarget{0, 0, upperCased(nameOf(path)), S_IFCHR, true};
  if (auto target = lookAt(whole.wide, "")) return target;
  // Goes on only when the last part of the path is what is missing; a missing folder reports
  // another error and yields nothing.
  if (path.empty() || GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
  // Names that differ in case only are the same file's.
  auto folder = lookAt(folderOf(whole.wide), upperCased(nameOf(path)));
  if (folder) {
    // The folder's identity with the new name stands for a file that does not exist yet, so the
    // folder's own type must not remain.
    folder->type = 0;
    folder->inPlace = false;
  }
  return folder;
}

OutputFile::OutputFile(const std::string& path) : path_(path), target_(path) {
  if (path == "-") {
    // In text mode each byte 10 would go out as 13 10 and spoil binary data.
    _setmode(_fileno(stdout), _O_BINARY);
    // A duplicate, so that closing file_ leaves the program's stdout open.
    openDirect(_dup(_fileno(stdout)));
    return;
  }
  if (path.empty()) {
    errno = ENOENT;
    fail("cannot create");
  }
  const WindowsPath whole = windowsPath(path);
  if (whole.device) {
    openDirect(_wopen(whole.wide.c_str(), _O_WRONLY | _O_BINARY));
    return;
  }
  const DWORD attributes = GetFileAttributesW(whole.wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // A missing file is the normal case of a new output; any other error ends here, before a
    // temporary file is made.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      errno = errnoOfLastError();
      fail("cannot create");
    }
    openReplacement(nullptr);
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    fail("cannot open");
  } else {
    requireWritable();
    openReplacement(nullptr);
  }
}

// commit() sets file_ to null once it has closed it, so the stream is not closed twice.
OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);  // the temporary file goes with it
}

// Takes over `fd`: on success file_ owns it, otherwise it is closed here. A negative `fd` is the
// caller's failed open, whose errno fail() reports.
void OutputFile::openDirect(int fd) {
  if (fd < 0) fail("cannot open");
  way_ = Way::kDirect;
  file_ = _fdopen(fd, "wb");
  if (file_ == nullptr) {
    _close(fd);
    fail("cannot open");
  }
}

// A read-only file is not replaced, as the shell's `>` would not write it.
void OutputFile::requireWritable() const {
  const DWORD attributes = GetFileAttributesW(windowsPath(target_).wide.c_str());
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    errno = EACCES;
    fail("cannot write");
  }
}

// The parameter is not used here, and the constructor passes null. The temporary file lies in the
// target's own folder, so that the rename stays on one volume.
void OutputFile::openReplacement(const struct stat*) {
  const std::wstring folder = folderOf(windowsPath(target_).wide);
  way_ = Way::kUnnamed;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kMostTemporaryNames && handle == INVALID_HANDLE_VALUE;
       ++attempt) {
    const std::wstring name = folder + L"\\.velmora-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(attempt) + L".tmp";
    // CREATE_NEW refuses a name that exists, so no other file is overwritten: process 1234 tries
    // `.velmora-1234-0.tmp`, then `.velmora-1234-1.tmp`. Both the removal mark and the rename need
    // DELETE access.
    handle = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                         nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    // Only a taken name is worth another attempt; other errors end the loop at once.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errnoOfLastError();
    fail("cannot create");
  }
  // Once _open_osfhandle succeeds the descriptor owns the handle, so from there on _close, not
  // CloseHandle, releases both.
  const int fd = removeOnClose(handle, true)
                     ? _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY)
                     : -1;
  if (fd < 0) {
    errno = errnoOfLastError();
    CloseHandle(handle);  // removes it if it was marked; a file left unmarked is empty
    fail("cannot create");
  }
  file_ = _fdopen(fd, "wb");
  if (file_ == nullptr) {
    _close(fd);
    fail("cannot create");
  }
}

void OutputFile::commit() {
  // Flushing comes before the rename, so that buffered data that cannot be written leaves the old
  // target alone. ferror also catches earlier writes whose results the caller did not check.
  bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (written && way_ == Way::kUnnamed) written = linkIntoPlace();
  // Kept because fclose may overwrite errno before fail() reads it.
  const int writeError = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written) errno = writeError;
  if (!written || !closed) fail("cannot write");
  committed_ = true;
}

// The temporary file is kept and takes the target's name; failing that, it stays marked.
bool OutputFile::linkIntoPlace() {
  const HANDLE handle = handleOf(file_);
  if (removeOnClose(handle, false) && renameOver(handle, windowsPath(target_).wide)) return true;
  // Read before the mark is set again, since that call can change the last error.
  errno = errnoOfLastError();
  removeOnClose(handle, true);
  return false;
}

// Without a `reason` the message comes from errno, so callers must set it first.
void OutputFile::fail(const std::string& what, const char* reason) const {
  throw std::runtime_error(what + " " + path_ + ": " + (reason ? reason : std::strerror(errno)));
}

}  // namespace velmora

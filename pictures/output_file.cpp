#include "pictures/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;
// Names tried for linking a finished file beside its target before giving up.
constexpr int kMostLinkNames = 100;

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The links in /proc name open files, not paths: following their text leads elsewhere.
bool onProc(const std::string& folder) {
  struct statfs system {};
  return statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The path with its symbolic links followed to what they finally point at. Following stops at a
// link of /proc, and where a link cannot be read: opening the path then tells why.
std::string followLinks(std::string path) {
  std::vector<char> text(PATH_MAX);
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    const std::string folder = folderOf(path);
    if (onProc(folder)) return path;
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) == text.size()) return path;
    const std::string target(text.data(), static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : folder + "/" + target;
  }
  return path;
}

// The descriptor of ours that a link such as /proc/self/fd/1 (where /dev/stdout leads) names, or
// -1. Written through the descriptor, output goes where standard output goes: opening the link
// anew would write a file that standard output appends to from its beginning.
int ownDescriptor(const std::string& link) {
  const std::unique_ptr<char, decltype(&std::free)> folder(
      realpath(folderOf(link).c_str(), nullptr), &std::free);
  if (folder == nullptr || folder.get() != "/proc/" + std::to_string(getpid()) + "/fd") return -1;
  const std::string name = std::filesystem::path(link).filename().string();
  int descriptor = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), descriptor);
  return error == std::errc() && end == name.data() + name.size() ? descriptor : -1;
}

mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool isLink(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

std::optional<OutputTarget> outputTarget(const std::string& path) {
  struct stat status {};
  if (path == "-") {
    if (fstat(STDOUT_FILENO, &status) != 0) return std::nullopt;
    return OutputTarget{status.st_dev, status.st_ino, "", status.st_mode & S_IFMT, true};
  }
  const std::string target = followLinks(path);
  if (stat(target.c_str(), &status) == 0) {
    // Following stopped at a link of /proc's only where it leads to an open file.
    const bool inPlace = isLink(target) || !S_ISREG(status.st_mode);
    return OutputTarget{status.st_dev, status.st_ino, "", status.st_mode & S_IFMT, inPlace};
  }
  if (errno != ENOENT || path.empty() || stat(folderOf(target).c_str(), &status) != 0) {
    return std::nullopt;
  }
  return OutputTarget{status.st_dev, status.st_ino,
                      std::filesystem::path(target).filename().string(), 0, false};
}

OutputFile::OutputFile(const std::string& path)
    : path_(path), target_(path == "-" ? path : followLinks(path)) {
  struct stat old {};
  if (path == "-") {
    openDirect(dup(STDOUT_FILENO));
  } else if (path.empty()) {
    errno = ENOENT;  // as the system says of an empty name
    fail("cannot create");
  } else if (stat(target_.c_str(), &old) != 0) {
    if (errno != ENOENT) fail("cannot open");
    openReplacement(nullptr);
  } else if (isLink(target_)) {
    // Following stopped at a link of /proc's: an open file, such as standard output.
    const int own = ownDescriptor(target_);
    openDirect(own >= 0 ? dup(own) : open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  } else if (S_ISREG(old.st_mode)) {
    requireWritable();
    openReplacement(&old);
  } else {
    openDirect(open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  }
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (way_ == Way::kNamed && !committed_) ::unlink(temporary_.c_str());
}

void OutputFile::openDirect(int fd) {
  if (fd < 0) fail("cannot open");
  way_ = Way::kDirect;
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    fail("cannot open");
  }
}

// Whoever may write in the folder could replace the file: its own permissions decide, as they do
// for the shell's `>` (root may write any).
void OutputFile::requireWritable() const {
  if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) fail("cannot write");
}

void OutputFile::openReplacement(const struct stat* old) {
  const std::string folder = folderOf(target_);
  way_ = Way::kUnnamed;
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string name = folder + "/.velmora-XXXXXX";
    fd = mkstemp(name.data());
    way_ = Way::kNamed;
    if (fd >= 0) temporary_ = name;
  }
  if (fd < 0) fail("cannot create");
  // What was made goes again; the reason stays that of the failure.
  const auto giveUp = [&] {
    const int error = errno;
    ::close(fd);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    errno = error;
    fail("cannot create");
  };
  fchmod(fd, old != nullptr ? old->st_mode & 07777 : newFileMode());
  // Only root may give a file away; anyone else's replacement is their own.
  if (old != nullptr && geteuid() == 0 && fchown(fd, old->st_uid, old->st_gid) != 0) giveUp();
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) giveUp();
}

void OutputFile::commit() {
  bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (written && way_ == Way::kUnnamed) written = linkIntoPlace();
  const int writeError = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written) errno = writeError;
  if (!written || !closed) fail("cannot write");
  if (way_ == Way::kNamed && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail("cannot write");
  }
  committed_ = true;
}

// Gives the unnamed file the target's name: linked under a new name beside the target, then
// renamed over it, with every signal held back in between so that the new name never stays.
bool OutputFile::linkIntoPlace() {
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fileno(file_));
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  bool placed = false;
  for (int attempt = 0; attempt < kMostLinkNames; ++attempt) {
    const std::string name =
        folderOf(target_) + "/.velmora-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      break;
    }
    placed = ::rename(name.c_str(), target_.c_str()) == 0;
    const int error = errno;
    if (!placed) ::unlink(name.c_str());
    errno = error;
    break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return placed;
}

void OutputFile::fail(const std::string& what, const char* reason) const {
  throw std::runtime_error(what + " " + path_ + ": " + (reason ? reason : std::strerror(errno)));
}

}  // namespace velmora

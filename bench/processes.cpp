/*
 * Spawns a program and blocks until it exits; the memory measurement takes the same path, with
 * /usr/bin/time put before the command and its figure read back from a temporary file.
 */
#include "processes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace velmora::bench {

void runToEnd(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  // These pointers lead into the function's own copy of the strings, which must stay unchanged
  // until the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: after a failed spawn, pid names no child to wait for. Death by a signal
  // fails WIFEXITED.
  if (error != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    throw std::runtime_error(arguments[0] + " did not run to its end");
  }
}

std::uint64_t peakMemoryKiB(const std::vector<std::string>& arguments) {
  const auto report = std::filesystem::temp_directory_path() /
                      ("velmora-bench-peak-" + std::to_string(getpid()) + ".txt");
  std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", report.string()};
  timed.insert(timed.end(), arguments.begin(), arguments.end());
  try {
    runToEnd(timed);
  } catch (...) {
    std::filesystem::remove(report);  // as far as it was written
    throw;
  }
  std::uint64_t kib = 0;
  std::ifstream(report) >> kib;
  std::filesystem::remove(report);
  // An empty or unparsable report also leaves kib at 0.
  if (kib == 0) throw std::runtime_error("/usr/bin/time reported no peak memory");
  return kib;
}

}  // namespace velmora::bench

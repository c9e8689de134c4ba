// The HTML worker program: loads the engine library the engine named (argument 1) and answers its
// HTML checks on descriptor 3, keeping libtidy's progress in the shared page on descriptor 4.
// Started by the engine only (argument 2 is the engine's process id); it ends when the engine
// closes its socket, and with the engine's process.
#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Descriptors the engine's process left open without close-on-exec (its own, or inherited from
// whatever started the editor) are closed: the worker keeps standard input, output and error,
// its socket (3) and its progress page (4).
void closeInherited() {
  if (close_range(5, ~0U, 0) == 0) return;
  std::vector<int> open;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(folder)) {
      const int fd = std::atoi(entry->d_name);
      if (fd > 4 && fd != dirfd(folder)) open.push_back(fd);
    }
    closedir(folder);
  }
  for (int fd : open) close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "%s: started by the validator engine only\n", argc > 0 ? argv[0] : "vlmhtmlworker");
    return 2;
  }
  // Ends with the engine's process (a killed editor leaves no worker checking on). The engine
  // may have ended before this was set: then this process has another parent by now.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != static_cast<pid_t>(std::atol(argv[2]))) _exit(4);
  closeInherited();
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  using Serve = int (*)(int, int);
  auto serve = library ? reinterpret_cast<Serve>(dlsym(library, "vlmServeHtmlWorker")) : nullptr;
  if (!serve) {
    std::fprintf(stderr, "%s: %s\n", argv[0], dlerror());
    return 3;
  }
  // Ends without unloading anything: the engine's threads and libraries stay as they are.
  _exit(serve(3, 4));
}

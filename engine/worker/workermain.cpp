// The HTML worker program: loads the engine library the engine named (argument 1) and answers its
// HTML checks on descriptor 3, keeping libtidy's progress in the shared page on descriptor 4.
// Started by the engine only; it ends when the engine closes its socket.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "%s: started by the validator engine only\n", argc > 0 ? argv[0] : "vlmhtmlworker");
    return 2;
  }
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

// The program's entry point.
#include <cstdio>

int main(int, char**)
{
  std::fputs("Velmora Lite: this build holds the foundation library only; the editor window "
             "is not part of it yet, so there is nothing to open.\n", stderr);
  return 0;
}

// The test program's QApplication: the same helper as the application tests use.
#include "app/qttestapp.cpp"

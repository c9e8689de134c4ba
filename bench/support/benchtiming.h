// Timing helpers shared by the benchmarks.
#pragma once

#include <QByteArray>

#include <functional>

// The shortest of `runs` runs of work, in milliseconds.
double bestOf(int runs, const std::function<void()> &work);

// A test fixture of tests/engine/fixtures, whole; empty (and a line on stderr) when unreadable.
QByteArray readFixture(const char *name);

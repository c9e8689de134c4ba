// Timing helpers shared by the benchmarks.
#include "support/benchtiming.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>

// Each run gets its own timer, so setup between runs is not counted. Nanoseconds are divided by
// 1e6 to give milliseconds. If runs is zero or less, the starting value 1e300 is returned.
double bestOf(int runs, const std::function<void()> &work)
{
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return best;
}

QByteArray readFixture(const char *name)
{
  QFile file(QString::fromUtf8(VLM_FIXTURE_DIR) + u'/' + QString::fromUtf8(name));
  // An open failure returns an empty array, so a caller cannot tell a missing fixture from an
  // empty one.
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read fixture %s\n", name);
    return {};
  }
  return file.readAll();
}

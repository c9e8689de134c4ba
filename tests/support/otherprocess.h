// Runs a blocking client on another thread, standing in for a second process, while this
// thread's Qt event loop keeps serving the windows the client talks to.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <thread>

template <class Fn>
auto runAsOtherProcess(Fn fn)
{
  std::atomic<bool> done{false};
  decltype(fn()) result{};
  std::thread t([&] { result = fn(); done = true; });
  while (!done)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  t.join();
  return result;
}

// SpiderMonkey on a thread of its own: JS_Init once, one context and global, compile only.
#include "engine/checks/script/jsparser.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <js/CompilationAndEvaluation.h>
#include <js/Context.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/JSON.h>
#include <js/Modules.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <jsapi.h>

#include "engine/core/textutil.h"

namespace vlmengine::script {

namespace {

constexpr uint32_t kHeapBytes = 1024u * 1024 * 1024;  // a ceiling: collection keeps the heap far below
constexpr size_t kNativeStackQuota = 1024 * 1024;  // deep nesting ends as "too much recursion", not a crash
constexpr uint32_t kHandlerHeadLines = 2;
constexpr size_t kCollectAfterBytes = 4u * 1024 * 1024;

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// One thread owns SpiderMonkey's context. Callers hand it one request at a time through `mutex_`,
// `wake_` and `done_`, and block until it answers.
class ParserThread {
 public:
  ParserThread() : thread_([this] { run(); }) {}
  // Stops the serving loop under the lock and joins the thread, which then destroys the context
  // and shuts SpiderMonkey down on its own thread.
  ~ParserThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  // `callers_` keeps a second caller from overwriting `request_` while one is pending. `source` is
  // only borrowed, which works because this call blocks until the thread has finished with it.
  std::optional<SyntaxError> parse(std::u16string_view source, Goal goal) {
    std::lock_guard caller(callers_);  // one request at a time
    std::unique_lock lock(mutex_);
    request_ = {source, goal, true};
    wake_.notify_all();
    done_.wait(lock, [this] { return !request_.pending; });
    return std::move(answer_);
  }

 private:
  struct Request {
    std::u16string_view source;
    Goal goal = Goal::Script;
    bool pending = false;
  };

  // If any setup step fails, `serve` still runs with no context. Each request then gets an error
  // instead of leaving the caller waiting.
  void run() {
    JSContext* cx = nullptr;
    if (JS_Init()) {
      cx = JS_NewContext(kHeapBytes);
      if (cx) {
        JS_SetNativeStackQuota(cx, kNativeStackQuota);
        if (!JS::InitSelfHostedCode(cx)) {
          JS_DestroyContext(cx);
          cx = nullptr;
        }
      }
    }
    if (cx) {
      {
        JS::RealmOptions options;
        JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
        if (global) {
          JSAutoRealm realm(cx, global);
          // The realm stays entered for the whole serving loop, so every compile runs in the same
          // global.
          serve(cx);
        } else {
          serve(nullptr);
        }
      }
      JS_DestroyContext(cx);
    } else {
      serve(nullptr);
    }
    JS_ShutDown();
  }

  void serve(JSContext* cx) {
    size_t sinceCollect = 0;
    for (;;) {
      std::unique_lock lock(mutex_);
      // The lock is held while compiling. `parse` has released it inside its wait and reacquires
      // it when `done_` is notified.
      wake_.wait(lock, [this] { return stopping_ || request_.pending; });
      if (stopping_) return;
      answer_ = cx ? compile(cx, request_.source, request_.goal)
                   : SyntaxError{1, 0, u"The script parser could not be started."};
      // Two bytes per UTF-16 unit. Three 1M-unit sources add 2 MiB, then 4 MiB (not above the
      // limit), then 6 MiB, which triggers a collection and resets the count.
      if (cx && (sinceCollect += request_.source.size() * 2) > kCollectAfterBytes) {
        JS_GC(cx);
        sinceCollect = 0;
      }
      request_.pending = false;
      done_.notify_all();
    }
  }

  // Goal::Json goes through JS_ParseJSON. The other goals compile a borrowed SourceText as a
  // module, a handler or a script, and nothing is run. No error means no error is returned.
  static std::optional<SyntaxError> compile(JSContext* cx, std::u16string_view source, Goal goal) {
    JS::CompileOptions options(cx);
    options.setFileAndLine("script", 1).setNoScriptRval(true);
    bool ok;
    if (goal == Goal::Json) {
      JS::RootedValue value(cx);
      ok = JS_ParseJSON(cx, source.data(), static_cast<uint32_t>(source.size()), &value);
    } else {
      JS::SourceText<char16_t> text;
      if (!text.init(cx, source.data(), source.size(), JS::SourceOwnership::Borrowed)) return failure(cx, goal);
      if (goal == Goal::Module) {
        ok = JS::CompileModule(cx, options, text) != nullptr;
      } else if (goal == Goal::Handler) {
        JS::RootedObjectVector scope(cx);
        const char* const parameters[] = {"event"};
        // The source is compiled as the body of a function with one parameter, `event`.
        ok = JS::CompileFunction(cx, scope, options, "handler", 1, parameters, text) != nullptr;
      } else {
        ok = JS::Compile(cx, options, text) != nullptr;
      }
    }
    if (ok) return std::nullopt;
    return failure(cx, goal);
  }

  // Takes the pending exception off the context and reads its report without running script code.
  // Either step failing yields a generic text with no position.
  static std::optional<SyntaxError> failure(JSContext* cx, Goal goal) {
    SyntaxError error;
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack)) {
      error.text = u"The script could not be parsed (out of memory).";
      return error;
    }
    JS::ErrorReportBuilder builder(cx);
    if (!builder.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects) || !builder.report()) {
      error.text = u"The script could not be parsed.";
      return error;
    }
    const JSErrorReport* report = builder.report();
    error.text = fromUtf8(report->message().c_str() ? report->message().c_str() : "");
    if (goal == Goal::Json) {
      jsonPosition(error);  // "... at line 2 column 5 of the JSON data"
    } else {
      error.line = report->lineno > 0 ? report->lineno : 1;
      // a handler's body is compiled after "function handler(event\n) {\n"
      if (goal == Goal::Handler) error.line = error.line > kHandlerHeadLines ? error.line - kHandlerHeadLines : 1;
      error.column = report->column;
    }
    return error;
  }

  // JSON.parse names the place in its text; the report's own position is the caller's.
  static void jsonPosition(SyntaxError& error) {
    const std::u16string& t = error.text;
    // rfind takes the last " at line " in the message.
    const size_t at = t.rfind(u" at line ");
    if (at == std::u16string::npos) return;
    uint32_t line = 0, column = 0;
    // 9 is the length of " at line ".
    size_t k = at + 9;
    while (k < t.size() && t[k] >= u'0' && t[k] <= u'9') line = line * 10 + (t[k++] - u'0');
    if (t.compare(k, 8, u" column ") == 0) {
      k += 8;
      while (k < t.size() && t[k] >= u'0' && t[k] <= u'9') column = column * 10 + (t[k++] - u'0');
    }
    if (line > 0) error.line = line;
    if (column > 0) error.column = column - 1;
  }

  std::mutex callers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Request request_;
  std::optional<SyntaxError> answer_;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace

// The function-local static starts the thread on the first call. Its destructor joins the thread
// at process exit.
std::optional<SyntaxError> firstSyntaxError(std::u16string_view source, Goal goal) {
  static ParserThread parser;
  return parser.parse(source, goal);
}

}  // namespace vlmengine::script

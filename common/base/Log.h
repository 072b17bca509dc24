#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zelvaro {

enum class LogLevel { Debug, Info, Warning, Error };

// One logged line. The text carries its own bracketed tags ("[BallController][Server] kick").
struct LogRecord {
  LogLevel level;
  std::string text;
};

// Process-wide logger. Thread-safe; sinks are called under the logger's lock, in the thread that
// logs, so a sink must not log itself.
class Logger {
 public:
  using Sink = std::function<void(const LogRecord&)>;

  static void Write(LogLevel level, std::string_view text);
  // Records below this level are dropped before any sink sees them. Default: Info.
  static void SetMinimumLevel(LogLevel level);
  // The console sink writes to standard error. On by default.
  static void SetConsoleEnabled(bool enabled);
  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

void LogDebug(std::string_view text);
void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

std::string_view LogLevelName(LogLevel level);

// Collects every record logged while it lives (all levels, Debug included); for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> Records() const;
  // Number of records whose text contains the fragment.
  std::size_t Count(std::string_view fragment) const;
  bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
  int sink_id_;
  LogLevel previous_minimum_;
};

}  // namespace zelvaro

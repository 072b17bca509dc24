/*
 * Passes log lines to standard error and to registered sinks, with one process-wide state guarded
 * by one mutex. The level helpers go through Logger::Write, which filters by level and then calls
 * the outputs while it holds that mutex. LogCapture builds on the same path: it lowers the minimum
 * level, adds a sink that stores records, and undoes both when destroyed.
 */
#include "common/base/Log.h"

#include <cstdio>
#include <map>

namespace zelvaro {
namespace {

struct LoggerState {
  std::mutex mutex;
  LogLevel minimum = LogLevel::Info;
  bool console = true;
  int next_id = 1;
  std::map<int, Logger::Sink> sinks;
};

// Built on first use, so code that logs during static initialisation finds a ready state.
LoggerState& State() {
  static LoggerState state;
  return state;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Logger::Write(LogLevel level, std::string_view text) {
  LoggerState& state = State();
  std::lock_guard lock(state.mutex);
  if (level < state.minimum) return;
  LogRecord record{level, std::string(text)};
  if (state.console) {
    // A string_view need not end in a null byte, hence the explicit length.
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), record.text.c_str());
  }
  for (auto& [id, sink] : state.sinks) sink(record);
}

void Logger::SetMinimumLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().minimum = level;
}

void Logger::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().console = enabled;
}

int Logger::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  int id = State().next_id++;
  State().sinks.emplace(id, std::move(sink));
  return id;
}

void Logger::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

void LogDebug(std::string_view text) { Logger::Write(LogLevel::Debug, text); }
void LogInfo(std::string_view text) { Logger::Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Logger::Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Logger::Write(LogLevel::Error, text); }

LogCapture::LogCapture() {
  {
    // This block ends before AddSink, which locks the same non-recursive mutex and would otherwise
    // deadlock.
    std::lock_guard lock(State().mutex);
    previous_minimum_ = State().minimum;
    State().minimum = LogLevel::Debug;
  }
  sink_id_ = Logger::AddSink([this](const LogRecord& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  });
}

LogCapture::~LogCapture() {
  // Comes before the lock below because RemoveSink takes that mutex itself. Sinks run under it, so
  // once this returns none can still be writing to records_.
  Logger::RemoveSink(sink_id_);
  std::lock_guard lock(State().mutex);
  State().minimum = previous_minimum_;
}

std::vector<LogRecord> LogCapture::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::size_t LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  std::size_t count = 0;
  for (const LogRecord& record : records_) {
    if (record.text.find(fragment) != std::string::npos) ++count;
  }
  return count;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

}  // namespace zelvaro

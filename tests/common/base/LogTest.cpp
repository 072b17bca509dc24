/*
 * Checks which log records reach a capture or a sink, given its lifetime and the minimum level.
 */
#include "common/base/Log.h"

#include <gtest/gtest.h>

namespace zelvaro {
namespace {

TEST(LogCapture, sees_every_level_while_alive_and_nothing_after) {
  std::size_t seen_after = 0;
  {
    LogCapture capture;
    LogDebug("[Tag] debug line");
    LogError("[Tag] error line");
    EXPECT_EQ(capture.Count("[Tag]"), 2u);
    ASSERT_EQ(capture.Records().size(), 2u);
    EXPECT_EQ(capture.Records()[1].level, LogLevel::Error);
  }
  LogCapture later;
  LogInfo("[Other] line");
  seen_after = later.Count("[Tag]");
  EXPECT_EQ(seen_after, 0u);
}

TEST(Logger, drops_records_below_the_minimum_level) {
  Logger::SetMinimumLevel(LogLevel::Warning);
  std::vector<LogRecord> seen;
  int id = Logger::AddSink([&](const LogRecord& record) { seen.push_back(record); });
  LogInfo("quiet");
  LogWarning("loud");
  // The sink holds a reference to the local vector, so it must be gone before the test returns.
  Logger::RemoveSink(id);
  // The level is shared by the whole process; later tests expect Info again.
  Logger::SetMinimumLevel(LogLevel::Info);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "loud");
}

}  // namespace
}  // namespace zelvaro

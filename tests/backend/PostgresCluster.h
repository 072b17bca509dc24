#pragma once

#include <string>

namespace zelvaro::backend::testing {

// A private PostgreSQL cluster for this test process: created on first use with initdb in a
// temporary directory, on a free loopback port, run as an unprivileged user when the tests run
// as root, and removed when the process's tests end.
class PostgresCluster {
 public:
  static bool Available();
  // A fresh, empty database in the cluster; its connection URI.
  static std::string NewDatabase();
  static void Shutdown();
};

}  // namespace zelvaro::backend::testing

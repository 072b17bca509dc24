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
  // A fast shutdown of the running server (every connection to it is cut), and a start of the
  // same cluster on the same port: a database restart as operators do it.
  static bool Stop();
  static bool StartAgain();
  static void Shutdown();
};

}  // namespace zelvaro::backend::testing

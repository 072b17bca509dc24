/*
 * Runs PostgreSQL's own programs through the shell to give the test process one server with many
 * databases. The first NewDatabase() call creates the cluster and starts it; later calls only add
 * a database through an administrative connection. The functions share the one Cluster held by
 * State(), and only NewDatabase() locks, so the others must not run beside it. A global test
 * environment calls Shutdown() after the last test.
 */
#include "tests/backend/PostgresCluster.h"

#include "backend/store/Connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace zelvaro::backend::testing {
namespace {

constexpr const char* kBin = "/usr/lib/postgresql/15/bin";

// An empty directory means that no start was tried yet. A directory with `started` false means
// that every attempt failed.
struct Cluster {
  std::string directory;
  int port = 0;
  int databases = 0;
  bool started = false;
};

Cluster& State() {
  static Cluster cluster;
  return cluster;
}

// Binding to port 0 lets the kernel choose a free port, and getsockname reads which one it was.
// The socket is closed again so that the server can bind the port.
int FreePort() {
  int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// PostgreSQL refuses to run as root.
std::string AsServerUser(const std::string& command) {
  if (::geteuid() != 0) return command;
  return "runuser -u nobody -- " + command;
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// With -w, pg_ctl returns only when the server is up or has failed, so true means it takes
// connections. Directory and port come from the Cluster, so a restart keeps earlier URIs valid.
// The settings that guard against a crash are off, since the data is thrown away at the end.
bool StartServer() {
  Cluster& cluster = State();
  return Run(AsServerUser(
      std::string(kBin) + "/pg_ctl -D " + cluster.directory + "/data -l " + cluster.directory +
      "/log -w -o \"-p " + std::to_string(cluster.port) + " -k " + cluster.directory +
      " -c listen_addresses=127.0.0.1 -c fsync=off"
      " -c synchronous_commit=off -c full_page_writes=off"
      " -c max_connections=200\" start"));
}

void Start() {
  Cluster& cluster = State();
  char pattern[] = "/tmp/zelvaro-pg-XXXXXX";
  cluster.directory = ::mkdtemp(pattern);
  // mkdtemp gives the directory to root with mode 0700; without the change of owner, initdb run as
  // nobody could not write there.
  if (::geteuid() == 0) {
    passwd* nobody = ::getpwnam("nobody");
    ::chown(cluster.directory.c_str(), nobody->pw_uid, nobody->pw_gid);
  }
  const std::string data = cluster.directory + "/data";
  bool ok = Run(AsServerUser(std::string(kBin) + "/initdb -D " + data +
                             " -A trust -U zelvaro --no-sync -E UTF8 --locale=C.UTF-8"));
  // The free port is only free when probed: a test running beside this one may take it before
  // the server binds it, so a failed start tries another.
  for (int attempt = 0; ok && attempt < 5 && !cluster.started; ++attempt) {
    cluster.port = FreePort();
    cluster.started = StartServer();
  }
}

std::string Uri(const std::string& database) {
  return "postgresql://zelvaro@127.0.0.1:" + std::to_string(State().port) + "/" + database;
}

class ClusterEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { PostgresCluster::Shutdown(); }
};

// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it.
[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

}  // namespace

bool PostgresCluster::Available() { return std::filesystem::exists(std::string(kBin) + "/initdb"); }

std::string PostgresCluster::NewDatabase() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  Cluster& cluster = State();
  // Start() sets the directory even when the server does not come up, so a failed start is not
  // repeated: later calls return an empty URI at once.
  if (cluster.directory.empty()) Start();
  if (!cluster.started) return {};
  // CREATE DATABASE needs a connection to some existing database, and initdb always makes
  // "postgres".
  auto admin = OpenConnection(Uri("postgres"));
  if (!admin) return {};
  const std::string name = "test_" + std::to_string(++cluster.databases);
  if (!admin.value()->Execute("CREATE DATABASE " + name, {})) return {};
  return Uri(name);
}

bool PostgresCluster::Stop() {
  Cluster& cluster = State();
  return cluster.started &&
         Run(AsServerUser(std::string(kBin) + "/pg_ctl -D " + cluster.directory + "/data -m fast -w stop"));
}

// `started` stays true across Stop(), so Shutdown() still tries to stop the server whether or not
// it was started again.
bool PostgresCluster::StartAgain() { return !State().directory.empty() && StartServer(); }

void PostgresCluster::Shutdown() {
  Cluster& cluster = State();
  if (cluster.directory.empty()) return;
  if (cluster.started) {
    // An immediate stop skips the closing checkpoint, which is of no use when the files are
    // deleted next.
    Run(AsServerUser(std::string(kBin) + "/pg_ctl -D " + cluster.directory + "/data -m immediate stop"));
  }
  std::error_code ignored;
  std::filesystem::remove_all(cluster.directory, ignored);
  // Back to the initial state: a second Shutdown() does nothing, and NewDatabase() would build a
  // new cluster.
  cluster = Cluster{};
}

}  // namespace zelvaro::backend::testing

#pragma once

#include "backend/store/ThrottleStore.h"
#include "common/base/Result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zelvaro::backend {

// Everything an operator can set, with its default. Read from a JSON settings file whose
// members carry these names; command-line flags override the file.
struct BackendSettings {
  std::string listen_address = "127.0.0.1";
  int port = 8080;
  std::vector<int> extra_ports;  // more ports with the same service, e.g. 5000-5002 for lookups
  std::string database = "sqlite:./zelvaro.db";
  int io_threads = 2;
  int worker_threads = 0;                     // one database connection each; 0: WorkerCount
  std::size_t max_body_bytes = 64 * 1024;     // larger requests get 413
  int idle_timeout_seconds = 60;              // keep-alive connections idle longer are closed
  std::string metrics_listen = "127.0.0.1:9464";  // HOST:PORT of "/metrics"; empty: no metrics
  int drain_seconds = 10;                     // on SIGTERM, how long requests already read may take
  int database_wait_seconds = 30;             // at start, how long to wait for the database

  std::string heartbeat_api_key;              // default: the key built into the client
  int presence_seconds = 30;                  // a heartbeat this recent counts as online
  int session_days = 30;                      // lifetime of a login token
  ThrottlePolicy user_throttle{5, 15 * 60 * 1000, 5 * 60 * 1000};
  ThrottlePolicy address_throttle{20, 15 * 60 * 1000, 5 * 60 * 1000};
  unsigned long long password_ops = 2;        // Argon2id passes
  std::size_t password_memory = 64u << 20;    // Argon2id memory in bytes

  int ticket_expiry_seconds = 15;
  // A ticket that has waited this long in its league with nobody to pair it with is matched
  // against a bot, played by the match server itself; 0 (the default): never. Counted from the
  // ticket's join, so it fires only when shorter than the phone's window in a league (5 s in
  // its first pass, 2 s later). 0 to 3600.
  int bot_fallback_seconds = 0;
  int launch_timeout_seconds = 60;            // a match still launching after this has failed
  int match_lifetime_seconds = 30 * 60;       // a match still running after this is lost
  int sweep_interval_seconds = 10;            // how often an instance looks for both
  int invite_hours = 72;
  std::string invite_link_prefix;             // default: the app's invite link prefix
  std::string port_lookup_token;              // when set, "/get_port" needs it in X-Auth-Token
  int default_season = 1;
  int leaderboard_size = 10;

  std::string match_server_host = "127.0.0.1";
  std::string match_program = "zelvaro-match";
  // "{port}", "{match_id}" are replaced; the secret travels in ZELVARO_MATCH_SECRET. A match
  // against a bot gets "--bot-side <side>" after these.
  std::vector<std::string> match_arguments = {"--port", "{port}", "--match-id", "{match_id}"};
  // Where match servers report their end; empty: this instance's own address and port.
  std::string match_report_url;
  int match_port_first = 7000;
  int match_port_last = 7999;

  // "process": local child processes (the match_* settings above); "agones": game servers
  // allocated from an Agones fleet (the agones_* settings below).
  std::string launcher = "process";
  std::string agones_allocator_url =
      "https://agones-allocator.agones-system.svc:443/gameserverallocation";
  std::string agones_namespace = "default";
  std::string agones_fleet = "zelvaro-match";
  std::string agones_client_certificate = "/etc/zelvaro/allocator/tls.crt";
  std::string agones_client_key = "/etc/zelvaro/allocator/tls.key";
  std::string agones_ca_file = "/etc/zelvaro/allocator/ca.crt";
  int agones_timeout_seconds = 10;
};

BackendSettings DefaultSettings();
// `worker_threads` when set, otherwise twice the cores (4 to 64): workers mostly wait, on the
// database, on the match allocator or, on SQLite, for the commit their writes share with the
// writers queued behind them.
int WorkerCount(const BackendSettings& settings);
// Members absent from the file keep their defaults; unknown members are an error.
Result<BackendSettings> LoadSettingsFile(const std::string& path, BackendSettings base);
// Refuses values out of their range, naming the setting.
Result<void> CheckSettings(const BackendSettings& settings);

}  // namespace zelvaro::backend

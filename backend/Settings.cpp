/*
 * Builds a BackendSettings from defaults and a JSON file. A table maps each setting name to a
 * function that copies the JSON value into its field, and LoadSettingsFile runs the matching
 * function for each member of the document. Range checks are kept apart in CheckSettings, because
 * flags may still change the values after the file is read.
 */
#include "backend/Settings.h"

#include "common/wire/Endpoints.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace zelvaro::backend {
namespace {

using Json = nlohmann::json;
using Reader = std::function<void(const Json&, BackendSettings&)>;

// Makes a reader for a field of any type: T follows from the member pointer, and get<T> throws a
// Json::exception when the JSON value cannot be converted, which LoadSettingsFile turns into an
// error that names the setting.
template <typename T>
Reader Member(T BackendSettings::*member) {
  return [member](const Json& value, BackendSettings& settings) {
    settings.*member = value.get<T>();
  };
}

// The file gives seconds while the policy holds milliseconds. A member left out falls back to the
// present value, divided and multiplied back: {"lockout_seconds": 60} on the default user_throttle
// sets lockout_ms to 60000 and keeps 5 failures and a window of 900 * 1000 = 900000 ms. A value
// that is not an object throws, as in Member.
Reader Throttle(ThrottlePolicy BackendSettings::*member) {
  return [member](const Json& value, BackendSettings& settings) {
    ThrottlePolicy& policy = settings.*member;
    policy.max_failures = value.value("max_failures", policy.max_failures);
    policy.window_ms = value.value("window_seconds", policy.window_ms / 1000) * 1000;
    policy.lockout_ms = value.value("lockout_seconds", policy.lockout_ms / 1000) * 1000;
  };
}

const std::map<std::string, Reader>& Readers() {
  using S = BackendSettings;
  // Built once, on first use. A new field of BackendSettings needs an entry here as well, or a
  // file that sets it is refused as having an unknown setting.
  static const std::map<std::string, Reader> readers = {
      {"listen_address", Member(&S::listen_address)},
      {"port", Member(&S::port)},
      {"extra_ports", Member(&S::extra_ports)},
      {"database", Member(&S::database)},
      {"io_threads", Member(&S::io_threads)},
      {"worker_threads", Member(&S::worker_threads)},
      {"max_body_bytes", Member(&S::max_body_bytes)},
      {"idle_timeout_seconds", Member(&S::idle_timeout_seconds)},
      {"metrics_listen", Member(&S::metrics_listen)},
      {"drain_seconds", Member(&S::drain_seconds)},
      {"database_wait_seconds", Member(&S::database_wait_seconds)},
      {"heartbeat_api_key", Member(&S::heartbeat_api_key)},
      {"presence_seconds", Member(&S::presence_seconds)},
      {"session_days", Member(&S::session_days)},
      {"user_throttle", Throttle(&S::user_throttle)},
      {"address_throttle", Throttle(&S::address_throttle)},
      {"password_ops", Member(&S::password_ops)},
      {"password_memory", Member(&S::password_memory)},
      {"ticket_expiry_seconds", Member(&S::ticket_expiry_seconds)},
      {"bot_fallback_seconds", Member(&S::bot_fallback_seconds)},
      {"launch_timeout_seconds", Member(&S::launch_timeout_seconds)},
      {"match_lifetime_seconds", Member(&S::match_lifetime_seconds)},
      {"sweep_interval_seconds", Member(&S::sweep_interval_seconds)},
      {"invite_hours", Member(&S::invite_hours)},
      {"invite_link_prefix", Member(&S::invite_link_prefix)},
      {"port_lookup_token", Member(&S::port_lookup_token)},
      {"default_season", Member(&S::default_season)},
      {"leaderboard_size", Member(&S::leaderboard_size)},
      {"match_server_host", Member(&S::match_server_host)},
      {"match_program", Member(&S::match_program)},
      {"match_arguments", Member(&S::match_arguments)},
      {"match_report_url", Member(&S::match_report_url)},
      {"match_port_first", Member(&S::match_port_first)},
      {"match_port_last", Member(&S::match_port_last)},
      {"launcher", Member(&S::launcher)},
      {"agones_allocator_url", Member(&S::agones_allocator_url)},
      {"agones_namespace", Member(&S::agones_namespace)},
      {"agones_fleet", Member(&S::agones_fleet)},
      {"agones_client_certificate", Member(&S::agones_client_certificate)},
      {"agones_client_key", Member(&S::agones_client_key)},
      {"agones_ca_file", Member(&S::agones_ca_file)},
      {"agones_timeout_seconds", Member(&S::agones_timeout_seconds)},
  };
  return readers;
}

}  // namespace

// These two defaults come from the shared endpoint constants, so they are filled in here; a plain
// BackendSettings has both empty.
BackendSettings DefaultSettings() {
  BackendSettings settings;
  settings.heartbeat_api_key = endpoints::kDefaultHeartbeatApiKey;
  settings.invite_link_prefix = endpoints::kInviteLinkPrefix;
  return settings;
}

// `base` is a copy, so an error halfway through the document leaves the caller's settings as they
// were.
Result<BackendSettings> LoadSettingsFile(const std::string& path, BackendSettings base) {
  std::ifstream file(path);
  if (!file) return MakeError("cannot read settings file " + path);
  std::stringstream text;
  text << file.rdbuf();
  // With exceptions turned off, a syntax error yields a discarded value, which is not an object
  // either, so the next check catches both cases.
  Json document = Json::parse(text.str(), nullptr, false);
  if (!document.is_object()) return MakeError("settings file " + path + " is not a JSON object");
  for (const auto& [name, value] : document.items()) {
    auto reader = Readers().find(name);
    if (reader == Readers().end()) return MakeError("unknown setting \"" + name + "\" in " + path);
    try {
      reader->second(value, base);
    } catch (const Json::exception&) {
      return MakeError("setting \"" + name + "\" in " + path + " has the wrong type");
    }
  }
  return base;
}

// The flag parser accepts far larger numbers than this: "--bot-fallback 7200" parses and is
// refused only here.
Result<void> CheckSettings(const BackendSettings& settings) {
  if (settings.bot_fallback_seconds < 0 || settings.bot_fallback_seconds > 3600) {
    return MakeError("bot_fallback_seconds must be from 0 (off) to 3600, not " +
                     std::to_string(settings.bot_fallback_seconds));
  }
  return {};
}

int WorkerCount(const BackendSettings& settings) {
  if (settings.worker_threads > 0) return settings.worker_threads;
  // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives 4
  // workers. 8 cores give 16, and 48 cores give 64 rather than 96.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(2 * cores, 4, 64);
}

}  // namespace zelvaro::backend

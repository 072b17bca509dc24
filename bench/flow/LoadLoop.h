#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

namespace zelvaro::bench {

// One HTTP call of a phone.
struct LoadCall {
  int kind = 0;        // index into the caller's table of call names, for the figures
  std::string method;  // "GET" or "POST"
  std::string target;  // path and query
  std::string contentType{};
  std::string body{};
  std::string bearer{};  // session token for "Authorization: Bearer"; empty: none
  double timeout = 10;   // seconds
};

struct LoadAnswer {
  bool transferred = false;  // a whole answer came (any status)
  int status = 0;
  std::string body;
  std::string error;  // why nothing usable came
  bool ok() const { return transferred && status == 200; }
};

// One finished call as the figures see it: latency from the moment the phone meant to send it.
struct LoadSample {
  int kind;
  std::uint32_t microseconds;
  bool error;
};

// One thread's share of the phones: a timer queue and keep-alive HTTP/1.1 connections to one
// back-end, driven by epoll. Each owner (a phone) has its own pool of connections, as a phone's
// HTTP client has; a call takes an idle one or opens another, so calls of one phone overlap as
// on the phone. Connections come from `sourceAddresses` in turn (loopback has many), so that
// tens of thousands of them do not run out of ports. Not thread-safe: one loop per thread.
class LoadLoop {
 public:
  using Done = std::function<void(const LoadAnswer&)>;

  LoadLoop(std::string host, int port, std::vector<std::string> sourceAddresses, int owners);
  ~LoadLoop();
  LoadLoop(const LoadLoop&) = delete;
  LoadLoop& operator=(const LoadLoop&) = delete;

  // Seconds on the steady clock.
  static double Now();
  void At(double when, std::function<void()> action);
  // Sends `call` for `owner`; `due` is when the phone meant to send it (its latency counts from
  // there, so a loop that falls behind shows in the figures instead of hiding).
  void Send(int owner, LoadCall call, double due, Done done);
  // Runs timers and connections until `until`.
  void Run(double until);
  // Calls due in [from, to) are kept as samples.
  void RecordBetween(double from, double to) {
    recordFrom_ = from;
    recordTo_ = to;
  }
  const std::vector<LoadSample>& samples() const { return samples_; }
  int openConnections() const { return openConnections_; }
  // The first few failed calls among the samples, in words.
  const std::vector<std::string>& errorExamples() const { return errorExamples_; }

 private:
  struct Connection;
  struct Timer {
    double when;
    std::uint64_t order;
    std::function<void()> action;
    bool operator>(const Timer& other) const {
      return when != other.when ? when > other.when : order > other.order;
    }
  };

  Connection* Take(int owner);
  void Start(Connection& connection);
  void Finish(Connection& connection, LoadAnswer answer);
  void Fail(Connection& connection, const std::string& error);
  void RemoveBusy(Connection& connection);
  void Close(Connection& connection);
  void OnEvent(Connection& connection, std::uint32_t events);
  bool WriteSome(Connection& connection);
  bool ReadSome(Connection& connection);
  bool ParseAnswer(Connection& connection);
  void ExpireCalls(double now);
  void Watch(Connection& connection, bool writing);

  std::string host_;
  int port_;
  std::vector<std::string> sources_;
  std::size_t nextSource_ = 0;
  int epoll_ = -1;
  std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
  std::uint64_t timerOrder_ = 0;
  std::vector<std::vector<Connection*>> idle_;  // by owner
  std::vector<Connection*> busy_;
  std::vector<Connection*> graveyard_;  // closed, deleted once no event of the batch can name them
  int openConnections_ = 0;
  double recordFrom_ = 0, recordTo_ = 0;
  double nextExpiry_ = 0;
  std::vector<LoadSample> samples_;
  std::vector<std::string> errorExamples_;
};

}  // namespace zelvaro::bench

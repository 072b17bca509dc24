#pragma once

#include <vector>

namespace zelvaro::backend {

// How many I/O threads the keep-alive connections gather on. An I/O thread that sleeps
// between requests costs more CPU per request than the requests it serves (two wake-ups and
// two context switches each time), and connections spread over more threads than their load
// needs collide on the one SQLite writer; so connections gather on as few threads as carry
// their load, and spread again as soon as a thread is saturated.
struct GatheringRules {
  double saturated = 0.95;  // a thread at least this busy gets help at once
  double fill = 0.9;        // the load per thread that spreading and gathering aim below
  double spare = 0.5;       // a thread less busy than this may hand its connections over...
  double crowded = 0.8;     // ...while none is as busy as this
  int quiet_periods = 4;    // in a row, all showing a thread to spare, before one is let go
  // Gathering is for a few busy connections per thread, where each thread sleeps between
  // nearly every request: the threads in use hold at most this many each, and more connections
  // spread at once. Thousands of phones' connections stay spread (gathered, they made the
  // thread count flap and their p99 worse under 10,000 phones).
  int most_connections = 64;
};

struct Gathering {
  int active = 1;  // threads 0 .. active-1 take new connections and keep theirs
  int quiet = 0;   // periods in a row that showed a thread to spare
};

// The next period's gathering, from `busy`: each I/O thread's share of the last period spent
// running (0 to 1), one entry per thread, those outside the active ones included (their
// connections still on the way over); `waiting`: the share each spent ready to run but
// waiting for a core (empty: none); `connections`: how many are open on all of them. A thread
// that had work all along, running or waiting, is saturated: on a crowded machine one given
// part of a core never runs all the time.
Gathering NextGathering(const Gathering& now, const std::vector<double>& busy,
                        const std::vector<double>& waiting, int connections,
                        const GatheringRules& rules = {});

}  // namespace zelvaro::backend

#!/usr/bin/env bash
# What recording the metrics costs: requests per second and CPU time per request (from the
# process's own accounting) of one back-end with metrics on and of one with them off, in the same
# run. On a machine shared with other work the load changes from second to second, so the two are
# driven at the same time, each on cores of its own (a back-end on two cores, its wrk on four), and
# the two sets of cores change places every round, so neither a change of load nor a busier core
# falls on one side only. A warm-up round comes first and is not counted.
# Two targets: "/ping.txt" (answered on the I/O thread: the recording is most of the extra work)
# and the season number (a database read on a worker). Per round it prints both figures and the
# cost (how much lower the requests per second are with metrics, how much more CPU a request
# takes); then per target the median cost and its spread (lowest and highest round).
# BENCH_CPU_SETS names the two sets as "server:client server:client" (default
# "0-1:4-7 2-3:8-11"). Prints figures; never fails on them.
# Usage: bench/backend/metrics-cost.sh [seconds per run] [rounds] (needs a release build and wrk)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
rounds=${2:-6}
backend=${BENCH_BACKEND:-$PWD/build/release/apps/zelvaro-backend}
cores=$(nproc)
read -r -a cpu_sets <<<"${BENCH_CPU_SETS:-0-1:4-7 2-3:8-11}"
ticks=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/zelvaro-metrics-cost-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

declare -A pid_of port_of
start() {  # name metrics_listen
  local port
  port=$(free_port)
  mkdir -p "$work/$1"
  printf '{"listen_address": "127.0.0.1", "port": %s, "database": "sqlite:%s/z.db", "io_threads": 2, "metrics_listen": "%s"}' \
    "$port" "$work/$1" "$2" >"$work/$1/settings.json"
  "$backend" serve --settings "$work/$1/settings.json" >"$work/$1/log" 2>&1 &
  pids+=($!)
  pid_of[$1]=$!
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/ping.txt" >/dev/null && break; sleep 0.05; done
  port_of[$1]=$port
}

# The process's user + system CPU time in clock ticks (fields 14 and 15, after the command).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# Starts wrk against the instance named $1 on the client cores $2; its output goes to $work/$1.wrk.
drive() {
  cpu_before[$1]=$(cpu_ticks "${pid_of[$1]}")
  taskset -c "$2" wrk -t"$(taskset -c "$2" nproc)" -c64 -d"${seconds}s" "$3" >"$work/$1.wrk" 2>&1 &
  wrk_of[$1]=$!
}
# Waits for the run drive started for the instance $1 and keeps its requests/s, CPU µs per
# request and requests.
result() {
  wait "${wrk_of[$1]}"
  local after
  after=$(cpu_ticks "${pid_of[$1]}")
  read -r rps_of[$1] cpu_of[$1] requests_of[$1] < <(awk -v c=$(( after - ${cpu_before[$1]} )) \
    -v hz="$ticks" '/requests in/ { requests = $1 } /Requests\/sec/ { rps = $2 }
    END { printf "%.0f %.2f %d\n", rps, (requests > 0 ? c * 1e6 / hz / requests : 0), requests }' \
    "$work/$1.wrk")
}
# One round: both instances at once, "on" on the first set of cores when $2 is 0, else the second.
round() {  # target swap
  local first=(on off)
  (( $2 == 0 )) || first=(off on)
  local index=0 name
  for name in "${first[@]}"; do
    local set=${cpu_sets[$index]}
    taskset -a -p -c "${set%%:*}" "${pid_of[$name]}" >/dev/null
    drive "$name" "${set##*:}" "http://127.0.0.1:${port_of[$name]}$1"
    index=$(( index + 1 ))
  done
  for name in on off; do result "$name"; done
}

declare -A cpu_before wrk_of rps_of cpu_of requests_of
start on "127.0.0.1:$(free_port)"
start off ""
echo "machine: $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg); both back-ends at once on the" \
  "core sets ${cpu_sets[*]} (server:wrk), swapped every round; 64 connections each;" \
  "$seconds s per run, $rounds rounds"
printf '%-26s %-5s %-9s %10s %10s %8s %8s %8s %8s\n' target round "on cores" "on req/s" \
  "off req/s" "on µs" "off µs" "req/s -" "CPU +"
for target in /ping.txt /zelvaro/season_number/get_season.php; do
  round "$target" 0
  : >"$work/costs"
  total=0
  for number in $(seq "$rounds"); do
    swap=$(( (number + 1) % 2 ))
    round "$target" "$swap"
    total=$(( total + requests_of[on] + requests_of[off] ))
    read -r slower dearer < <(python3 -c "print(f'{(1 - ${rps_of[on]} / ${rps_of[off]}) * 100:.1f}', \
      f'{(${cpu_of[on]} / ${cpu_of[off]} - 1) * 100:.1f}')")
    echo "$slower $dearer" >>"$work/costs"
    on_set=${cpu_sets[$swap]}
    printf '%-26s %-5s %-9s %10s %10s %8s %8s %7s%% %7s%%\n' "${target:0:26}" "$number" \
      "${on_set%%:*}" "${rps_of[on]}" "${rps_of[off]}" "${cpu_of[on]}" "${cpu_of[off]}" \
      "$slower" "$dearer"
  done
  python3 - "$work/costs" "$target" "$total" <<'PY'
import statistics, sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[1])]
slower, dearer = zip(*rows)
print(f"{sys.argv[2]}: {int(sys.argv[3]):,} requests in all; with metrics, requests/s lower by "
      f"{statistics.median(slower):.1f} % (median; rounds {min(slower):.1f} to {max(slower):.1f} %), "
      f"CPU per request higher by {statistics.median(dearer):.1f} % "
      f"({min(dearer):.1f} to {max(dearer):.1f} %)")
PY
done

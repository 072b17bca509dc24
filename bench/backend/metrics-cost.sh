#!/usr/bin/env bash
# What recording the metrics costs: CPU time per request (from the process's own accounting, so
# other load on the machine matters little) and requests per second, of one back-end with
# metrics on and of one with them off, on the same cores, alternating runs.
# Two targets: "/ping.txt" (answered on the I/O thread: the recording is most of the extra work)
# and the season number (a database read on a worker). Prints figures; never fails on them.
# Usage: bench/backend/metrics-cost.sh [seconds per run] [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-5}
rounds=${2:-3}
backend=$PWD/build/release/apps/zelvaro-backend
cores=$(nproc)
server_cpus=0-$(( cores >= 8 ? 3 : cores / 2 - 1 ))
client_cpus=$(( cores >= 8 ? 4 : cores / 2 ))-$(( cores - 1 ))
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
  printf '{"listen_address": "127.0.0.1", "port": %s, "database": "sqlite:%s/z.db", "metrics_listen": "%s"}' \
    "$port" "$work/$1" "$2" >"$work/$1/settings.json"
  taskset -c "$server_cpus" "$backend" serve --settings "$work/$1/settings.json" >"$work/$1/log" 2>&1 &
  pids+=($!)
  pid_of[$1]=$!
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/ping.txt" >/dev/null && break; sleep 0.05; done
  port_of[$1]=$port
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# "<requests/s> <CPU µs per request>" of one run against the instance named $1.
run() {
  local before after out requests
  before=$(cpu_ticks "${pid_of[$1]}")
  out=$(taskset -c "$client_cpus" wrk -t4 -c64 -d"${seconds}s" "$2" 2>&1)
  after=$(cpu_ticks "${pid_of[$1]}")
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  python3 -c "print(f'{float(\"$(awk '/Requests\/sec/ {print $2}' <<<"$out")\"):.0f}', \
    f'{($after - $before) * 1e6 / $(getconf CLK_TCK) / max($requests, 1):.1f}')"
}

start on "127.0.0.1:$(free_port)"
start off ""
printf '%-18s %-5s %10s %10s %10s %10s %8s\n' target round "on req/s" "off req/s" "on µs" "off µs" "cost"
for target in /ping.txt /zelvaro/season_number/get_season.php; do
  for round in $(seq "$rounds"); do
    read -r a_rps a_cpu < <(run on "http://127.0.0.1:${port_of[on]}$target")
    read -r b_rps b_cpu < <(run off "http://127.0.0.1:${port_of[off]}$target")
    cost=$(python3 -c "print(f'{($a_cpu / $b_cpu - 1) * 100:.1f} %')")
    printf '%-18s %-5s %10s %10s %10s %10s %8s\n' "${target:0:18}" "$round" "$a_rps" "$b_rps" \
      "$a_cpu" "$b_cpu" "$cost"
  done
done

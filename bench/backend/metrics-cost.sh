#!/usr/bin/env bash
# What recording the metrics costs: requests per second of one back-end with metrics on and of
# one with them off, on the same cores, alternating runs so that both see the same machine.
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

start() {  # name metrics_listen
  local port
  port=$(free_port)
  mkdir -p "$work/$1"
  printf '{"listen_address": "127.0.0.1", "port": %s, "database": "sqlite:%s/z.db", "metrics_listen": "%s"}' \
    "$port" "$work/$1" "$2" >"$work/$1/settings.json"
  taskset -c "$server_cpus" "$backend" serve --settings "$work/$1/settings.json" >"$work/$1/log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/ping.txt" >/dev/null && break; sleep 0.05; done
  echo "$port"
}

rps() { taskset -c "$client_cpus" wrk -t4 -c64 -d"${seconds}s" "$1" 2>&1 | awk '/Requests\/sec/ {print $2}'; }

on=$(start on "127.0.0.1:$(free_port)")
off=$(start off "")
printf '%-18s %-5s %12s %12s %8s\n' target round "on (req/s)" "off (req/s)" "cost"
for target in /ping.txt /zelvaro/season_number/get_season.php; do
  for round in $(seq "$rounds"); do
    a=$(rps "http://127.0.0.1:$on$target")
    b=$(rps "http://127.0.0.1:$off$target")
    cost=$(python3 -c "print(f'{(1 - $a / $b) * 100:.1f} %')")
    printf '%-18s %-5s %12s %12s %8s\n' "${target:0:18}" "$round" "$a" "$b" "$cost"
  done
done

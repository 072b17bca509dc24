#!/usr/bin/env bash
# What a PostgreSQL restart costs the players: a private cluster, one back-end on it, and the
# upload load ("?upsert_user" of 64 players on 64 connections, as in run.sh) driven by wrk; in the
# middle of each run `pg_ctl restart -m fast`. Prints, per run, the requests answered, those that
# failed (answers other than 2xx, and wrk's socket errors: a request unanswered after 10 s, the
# phone's upload time-out, counts as failed), the slowest answer, the answers by status from the
# back-end's own metrics, and how long the restart took. Prints figures; never fails on them.
# The servers run on BENCH_SERVER_CPUS (default 0-3), wrk on BENCH_CLIENT_CPUS (default 4-11).
# Usage: bench/backend/pg-restart.sh [seconds per run] [runs] (needs a release build and wrk)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
runs=${2:-3}
backend=${BENCH_BACKEND:-$PWD/build/release/apps/zelvaro-backend}
bench=$PWD/bench/backend
# shellcheck source=bench/backend/sign-up.sh
source "$bench/sign-up.sh"
cores=$(nproc)
server_cpus=${BENCH_SERVER_CPUS:-0-3}
client_cpus=${BENCH_CLIENT_CPUS:-4-$(( cores - 1 < 11 ? cores - 1 : 11 ))}
threads=$(( $(taskset -c "$client_cpus" nproc) < 8 ? $(taskset -c "$client_cpus" nproc) : 8 ))
players=64
pg_bin=/usr/lib/postgresql/15/bin
export BENCH_DIR=$bench
work=$(mktemp -d /tmp/zelvaro-pg-restart-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -f $work/pg/data/postmaster.pid ]]; then
    runuser -u nobody -- "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
pg_ctl() { runuser -u nobody -- taskset -c "$server_cpus" "$pg_bin/pg_ctl" -D "$work/pg/data" "$@"; }

mkdir -p "$work/pg" && chown nobody "$work/pg"
pg_port=$(free_port)
runuser -u nobody -- "$pg_bin/initdb" -D "$work/pg/data" -A trust -U zelvaro --no-sync -E UTF8 \
  --locale=C.UTF-8 >/dev/null
pg_ctl -l "$work/pg/log" -w -o "-p $pg_port -k $work/pg -c listen_addresses=127.0.0.1" start >/dev/null

port=$(free_port)
metrics_port=$(free_port)
# Cheap password hashing only so that signing up the bench players takes no time.
cat >"$work/settings.json" <<JSON
{"user_throttle": {"max_failures": 1000000}, "address_throttle": {"max_failures": 1000000},
 "password_ops": 1, "password_memory": 1048576, "metrics_listen": "127.0.0.1:$metrics_port"}
JSON
taskset -c "$server_cpus" "$backend" serve --listen "127.0.0.1:$port" \
  --db "postgresql://zelvaro@127.0.0.1:$pg_port/postgres" --settings "$work/settings.json" \
  >"$work/backend.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/ping.txt" >/dev/null && break; sleep 0.1; done

sign_up_players "$port" "$players" "$work/players.txt"
python3 "$bench/profile-document.py" >"$work/profile.json"
upload="http://127.0.0.1:$port/tavrin/zelvaro/profile_send/profile_send.php?upsert_user"

# The upload answers by status so far, from the back-end's metrics: "200=N 503=M ...".
statuses() {
  curl -s "http://127.0.0.1:$metrics_port/metrics" | python3 -c '
import re, sys
counts = {}
for line in sys.stdin:
    found = re.match(r"zelvaro_http_requests_total\{route=\"[^\"]*profile_send.php[^\"]*\",status=\"(\d+)\"\} (\S+)", line)
    if found: counts[found[1]] = counts.get(found[1], 0) + int(float(found[2]))
print(" ".join(f"{status}={count}" for status, count in sorted(counts.items())))'
}
# The difference of two statuses() lines.
status_growth() {
  python3 -c "import sys; a = dict(p.split('=') for p in sys.argv[1].split()); \
b = dict(p.split('=') for p in sys.argv[2].split()); \
print(' '.join(f'{k}={int(v) - int(a.get(k, 0))}' for k, v in sorted(b.items()) if int(v) > int(a.get(k, 0))))" \
    "$1" "$2"
}

echo "machine: $cores cores; back-end and PostgreSQL on cores $server_cpus, wrk ($threads threads) on $client_cpus"
echo "upload load: $players players on 64 connections, ${seconds} s per run, pg_ctl restart -m fast at half time"
printf '%-4s %10s %8s %10s %10s %12s  %s\n' run requests failed "failed %" "slowest" "restart s" \
  "answers by status"
for run in $(seq "$runs"); do
  before=$(statuses)
  BENCH_BODY=$work/profile.json BENCH_TOKENS=$work/players.txt BENCH_THREADS=$threads \
    taskset -c "$client_cpus" wrk -t"$threads" -c64 -d"${seconds}s" --timeout 10s \
    -s "$bench/post.lua" "$upload" \
    >"$work/wrk.out" 2>&1 &
  wrk_pid=$!
  sleep "$(( seconds / 2 ))"
  started=$(date +%s.%N)
  pg_ctl -m fast -w restart >/dev/null
  took=$(python3 -c "import time; print(f'{time.time() - $started:.2f}')")
  wait "$wrk_pid"
  requests=$(awk '/requests in/ {print $1}' "$work/wrk.out")
  non_2xx=$(awk '/Non-2xx/ {print $NF}' "$work/wrk.out")
  socket=$(awk '/Socket errors/ {gsub(",", ""); print $4 + $6 + $8 + $10}' "$work/wrk.out")
  failed=$(( ${non_2xx:-0} + ${socket:-0} ))
  share=$(python3 -c "print(f'{100 * $failed / max(${requests:-0}, 1):.3f}')")
  slowest=$(awk '$1 == "Latency" {print $4}' "$work/wrk.out")
  printf '%-4s %10s %8s %10s %10s %12s  %s\n' "$run" "${requests:-0}" "$failed" "$share" \
    "${slowest:-?}" "$took" \
    "$(status_growth "$before" "$(statuses)")"
  grep -E 'Non-2xx|Socket errors' "$work/wrk.out" | sed 's/^ */     wrk: /' || true
done
echo "back-end log: $(grep -c "storage failure" "$work/backend.log" || true) storage failures logged"

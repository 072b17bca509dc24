#!/usr/bin/env bash
# CPU time of the back-end process per request, from its own accounting (utime + stime in
# /proc/<pid>/stat, read before and after each run, divided by the requests wrk completed), beside
# the requests per second, for "/ping.txt", the token restore, "?upsert_user" (64 players) and a
# join/wait/cancel cycle, on SQLite and (with BENCH_POSTGRES=1) a private PostgreSQL cluster.
# The ratio column is each target's CPU per request over "/ping.txt"'s in the same run; the last
# column counts the back-end's threads going to sleep per request.
# The servers run on BENCH_SERVER_CPUS (default 0-3), wrk on BENCH_CLIENT_CPUS (default the
# cores after them). Prints figures; never fails on them.
# Usage: bench/backend/cpu-per-request.sh [seconds per run] (needs a release build and wrk;
# BENCH_BACKEND names another back-end binary to measure)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-5}
backend=${BENCH_BACKEND:-$PWD/build/release/apps/zelvaro-backend}
bench=$PWD/bench/backend
cores=$(nproc)
server_cpus=${BENCH_SERVER_CPUS:-0-3}
client_cpus=${BENCH_CLIENT_CPUS:-4-$(( cores - 1 < 11 ? cores - 1 : 11 ))}
server_cores=$(taskset -c "$server_cpus" nproc)
client_cores=$(taskset -c "$client_cpus" nproc)
threads=$(( client_cores < 8 ? client_cores : 8 ))
players=64
ticks=$(getconf CLK_TCK)
export BENCH_DIR=$bench
work=$(mktemp -d /tmp/zelvaro-cpu-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -f $work/pg/data/postmaster.pid ]]; then
    runuser -u nobody -- /usr/lib/postgresql/15/bin/pg_ctl -D "$work/pg/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# The process's user + system CPU time in clock ticks (fields 14 and 15, after the command).
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# How often the process's threads went to sleep: each time costs a wake-up and two context
# switches, which is where a request of a client asking one at a time spends most of its CPU.
sleeps() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }

ping_us=""
# Usage: run LABEL STORAGE CONNECTIONS SCRIPT URL (wrk's environment passed through)
run() {
  local label=$1 storage=$2 connections=$3 script=$4 url=$5
  local t=$(( connections < threads ? connections : threads ))
  local before after slept_before slept out requests rps us ratio
  before=$(cpu_ticks "$backend_pid")
  slept_before=$(sleeps "$backend_pid")
  out=$(BENCH_THREADS=$t taskset -c "$client_cpus" wrk -t"$t" -c"$connections" -d"${seconds}s" \
    -s "$script" "$url" 2>&1)
  after=$(cpu_ticks "$backend_pid")
  slept=$(( $(sleeps "$backend_pid") - slept_before ))
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  if ! grep -q 'Non-2xx' <<<"$out"; then :; else echo "  ($label: $(grep 'Non-2xx' <<<"$out" | xargs))"; fi
  us=$(awk -v c=$(( after - before )) -v r="${requests:-0}" -v hz="$ticks" \
    'BEGIN { if (r > 0) printf "%.1f", c * 1e6 / hz / r; else print "?" }')
  [[ -z $ping_us ]] && ping_us=$us
  ratio=$(awk -v a="$us" -v b="$ping_us" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "?" }')
  local per_request
  per_request=$(awk -v s="$slept" -v r="${requests:-0}" 'BEGIN { if (r > 0) printf "%.2f", s / r; else print "?" }')
  printf '%-34s %-10s %12s %10s %8s %10s %8s\n' "$label" "$storage" "${rps:-0}" "$us" "$ratio" \
    "${requests:-0}" "$per_request"
}

start_backend() {  # database url -> sets port, backend_pid
  port=$(free_port)
  taskset -c "$server_cpus" "$backend" serve --listen "127.0.0.1:$port" --db "$1" \
    --io-threads "$server_cores" --settings "$work/settings.json" >"$work/backend-$port.log" 2>&1 &
  backend_pid=$!
  pids+=("$backend_pid")
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/ping.txt" >/dev/null && return; sleep 0.1; done
  echo "the back-end did not start" >&2; cat "$work/backend-$port.log" >&2; exit 1
}

sign_up() {  # name -> token
  curl -s -X POST -H 'Content-Type: application/json' \
    -d "{\"username\":\"$1\",\"phone\":\"0\",\"password\":\"bench-password\"}" \
    "http://127.0.0.1:$port/tavrin/zelvaro/account/user_auth.php?set_auth" |
    sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p'
}

prepare() {
  token=$(sign_up bench)
  : >"$work/players.txt"
  for i in $(seq "$players"); do echo "bench$i $(sign_up "bench$i")" >>"$work/players.txt"; done
  echo '{"username":"bench","password":""}' >"$work/restore.json"
  python3 "$bench/profile-document.py" >"$work/profile.json"
  # The restore answers the stored profile, as it would after a real upload.
  curl -s -o /dev/null -X POST -H 'Content-Type: application/json' -H "Authorization: Bearer $token" \
    --data-binary @"$work/profile.json" \
    "http://127.0.0.1:$port/tavrin/zelvaro/profile_send/profile_send.php?upsert_user"
}

suite() {  # storage label
  local url="http://127.0.0.1:$port" profile=/tavrin/zelvaro/profile_send
  ping_us=""
  run "/ping.txt" "$1" 64 "$bench/pace.lua" "$url/ping.txt"
  BENCH_BODY=$work/restore.json BENCH_TOKEN=$token run "token restore" "$1" 32 "$bench/post.lua" \
    "$url$profile/login_profile.php?login_and_get_profile"
  BENCH_BODY=$work/profile.json BENCH_TOKENS=$work/players.txt run "?upsert_user, $players players" \
    "$1" 64 "$bench/post.lua" "$url$profile/profile_send.php?upsert_user"
  run "join/wait/cancel (4 players)" "$1" 4 "$bench/cycle.lua" "$url/mm/join"
}

# Cheap password hashing only so that signing up the bench players takes no time; metrics are
# recorded as in production, on a free port of their own.
echo '{"user_throttle":{"max_failures":1000000},"address_throttle":{"max_failures":1000000},
  "password_ops":1,"password_memory":1048576,"metrics_listen":"127.0.0.1:0"}' >"$work/settings.json"
echo "back-end on cores $server_cpus ($server_cores I/O threads), wrk ($threads threads) on $client_cpus; $(uptime)"
printf '%-34s %-10s %12s %10s %8s %10s %8s\n' "target" "storage" "requests/s" "CPU us/req" "/ping" \
  "requests" "sleeps/req"

start_backend "sqlite:$work/bench.db"
prepare
suite sqlite

if [[ ${BENCH_POSTGRES:-0} == 1 ]]; then
  mkdir -p "$work/pg" && chown nobody "$work/pg"
  pg_port=$(free_port)
  runuser -u nobody -- /usr/lib/postgresql/15/bin/initdb -D "$work/pg/data" -A trust -U zelvaro \
    --no-sync -E UTF8 --locale=C.UTF-8 >/dev/null
  runuser -u nobody -- taskset -c "$server_cpus" /usr/lib/postgresql/15/bin/pg_ctl -D "$work/pg/data" \
    -l "$work/pg/log" -w -o "-p $pg_port -k $work/pg -c listen_addresses=127.0.0.1 -c max_connections=100" \
    start >/dev/null
  start_backend "postgresql://zelvaro@127.0.0.1:$pg_port/postgres"
  prepare
  suite postgresql
fi

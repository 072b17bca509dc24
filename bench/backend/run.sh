#!/usr/bin/env bash
# Load figures for the back-end on loopback, measured with wrk: "/ping.txt" (with nginx serving
# a static copy as the ceiling), a token restore, "?upsert_user" and a join/wait/cancel cycle, on
# SQLite and on a private PostgreSQL cluster. Each target is driven flat out for its peak rate,
# then again at a fixed rate of half that peak (wrk's per-connection delay) for its p50/p99.
# With 12 or more cores the servers (back-end, PostgreSQL, nginx) run on cores 0-7 and wrk on
# the rest; BENCH_SERVER_CPUS / BENCH_CLIENT_CPUS (taskset lists) override the split, and
# BENCH_WORKERS the back-end's worker count (default: its own choice for the database).
# Prints figures; never fails on them.
# Usage: bench/backend/run.sh [seconds per run] (needs a release build, wrk and nginx)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-5}
backend=$PWD/build/release/apps/zelvaro-backend
bench=$PWD/bench/backend
# shellcheck source=bench/backend/sign-up.sh
source "$bench/sign-up.sh"
cores=$(nproc)
if (( cores >= 12 )); then
  server_cpus=${BENCH_SERVER_CPUS:-0-7}
  client_cpus=${BENCH_CLIENT_CPUS:-8-$((cores - 1))}
else
  server_cpus=${BENCH_SERVER_CPUS:-0-$((cores - 1))}
  client_cpus=${BENCH_CLIENT_CPUS:-0-$((cores - 1))}
fi
server=(taskset -c "$server_cpus")
cpu_count() { taskset -c "$1" nproc; }
client_cores=$(cpu_count "$client_cpus")
server_cores=$(cpu_count "$server_cpus")
threads=$(( client_cores < 8 ? client_cores : 8 ))
server_threads=$(( server_cores < 8 ? server_cores : 8 ))
players=64
export BENCH_DIR=$PWD/bench/backend
work=$(mktemp -d /tmp/zelvaro-bench-XXXXXX)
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

# "<requests/s> <p50> <p99>" from wrk's --latency output.
measure() {
  local out
  out=$(taskset -c "$client_cpus" wrk --latency "$@" 2>&1)
  local rps p50 p99
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1=="50%" {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {print $2}' <<<"$out")
  echo "${rps:-0} ${p50:-?} ${p99:-?}"
}

row() { printf '%-44s %-10s %12s %10s %10s\n' "$1" "$2" "$3" "$4" "$5"; }

# Drives one target flat out, then at half of the rate it reached.
# Usage: peak_and_half LABEL STORAGE CONNECTIONS FIXED SCRIPT URL. With FIXED=fixed the paced
# run keeps CONNECTIONS (scripts that hold state per thread) and shortens the delay instead of
# adding connections at a 10 ms delay.
peak_and_half() {
  local label=$1 storage=$2 connections=$3 fixed=$4 script=$5 url=$6
  local t=$(( connections < threads ? connections : threads ))
  read -r rps p50 p99 < <(BENCH_THREADS=$t measure -t"$t" -c"$connections" -d"${seconds}s" \
    -s "$script" "$url")
  row "$label, peak ($connections conn.)" "$storage" "$rps" "$p50" "$p99"
  local half=$(( ${rps%.*} / 2 )) delay=10 paced=$connections
  (( half > 0 )) || return 0
  if [[ $fixed == fixed ]]; then
    delay=$(( connections * 1000 / half )); (( delay >= 1 )) || delay=1
  else
    paced=$(( half * delay / 1000 )); (( paced >= 1 )) || paced=1
  fi
  paced_run
  # Each connection also waits for its answers, so the first try falls short of the rate; one
  # more try, scaled by the shortfall, comes close.
  local reached=${rps%.*}
  if (( reached > 0 && reached * 10 < half * 9 )); then
    if [[ $fixed == fixed ]]; then
      delay=$(( delay * reached / half )); (( delay >= 1 )) || delay=1
    else
      paced=$(( paced * half / reached ))
    fi
    paced_run
  fi
  row "$label, at $half/s ($paced conn., ${delay} ms)" "$storage" "$rps" "$p50" "$p99"
}

paced_run() {  # uses the caller's script, url, paced and delay
  local t=$(( paced < threads ? paced : threads ))
  read -r rps p50 p99 < <(BENCH_THREADS=$t BENCH_DELAY_MS=$delay measure -t"$t" -c"$paced" \
    -d"${seconds}s" -s "$script" "$url")
}

start_backend() {  # database url -> sets port
  port=$(free_port)
  local workers=()
  [[ -n ${BENCH_WORKERS:-} ]] && workers=(--workers "$BENCH_WORKERS")
  "${server[@]}" "$backend" serve --listen "127.0.0.1:$port" --db "$1" \
    --io-threads "$server_threads" "${workers[@]}" --settings "$work/settings.json" \
    >"$work/backend-$port.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/ping.txt" >/dev/null && return; sleep 0.1; done
  echo "the back-end did not start" >&2; cat "$work/backend-$port.log" >&2; exit 1
}

prepare_documents() {  # sign up the bench player, write the bodies
  token=$(sign_up "$port" bench)
  sign_up_players "$port" "$players" "$work/players.txt"
  echo '{"username":"bench","password":""}' >"$work/restore.json"
  python3 "$bench/profile-document.py" >"$work/profile.json"
}

run_suite() {  # storage label
  local url="http://127.0.0.1:$port" profile=/tavrin/zelvaro/profile_send
  peak_and_half "/ping.txt" "$1" 64 grow "$bench/pace.lua" "$url/ping.txt"
  BENCH_BODY=$work/restore.json BENCH_TOKEN=$token peak_and_half "token restore" "$1" 32 grow \
    "$bench/post.lua" "$url$profile/login_profile.php?login_and_get_profile"
  BENCH_BODY=$work/profile.json BENCH_TOKEN=$token peak_and_half "?upsert_user, one player" "$1" \
    32 grow "$bench/post.lua" "$url$profile/profile_send.php?upsert_user"
  BENCH_BODY=$work/profile.json BENCH_TOKENS=$work/players.txt \
    peak_and_half "?upsert_user, $players players" "$1" 64 grow "$bench/post.lua" \
    "$url$profile/profile_send.php?upsert_user"
  BENCH_BODY=$work/profile.json BENCH_TOKEN=$token peak_and_half "?upsert_user, one player" "$1" \
    4 grow "$bench/post.lua" "$url$profile/profile_send.php?upsert_user"
  peak_and_half "join/wait/cancel (4 players)" "$1" 4 fixed "$bench/cycle.lua" "$url/mm/join"
}

# Cheap password hashing only so that signing up the bench players takes no time.
echo '{"user_throttle":{"max_failures":1000000},"address_throttle":{"max_failures":1000000},
  "password_ops":1,"password_memory":1048576,"metrics_listen":"127.0.0.1:0"}' >"$work/settings.json"
echo "machine: $cores cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs))"
echo "servers on cores $server_cpus, wrk ($threads threads) on cores $client_cpus; $(uptime)"
row "target" "storage" "requests/s" "p50" "p99"

# The ceiling: nginx serving the same small file.
mkdir -p "$work/www" "$work/nginx"
echo ok >"$work/www/ping.txt"
nginx_port=$(free_port)
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $server_threads;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 20000; }
http {
  access_log off;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  keepalive_requests 1000000;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
"${server[@]}" nginx -c "$work/nginx/nginx.conf" -g 'daemon off;' &
pids+=($!)
sleep 0.5
peak_and_half "nginx static /ping.txt" "-" 64 grow "$bench/pace.lua" "http://127.0.0.1:$nginx_port/ping.txt"

start_backend "sqlite:$work/bench.db"
prepare_documents
run_suite sqlite
read -r rps p50 p99 < <(measure -t"$threads" -c10000 -d"${seconds}s" --timeout 10s "http://127.0.0.1:$port/ping.txt")
row "/ping.txt (10000 connections)" sqlite "$rps" "$p50" "$p99"
# The write-ahead log is checkpointed beside the writer; it must not grow with the writes.
echo "SQLite write-ahead log after the SQLite runs: $(( $(stat -c %s "$work/bench.db-wal" 2>/dev/null || echo 0) / 1048576 )) MiB"

mkdir -p "$work/pg" && chown nobody "$work/pg"
pg_port=$(free_port)
runuser -u nobody -- /usr/lib/postgresql/15/bin/initdb -D "$work/pg/data" -A trust -U zelvaro \
  --no-sync -E UTF8 --locale=C.UTF-8 >/dev/null
runuser -u nobody -- "${server[@]}" /usr/lib/postgresql/15/bin/pg_ctl -D "$work/pg/data" -l "$work/pg/log" -w \
  -o "-p $pg_port -k $work/pg -c listen_addresses=127.0.0.1 -c max_connections=100" start >/dev/null
start_backend "postgresql://zelvaro@127.0.0.1:$pg_port/postgres"
prepare_documents
run_suite postgresql

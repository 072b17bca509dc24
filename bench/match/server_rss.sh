#!/usr/bin/env bash
# Resident memory of one zelvaro-match process while two bot phones play a short match.
# Usage: bench/match/server_rss.sh [build dir, default build/release] [match seconds, default 20]
set -euo pipefail
build=${1:-build/release}
seconds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"; kill $(jobs -p) 2>/dev/null || true' EXIT
"$build/apps/zelvaro-match" --port 0 --match-seconds "$seconds" --pregame-seconds 10 \
  --exit-grace 1 >"$work/server.out" 2>/dev/null &
server=$!
until grep -q "Listening on port" "$work/server.out" 2>/dev/null; do sleep 0.05; done
port=$(awk '/Listening on port/ {print $NF}' "$work/server.out")
for side in player1 player2; do
  "$build/apps/zelvaro-match-bot" --connect "127.0.0.1:$port" --side "$side" \
    --data-dir "$work/$side" >/dev/null 2>&1 &
done
peak=0
while kill -0 "$server" 2>/dev/null; do
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$server/status" 2>/dev/null || echo 0)
  (( rss > peak )) && peak=$rss
  sleep 0.2
done
echo "zelvaro-match peak resident memory during play: ${peak} KiB ($((peak / 1024)) MiB)"

#!/bin/sh
# The load test of thes --serve (make bench-serve): the server on a free
# loopback port over DATABASE, then wrk with 64 connections for each of
# the durations given (seconds), the mixed requests of serve_mixed.lua;
# after each run the server's resident memory. Bounded: wrk stops after
# its duration, the server is stopped at the end.
#
#   serve_load.sh THES DATABASE [SECONDS...]      (default: 20 60)
#   NEW_MISSES=1 serve_load.sh ...                 every miss a new word
set -eu
thes=$1 database=$2
shift 2
[ $# -gt 0 ] || set -- 20 60
here=$(cd "$(dirname "$0")" && pwd)
command -v wrk > /dev/null || { echo "serve_load.sh: no wrk (Debian: apt-get install wrk)" >&2; exit 1; }
out=$(mktemp)
"$thes" --db "$database" --serve 127.0.0.1:0 > "$out" &
server=$!
trap 'kill $server 2> /dev/null; rm -f "$out"' EXIT
tries=0
until grep -q ' at http' "$out"; do
    tries=$((tries + 1))
    [ $tries -le 300 ] || { echo "serve_load.sh: the server did not start" >&2; exit 1; }
    sleep 0.1
done
url=$(sed -n 's/.* at \(http[^ ]*\) .*/\1/p' "$out")
echo "thes --serve at $url, pid $server; $(nproc) processors; $(uptime | sed 's/.*load/load/')"
rss() { sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$server/status"; }
echo "resident memory at start: $(rss)"
for seconds in "$@"; do
    echo "== wrk -t2 -c64 -d${seconds}s --latency${NEW_MISSES:+, every miss a new word}"
    timeout $((seconds + 60)) wrk -t2 -c64 -d"${seconds}s" --timeout 10s -s "$here/serve_mixed.lua" "$url" \
        ${NEW_MISSES:+-- new} | grep -E 'Latency|Req/Sec|requests|Non-2xx|Socket errors|^ +(50|75|90|99)%'
    echo "resident memory after ${seconds} s: $(rss)"
done
kill -TERM $server
wait $server || true
trap 'rm -f "$out"' EXIT

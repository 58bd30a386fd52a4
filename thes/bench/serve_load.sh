#!/bin/sh
# The load test of thes --serve (make bench-serve): the server on a free
# loopback port over DATABASE, then wrk with 64 connections for each of
# the durations given (seconds), the mixed requests of serve_mixed.lua;
# after each run the server's resident memory. Targets, said after each
# run: at least 21,600 requests a second, p99 under 20 ms, no error, and
# the memory no larger after a later run than after the first. Bounded:
# wrk stops after its duration, the server is stopped at the end.
#
#   serve_load.sh THES DATABASE [SECONDS...]      (default: 20 60)
#   NEW_MISSES=1 serve_load.sh ...                 every miss a new word
set -eu
thes=$1 database=$2
shift 2
[ $# -gt 0 ] || set -- 20 60
here=$(cd "$(dirname "$0")" && pwd)
command -v wrk > /dev/null || { echo "serve_load.sh: no wrk (Debian: apt-get install wrk)" >&2; exit 1; }
. "$here/serve_start.sh"
out=$(mktemp)
server=
trap 'kill $server 2> /dev/null; rm -f "$out" "$out.run"' EXIT
start_server "$thes" "$database" "$out"
echo "thes --serve at $url, pid $server; $(nproc) processors; $(uptime | sed 's/.*load/load/')"
rss() { sed -n 's/^VmRSS:[[:space:]]*//p' "/proc/$server/status"; }
echo "resident memory at start: $(rss)"
first=
for seconds in "$@"; do
    echo "== wrk -t2 -c64 -d${seconds}s --latency${NEW_MISSES:+, every miss a new word}"
    timeout $((seconds + 60)) wrk -t2 -c64 -d"${seconds}s" --timeout 10s -s "$here/serve_mixed.lua" "$url" \
        ${NEW_MISSES:+-- new} | grep -E 'Latency|Req/Sec|requests|Non-2xx|Socket errors|^ +(50|75|90|99)%' | tee "$out.run"
    memory=$(rss)
    echo "resident memory after ${seconds} s: $memory"
    first=${first:-$memory}
    awk -v first="${first% kB}" -v now="${memory% kB}" '
        /^requests [0-9]/ { gsub(",", ""); bad = $5 + $8 + $10 }
        /^requests\/s/ { gsub(",", ""); rate = $2; p99 = $7 }
        END {
            met = rate >= 21600 && p99 < 20 && bad == 0 && now <= first * 1.05
            printf "targets (21,600 requests/s, p99 under 20 ms, no error, memory flat): %s\n", met ? "met" : "missed"
        }' "$out.run"
done
kill -TERM $server
wait $server || true
trap 'rm -f "$out" "$out.run"' EXIT

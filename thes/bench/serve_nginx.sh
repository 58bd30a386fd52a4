#!/bin/sh
# A word's page as thes --serve gives it once kept, against nginx giving
# the same bytes as a static file (make bench-serve, after the load test):
# each server started on two processors (taskset -c SERVER_CPUS, 0,1 by
# default), nginx with one worker on each; wrk -t4 -c64 on others
# (LOAD_CPUS, 2-5), for SECONDS (10) at a time, the two servers taking
# turns ROUNDS times (3) after a warm-up; then the medians and their
# ratio. Target: thes --serve at least half of nginx's requests a second.
# Bounded: each wrk stops after its duration, both servers are stopped at
# the end.
#
#   serve_nginx.sh THES DATABASE [WORD]      (default: light)
set -eu
thes=$1 database=$2 word=${3:-light}
seconds=${SECONDS_EACH:-10} rounds=${ROUNDS:-3}
server_cpus=${SERVER_CPUS:-0,1} load_cpus=${LOAD_CPUS:-2-5}
for tool in nginx wrk taskset curl python3; do
    command -v $tool > /dev/null || PATH=$PATH:/usr/sbin command -v $tool > /dev/null ||
        { echo "serve_nginx.sh: no $tool (Debian: nginx-light, wrk, util-linux, curl, python3): the comparison is skipped" >&2; exit 0; }
done
nginx=$(PATH=$PATH:/usr/sbin command -v nginx)
dir=$(mktemp -d)
server= web=
trap 'kill $server $web 2> /dev/null; rm -rf "$dir"' EXIT
. "$(cd "$(dirname "$0")" && pwd)/serve_start.sh"
start_server "$thes" "$database" "$dir/serve.out" taskset -c "$server_cpus"
thes_url=${url}word/$word
mkdir "$dir/www"
chmod 755 "$dir" "$dir/www"  # nginx's workers may run as another user
curl -sf "$thes_url" > "$dir/www/$word.html"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$dir/nginx.conf" <<CONF
daemon off;
worker_processes 2;
pid $dir/nginx.pid;
error_log $dir/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 1000000;
    types { text/html html; }
    server { listen 127.0.0.1:$port; root $dir/www; }
}
CONF
taskset -c "$server_cpus" "$nginx" -c "$dir/nginx.conf" -p "$dir" &
web=$!
nginx_url=http://127.0.0.1:$port/$word.html
tries=0
until curl -sf "$nginx_url" > "$dir/nginx.html"; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || { echo "serve_nginx.sh: nginx did not start" >&2; exit 1; }
    sleep 0.1
done
cmp -s "$dir/www/$word.html" "$dir/nginx.html" || { echo "serve_nginx.sh: nginx gives other bytes" >&2; exit 1; }
echo "/word/$word: $(wc -c < "$dir/nginx.html") bytes; servers on processors $server_cpus, wrk -t4 -c64 on $load_cpus;" \
     "$(uptime | sed 's/.*load/load/')"
rate() {
    timeout $(($1 + 30)) taskset -c "$load_cpus" wrk -t4 -c64 -d"$1s" "$2" | sed -n 's/^Requests\/sec: *\([0-9.]*\).*/\1/p'
}
rate 2 "$thes_url" > /dev/null
rate 2 "$nginx_url" > /dev/null
: > "$dir/thes.rates"
: > "$dir/nginx.rates"
i=0
while [ $i -lt "$rounds" ]; do
    t=$(rate "$seconds" "$thes_url")
    n=$(rate "$seconds" "$nginx_url")
    echo "round $((i + 1)): thes --serve $t requests/s, nginx $n requests/s"
    echo "$t" >> "$dir/thes.rates"
    echo "$n" >> "$dir/nginx.rates"
    i=$((i + 1))
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
t=$(median "$dir/thes.rates")
n=$(median "$dir/nginx.rates")
awk -v t="$t" -v n="$n" 'BEGIN {
    printf "medians: thes --serve %.0f requests/s, nginx %.0f requests/s: %.2fx (target: at least 0.50x, %s)\n",
        t, n, t / n, (t / n >= 0.5) ? "met" : "missed" }'

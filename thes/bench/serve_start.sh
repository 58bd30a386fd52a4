# Sourced by the benchmarks of thes --serve: start_server THES DATABASE
# FILE [COMMAND...] starts `COMMAND... THES --db DATABASE --serve
# 127.0.0.1:0` in the background, its output into FILE, and waits (at
# most 30 s) for the line that names its address; then `server` is its
# process id and `url` its address ("http://127.0.0.1:PORT/").
start_server() {
    _thes=$1 _database=$2 _out=$3
    shift 3
    "$@" "$_thes" --db "$_database" --serve 127.0.0.1:0 > "$_out" &
    server=$!
    _tries=0
    until grep -q ' at http' "$_out"; do
        _tries=$((_tries + 1))
        [ $_tries -le 300 ] || { echo "$(basename "$0"): thes --serve did not start" >&2; exit 1; }
        sleep 0.1
    done
    url=$(sed -n 's/.* at \(http[^ ]*\) .*/\1/p' "$_out")
}

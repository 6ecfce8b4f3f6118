#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the test suite.
#   eval "$(scripts/pg-test-server.sh start DIR)"   starts it and prints the variables to export
#   scripts/pg-test-server.sh stop DIR              stops it and removes DIR
# The login has a random password, kept only in DIR/pgpass (mode 600), which libpq reads
# through PGPASSFILE; the password never appears on a command line.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?directory}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [[ -z "$bindir" ]]; then
    echo "pg-test-server: PostgreSQL is not installed" >&2
    exit 1
fi

# PostgreSQL refuses to run as root: as root the server runs as the postgres user.
as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$cmd" in
start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    srv="$dir/server"
    mkdir -p "$srv"
    chmod 700 "$srv"
    [[ $(id -u) -eq 0 ]] && chown postgres:postgres "$srv"
    password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
    umask 077
    printf '%s\n' "$password" > "$srv/pwfile"
    [[ $(id -u) -eq 0 ]] && chown postgres:postgres "$srv/pwfile"
    as_owner "$bindir/initdb" -D "$srv/data" -U vvtest --auth=scram-sha-256 \
        --pwfile="$srv/pwfile" -E UTF8 --no-locale >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    rm -f "$srv/pwfile"
    port=
    for p in $(seq 55432 55532); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            port=$p
            break
        fi
    done
    [[ -n "$port" ]] || { echo "pg-test-server: no free port" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$srv/data" -l "$srv/server.log" -w -t 60 \
        -o "-p $port -k $srv -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" \
        start >"$dir/pg_ctl.log" 2>&1 || {
        cat "$dir/pg_ctl.log" "$srv/server.log" >&2 || true
        exit 1
    }
    printf '127.0.0.1:%s:*:vvtest:%s\n' "$port" "$password" > "$dir/pgpass"
    chmod 600 "$dir/pgpass"
    echo "export VAVAVARORI_TEST_PG='postgresql://vvtest@127.0.0.1:$port/postgres'"
    echo "export PGPASSFILE='$dir/pgpass'"
    ;;
stop)
    if [[ -d "$dir/server/data" ]]; then
        as_owner "$bindir/pg_ctl" -D "$dir/server/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Runs a command (usually the database tests) against a throw-away PostgreSQL server:
#   gathor/core/tests/with_postgres.sh ctest --test-dir build -R gathor_core
# The server lives in a temporary folder, listens on loopback only, asks for a password
# (handed to the tests through PGPASSWORD, as libpq reads it) and is stopped and removed at
# the end. When no server can be started the command still runs and the PostgreSQL cases skip.
set -euo pipefail

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

say() { echo "with_postgres: $*" >&2; }

bindir=""
if command -v pg_config >/dev/null 2>&1 && [ -x "$(pg_config --bindir)/initdb" ]; then
    bindir=$(pg_config --bindir)
else
    for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && bindir=$d; done
fi
if [ -z "$bindir" ]; then
    say "PostgreSQL server programs not found; PostgreSQL tests will be skipped"
    exec "$@"
fi

# The server refuses to run as root: run it as the postgres account then.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
        say "running as root and there is no postgres account; PostgreSQL tests will be skipped"
        exec "$@"
    fi
    as_server=(runuser -u postgres --)
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/gathor-pg.XXXXXX")
chmod 700 "$work"
[ ${#as_server[@]} -gt 0 ] && chown postgres: "$work"

stop_server() {
    if [ -f "$work/data/postmaster.pid" ]; then
        "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap stop_server EXIT

password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s\n' "$password" > "$work/pwfile"
[ ${#as_server[@]} -gt 0 ] && chown postgres: "$work/pwfile"
chmod 600 "$work/pwfile"

if ! "${as_server[@]}" "$bindir/initdb" -D "$work/data" -U gathor --pwfile="$work/pwfile" \
        --auth-local=scram-sha-256 --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$work/initdb.log" 2>&1; then
    say "initdb failed; PostgreSQL tests will be skipped"; cat "$work/initdb.log" >&2
    rm -f "$work/pwfile"
    "$@"; exit $?
fi
rm -f "$work/pwfile"

started=""
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    if "${as_server[@]}" "$bindir/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 30 \
            -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$work -c fsync=off -c full_page_writes=off" \
            start >/dev/null 2>&1; then
        started=yes; break
    fi
done
if [ -z "$started" ]; then
    say "the server did not start; PostgreSQL tests will be skipped"; tail -n 20 "$work/server.log" >&2 || true
    "$@"; exit $?
fi

export PGPASSWORD=$password
export GATHOR_TEST_PG_HOST=127.0.0.1 GATHOR_TEST_PG_PORT=$port GATHOR_TEST_PG_USER=gathor GATHOR_TEST_PG_DB=gathor_test
"$bindir/psql" -q -h 127.0.0.1 -p "$port" -U gathor -d postgres -c "CREATE DATABASE gathor_test" >/dev/null
say "$("$bindir/postgres" --version) on 127.0.0.1:$port"

set +e
"$@"
status=$?
set -e
exit $status

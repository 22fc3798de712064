#!/usr/bin/env bash
# Serves the page corpus on the loopback address and writes its address list.
# The pages are real documentation sites and web applications that Debian
# ships (deps/debian-packages-corpus.txt, installed when missing):
#   - the documentation under /usr/share/doc, served by python3 -m http.server
#     (Sphinx sites of Python, Flask, Requests, Django and Sphinx, and the
#     MkDocs site), static pages and their script-drawn search pages;
#   - the notebook server (token-less, 127.0.0.1 only, as root) on a folder of
#     small notebooks made here: its file lists, a notebook, the text editor;
#   - the system-administration web application's server (cockpit-ws, without
#     TLS), its login page;
#   - pages with one pattern of a page's own life each (open connections,
#     polls, endless animations, small steady changes, ...) and a few plain
#     pages, from patterns.py (python3 alone);
#   - pages that libraries of today's web draw after the load (libraries.py,
#     served by patterns.py): Debian's KaTeX, MathJax, pdf.js, Chart.js and
#     three.js, and mermaid from the npm registry (NPM_PACKAGES below, fetched
#     once with npm into NPM_CACHE, /var/tmp/sayfoto-corpus-npm by default).
#   [DELAY_MS=200] bench/corpus/serve.sh start [DIR]   servers up, DIR/addresses.txt written
#   bench/corpus/serve.sh stop [DIR]    servers ended (by the ids start saved)
#   bench/corpus/serve.sh fetch         only the packages and libraries start
#                                       needs, installed and fetched
#   bench/corpus/serve.sh fetch-npm     only the npm libraries, fetched
# DIR defaults to /tmp/sayfoto-corpus. Ports: DOC_PORT (8731), NOTEBOOK_PORT
# (8732), COCKPIT_PORT (8733), PATTERN_PORT (8734), and CLOSED_PORT (8735),
# where nothing may listen: a pattern page's socket fails there. With
# DELAY_MS, the pattern server's pages are reached through delay_proxy.py on
# PATTERN_PROXY_PORT (8736), which adds that round trip to every chunk both
# ways (its sockets and its frames of another origin too); the other
# servers are reached directly.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
command="${1:-}"
dir="${2:-/tmp/sayfoto-corpus}"
doc_port="${DOC_PORT:-8731}"
notebook_port="${NOTEBOOK_PORT:-8732}"
cockpit_port="${COCKPIT_PORT:-8733}"
pattern_port="${PATTERN_PORT:-8734}"
closed_port="${CLOSED_PORT:-8735}"
pattern_proxy_port="${PATTERN_PROXY_PORT:-8736}"
delay_ms="${DELAY_MS:-0}"
npm_cache="${NPM_CACHE:-/var/tmp/sayfoto-corpus-npm}"
# The libraries that Debian does not ship, each at the version named here.
NPM_PACKAGES=(mermaid@12.4.1)

stop_servers() {
    [ -d "$dir/pids" ] || return 0
    for pidfile in "$dir"/pids/*; do
        [ -e "$pidfile" ] || continue
        kill "$(cat "$pidfile")" 2>/dev/null || true
        rm -f "$pidfile"
    done
}

# listening PORT: true when something takes connections on the port.
listening() {
    python3 -c 'import socket, sys
socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=2)' "$1" 2>/dev/null
}

# wait_for_answer URL: true once URL answers (any status), false after 30 s.
wait_for_answer() {
    local end=$((SECONDS + 30))
    until python3 -c 'import sys, urllib.request, urllib.error
try:
    urllib.request.urlopen(sys.argv[1], timeout=2)
except urllib.error.HTTPError:
    pass' "$1" 2>/dev/null; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

# A folder of small notebooks and files for the notebook server.
make_notebooks() {
    local notebooks="$dir/notebooks"
    rm -rf "$notebooks"
    mkdir -p "$notebooks/data" "$notebooks/reports"
    python3 "$here/make_notebooks.py" "$notebooks"
}

# The npm packages unpacked into NPM_CACHE/NAME/package, once for each
# version. npm is Debian's package where there is none: it is not in the
# corpus's package list, because a machine with Node.js from elsewhere has an
# npm of its own, which Debian's would replace.
fetch_npm_packages() {
    local spec name folder tarball as_root=()
    for spec in "${NPM_PACKAGES[@]}"; do
        name="${spec%@*}"
        folder="$npm_cache/$name"
        [ "$(cat "$folder/version" 2>/dev/null)" = "$spec" ] && continue
        if ! command -v npm >/dev/null; then
            [ "$(id -u)" -eq 0 ] || as_root=(sudo)
            echo "Installing npm, for ${NPM_PACKAGES[*]} from the npm registry"
            "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
                --no-install-recommends npm
        fi
        rm -rf "$folder"
        mkdir -p "$folder"
        tarball="$(cd "$folder" && npm pack --silent "$spec")"
        tar -xzf "$folder/$tarball" -C "$folder"
        rm "$folder/$tarball"
        echo "$spec" >"$folder/version"
    done
}

case "$command" in
fetch)
    "$root/scripts/install-packages.sh" corpus
    fetch_npm_packages
    ;;
fetch-npm)
    fetch_npm_packages
    ;;
start)
    "$root/scripts/install-packages.sh" corpus
    fetch_npm_packages
    mkdir -p "$dir/pids" "$dir/logs"
    stop_servers
    # Another corpus served on these ports would answer in place of this
    # one, and its servers would not end with this one's stop.
    for port in "$doc_port" "$notebook_port" "$cockpit_port" "$pattern_port"; do
        if listening "$port"; then
            echo "something listens on port $port already: another corpus (serve.sh stop ITS-DIR)," \
                "or other ports (DOC_PORT, NOTEBOOK_PORT, COCKPIT_PORT, PATTERN_PORT)" >&2
            exit 3
        fi
    done

    python3 -m http.server --bind 127.0.0.1 --directory /usr/share/doc "$doc_port" \
        >"$dir/logs/doc.log" 2>&1 &
    echo $! >"$dir/pids/doc"

    make_notebooks
    # No token, no password, no browser: a server for this machine alone.
    HOME="$dir/home" JUPYTER_RUNTIME_DIR="$dir/home/runtime" \
        jupyter-notebook --allow-root --no-browser --ip=127.0.0.1 --port="$notebook_port" \
        --port-retries=0 --notebook-dir="$dir/notebooks" --NotebookApp.token= \
        --NotebookApp.password= --NotebookApp.disable_check_xsrf=True \
        >"$dir/logs/notebook.log" 2>&1 &
    echo $! >"$dir/pids/notebook"

    /usr/lib/cockpit/cockpit-ws --no-tls --address 127.0.0.1 --port "$cockpit_port" \
        >"$dir/logs/cockpit.log" 2>&1 &
    echo $! >"$dir/pids/cockpit"

    # The pages name the port they are reached on for their frames of another
    # origin: the proxy's, when there is one.
    pattern_address="127.0.0.1:$pattern_port"
    public_port="$pattern_port"
    if [ "$delay_ms" -gt 0 ]; then
        pattern_address="127.0.0.1:$pattern_proxy_port"
        public_port="$pattern_proxy_port"
        python3 "$here/delay_proxy.py" "$pattern_proxy_port" "$pattern_port" "$delay_ms" \
            >"$dir/logs/delay-proxy.log" 2>&1 &
        echo $! >"$dir/pids/delay-proxy"
    fi
    python3 "$here/patterns.py" "$pattern_port" "$closed_port" "$public_port" "$npm_cache" \
        >"$dir/logs/patterns.log" 2>&1 &
    echo $! >"$dir/pids/patterns"

    wait_for_answer "http://127.0.0.1:$doc_port/" || { echo "documentation server did not answer" >&2; exit 3; }
    wait_for_answer "http://127.0.0.1:$notebook_port/tree" || { echo "notebook server did not answer" >&2; exit 3; }
    wait_for_answer "http://127.0.0.1:$cockpit_port/" || { echo "cockpit-ws did not answer" >&2; exit 3; }
    wait_for_answer "http://$pattern_address/" || { echo "pattern server did not answer" >&2; exit 3; }
    if listening "$closed_port"; then
        echo "something listens on CLOSED_PORT $closed_port: the failing socket would not fail" >&2
        exit 3
    fi

    sed -e "s/@DOC@/127.0.0.1:$doc_port/" -e "s/@NOTEBOOK@/127.0.0.1:$notebook_port/" \
        -e "s/@COCKPIT@/127.0.0.1:$cockpit_port/" -e "s/@PATTERN@/$pattern_address/" \
        "$here/pages.txt" >"$dir/addresses.txt"
    echo "$(grep -cv '^#' "$dir/addresses.txt") addresses in $dir/addresses.txt"
    ;;
stop)
    stop_servers
    ;;
*)
    echo "usage: $0 start|stop [DIR] | fetch | fetch-npm" >&2
    exit 2
    ;;
esac

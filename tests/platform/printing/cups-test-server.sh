#!/usr/bin/env bash
# Starts or stops the private print server of the printing tests: its own configuration folder
# under DIR, its own port on 127.0.0.1 and no other listener, with two file-backed queues:
#   raw  no driver; a small backend of its own writes each job's bytes to DIR/out/raw.out (the
#        server runs no filter for a raw job, so nothing would ever open a file: device);
#   pdf  the PPD beside this script (papers, bins, duplex, colour, 600 and 300 dpi): the
#        server's own pdftopdf filter passes the job's PDF on and the file: device writes it to
#        DIR/out/pdf.out.
# Works offline and needs no printer driver. The tests read "127.0.0.1:PORT" from DIR/server.
# The server runs its filters as an unprivileged user, who must reach the queues' files wherever
# the clone lies (a home folder of mode 0700, a folder made by mktemp -d): DIR is a link to a
# folder of the server's own under /tmp that every user may enter. The queues' devices, written by
# the server itself, keep naming DIR.
# A job whose filter or backend fails is aborted at once, so that the test waiting for it fails
# with the server's reason instead of waiting while the server tries it again.
# Usage: cups-test-server.sh start|stop DIR
set -euo pipefail

action=${1:?start or stop}
dir=${2:?folder of the test server}
here=$(cd "$(dirname "$0")" && pwd)
# Seconds to wait for the server to start or end, as patient as the tests are with it
# (PrintServerPatience in tests/support): on a 2-core machine busy with other builds, either may
# take many seconds.
patience=120

# Whether process $1 runs. A server that ended stays a zombie until whoever adopted it reaps it,
# which some containers' first process never does.
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  [[ ${stat##*) } != Z* ]]
}

stop_server() {
  if [ -f "$dir/cupsd.pid" ]; then
    local pid
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    local deadline=$((SECONDS + patience))
    while running "$pid"; do
      if ((SECONDS >= deadline)); then
        echo "the test print server (process $pid) did not end within $patience s" >&2
        return 1
      fi
      sleep 0.1
    done
    rm -f "$dir/cupsd.pid" "$dir/server"
  fi
  remove_folder
}

# The server's folder and the link to it.
remove_folder() {
  if [ -L "$dir" ]; then
    local target
    target=$(readlink "$dir")
    case $target in /tmp/quelvimo-cups.*) rm -rf "$target" ;; esac
  fi
  rm -rf "$dir"
}

# A port nothing listens on; should another program take it before the server does, the
# server fails to start and says so.
free_port() {
  local port
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "no free port found for the test print server" >&2
  return 1
}

# The server's programs, plus the raw queue's backend. A backend only its owner may run is
# started as root, so it may write into the output folder.
write_backends() {
  local d b
  for d in cgi-bin daemon driver filter monitor notifier; do
    ln -s "/usr/lib/cups/$d" "$dir/bin/$d"
  done
  for b in /usr/lib/cups/backend/*; do ln -s "$b" "$dir/bin/backend/"; done
  cat >"$dir/bin/backend/testfile" <<'EOF'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct testfile "Unknown" "Test file backend"'; exit 0; }
out=${DEVICE_URI#testfile:}
if [ $# -ge 6 ]; then cat "$6" >"$out.tmp"; else cat >"$out.tmp"; fi && mv "$out.tmp" "$out"
EOF
  chmod 0700 "$dir/bin/backend/testfile"
}

write_files_conf() {
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
ServerBin $dir/bin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerKeychain $dir/ssl
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
EOF
}

# The tests count the jobs a queue has received: the server's default cap of 500 jobs would
# drop the oldest and hold the count still once a few runs have printed a packet of 300 slips.
write_server_conf() {
  cat >"$dir/cupsd.conf" <<EOF
Listen 127.0.0.1:$1
MaxJobs 0
LogLevel warn
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultEncryption Never
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
}

write_printers() {
  local link=$1
  cp "$here/test-pdf-printer.ppd" "$dir/etc/ppd/pdf.ppd"
  cat >"$dir/etc/printers.conf" <<EOF
<Printer raw>
Info Raw test queue
DeviceURI testfile:$link/out/raw.out
State Idle
Accepting Yes
ErrorPolicy abort-job
</Printer>
<Printer pdf>
Info PDF test queue
DeviceURI file://$link/out/pdf.out
State Idle
Accepting Yes
ErrorPolicy abort-job
</Printer>
EOF
}

# A server that died is reported at once.
wait_until_listening() {
  local port=$1 deadline=$((SECONDS + patience)) why="did not listen on port $1 within $patience s"
  while ((SECONDS < deadline)); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
    if ! running "$(cat "$dir/cupsd.pid")"; then
      why="ended before it listened on port $port"
      break
    fi
    sleep 0.1
  done
  echo "the test print server $why; its log:" >&2
  cat "$dir/log/error_log" "$dir/log/cupsd.out" >&2 2>/dev/null || true
  return 1
}

start_server() {
  stop_server
  local port
  port=$(free_port)
  local real
  real=$(mktemp -d /tmp/quelvimo-cups.XXXXXX)
  chmod 0755 "$real"
  mkdir -p "$(dirname "$dir")"
  ln -s "$real" "$dir"
  local link=$dir
  dir=$real
  mkdir -p "$dir"/{etc/ppd,bin/backend,spool/tmp,cache,state,log,out,ssl}
  chmod 1777 "$dir/spool/tmp"
  write_backends
  write_files_conf
  write_server_conf "$port"
  write_printers "$link"
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null \
    >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  wait_until_listening "$port"
  echo "127.0.0.1:$port" >"$dir/server"
}

case $action in
  start) start_server ;;
  stop) stop_server ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

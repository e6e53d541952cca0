#!/usr/bin/env bash
# Starts or stops the private desktop of the window tests: an X server in memory (Xvfb) on a
# display number nothing else uses, with a light window manager that has a notification area
# (icewm), so that stacking, focus, icons and the tray behave as on a person's desktop and
# screenshots can be taken. Tests read the display (":N") from DIR/display.
# Usage: desktop-test-server.sh start|stop DIR
set -euo pipefail

action=${1:?start or stop}
dir=${2:?folder of the test desktop}
# Seconds the server and the manager each get to come up: far more than a loaded machine takes,
# so that a desktop that does not come is reported here with its log, not by the tests.
patience=60
number=""

stop_desktop() {
  for name in wm xvfb; do
    if [ -f "$dir/$name.pid" ]; then
      local pid
      pid=$(cat "$dir/$name.pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      rm -f "$dir/$name.pid"
    fi
  done
  rm -f "$dir/display"
}

# Runs the command until it succeeds; fails once patience has passed.
wait_for() {
  local deadline=$((SECONDS + patience))
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

display_named() {
  number=$(tr -d '[:space:]' <"$dir/displayfd")
  [ -n "$number" ]
}

# The server names its display before it takes connections.
server_answers() { DISPLAY=":$number" xprop -root >/dev/null 2>&1; }

# The manager is ready once it has named itself on the root window.
manager_ready() {
  DISPLAY=":$number" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

start_once() {
  stop_desktop
  # Xvfb names the first free display itself and writes its number to the descriptor.
  exec 3>"$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  exec 3>&-
  if ! wait_for display_named || ! wait_for server_answers; then
    echo "the test X server did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  # The window manager's own settings folder, so that a user's settings never apply.
  mkdir -p "$dir/icewm"
  DISPLAY=":$number" ICEWM_PRIVCFG="$dir/icewm" HOME="$dir" \
    icewm >"$dir/wm.log" 2>&1 &
  echo $! >"$dir/wm.pid"
  if ! wait_for manager_ready; then
    echo "the window manager of the test desktop did not come up:" >&2
    cat "$dir/wm.log" >&2
    return 1
  fi
  echo ":$number" >"$dir/display"
}

start_desktop() {
  mkdir -p "$dir"
  # Desktops of other test runs start on the same machine: a server that lost its display to
  # one of them is started again, and takes another.
  for attempt in 1 2 3; do
    start_once && return 0
    echo "(attempt $attempt of 3)" >&2
  done
  stop_desktop
  return 1
}

case "$action" in
  start) start_desktop ;;
  stop) stop_desktop ;;
  *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

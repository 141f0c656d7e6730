#!/bin/sh
# Starts or stops the wine server that the Windows tests share, with the
# wine prefix given in WINEPREFIX (created on the first start). A server
# kept running spares every test program wine's start-up. Wine's helper
# processes outlive the call that started them, so none of them is given
# the caller's pipes: their output goes to a log beside the prefix.
set -eu
log="$WINEPREFIX.log"
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >"$log" 2>&1
    if [ ! -f "$WINEPREFIX/drive_c/windows/system32/cmd.exe" ]; then
      wineboot -i </dev/null >>"$log" 2>&1
    fi
    ;;
  stop)
    wineserver -k </dev/null >>"$log" 2>&1 || true
    ;;
  *)
    echo "usage: wine_server.sh start|stop" >&2
    exit 2
    ;;
esac

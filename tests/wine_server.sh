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
    # Fails when a server for the prefix runs already, which serves as well.
    wineserver -p </dev/null >"$log" 2>&1 || true
    # Boots the prefix (creating it the first time), so that wine's services
    # run before the first test program and hold none of its pipes.
    wineboot -i </dev/null >>"$log" 2>&1
    # COM1, and AUX with it, lead to a new pseudo-terminal's master, whose
    # read waits for ever, as a serial port's does with nothing on the line.
    # The registry keeps wine from making the link anew to the machine's own
    # port.
    wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /d /dev/ptmx /f </dev/null >>"$log" 2>&1
    ln -sfn /dev/ptmx "$WINEPREFIX/dosdevices/com1"
    ;;
  stop)
    wineserver -k </dev/null >>"$log" 2>&1 || true
    # The server ends a moment after it is told to; the next start must not
    # find it still going away.
    wineserver -w </dev/null >>"$log" 2>&1 || true
    ;;
  *)
    echo "usage: wine_server.sh start|stop" >&2
    exit 2
    ;;
esac

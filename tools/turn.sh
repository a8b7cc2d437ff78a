# Sourced by tools/run.sh and e2e/run.sh: Debian's coturn as the calls' relay,
# on loopback only, checking the test server's time-limited credentials with a
# shared secret. The secret lives in a private config file, not on the command line.

# start_turn PORT SECRET DIR: starts turnserver in the background, sets TURN_PID
# and returns once it listens on the port, UDP and TCP; the log is
# DIR/turnserver.log. When it cannot, nothing of it is left running and the
# status is 2 if the port is taken, 1 otherwise.
start_turn() {
  local port=$1 secret=$2 dir=$3
  if ! command -v turnserver >/dev/null; then
    echo "coturn is not installed (make setup installs it)" >&2
    return 1
  fi
  (
    umask 077
    cat >"$dir/turnserver.conf" <<CONF
listening-ip=127.0.0.1
relay-ip=127.0.0.1
listening-port=$port
min-port=49152
max-port=49407
use-auth-secret
static-auth-secret=$secret
realm=merovin
fingerprint
no-tls
no-dtls
no-cli
no-multicast-peers
allow-loopback-peers
no-software-attribute
no-stdout-log
simple-log
log-file=$dir/turnserver.log
userdb=$dir/turndb
pidfile=$dir/turnserver.pid
CONF
  )
  turnserver -c "$dir/turnserver.conf" >/dev/null 2>&1 &
  TURN_PID=$!
  local status=1
  for _ in $(seq 100); do
    # its own sockets: another relay already on the port does not count
    if [ "$(ss -Hltunp "sport = :$port" | grep "pid=$TURN_PID," | awk '{print $1}' | sort -u | wc -l)" = 2 ]; then
      return 0
    fi
    # coturn tries a taken port again and again, for ever
    if grep -qs "Cannot bind" "$dir"/turnserver*.log; then status=2; break; fi
    kill -0 "$TURN_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill "$TURN_PID" 2>/dev/null
  wait "$TURN_PID" 2>/dev/null
  if [ $status = 2 ]; then
    echo "coturn: port $port of 127.0.0.1 is already taken" >&2
  else
    echo "coturn did not start on 127.0.0.1:$port:" >&2
    cat "$dir"/turnserver*.log >&2 2>/dev/null || true
  fi
  return $status
}

# The ICE addresses of that relay, as test-server options.
turn_url_options() {
  echo "--turn-url turn:127.0.0.1:$1?transport=udp --turn-url turn:127.0.0.1:$1?transport=tcp"
}

# Sourced by tools/run.sh and e2e/run.sh: Debian's coturn as the calls' relay,
# on loopback only, checking the test server's time-limited credentials with a
# shared secret. The secret lives in a private config file, not on the command line.

# start_turn PORT SECRET DIR: starts turnserver in the background, sets TURN_PID
# and returns once it listens; the log is DIR/turnserver.log.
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
CONF
  )
  turnserver -c "$dir/turnserver.conf" >/dev/null 2>&1 &
  TURN_PID=$!
  for _ in $(seq 100); do
    # its own socket: another relay already on the port does not count
    if ss -Hlunp "sport = :$port" | grep -q "pid=$TURN_PID,"; then return 0; fi
    kill -0 "$TURN_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "coturn did not start on 127.0.0.1:$port:" >&2
  cat "$dir"/turnserver*.log >&2 2>/dev/null || true
  return 1
}

# The ICE addresses of that relay, as test-server options.
turn_url_options() {
  echo "--turn-url turn:127.0.0.1:$1?transport=udp --turn-url turn:127.0.0.1:$1?transport=tcp"
}

# Sourced, not run. start_simulator BUILD PORT LOG starts BUILD/wifi-module-sim with a
# terminal and an ESP8266 behind it, published as the maker's USB bridge on virtual COM PORT,
# its output in LOG, and waits until the port is published. Sets $sim to its process id;
# returns 1 with a message when it does not come up.
start_simulator() {
  local build=$1 port=$2 log=$3
  "$build/wifi-module-sim" --module esp8266 --com "$port" \
    --description "ZELPO-K USB to UART Bridge Controller" >"$log" &
  sim=$!
  for _ in $(seq 100); do
    grep -q ' -> ' "$log" && return 0
    kill -0 "$sim" 2>/dev/null || { echo "the simulator did not start" >&2; return 1; }
    sleep 0.1
  done
  echo "the simulator did not publish its port" >&2
  return 1
}

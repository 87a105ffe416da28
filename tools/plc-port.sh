# Shell helpers for the scripts that run krvhost against krvplc (sourced,
# not run): the port krvplc took and the installation's settings naming it.

# Prints the loopback port that krvplc says in its log it listens on, waiting
# up to 5 s for the line; prints nothing when it does not come.
plc_port_from_log() {
    local log=$1 port=
    for _ in $(seq 1 100); do
        port=$(sed -n 's/^krvplc: listening on 127\.0\.0\.1:\([0-9][0-9]*\).*$/\1/p' "$log")
        [ -n "$port" ] && break
        sleep 0.05
    done
    printf '%s' "$port"
}

# Names the port as the PLC's port in an installation's settings file.
use_plc_port() {
    local settings=$1 port=$2
    sed -i "s/^\"Port\"=dword:[0-9a-fA-F]*/\"Port\"=dword:$(printf '%08x' "$port")/" "$settings"
}

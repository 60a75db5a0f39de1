# waiting_for_apt COMMAND...: runs COMMAND, which runs apt, and again
# after a second's pause while another apt holds a lock it needs: a fresh
# machine's daily apt jobs, or another apt sharing the package cache
# (Debian roots share this machine's), may hold them for a while. Its
# output is COMMAND's; it fails as COMMAND does once the lock is free, or
# as the last try did after ten minutes (APT_PATIENCE_SECONDS) of waiting.
waiting_for_apt() {
    local log status deadline=$((SECONDS + ${APT_PATIENCE_SECONDS:-600})) told=
    log=$(mktemp)
    while :; do
        { "$@" 2>&1 | tee "$log"; status=${PIPESTATUS[0]}; } || true
        [ "$status" -ne 0 ] && grep -q 'Could not get lock' "$log" && [ "$SECONDS" -lt "$deadline" ] || break
        [ -n "$told" ] || { echo "apt is busy; trying again each second"; told=1; }
        sleep 1
    done
    rm -f "$log"
    return "$status"
}

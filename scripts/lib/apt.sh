# waiting_for_apt COMMAND...: runs COMMAND, which runs apt, and again
# after a pause while another apt holds a lock it needs: a fresh machine's
# daily apt jobs, or another apt sharing the package cache (Debian roots
# share this machine's), may hold them for a while. Its output is
# COMMAND's; it fails as COMMAND does once the lock is free, or after ten
# minutes of waiting.
waiting_for_apt() {
    local log attempt status
    log=$(mktemp)
    for attempt in $(seq 60); do
        { "$@" 2>&1 | tee "$log"; status=${PIPESTATUS[0]}; } || true
        if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$log"; then break; fi
        echo "apt is busy; trying again in 10 s ($attempt)"
        sleep 10
    done
    rm -f "$log"
    return "$status"
}

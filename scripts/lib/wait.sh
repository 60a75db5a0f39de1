# Shared by the test scripts and the scripts: they wait for a condition,
# never for a time. The limit only ends a hang; it is many times the slowest
# wait seen on two busy cores (TEST_PATIENCE_SECONDS changes it).
patience_seconds=${TEST_PATIENCE_SECONDS:-120}

# wait_until COMMAND...: runs it every tenth of a second until it succeeds;
# fails once the patience is spent.
wait_until() {
    local deadline=$((SECONDS + patience_seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

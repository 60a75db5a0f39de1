# The failure message of the shell tests: one line starting with FAIL, then
# exit 1. When fail_log names a log, its last lines follow, as they often
# say why (a server's error log, say).
fail() {
    echo "FAIL: $*"
    [ -z "${fail_log:-}" ] || tail -5 "$fail_log"
    exit 1
}

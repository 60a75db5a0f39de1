#!/usr/bin/env bash
# blhc on a build log of the package as Salsa CI's blhc job runs it, with
# the arguments debian/salsa-ci.yml gives it (SALSA_CI_BLHC_ARGS, their
# one home), split at blanks as the job's shell splits the unquoted
# variable: quotes in it would reach blhc as they are. Each --ignore-line
# pattern must first match some line of the log, anchored at both ends
# as blhc anchors it (qr/^PATTERN$/), or it would do nothing. Prints
# nothing when blhc finds nothing and every pattern matches.
#   scripts/salsa-blhc.sh BUILD_LOG
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
log=$1
settings=$tree/debian/salsa-ci.yml
read -ra arguments <<<"$(sed -n 's/^ *SALSA_CI_BLHC_ARGS: *"\(.*\)" *$/\1/p' "$settings")"

status=0
for ((i = 0; i < ${#arguments[@]}; i++)); do
    case ${arguments[i]} in
        --ignore-line=*) pattern=${arguments[i]#*=} ;;
        --ignore-line) pattern=${arguments[i + 1]:-} ;;
        *) continue ;;
    esac
    matched=$(perl -ne 'BEGIN { my $pattern = shift; $line = qr/^$pattern$/ } chomp; $n++ if /$line/;
                        END { print $n // 0 }' -- "$pattern" "$log")
    if [ "$matched" = 0 ]; then
        echo "salsa-blhc: $settings: --ignore-line pattern $pattern matches no line of $log, anchored as blhc anchors it"
        status=1
    fi
done
blhc --debian --line-numbers "${arguments[@]}" "$log" || status=1
exit $status

#!/usr/bin/env bash
# The web package's nginx and Apache examples, as they are, served by the
# real servers over https on a free loopback port, from a private folder
# and with a throwaway certificate (the only lines changed): each of the
# site's files arrives byte for byte with its type, the module as the gzip
# data it is, with the headers that forbid type sniffing and framing, and
# the folder's address without its slash is sent to the folder. Each
# server is started here and stopped by its process id.
# Usage: server_examples_test.sh EXAMPLES_DIR SITE_DIR
set -euo pipefail
examples=$(realpath "$1") site=$(realpath "$2")
. "$(dirname "$0")/../../scripts/lib/wait.sh"
work=$(mktemp -d)
server=
stop_server() {
    [ -z "$server" ] || { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    server=
}
trap 'stop_server; rm -rf "$work"' EXIT
. "$(dirname "$0")/../../scripts/lib/fail.sh"

# Readable by the servers' workers, which run as nobody when started as root.
chmod 755 "$work"
cp -r "$site" "$work/site"
chmod -R a+rX "$work/site"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=clinic.example.org \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
chmod 644 "$work/key.pem"
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
# The example with the private folder, certificate and port in place of
# the installed package's, the host's and 443.
adapt() { # example port
    sed -e "s|/usr/share/cardio-risk-calc-web/site|$work/site|" \
        -e "s|/etc/ssl/certs/clinic.example.org.pem|$work/cert.pem|" \
        -e "s|/etc/ssl/private/clinic.example.org.key|$work/key.pem|" \
        -e "s|listen 443 ssl;|listen 127.0.0.1:$2 ssl;|" -e '/listen \[::\]:443/d' \
        -e "s|<VirtualHost \*:443>|<VirtualHost 127.0.0.1:$2>|" "$1"
}
as_root_user() { [ "$(id -u)" -ne 0 ] || echo "$1"; }

start_nginx() { # port
    local dir=$work/nginx
    mkdir -p "$dir/temp"
    adapt "$examples/nginx.conf" "$1" >"$dir/site.conf"
    cat >"$dir/nginx.conf" <<EOF
$(as_root_user 'user nobody nogroup;')
daemon off;
pid $dir/nginx.pid;
error_log $dir/error.log;
events {}
http {
    access_log off;
    client_body_temp_path $dir/temp/body;
    proxy_temp_path $dir/temp/proxy;
    fastcgi_temp_path $dir/temp/fastcgi;
    uwsgi_temp_path $dir/temp/uwsgi;
    scgi_temp_path $dir/temp/scgi;
    include $dir/site.conf;
}
EOF
    fail_log=$dir/error.log
    /usr/sbin/nginx -p "$dir" -e "$dir/error.log" -c "$dir/nginx.conf" & server=$!
}

start_apache() { # port
    local dir=$work/apache module
    mkdir -p "$dir"
    adapt "$examples/apache.conf" "$1" >"$dir/site.conf"
    {
        for module in mpm_event authz_core alias mime dir env headers ssl socache_shmcb; do
            echo "LoadModule ${module}_module /usr/lib/apache2/modules/mod_$module.so"
        done
        as_root_user $'User nobody\nGroup nogroup'
        cat <<EOF
ServerName localhost
DefaultRuntimeDir $dir
PidFile $dir/httpd.pid
ErrorLog $dir/error.log
TypesConfig /etc/mime.types
Listen 127.0.0.1:$1 https
Include $dir/site.conf
EOF
    } >"$dir/httpd.conf"
    fail_log=$dir/error.log
    /usr/sbin/apache2 -f "$dir/httpd.conf" -DFOREGROUND & server=$!
}

# A request as a browser makes it, gzip welcome; the headers to a file.
fetch() { # path [curl options...]
    local path=$1
    shift
    curl --silent --insecure --resolve "clinic.example.org:$port:127.0.0.1" -H 'Accept-Encoding: gzip' \
        --dump-header "$work/headers" "$@" "https://clinic.example.org:$port$path"
}
header() { # name
    sed -n "s/^$1: *//Ip" "$work/headers" | tr -d '\r' | head -1
}
serving() { fetch /cardio-risk-calc/ -o /dev/null; }

check_server() { # name
    local name=$1 file type status
    wait_until serving || fail "$name: no answer on 127.0.0.1:$port"
    status=$(fetch /cardio-risk-calc -o /dev/null -w '%{http_code}')
    [[ $status == 301 && $(header Location) =~ ^(https://clinic\.example\.org(:$port)?)?/cardio-risk-calc/$ ]] ||
        fail "$name: /cardio-risk-calc gave $status, Location '$(header Location)'"
    echo "ok: $name: /cardio-risk-calc sends the browser to /cardio-risk-calc/"
    while read -r file type; do
        # "." is the folder's own address, which serves index.html.
        status=$(fetch "/cardio-risk-calc/${file#.}" -o "$work/body" -w '%{http_code}')
        [ "$status" = 200 ] || fail "$name: $file: status $status"
        [ "$file" = . ] && file=index.html
        cmp -s "$work/body" "$work/site/$file" || fail "$name: $file: not the site's bytes"
        [[ $(header Content-Type) =~ ^$type(;|$) ]] || fail "$name: $file: type '$(header Content-Type)', expected $type"
        [ -z "$(header Content-Encoding)" ] || fail "$name: $file: sent with Content-Encoding $(header Content-Encoding)"
        [ "$(header X-Content-Type-Options)" = nosniff ] || fail "$name: $file: no X-Content-Type-Options: nosniff"
        [ "$(header Content-Security-Policy)" = "frame-ancestors 'none'" ] ||
            fail "$name: $file: Content-Security-Policy '$(header Content-Security-Policy)'"
        [ "$(header Cache-Control)" = no-cache ] || fail "$name: $file: Cache-Control '$(header Cache-Control)'"
    done <<'EOF'
. text/html
index.html text/html
sw.js (text|application)/javascript
manifest.webmanifest application/manifest\+json
calculator.wasm.gz application/gzip
licences.txt text/plain
icon.svg image/svg\+xml
icon-192.png image/png
EOF
    echo "ok: $name: the site's files as they are, typed, with nosniff, frame-ancestors 'none' and no-cache"
}

port=$(free_port)
start_nginx "$port"
check_server nginx
stop_server
port=$(free_port)
start_apache "$port"
check_server Apache
stop_server
echo "PASS: the nginx and Apache examples serve the site as the page needs it"

#include "display_server.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool accepts_connection(int family, const sockaddr* address, socklen_t length)
{
    const int socket_fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0)
        return false;
    const bool connected = connect(socket_fd, address, length) == 0;
    close(socket_fd);
    return connected;
}

// A path that begins with a zero byte names a socket in the abstract
// namespace.
bool local_socket_listens(std::string_view path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    return accepts_connection(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

bool tcp_port_listens(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool listens = false;
    for (const addrinfo* each = found; each != nullptr && !listens; each = each->ai_next)
        listens = accepts_connection(each->ai_family, each->ai_addr, each->ai_addrlen);
    freeaddrinfo(found);
    return listens;
}

// DISPLAY is [HOST]:NUMBER[.SCREEN]. Without a host, or with "unix", the
// server is this machine's socket for NUMBER, abstract or in
// /tmp/.X11-unix; with another host, TCP port 6000 + NUMBER there (an SSH
// session's forwarded display is localhost:10, say).
bool x_server_listens()
{
    const std::string display = environment("DISPLAY");
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return false;
    const std::string host = display.substr(0, colon);
    const std::string_view rest = std::string_view(display).substr(colon + 1);
    const std::string_view digits = rest.substr(0, rest.find('.'));
    int number = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 0 || number > 65535 - 6000)
        return false;
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        return local_socket_listens(std::string(1, '\0') + path) || local_socket_listens(path);
    }
    return tcp_port_listens(host, 6000 + number);
}

// WAYLAND_SOCKET is a connection the compositor has opened already;
// WAYLAND_DISPLAY (wayland-0 when unset) names a socket in XDG_RUNTIME_DIR,
// or is its absolute path.
bool wayland_compositor_listens()
{
    if (!environment("WAYLAND_SOCKET").empty())
        return true;
    std::string path = environment("WAYLAND_DISPLAY");
    if (path.empty())
        path = "wayland-0";
    if (path.front() != '/') {
        const std::string runtime_dir = environment("XDG_RUNTIME_DIR");
        if (runtime_dir.empty())
            return false;
        path = runtime_dir + '/' + path;
    }
    return local_socket_listens(path);
}

// QT_QPA_PLATFORM's names (a list split by ';', each name before its
// ':options'); unset, the toolkit's own choice on Linux: X11, with Wayland
// before it in a Wayland session.
std::vector<std::string> platforms_tried()
{
    const std::string setting = environment("QT_QPA_PLATFORM");
    std::vector<std::string> names;
    if (setting.empty()) {
        if (!environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland")
            names.emplace_back("wayland");
        names.emplace_back("xcb");
        return names;
    }
    std::size_t start = 0;
    while (start <= setting.size()) {
        const std::size_t end = std::min(setting.find(';', start), setting.size());
        const std::string entry = setting.substr(start, end - start);
        if (!entry.empty())
            names.push_back(entry.substr(0, entry.find(':')));
        start = end + 1;
    }
    return names;
}

}  // namespace

bool no_display_to_connect_to()
{
    const std::vector<std::string> platforms = platforms_tried();
    for (const std::string& platform : platforms) {
        if (platform == "xcb") {
            if (x_server_listens())
                return false;
        } else if (platform.starts_with("wayland")) {
            if (wayland_compositor_listens())
                return false;
        } else {
            return false;  // it needs no display server, so it failed for another reason
        }
    }
    return !platforms.empty();
}

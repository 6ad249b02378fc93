/*
 * Answers HTTP requests on a loopback socket so that tests can script what a web client receives.
 * One thread accepts connections and starts a thread for each, which reads a request up to its
 * blank line, records the path, asks the handler for a reply and sends or withholds it. Polls last
 * 10 ms at most, so that the loops notice a stop request soon. The handler runs on the connection
 * threads, possibly several at once, so state it shares needs its own locking.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace pegfall::testing {

namespace {

void SendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The client may already have hung up; without MSG_NOSIGNAL that would raise SIGPIPE and
        // end the test process.
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

LoopbackServer::LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back into address.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listen);
        throw std::runtime_error("the loopback server cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // Started last, since the loop uses m_listen from its first pass.
    m_thread = std::jthread([this](std::stop_token stop) { AcceptLoop(stop); });
}

LoopbackServer::~LoopbackServer() {
    m_thread.request_stop();
    // The join comes before the close, so the loop never polls a closed descriptor.
    m_thread.join();
    close(m_listen);
}

std::string LoopbackServer::Origin() const {
    return std::string("http://127.0.0.1:") + std::to_string(m_port);
}

std::string LoopbackServer::lastPath() const {
    const std::lock_guard lock(m_mutex);
    return m_lastPath;
}

void LoopbackServer::AcceptLoop(std::stop_token stop) {
    std::vector<std::jthread> served;
    while (!stop.stop_requested()) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        const int fd = accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        ++m_connections;
        served.emplace_back([this, fd](std::stop_token s) {
            Serve(fd, s);
            close(fd);
        });
    }
    // All are told to stop first; the vector's destructor then joins them, so stalled connections
    // wind down together.
    for (auto& s : served)
        s.request_stop();
}

void LoopbackServer::Serve(int fd, std::stop_token stop) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && !stop.stop_requested()) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<size_t>(n));
    }
    // For "GET /ok HTTP/1.1" start is 4 and the next space is at 7, which gives "/ok".
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    {
        const std::lock_guard lock(m_mutex);
        m_lastPath = path;
    }
    const LoopbackReply reply = m_handler(path);
    if (reply.stall) {
        ++m_stalls;
        while (!stop.stop_requested()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10) <= 0) continue;
            // Zero means the client closed its side; bytes that still arrive are read and dropped.
            if (recv(fd, buffer, sizeof(buffer), 0) <= 0) {
                ++m_hangUps;
                return;
            }
        }
        return;
    }
    std::string head = std::string("HTTP/1.1 ") + reply.status + "\r\nConnection: close\r\n" + reply.headers;
    if (reply.declareLength) head += std::string("Content-Length: ") + std::to_string(reply.body.size()) + "\r\n";
    SendAll(fd, head + "\r\n" + reply.body);
}

int ClosedLoopbackPort() {
    // Binding to port 0 gets a free number; the socket never listens and is closed before the
    // number is returned.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace pegfall::testing

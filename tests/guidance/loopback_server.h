#pragma once
// A web server of the test's own on 127.0.0.1, serving on a thread until it goes away. The game's
// requests reach it instead of the internet.
#include <httplib.h>

#include <string>
#include <thread>

namespace tvtest {

class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection, so that stopping never waits for an idle client.
        server.set_keep_alive_max_count(1);
        server.set_read_timeout(1, 0);
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~LoopbackServer() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    /// A loopback address no server listens on.
    static std::string nowhere(const std::string& path) { return "http://127.0.0.1:9" + path; }

    httplib::Server server;

private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace tvtest

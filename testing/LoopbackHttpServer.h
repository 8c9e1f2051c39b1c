#pragma once
// A small HTTP/1.1 server for network tests. It listens on 127.0.0.1 with a port the
// system picks and runs in a thread of its own, so a test may block its own thread
// (or run a nested event loop) while a client talks to it. Nothing ever leaves the
// machine.
//
// Answers are scripted: queued replies are used one per request in order; when the
// queue is empty the handler (if any) decides, else the default reply (404). A reply
// may be delayed, sent in chunks with pauses, cut off, or never sent at all (a stalled
// server), which is what timeouts and aborts are tested against.
#include <QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pixmora::test {

struct LoopbackRequest {
    std::string method;
    std::string target; // path and query as sent, e.g. "/a/b?x=1"
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (compared without regard to case); empty if none.
    std::string Header(const std::string& name) const;
    // The path without the query.
    std::string Path() const;
};

struct LoopbackReply {
    int status = 200;
    std::string reason; // empty: a standard phrase for the status
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds delay{0}; // before anything is sent
    // Sends only the status line and headers, then nothing more while the server lives.
    bool stallAfterHeaders = false;
    // Sends nothing at all while the server lives.
    bool stall = false;
    // Body in pieces of this size with a pause after each (0: all at once).
    std::size_t chunkSize = 0;
    std::chrono::milliseconds chunkPause{0};
    // Closes the connection without any answer.
    bool dropConnection = false;

    static LoopbackReply Ok(std::string body) {
        LoopbackReply r;
        r.body = std::move(body);
        return r;
    }
    static LoopbackReply Status(int status, std::string body = {}) {
        LoopbackReply r;
        r.status = status;
        r.body = std::move(body);
        return r;
    }
};

class LoopbackHttpServer {
public:
    // Starts listening; throws std::runtime_error when no port can be bound.
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t Port() const;
    // "http://127.0.0.1:<port>" (no trailing slash).
    std::string BaseUrl() const;

    void Enqueue(LoopbackReply reply);
    // Called on the server's thread for every request that finds the queue empty.
    void SetHandler(std::function<LoopbackReply(const LoopbackRequest&)> handler);
    void SetDefaultReply(LoopbackReply reply);

    // Every complete request received so far, in order.
    std::vector<LoopbackRequest> Requests() const;
    std::size_t RequestCount() const;
    // Waits (without an event loop of the caller) until n requests have arrived.
    bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace pixmora::test

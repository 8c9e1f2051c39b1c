/*
 * Runs a scripted HTTP server on a Qt thread of its own: the constructor starts that thread, which
 * listens and runs an event loop, and blocks until the port is known. Each connection goes to
 * Serve, which gathers bytes until ParseRequest yields one complete request, asks State::Answer
 * for a reply, then after the reply's delay Respond writes the head and SendBody or StreamBody the
 * body. State is shared by the test's thread and the server's thread; its mutex guards the queue,
 * handler, default reply and request log, and its condition variable wakes WaitForRequests. A
 * connection is answered at most once.
 */
#include "LoopbackHttpServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>

namespace pixmora::test {

namespace {

// Bytes go through unsigned char before tolower, since a negative char value is undefined for it.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
           });
}

// An all-blank string gives an empty one.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Used only when a reply sets no reason; statuses not listed get "Status".
const char* Phrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Parses the head of a request; false when it is not complete yet.
bool ParseRequest(std::string& buffer, LoopbackRequest& out) {
    // Nothing is consumed until head and body are both complete, so a request split over several
    // reads is parsed again from the same buffer on the next readyRead.
    size_t end = buffer.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    std::string head = buffer.substr(0, end);
    LoopbackRequest req;
    size_t pos = 0;
    bool first = true;
    // After the last line pos is set past the end: for head "GET / HTTP/1.1\r\nHost: x" the first
    // pass reads the request line, pos becomes 16, the second reads "Host: x" and ends the loop.
    while (pos <= head.size()) {
        size_t nl = head.find("\r\n", pos);
        std::string line = head.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? head.size() + 1 : nl + 2;
        if (first) {
            // Split at the first and last space: "GET /a?x=1 HTTP/1.1" gives method GET, target
            // "/a?x=1", version "HTTP/1.1"; with fewer than two spaces target and version stay
            // empty.
            size_t a = line.find(' '), b = line.rfind(' ');
            req.method = line.substr(0, a);
            if (a != std::string::npos && b > a) {
                req.target = line.substr(a + 1, b - a - 1);
                req.version = line.substr(b + 1);
            }
            first = false;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        req.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    size_t length = 0;
    // The body length comes only from Content-Length; without it the body is empty.
    if (std::string cl = req.Header("Content-Length"); !cl.empty()) length = std::stoul(cl);
    // For a head ending at offset 30 with length 5, 39 bytes must be buffered.
    if (buffer.size() < end + 4 + length) return false;
    req.body = buffer.substr(end + 4, length);
    // Only the consumed bytes are erased; anything after them stays buffered.
    buffer.erase(0, end + 4 + length);
    out = std::move(req);
    return true;
}

// Content-Length and Content-Type are added only when the reply's own headers lack them (compared
// without case), and Connection: close always ends the head, so the client reads until the close.
std::string Head(const LoopbackReply& r) {
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " +
                       (r.reason.empty() ? Phrase(r.status) : r.reason) + "\r\n";
    bool hasLength = false, hasType = false;
    for (const auto& [name, value] : r.headers) {
        head += name + ": " + value + "\r\n";
        hasLength = hasLength || SameText(name, "Content-Length");
        hasType = hasType || SameText(name, "Content-Type");
    }
    if (!hasLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!hasType) head += "Content-Type: application/octet-stream\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

} // namespace

std::string LoopbackRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (SameText(n, name)) return v;
    return {};
}

// Whole target when there is no '?'.
std::string LoopbackRequest::Path() const {
    return target.substr(0, target.find('?'));
}

struct LoopbackHttpServer::State {
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<LoopbackReply> queue;
    std::function<LoopbackReply(const LoopbackRequest&)> handler;
    // Shared, not copied per request: a large default body stays in memory once.
    std::shared_ptr<const LoopbackReply> defaultReply =
        std::make_shared<const LoopbackReply>(LoopbackReply::Status(404, "not found"));
    // Appended by Answer, so requests appear in arrival order, including those still unanswered.
    std::vector<LoopbackRequest> requests;
    std::uint16_t port = 0;
    std::unique_ptr<QThread> thread;

    // Runs on the server's thread: logs the request and wakes waiters, then takes the queue front,
    // else the handler, else the default. A queued reply wins even when a handler is set. The
    // handler is copied and called outside the lock, so it may itself call Enqueue or Requests.
    std::shared_ptr<const LoopbackReply> Answer(const LoopbackRequest& req) {
        std::function<LoopbackReply(const LoopbackRequest&)> h;
        {
            std::lock_guard lock(mutex);
            requests.push_back(req);
            arrived.notify_all();
            if (!queue.empty()) {
                auto r = std::make_shared<const LoopbackReply>(std::move(queue.front()));
                queue.pop_front();
                return r;
            }
            if (!handler) return defaultReply;
            h = handler;
        }
        return std::make_shared<const LoopbackReply>(h(req));
    }
};

namespace {

// The whole body as fast as the client takes it, with at most about a megabyte
// buffered ahead, as a real server does: a large body never sits in memory twice.
constexpr std::size_t kAhead = 1 << 20;

// Writes pieces of at most kAhead while the socket holds less than that, and resumes on each
// bytesWritten: for a 3 MB body the first call writes 1 MB and stops, later signals top it up. An
// empty body disconnects on the first call.
void StreamBody(QPointer<QTcpSocket> socket, std::shared_ptr<const LoopbackReply> reply) {
    auto next = std::make_shared<std::size_t>(0);
    auto pump = [socket, reply, next] {
        // Once done, next is past the end, so later bytesWritten signals return at once.
        if (!socket || *next > reply->body.size()) return;
        while (*next < reply->body.size() && socket->bytesToWrite() < qint64(kAhead)) {
            const std::size_t n = std::min(kAhead, reply->body.size() - *next);
            socket->write(reply->body.data() + *next, qint64(n));
            *next += n;
        }
        if (*next == reply->body.size()) {
            *next = reply->body.size() + 1; // done: close once
            socket->disconnectFromHost();   // after the pending bytes are written
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}

// Without chunking the whole body is streamed from the start; otherwise each call writes one piece
// and schedules the next.
void SendBody(QPointer<QTcpSocket> socket, std::shared_ptr<const LoopbackReply> reply, size_t at) {
    if (!socket) return;
    if (reply->chunkSize == 0 && at == 0) {
        StreamBody(socket, reply);
        return;
    }
    // With body 10 and chunkSize 4 the calls write 4, 4 and 2 bytes with chunkPause after each,
    // and the call at 10 disconnects.
    if (reply->chunkSize == 0 || at >= reply->body.size()) {
        if (at < reply->body.size())
            socket->write(reply->body.data() + at, qint64(reply->body.size() - at));
        socket->disconnectFromHost(); // after the pending bytes are written
        return;
    }
    size_t n = std::min(reply->chunkSize, reply->body.size() - at);
    socket->write(reply->body.data() + at, qint64(n));
    socket->flush();
    // The timer is tied to the socket, and the QPointer is checked on entry, so a closed socket
    // ends the chain.
    QTimer::singleShot(reply->chunkPause, socket,
                       [socket, reply, next = at + n] { SendBody(socket, reply, next); });
}

void Respond(QPointer<QTcpSocket> socket, std::shared_ptr<const LoopbackReply> reply) {
    // A stalled reply writes nothing and leaves the socket open until the server ends.
    if (!socket || reply->stall) return;
    if (reply->dropConnection) {
        // abort closes at once without flushing, unlike disconnectFromHost.
        socket->abort();
        return;
    }
    std::string head = Head(*reply);
    socket->write(head.data(), qint64(head.size()));
    socket->flush();
    if (reply->stallAfterHeaders) return;
    SendBody(socket, reply, 0);
}

// The buffer and the answered flag live in shared_ptrs captured by the slot, one pair per
// connection; the socket deletes itself when disconnected.
void Serve(QTcpSocket* socket, LoopbackHttpServer::State* state) {
    auto buffer = std::make_shared<std::string>();
    auto answered = std::make_shared<bool>(false);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
        QByteArray data = socket->readAll();
        buffer->append(data.constData(), size_t(data.size()));
        LoopbackRequest req;
        // After the answer, further data is read and dropped.
        if (*answered || !ParseRequest(*buffer, req)) return;
        *answered = true; // one request per connection: every reply closes it
        auto reply = state->Answer(req);
        QPointer<QTcpSocket> guard(socket);
        // The socket may be deleted during the delay; the guard turns into null then.
        QTimer::singleShot(reply->delay, socket, [guard, reply] { Respond(guard, reply); });
    });
}

} // namespace

// The thread captures ready by reference, which holds because the constructor waits on
// future.get() before returning. Port 0 reports a failed listen: the thread is joined before the
// throw.
LoopbackHttpServer::LoopbackHttpServer() : state_(std::make_shared<State>()) {
    std::promise<std::uint16_t> ready;
    auto future = ready.get_future();
    State* state = state_.get();
    state->thread.reset(QThread::create([state, &ready] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            ready.set_value(0);
            return;
        }
        // Drains every pending connection per signal.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, state] {
            while (QTcpSocket* s = server.nextPendingConnection())
                Serve(s, state);
        });
        ready.set_value(server.serverPort());
        // Ends when the destructor quits the thread; the server is destroyed as the lambda
        // returns.
        QEventLoop loop; // ended by QThread::quit()
        loop.exec();
        // Sockets still open (stalled replies) are children of the server and go with it.
    }));
    state->thread->start();
    state->port = future.get();
    if (state->port == 0) {
        state->thread->wait();
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    }
}

// Joins the thread before state_ is released, since the server's slots use State through a raw
// pointer.
LoopbackHttpServer::~LoopbackHttpServer() {
    state_->thread->quit();
    state_->thread->wait();
}

std::uint16_t LoopbackHttpServer::Port() const {
    return state_->port;
}

std::string LoopbackHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(state_->port);
}

void LoopbackHttpServer::Enqueue(LoopbackReply reply) {
    std::lock_guard lock(state_->mutex);
    state_->queue.push_back(std::move(reply));
}

void LoopbackHttpServer::SetHandler(std::function<LoopbackReply(const LoopbackRequest&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

void LoopbackHttpServer::SetDefaultReply(LoopbackReply reply) {
    std::lock_guard lock(state_->mutex);
    state_->defaultReply = std::make_shared<const LoopbackReply>(std::move(reply));
}

std::vector<LoopbackRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests.size();
}

// The predicate is checked under the mutex; false means the timeout passed with fewer than n
// requests.
bool LoopbackHttpServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    return state_->arrived.wait_for(lock, timeout, [&] { return state_->requests.size() >= n; });
}

} // namespace pixmora::test

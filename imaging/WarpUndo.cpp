#include "WarpUndo.h"

#include "DebugLog.h"
#include "SysUtils.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixmora {

namespace {

constexpr char kMagic[8] = {'P', 'X', 'W', 'A', 'R', 'P', '0', '1'};

struct THeader {
    char magic[8];
    std::int32_t width;
    std::int32_t height;
    float scale;
    std::int32_t reserved;
};

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= std::size_t(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n, size -= std::size_t(n);
    }
    return true;
}

} // namespace

TWarpUndoList::~TWarpUndoList() {
    Clear();
}

bool TWarpUndoList::MakeFolder(std::string& error) {
    if (!folder_.empty()) return true;
    std::string pattern = GetTempDir() + "pixmora-warp-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = "Cannot create a folder for the undo states in " + GetTempDir() + ": " +
                std::strerror(errno);
        return false;
    }
    folder_ = pattern;
    return true;
}

bool TWarpUndoList::Push(const TWarpEngine& engine, std::string& error) {
    if (!MakeFolder(error)) return false;
    const std::string path = folder_ + "/state-" + std::to_string(++counter_) + ".warp";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "Cannot write the undo state " + path + ": " + std::strerror(errno);
        return false;
    }
    THeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.width = engine.Width();
    header.height = engine.Height();
    header.scale = engine.Scale();
    // Only the field and the scale: the picture is the source rendered through them.
    // Each row keeps the span between its first and last moved pixel, so a field that
    // is still mostly zero writes little.
    bool ok = WriteAll(fd, &header, sizeof header);
    std::vector<std::int32_t> spans(std::size_t(engine.Height()) * 2);
    const TWarpVector* field = engine.Field().data();
    const int w = engine.Width();
    for (int y = 0; y < engine.Height(); ++y) {
        const TWarpVector* row = field + std::size_t(y) * w;
        int first = 0, last = w;
        while (first < w && row[first] == TWarpVector{})
            ++first;
        while (last > first && row[last - 1] == TWarpVector{})
            --last;
        spans[std::size_t(y) * 2] = first;
        spans[std::size_t(y) * 2 + 1] = last - first;
    }
    ok = ok && WriteAll(fd, spans.data(), spans.size() * sizeof(std::int32_t));
    for (int y = 0; ok && y < engine.Height(); ++y) {
        const std::int32_t first = spans[std::size_t(y) * 2], count = spans[std::size_t(y) * 2 + 1];
        if (count > 0)
            ok = WriteAll(fd, field + std::size_t(y) * w + first,
                          std::size_t(count) * sizeof(TWarpVector));
    }
    const int savedErrno = errno;
    if (::close(fd) != 0 || !ok) {
        error = "Cannot write the undo state " + path + ": " +
                std::strerror(ok ? errno : (savedErrno ? savedErrno : ENOSPC));
        ::unlink(path.c_str());
        return false;
    }
    files_.push_back(path);
    return true;
}

bool TWarpUndoList::Pop(TWarpEngine& engine) {
    if (files_.empty()) return false;
    const std::string path = files_.back();
    files_.pop_back();
    std::string failure;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failure = std::strerror(errno);
    } else {
        THeader header{};
        std::vector<TWarpVector> field;
        try {
            if (!ReadAll(fd, &header, sizeof header) ||
                std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
                header.width != engine.Width() || header.height != engine.Height() ||
                !std::isfinite(header.scale)) {
                failure = "not a state of this picture";
            } else {
                const int w = header.width, h = header.height;
                std::vector<std::int32_t> spans(std::size_t(h) * 2);
                field.assign(std::size_t(w) * h, TWarpVector{});
                if (!ReadAll(fd, spans.data(), spans.size() * sizeof(std::int32_t)))
                    failure = "the file is short";
                for (int y = 0; failure.empty() && y < h; ++y) {
                    const std::int32_t first = spans[std::size_t(y) * 2];
                    const std::int32_t count = spans[std::size_t(y) * 2 + 1];
                    if (first < 0 || count < 0 || first > w || count > w - first)
                        failure = "a damaged row";
                    else if (count > 0 && !ReadAll(fd, field.data() + std::size_t(y) * w + first,
                                                   std::size_t(count) * sizeof(TWarpVector)))
                        failure = "the file is short";
                }
            }
        } catch (const std::bad_alloc&) {
            failure = "not enough memory";
        }
        ::close(fd);
        if (failure.empty()) engine.Restore(std::move(field), header.scale);
    }
    ::unlink(path.c_str());
    if (!failure.empty()) {
        DebugLog("Warp undo state " + path + " dropped: " + failure);
        return false;
    }
    return true;
}

void TWarpUndoList::Clear() {
    for (const std::string& f : files_)
        ::unlink(f.c_str());
    files_.clear();
    if (!folder_.empty()) ::rmdir(folder_.c_str());
    folder_.clear();
}

} // namespace pixmora

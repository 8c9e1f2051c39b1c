#include "WarpUndo.h"

#include "DebugLog.h"
#include "SysUtils.h"

#include <cerrno>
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
    const TBitmap32& image = engine.Image();
    const bool ok =
        WriteAll(fd, &header, sizeof header) &&
        WriteAll(fd, image.Bits(), image.PixelCount() * sizeof(TColor32)) &&
        WriteAll(fd, engine.Field().data(), engine.Field().size() * sizeof(TWarpVector));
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
        TBitmap32 image;
        std::vector<TWarpVector> field;
        try {
            if (!ReadAll(fd, &header, sizeof header) ||
                std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
                header.width != engine.Width() || header.height != engine.Height()) {
                failure = "not a state of this picture";
            } else {
                image.SetSize(header.width, header.height);
                field.resize(image.PixelCount());
                if (!ReadAll(fd, image.Bits(), image.PixelCount() * sizeof(TColor32)) ||
                    !ReadAll(fd, field.data(), field.size() * sizeof(TWarpVector)))
                    failure = "the file is short";
            }
        } catch (const std::bad_alloc&) {
            failure = "not enough memory";
        }
        ::close(fd);
        if (failure.empty()) engine.Restore(image, std::move(field), header.scale);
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

#include "platform/engine/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

std::string SizeInWords(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FileBytes ReadWholeFile(const std::filesystem::path& file, size_t limit) {
    FileBytes out;
    auto refuse = [&](std::string reason) {
        out.status = FileBytes::Refused;
        out.bytes.clear();
        out.reason = std::move(reason);
        return out;
    };
    // Opened without waiting, so a pipe with no writer does not hold the game up; what it is is then
    // asked of the open file itself, so nothing can be swapped in between the look and the read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return out;  // Missing
        return refuse(std::string("cannot be opened (") + std::strerror(errno) + ")");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(std::string("cannot be looked at (") + std::strerror(errno) + ")");
    if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return refuse("is not a regular file (a device, a pipe or a socket)");
    if (static_cast<unsigned long long>(st.st_size) > limit)
        return refuse("is larger than the " + SizeInWords(limit) + " such a file can be (" + std::to_string(st.st_size) +
                      " bytes)");
    out.bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // A file that grows while it is read is read up to the limit and one byte more, to tell.
    while (true) {
        if (got == out.bytes.size()) {
            if (out.bytes.size() > limit) break;
            out.bytes.resize(std::min(limit + 1, out.bytes.size() + 4096));
        }
        const ssize_t n = ::read(fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > limit) return refuse("is larger than the " + SizeInWords(limit) + " such a file can be");
    out.bytes.resize(got);
    out.status = FileBytes::Read;
    return out;
}

}  // namespace engine

/*
 * Drives a serial line through a non-blocking descriptor, with all waiting done in poll. open()
 * sets raw mode first and then the rate through setBaud, which picks between the termios constants
 * and termios2. The other methods test fd_, where -1 means closed. Hooks in the settings can
 * supply the carrier and follow DTR on lines without modem signals.
 */
#include "devicelink/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kavro::devicelink {

// An entry in the map wins, even an empty one. Otherwise the first "%d" of the pattern is
// replaced, and a pattern without it names the same device for each port.
std::string serialDevicePath(const SerialSettings& settings, int port) {
    if (const auto it = settings.ports.find(port); it != settings.ports.end()) return it->second;
    const std::string& pattern = settings.devicePath;
    const auto at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    // Port numbers count from 1; the system's devices from 0.
    return pattern.substr(0, at) + std::to_string(port - 1) + pattern.substr(at + 2);
}

namespace {

// A rate outside this list, 56000 for example, is no error: the empty result sends setBaud to
// setCustomBaud.
std::optional<speed_t> speedConstant(std::uint32_t baud) {
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return std::nullopt;
    }
}

}  // namespace

int SerialPort::open(const std::string& path, std::uint32_t baud, FlowControl flow) {
    close();
    // O_NONBLOCK keeps the open from waiting for a carrier; O_NOCTTY keeps the line from becoming
    // the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    // Exclusive: a second open of the same line fails with EBUSY.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return err;
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    ::cfmakeraw(&tio);  // binary: no translation, no echo; a break reads as one zero byte
    // CSIZE is a mask of several bits and must be cleared before CS8 is put in.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL makes the driver ignore the carrier, so a drop does not hang up the descriptor;
    // carrier() asks for it separately.
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | IGNBRK | BRKINT | PARMRK);
    if (flow == FlowControl::CtsOutput) tio.c_cflag |= CRTSCTS;
    // With both at zero a read returns at once with whatever is there.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    // setBaud works on fd_, so the descriptor is stored before the call, and close() undoes it on
    // failure.
    fd_ = fd;
    if (!setBaud(baud)) {
        close();
        return EINVAL;
    }
    setRts(true);
    return 0;
}

void SerialPort::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool SerialPort::setBaud(std::uint32_t baud) {
    if (fd_ < 0) return false;
    if (const auto speed = speedConstant(baud)) {
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) return false;
        ::cfsetispeed(&tio, *speed);
        ::cfsetospeed(&tio, *speed);
        if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return false;
    } else if (!setCustomBaud(fd_, baud)) {
        return false;
    }
    // Changed only on success, so baud() keeps the last rate that was set.
    baud_ = baud;
    return true;
}

// True means the system took all bytes, not that they have left the line. After false, part of the
// data may already be out.
bool SerialPort::write(const std::uint8_t* data, std::size_t len) {
    if (fd_ < 0) return false;
    // One deadline covers the whole buffer; progress does not extend it.
    const auto end = std::chrono::steady_clock::now() + settings_.writeLimit;
    std::size_t off = 0;
    while (off < len) {
        const ssize_t n = ::write(fd_, data + off, len - off);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd pfd{fd_, POLLOUT, 0};
        ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
    }
    return true;
}

std::optional<std::uint8_t> SerialPort::readByte(std::chrono::milliseconds wait) {
    if (fd_ < 0) return std::nullopt;
    pollfd pfd{fd_, POLLIN, 0};
    // A time-out, an interrupted poll and a hang-up without data all look the same to the caller:
    // no byte.
    if (::poll(&pfd, 1, static_cast<int>(wait.count())) <= 0 || (pfd.revents & POLLIN) == 0) return std::nullopt;
    std::uint8_t b = 0;
    if (::read(fd_, &b, 1) != 1) return std::nullopt;
    return b;
}

void SerialPort::flushInput() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

void SerialPort::flushOutput() {
    if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
}

void SerialPort::setModemLine(int bit, bool on) {
    if (fd_ < 0) return;
    ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);  // pseudo-terminals have no modem lines: ignored
}

void SerialPort::setDtr(bool on) {
    setModemLine(TIOCM_DTR, on);
    // The hook is called even when the port is closed or the line has no DTR.
    if (settings_.dtrChanged) settings_.dtrChanged(on);
}

void SerialPort::setRts(bool on) { setModemLine(TIOCM_RTS, on); }

bool SerialPort::carrier() const {
    // The hook decides before the port is looked at, so it also answers for a closed one.
    if (settings_.carrier) return settings_.carrier();
    int lines = 0;
    if (fd_ < 0) return false;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) return true;  // a line without modem lines cannot lose a carrier
    return (lines & TIOCM_CAR) != 0;
}

namespace {

// Pseudo-terminal slaves (majors 136-143) take a break request without
// error but send nothing.
bool isPseudoTerminal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return m >= 136 && m <= 143;
}

}  // namespace

void SerialPort::sendBreak(std::chrono::milliseconds length) {
    if (fd_ < 0) return;
    // The caller is blocked for the length of the break. A line that refuses the request gets the
    // zero byte below, like a pseudo-terminal.
    if (!isPseudoTerminal(fd_) && ::ioctl(fd_, TIOCSBRK) == 0) {
        ::usleep(static_cast<useconds_t>(length.count()) * 1000);
        ::ioctl(fd_, TIOCCBRK);
        return;
    }
    const std::uint8_t zero = 0;
    write(&zero, 1);
}

}  // namespace kavro::devicelink

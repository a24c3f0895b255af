// A serial port on termios: exclusive open, 8N1 raw mode, flow control,
// DTR and RTS, carrier, break, single-byte reads with a time limit, flush,
// and any line rate (rates without a constant go through termios2).
#pragma once

#include "devicelink/SerialSettings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::devicelink {

enum class FlowControl { None, CtsOutput };

class SerialPort {
public:
    explicit SerialPort(const SerialSettings& settings) : settings_(settings) {}
    ~SerialPort() { close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device exclusively at the rate; 0 or the errno of the failure
    // (ENOENT when the port does not exist, EACCES/EBUSY when it is taken).
    int open(const std::string& path, std::uint32_t baud, FlowControl flow);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Changes the line rate; false when the rate cannot be set.
    bool setBaud(std::uint32_t baud);
    std::uint32_t baud() const { return baud_; }

    // Writes everything; false when the line does not take it within the limit.
    bool write(const std::uint8_t* data, std::size_t len);
    bool write(const std::string& text) { return write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
    // One byte within the wait, or nothing.
    std::optional<std::uint8_t> readByte(std::chrono::milliseconds wait);

    void flushInput();
    void flushOutput();
    void setDtr(bool on);
    void setRts(bool on);
    bool carrier() const;
    // Holds the line in the break state. A line that cannot (a pseudo-terminal)
    // gets the zero byte that a receiver reads for a break instead.
    void sendBreak(std::chrono::milliseconds length);

private:
    void setModemLine(int bit, bool on);

    SerialSettings settings_;
    int fd_ = -1;
    std::uint32_t baud_ = 0;
};

// Sets any rate through termios2 (own file: its header clashes with termios.h).
bool setCustomBaud(int fd, std::uint32_t baud);

}  // namespace kavro::devicelink

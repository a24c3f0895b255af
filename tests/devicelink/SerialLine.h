// The fake device behind a pseudo-terminal pair for the serial links, with
// short waits and the fake modem's carrier and DTR wired into the port.
#pragma once

#include "devicelink/SerialSettings.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/fakecoder/FakeSerialLine.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kavro::devicelink::test {

class SerialDevice {
public:
    explicit SerialDevice(fakecoder::SerialMode mode, fakecoder::FakeConfig cfg = {})
        : fake(std::move(cfg)), line(fake, mode) {
        EXPECT_TRUE(line.ok());
        using std::chrono::milliseconds;
        serial.devicePath = line.slavePath();
        serial.nmByteWait = milliseconds(2);
        serial.nmBreak = milliseconds(1);
        serial.nmUnit = milliseconds(5);
        // nmReplyExtra keeps the field's value: an answer that comes is never
        // waited out, however loaded the machine. Tests that let the wait run
        // out on purpose shorten it themselves.
        serial.nmByePause = milliseconds(1);
        serial.modemByteWait = milliseconds(8);
        serial.dtrPause = milliseconds(1);
        serial.dtrSettle = milliseconds(1);
        serial.echoPause = milliseconds(20);
        serial.resetPause = milliseconds(5);
        serial.partPause = milliseconds(1);
        serial.hangUpPause = milliseconds(5);
        serial.writeLimit = milliseconds(2000);
        if (mode == fakecoder::SerialMode::Modem) {
            serial.carrier = [this] { return line.carrier(); };
            serial.dtrChanged = [this](bool on) { line.dtr(on); };
        }
    }

    fakecoder::FakeCoder fake;  // not started: the serial line needs no sockets
    fakecoder::FakeSerialLine line;
    SerialSettings serial;
};

}  // namespace kavro::devicelink::test

// An installation whose device list names the fake play-out device, and a
// test clip made by Debian's ffmpeg.
#pragma once

#include "SyncTestHilfen.h"
#include "devicelink/MediaTools.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeCoder.h"

#include <string>

namespace kavro::kavrosync::test {

// A device of code 209 (transport-stream clips) with firmware 5.00.
inline fakecoder::FakeConfig geraet209() {
  fakecoder::FakeConfig c;
  c.deviceType = 209;
  c.firmware = 0x0500;
  return c;
}

// The device list's "TimeOut=" line of a fake device that answers.
inline std::string timeOutZeile() { return "TimeOut=" + std::to_string(testsupport::GeraeteTimeOut()) + "\r\n"; }

// inst/Data/KavroDeck.ini with [Geraet1] for the fake's port.
inline void geraeteListe(const std::filesystem::path& inst, std::uint16_t port) {
  schreibe(inst / "Data" / "KavroDeck.ini", "[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=127.0.0.1:" +
                                                 std::to_string(port) + "\r\n" + timeOutZeile());
}

// A one-second MPEG-2 transport stream; empty when ffmpeg failed.
inline std::filesystem::path testClip(const std::filesystem::path& ordner, const std::string& name = "Clip 1.ts") {
  const std::filesystem::path clip = ordner / name;
  std::filesystem::create_directories(ordner);
  if (!devicelink::test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=48000", "-t", "1", "-c:v", "mpeg2video", "-g", "12",
                                 "-c:a", "mp2", "-f", "mpegts"},
                                clip)) {
    return {};
  }
  return clip;
}

}  // namespace kavro::kavrosync::test

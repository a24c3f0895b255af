// The platform settings of the links in the program INI: defaults written
// where they are missing, an operator's values taken, unusable values ignored.
#include "devicelink/Schnittstellen.h"

#include "platform/IniFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kavro::devicelink {
namespace {

using test::TempDir;

// Runs SchnittstellenLesen on an INI file in a temporary folder of its own for each test and
// checks the settings it returns. The cases are no file at all, a file with usable values and a
// file with unusable ones. The first two tests also open the INI again afterwards, because reading
// the settings may write to it: missing keys are added, while keys already there must keep their
// values.
TEST(Schnittstellen, FehlendeSchluesselWerdenMitIhrenVorgabenGeschrieben) {
    TempDir tmp;
    const auto ini = tmp / "KavroW.INI";
    const Schnittstellen s = SchnittstellenLesen(ini);
    // COM ports count from 1 and the default device paths from 0, so COM1 is /dev/ttyS0 and COM9
    // is /dev/ttyS8.
    for (int port = 1; port <= kComPortsMax; ++port) {
        EXPECT_EQ(serialDevicePath(s.serial, port), "/dev/ttyS" + std::to_string(port - 1));
    }
    EXPECT_EQ(s.ipx.portOffset, 0);
    EXPECT_EQ(s.ipx.broadcastAddress, "255.255.255.255");
    EXPECT_EQ(s.isdn.capiLibrary, "libcapi20.so.3");

    // Opened only after the read above, which had to create the file, so these values come from
    // the disk and not from the returned settings.
    const platform::IniFile geschrieben(ini);
    EXPECT_EQ(geschrieben.readString("Schnittstellen", "COM1"), "/dev/ttyS0");
    EXPECT_EQ(geschrieben.readString("Schnittstellen", "COM9"), "/dev/ttyS8");
    EXPECT_EQ(geschrieben.readString("Schnittstellen", "IpxPortVersatz"), "0");
    EXPECT_EQ(geschrieben.readString("Schnittstellen", "IpxRundrufAdresse"), "255.255.255.255");
    EXPECT_EQ(geschrieben.readString("Schnittstellen", "IpxRundrufVersatz"), "0");
    EXPECT_EQ(geschrieben.readString("Schnittstellen", "CapiBibliothek"), "libcapi20.so.3");
}

TEST(Schnittstellen, EingestellteWerteGeltenUndBleiben) {
    TempDir tmp;
    const auto ini = tmp / "KavroW.INI";
    // The unnamed stream closes at the end of this statement, so the whole text is in the file
    // before it is read. Binary mode keeps the "\r\n" line ends as written.
    std::ofstream(ini, std::ios::binary) << "[Transmit]\r\nModemBaud=19200\r\n"
                                         << "[Schnittstellen]\r\nCOM3=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0\r\n"
                                         << "COM4=/dev/ttyACM0\r\nIpxPortVersatz=20000\r\n"
                                         << "IpxRundrufAdresse=192.168.7.255\r\nIpxRundrufVersatz=30000\r\n"
                                         << "CapiBibliothek=/opt/capi/libcapi20.so.3\r\n";
    const Schnittstellen s = SchnittstellenLesen(ini);
    EXPECT_EQ(serialDevicePath(s.serial, 3), "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
    EXPECT_EQ(serialDevicePath(s.serial, 4), "/dev/ttyACM0");
    // COM2 is not in the file, so it gets its default even though its neighbours COM3 and COM4 are
    // set.
    EXPECT_EQ(serialDevicePath(s.serial, 2), "/dev/ttyS1");
    EXPECT_EQ(s.ipx.portOffset, 20000);
    EXPECT_EQ(s.ipx.broadcastAddress, "192.168.7.255");
    EXPECT_EQ(s.ipx.broadcastPortOffset, 30000);
    EXPECT_EQ(s.isdn.capiLibrary, "/opt/capi/libcapi20.so.3");
    // The operator's values and the other sections stay as they were.
    const platform::IniFile danach(ini);
    EXPECT_EQ(danach.readString("Schnittstellen", "COM4"), "/dev/ttyACM0");
    EXPECT_EQ(danach.readString("Transmit", "ModemBaud"), "19200");
}

TEST(Schnittstellen, UnbrauchbareWerteGebenDieVorgabe) {
    TempDir tmp;
    const auto ini = tmp / "KavroW.INI";
    // Each line is unusable in its own way: an empty path, a number above the highest port 65535,
    // text that is no number, and an empty library name. One bad key must not spoil the others.
    std::ofstream(ini, std::ios::binary) << "[Schnittstellen]\r\nCOM2=\r\nIpxPortVersatz=70000\r\n"
                                         << "IpxRundrufVersatz=abc\r\nCapiBibliothek=\r\n";
    const Schnittstellen s = SchnittstellenLesen(ini);
    EXPECT_EQ(serialDevicePath(s.serial, 2), "/dev/ttyS1");
    EXPECT_EQ(s.ipx.portOffset, 0);
    EXPECT_EQ(s.ipx.broadcastPortOffset, 0);
    EXPECT_EQ(s.isdn.capiLibrary, "libcapi20.so.3");
}

}  // namespace
}  // namespace kavro::devicelink

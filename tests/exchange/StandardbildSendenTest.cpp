// A player's standard picture sent to the fake device: the picture converted
// for the player by the real KavroConv, stored under the free number with
// the player's name, and a failure answered with 0 and its reason.
#include "DateiSendenFixture.h"

#include <QColor>
#include <QImage>

#include <fstream>

#include "common/cDaten.h"
#include "exchange/PlanDienste.h"
#include "exchange/Standardbild.h"

namespace kavro::exchange::test {
namespace {

// Tests the way of a standard picture from a JPG on disk to an item on the fake device.
// SpielerStandardbildSenden reaches the conversion through a replaceable service in Dienste(),
// which this fixture connects to the real function. The remaining tests call the conversion and
// the copying of the installation's picture directly.
class StandardbildSendenTest : public DateiSendenTest {
 protected:
  void SetUp() override {
    DateiSendenTest::SetUp();
    Dienste().StandardbildSenden = [](const std::string& datei, const std::string& name, std::int32_t clipNr) {
      return StandardbildVorbereitenUndSenden(datei, name, clipNr);
    };
  }
  // Dienste() outlives the test, so the hook is cleared before the base takes down what it works
  // with.
  void TearDown() override {
    Dienste().StandardbildSenden = nullptr;
    DateiSendenTest::TearDown();
  }
  fs::path bild() {
    const fs::path datei = tmp / "Standard.jpg";
    QImage b(320, 180, QImage::Format_RGB32);
    b.fill(QColor(20, 90, 160));
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(b.save(QString::fromStdString(datei.string()), "JPG"));
    return datei;
  }
};

TEST_F(StandardbildSendenTest, ThePictureBecomesANewItemUnderTheFreeNumber) {
  online(common::TPlayerTyp::P_MPEG2);
  common::Zustand().Player = {{1, common::TPlayerTyp::P_MPEG2}};
  const std::int32_t nr = SpielerStandardbildSenden(1, bild().string(), 41);
  ASSERT_EQ(nr, 41) << logText();
  const auto format = device.fake.format(14, 41);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->name, "Kavro-Standardbild (P 1)");
  // The item must also be in the local data, not only on the device.
  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(41));
  EXPECT_TRUE(eintrag.Grafik);
  EXPECT_EQ(eintrag.Name, "Kavro-Standardbild (P 1)");
}

TEST_F(StandardbildSendenTest, AFileThatIsNoPictureSendsNothing) {
  online(common::TPlayerTyp::P_MPEG2);
  common::Zustand().Player = {{1, common::TPlayerTyp::P_MPEG2}};
  const fs::path kaputt = tmp / "Standard.jpg";
  { std::ofstream(kaputt) << "no picture"; }
  std::string fehler;
  // Called directly because the service hook does not pass on the error text.
  EXPECT_EQ(StandardbildVorbereitenUndSenden(kaputt.string(), "x", 41, &fehler), 0);
  EXPECT_FALSE(fehler.empty());
  EXPECT_FALSE(device.fake.format(14, 41));
}

TEST_F(StandardbildSendenTest, TheInstallationsPictureIsCopiedWhenThereIsOne) {
  const fs::path ziel = tmp / "tmp" / "Standard.jpg";
  // Without a picture in the program folder the copy reports false and creates no target file.
  EXPECT_FALSE(StandardbildKopieren(ziel.string()));
  EXPECT_FALSE(fs::exists(ziel));
  fs::copy_file(bild(), app / "Standard.jpg");
  ASSERT_TRUE(StandardbildKopieren(ziel.string()));
  EXPECT_EQ(fs::file_size(ziel), fs::file_size(app / "Standard.jpg"));
}

}  // namespace
}  // namespace kavro::exchange::test

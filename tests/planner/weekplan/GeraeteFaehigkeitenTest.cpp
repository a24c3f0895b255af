/*
 * Checks how a device's capabilities are derived, either from the status a real device reports or
 * from the INI values of a virtual one. GeraeteEinstellungenLesen combines that source with device
 * code, controller kind and the previous capabilities, which remain in force where nothing can be
 * read. StatusWerteAusAntwort supplies the status values from the raw answer, and
 * SpeicherklasseAusExponent turns the reported size exponent into the memory class.
 */
#include "planner/weekplan/GeraeteFaehigkeiten.h"

#include "devicelink/PlayStatus.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

namespace {

// Builds the input of a connected device. Controller kind 14 is used because kind 12 brings limits
// of its own, which are tested separately.
GeraeteEinstellungenEingabe reell(GeraeteStatusWerte status, std::int32_t devCode = 205)
{
    GeraeteEinstellungenEingabe e;
    e.status = status;
    e.DevCode = devCode;
    e.ControlerArt = 14;
    return e;
}

}  // namespace

// The step lies between 20 and 21. Exponents of 64 and more must still give 16, although shifting
// a 64-bit value that far is undefined in C++, so the class cannot come from an unchecked shift.
TEST(GeraeteFaehigkeiten, MemoryClassFromTheSizeExponent)
{
    const struct
    {
        std::uint16_t exponent;
        std::int64_t klasse;
    } faelle[] = {{0, 1}, {19, 1}, {20, 1}, {21, 16}, {34, 16}, {62, 16}, {63, 16}, {64, 16}, {65535, 16}};
    for (const auto& f : faelle)
        EXPECT_EQ(SpeicherklasseAusExponent(f.exponent), f.klasse) << f.exponent;
}

TEST(GeraeteFaehigkeiten, RealDeviceTakesItsValuesFromTheStatus)
{
    const struct
    {
        const char* fall;
        // The values are, in order, size exponent, page count, state, first flag, operating mode
        // and plan byte.
        GeraeteStatusWerte status;
        std::int32_t devCode;
        // A reported 65535 becomes -1 and switches teletext editing off. A reported 0 is
        // different: teletext stays editable and the page count field itself opens for input.
        std::int32_t seiten;
        bool videotext, sendeplan, sperreSchreiben, kanalbilder, epg, seitenFeld;
        // The first flag matters to channel pictures just in state 6; in the other states shown a
        // clear flag still allows them. EPG editing is on for mode 1 and off for modes 0 and 3.
        std::int64_t klasse;
        // A plan byte of 0 removes the week plan in state 6 but not in state 4, so neither value
        // can be judged alone.
        bool wochenplan;
    } faelle[] = {
        {"plain", {30, 400, 0, 0, 1, 1}, 205, 400, true, true, false, true, true, false, 16, true},
        {"no teletext", {20, 65535, 0, 0, 1, 1}, 205, -1, false, true, false, true, true, false, 1, true},
        {"no pages", {20, 0, 0, 0, 1, 1}, 205, 0, true, true, false, true, true, true, 1, true},
        {"code 225", {30, 200, 0, 0, 1, 1}, 225, 200, true, false, true, true, true, false, 16, true},
        {"code 229", {30, 200, 0, 0, 1, 1}, 229, 200, true, false, true, true, true, false, 16, true},
        {"state 6 flag clear", {30, 200, 6, 0, 1, 1}, 205, 200, true, true, false, false, true, false, 16, true},
        {"state 6 flag set", {30, 200, 6, 1, 1, 1}, 205, 200, true, true, false, true, true, false, 16, true},
        {"mode 0", {30, 200, 0, 0, 0, 1}, 205, 200, true, true, false, true, false, false, 16, true},
        {"mode 3", {30, 200, 0, 0, 3, 1}, 205, 200, true, true, false, true, false, false, 16, true},
        {"plan byte 0, state 6", {30, 200, 6, 1, 1, 0}, 205, 200, true, true, false, true, true, false, 16, false},
        {"plan byte 0, state 4", {30, 200, 4, 0, 1, 0}, 205, 200, true, true, false, true, true, false, 16, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const GeraeteFaehigkeiten g = GeraeteEinstellungenLesen(reell(f.status, f.devCode));
        EXPECT_TRUE(g.gelesen);
        EXPECT_EQ(g.VideotextSeiten, f.seiten);
        EXPECT_EQ(g.VideotextBearbeiten, f.videotext);
        EXPECT_EQ(g.SendeplanBearbeiten, f.sendeplan);
        EXPECT_EQ(g.SendeplanSperreSchreiben, f.sperreSchreiben);
        EXPECT_EQ(g.KanalbilderErlaubt, f.kanalbilder);
        EXPECT_EQ(g.EPGBearbeiten, f.epg);
        EXPECT_EQ(g.SeitenFeldEditierbar, f.seitenFeld);
        EXPECT_EQ(g.Speicherklasse, f.klasse);
        EXPECT_EQ(g.Clustergroesse, f.klasse);
        EXPECT_EQ(g.GrossSpeicher, f.klasse == 16);
        // The plan send reads the mode as reported, 0 and 3 included.
        EXPECT_EQ(g.EncoderByte, f.status.Betriebsart);
        EXPECT_EQ(g.WochenplanVerfuegbar, f.wochenplan);
    }
}

TEST(GeraeteFaehigkeiten, MultiPlayerDevicesKeepTheirLargeMemoryMark)
{
    // Exponent 34 would give class 16 on other devices. For these codes the large-memory mark
    // passed in decides instead, so the same status gives 1 with the mark clear and 16 with it
    // set.
    for (const std::int32_t code : {209, 211}) {
        for (const bool gross : {false, true}) {
            GeraeteEinstellungenEingabe e = reell({34, 200, 0, 0, 1, 1}, code);
            e.GrossSpeicher = gross;
            const GeraeteFaehigkeiten g = GeraeteEinstellungenLesen(e);
            EXPECT_EQ(g.Speicherklasse, gross ? 16 : 1) << code;
            // The manual-start panel goes only on a small four-player device.
            EXPECT_EQ(g.ManuellerStartPanel, !(code == 211 && !gross)) << code;
        }
    }
}

// Without the device a two- or four-player device has no status to set its
// large-memory mark: the memory class its INI kept decides, so a large
// device opened from its archive keeps its week plan.
TEST(GeraeteFaehigkeiten, AVirtualMultiPlayerDeviceTakesItsMemoryClassFromItsIni)
{
    for (const std::int32_t code : {209, 211}) {
        for (const std::int32_t cluster : {1, 16}) {
            GeraeteEinstellungenEingabe e;
            e.virtuell = true;
            e.ControlerArt = 14;
            e.DevCode = code;
            e.Clustergroesse = cluster;
            e.GrossSpeicher = false;  // the session's mark, never set offline
            // This reverses the rule for connected devices of the same codes: here the cluster
            // size wins over the mark, and GrossSpeicher is derived from it. With cluster 16 and a
            // false mark the result is still a large device.
            const GeraeteFaehigkeiten g = GeraeteEinstellungenLesen(e);
            EXPECT_EQ(g.Speicherklasse, cluster) << code;
            EXPECT_EQ(g.GrossSpeicher, cluster == 16) << code;
        }
    }
}

// The input has neither a status nor the virtual mark, so there is no source to read. The previous
// capabilities are passed on with gelesen false, which tells the caller that they are not fresh.
TEST(GeraeteFaehigkeiten, FailedStatusKeepsThePreviousValues)
{
    GeraeteFaehigkeiten bisher;
    bisher.Speicherklasse = 16;
    bisher.VideotextSeiten = 321;
    bisher.KanalbilderErlaubt = false;
    GeraeteEinstellungenEingabe e;
    e.ControlerArt = 12;
    // Controller kind is still evaluated without a status, which is why CreateEPG can be checked
    // below.
    const GeraeteFaehigkeiten g = GeraeteEinstellungenLesen(e, bisher);
    EXPECT_FALSE(g.gelesen);
    EXPECT_EQ(g.Speicherklasse, 16);
    EXPECT_EQ(g.VideotextSeiten, 321);
    EXPECT_FALSE(g.KanalbilderErlaubt);
    EXPECT_FALSE(g.CreateEPG);  // controller kind 12 never makes EPG
}

TEST(GeraeteFaehigkeiten, VirtualDeviceReadsItsInis)
{
    GeraeteEinstellungenEingabe e;
    e.virtuell = true;
    e.ControlerArt = 14;
    e.EditorSeiten = 500;
    e.Clustergroesse = 16;
    e.DevCode = 225;  // no status: the plan stays editable
    // EditorSeiten takes the place of the reported page count and Clustergroesse that of the size
    // exponent.
    const GeraeteFaehigkeiten g = GeraeteEinstellungenLesen(e);
    EXPECT_TRUE(g.gelesen);
    EXPECT_EQ(g.VideotextSeiten, 500);
    EXPECT_EQ(g.Speicherklasse, 16);
    EXPECT_TRUE(g.GrossSpeicher);
    EXPECT_TRUE(g.KanalbilderErlaubt);
    EXPECT_TRUE(g.SeitenFeldEditierbar);
    EXPECT_TRUE(g.SendeplanBearbeiten);
    EXPECT_FALSE(g.SendeplanSperreSchreiben);
    // No status to read: the operating mode in force stays.
    GeraeteFaehigkeiten bisher;
    // Any value other than the default works here; it shows that the mode is carried over rather
    // than set anew.
    bisher.EncoderByte = 5;
    EXPECT_EQ(GeraeteEinstellungenLesen(e, bisher).EncoderByte, 5);
}

TEST(GeraeteFaehigkeiten, TeletextDateAndPlayerLogo)
{
    const struct
    {
        // Reload holds the time as hours times 100 plus minutes: 930 splits into 9 and 30 and
        // becomes "09:30". It counts just for kind 2, and a negative value falls back to "00:00".
        // An unknown kind such as 7 is treated like 0.
        std::int32_t tafeldatum, reload;
        Tafeldatum art;
        const char* zeit;
    } faelle[] = {{1, 930, Tafeldatum::BeimSenden, "00:00"},
                  {2, 930, Tafeldatum::ImCoder, "09:30"},
                  {2, 1745, Tafeldatum::ImCoder, "17:45"},
                  {2, -5, Tafeldatum::ImCoder, "00:00"},
                  {0, 930, Tafeldatum::Ignorieren, "00:00"},
                  {7, 930, Tafeldatum::Ignorieren, "00:00"}};
    for (const auto& f : faelle) {
        GeraeteEinstellungenEingabe e = reell({30, 200, 0, 0, 1, 1});
        e.Tafeldatum = f.tafeldatum;
        e.Reload = f.reload;
        const GeraeteFaehigkeiten g = GeraeteEinstellungenLesen(e);
        EXPECT_EQ(g.TafeldatumArt, f.art) << f.tafeldatum;
        EXPECT_EQ(g.TafeldatumZeit, f.zeit) << f.reload;
    }
    GeraeteEinstellungenEingabe e = reell({30, 200, 0, 0, 1, 1});
    e.PlayerLogoNr = 7;
    EXPECT_EQ(GeraeteEinstellungenLesen(e).PlayerLogoNr, 0);  // no [Encoder] PlayerLogo
    e.PlayerLogo = "P1";
    EXPECT_EQ(GeraeteEinstellungenLesen(e).PlayerLogoNr, 7);
    e.ControlerArt = 12;
    // Kind 12 reduces format 768 to 256. The input itself is not altered, so switching back to
    // kind 14 gives 768 again.
    e.GrafikFormat = 768;
    EXPECT_EQ(GeraeteEinstellungenLesen(e).GrafikFormat, 256);
    e.ControlerArt = 14;
    EXPECT_EQ(GeraeteEinstellungenLesen(e).GrafikFormat, 768);
}

TEST(GeraeteFaehigkeiten, StatusValuesComeFromThePlayersFirstBlock)
{
    kavro::devicelink::RPlayStatus b;
    b.ClusterBits = 33;
    b.SeitenAnzahl = 65535;
    b.Status = 6;
    b.StatusFlags = 1;
    b.PlanByte = 2;
    // The operating mode is the encoder byte; the byte after it is not read.
    b.EncoderByte = 3;
    b.Betriebsart = 1;
    // The answer is produced by the project's own writer, so the reader is checked against the
    // same byte layout.
    std::vector<std::uint8_t> antwort = kavro::devicelink::writePlayStatus(b);
    const auto werte = StatusWerteAusAntwort(antwort);
    ASSERT_TRUE(werte);
    EXPECT_EQ(werte->SpeicherExponent, 33);
    EXPECT_EQ(werte->SeitenAnzahl, 65535);
    EXPECT_EQ(werte->Zustand, 6);
    EXPECT_EQ(werte->ErstesFlag, 1);
    EXPECT_EQ(werte->Betriebsart, 3);
    EXPECT_EQ(werte->PlanByte, 2);
    // An answer just one byte short must be rejected as a whole instead of giving partly filled
    // values.
    antwort.pop_back();
    EXPECT_FALSE(StatusWerteAusAntwort(antwort));
}

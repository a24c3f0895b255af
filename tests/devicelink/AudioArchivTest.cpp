// Audio archive reconciliation against the fake device: the clip list and
// play-list formats, the audio description, and the reconciliation itself
// (newer and missing clips sent, list files, deletion questions, failures).
#include "devicelink/AudioArchiv.h"
#include "devicelink/AudioPlayListe.h"
#include "AudioArchivFixture.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <deque>

namespace kavro::devicelink {
namespace {

namespace fs = std::filesystem;
using test::ArchivClip;
using test::readFile;
using test::schreibeAudioArchiv;
using test::schreibeText;

std::string text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }
fakecoder::Bytes bytes(const std::string& s) { return fakecoder::Bytes(s.begin(), s.end()); }

TEST(AudioClipDatei, SatzFelderAnIhrenStellen) {
    // The number and `wert` use four different bytes each, so a swapped byte order or a shifted
    // field shows up.
    AudioClipSatz s;
    s.titel = "Jingle";
    s.pfad = "C:\\Audio\\J.mp3";
    s.nummer = 0x12345678;
    s.version = 3;
    s.wert = 0xA1B2C3D4;
    s.flags = kAudioClipGeloescht;
    const AudioClipBytes b = schreibeAudioClipSatz(s);
    // Title and path are length-prefixed: byte 0 holds the 6 of "Jingle" with the characters from
    // 1, byte 256 the 14 of the path with the characters from 257.
    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(std::string(b.begin() + 1, b.begin() + 7), "Jingle");
    EXPECT_EQ(b[256], 14);
    EXPECT_EQ(b[257], 'C');
    // Numbers are stored low byte first.
    EXPECT_EQ((std::vector<int>{b[512], b[513], b[514], b[515]}), (std::vector<int>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(b[516], 3);
    EXPECT_EQ((std::vector<int>{b[521], b[522], b[523], b[524]}), (std::vector<int>{0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(b[526], 0x80);
    const AudioClipSatz r = leseAudioClipSatz(b);
    EXPECT_EQ(r.titel, s.titel);
    EXPECT_EQ(r.pfad, s.pfad);
    EXPECT_EQ(r.nummer, s.nummer);
    EXPECT_EQ(r.version, s.version);
    EXPECT_EQ(r.wert, s.wert);
    EXPECT_TRUE(r.geloescht());
    // A title longer than its field is cut to 255 bytes.
    s.titel = std::string(300, 'x');
    // The length has to fit its one byte; 300 taken modulo 256 would read back as 44 characters.
    EXPECT_EQ(leseAudioClipSatz(schreibeAudioClipSatz(s)).titel.size(), 255u);
}

TEST(AudioPlayListe, ZeilenWerdenSaetzeMitEndsatz) {
    // Mixes \r\n with a plain \n, and the last name has 60 characters, more than a record holds.
    const std::string textDatei = "P12;Intro\r\nTab;Zweiter\r\nX\r\n\r\nQ;kurz\nL7;" + std::string(60, 'n') + "\n";
    const auto eintraege = leseAudioPlayText(textDatei);
    ASSERT_EQ(eintraege.size(), 5u);  // the empty line carries no entry
    const auto b = schreibeAudioPlaySaetze(eintraege);
    // Five entries and one end record, 64 bytes each.
    ASSERT_EQ(b.size(), 6u * kAudioPlaySatz);
    // "P12;Intro": number 12 at 0, kind at 4, length-prefixed name at 5, a zero behind it.
    std::vector<std::uint8_t> erster(64, 0);
    erster[0] = 12;
    erster[4] = 'P';
    erster[5] = 5;
    for (int i = 0; i < 5; ++i) erster[6 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>("Intro"[i]);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 64), erster);
    // "Tab;Zweiter": the number is no number, so 0; the name is there.
    EXPECT_EQ(b[64], 0);
    EXPECT_EQ(b[64 + 4], 'T');
    EXPECT_EQ(b[64 + 5], 7);
    // "X" and "Q;kurz" (the ';' is not after the second character): kind only.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 128, b.begin() + 192), [] {
        std::vector<std::uint8_t> v(64, 0);
        v[4] = 'X';
        return v;
    }());
    EXPECT_EQ(b[192 + 4], 'Q');
    EXPECT_EQ(b[192 + 5], 0);
    // The name is cut at 48 bytes and followed by a zero byte.
    EXPECT_EQ(b[256 + 5], 48);
    EXPECT_EQ(b[256 + 6 + 48], 0);
    // The end record: number and kind 0, the rest as the last record left it.
    std::vector<std::uint8_t> ende(b.begin() + 256, b.begin() + 320);
    ende[0] = ende[1] = ende[4] = 0;
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 320, b.end()), ende);
    const auto zurueck = leseAudioPlaySaetze(b);
    // Reading back stops at the end record and does not return it as a sixth entry.
    ASSERT_EQ(zurueck.size(), 5u);
    EXPECT_EQ(zurueck[0].name, "Intro");
    EXPECT_EQ(zurueck[4].nummer, 7);
    EXPECT_EQ(zurueck[4].name, std::string(48, 'n'));
}

TEST(AudioJob, BeschreibungVorDenDaten) {
    AudioClipSatz s;
    s.titel = "Titel";
    s.nummer = 0x0102;
    s.version = 3;
    s.wert = 0xCAFEBABE;
    const FormatJob job = audioJob(s, "/x/Clip.WAVE");
    const auto& p = job.prefix;
    // The clip description travels in front of the file's bytes as a prefix of fixed length, and
    // the prefix names its own length again at offset 12.
    ASSERT_EQ(job.PreLen(), 292);
    EXPECT_EQ(text({p.begin(), p.begin() + 4}), "#MPL");
    EXPECT_EQ((std::vector<int>{p[4], p[5], p[6], p[7]}), (std::vector<int>{0x41, 0x23, 0x1E, 0x1A}));
    EXPECT_EQ(p[8], 20);
    // Joins two bytes, low byte first: 292 is 0x0124, stored as 0x24, 0x01.
    EXPECT_EQ(p[12] | p[13] << 8, 292);
    EXPECT_EQ(p[16] | p[17] << 8, 0);
    EXPECT_EQ(p[20] | p[21] << 8, 0x0102);
    EXPECT_EQ(p[24], 3);
    // The extension also goes out in lower case: ".WAVE" becomes ".wav".
    EXPECT_EQ(text({p.begin() + 28, p.begin() + 32}), ".wav");  // 4 bytes of the extension
    EXPECT_EQ((std::vector<int>{p[32], p[33], p[34], p[35]}), (std::vector<int>{0xBE, 0xBA, 0xFE, 0xCA}));
    EXPECT_EQ(text({p.begin() + 36, p.begin() + 41}), "Titel");
    EXPECT_EQ(p[41], 0);
    // Version and title are also kept in the job beside the prefix; devices that take the clip
    // without a description still receive both.
    EXPECT_EQ(job.audioWord, 3);
    EXPECT_EQ(text(job.audioTitle), "Titel");
}

// The view answers questions from a list (the last answer repeats).
class AntwortView : public test::RecordingView {
public:
    // Answers are used up from the front until one is left, which then serves every further
    // question: {Yes, Cancel} gives Yes, Cancel, Cancel. With an empty list `answer` decides, and
    // since each listed answer is stored there too, it outlives the list.
    PromptAnswer ask(const std::string& text, PromptButtons buttons, bool) override {
        questions.push_back(text);
        buttonsAsked.push_back(buttons);
        if (antworten.empty()) return answer;
        answer = antworten.front();
        if (antworten.size() > 1) antworten.pop_front();
        return answer;
    }
    std::string message() const override { return messages.empty() ? std::string() : messages.back(); }
    // The action text of a send as the program's table has it.
    std::string uiText(int number) const override {
        return number == kTextAudioAbgleich ? "Audio-Adjust: ''%s'' (A%d)" : RecordingView::uiText(number);
    }
    std::deque<PromptAnswer> antworten;
    std::vector<PromptButtons> buttonsAsked;
};

fakecoder::FakeConfig audioPlayer(std::uint8_t userLetter = 0) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0x08;  // coder type 5: an audio player
    cfg.userLetter = userLetter;
    return cfg;
}

// Puts a clip straight into the fake device's memory, with no request sent, so the request counts
// in the tests cover only what the reconciliation does. Type 4 is the one the audio files are
// looked up under.
void legeClipAn(fakecoder::FakeCoder& fake, std::uint32_t nummer, std::uint32_t version, const std::string& daten) {
    fakecoder::FakeFormat f;
    f.type = 4;
    f.number = nummer;
    f.version = version;
    f.data = bytes(daten);
    fake.putFormat(f);
}

class AudioAbgleichTest : public ::testing::Test {
protected:
    // The letter must be known when dev_ is built, so a derived fixture passes it up here instead
    // of setting it later.
    explicit AudioAbgleichTest(std::uint8_t userLetter = 0) : dev_(audioPlayer(userLetter)) {}
    void SetUp() override {
        link_ = dev_.connect(&view_);
        ASSERT_TRUE(link_->LoggedIn);
        // The tests rely on the link having recognised an audio player; without that their results
        // would say nothing about the reconciliation.
        ASSERT_EQ(link_->CoderTyp, 5);
    }
    std::size_t fragen(const std::string& teil) const {
        return static_cast<std::size_t>(std::count_if(view_.questions.begin(), view_.questions.end(),
                                                      [&](const std::string& q) { return q.find(teil) != std::string::npos; }));
    }

    // Order matters: members are destroyed from the bottom up, so link_ goes before the view and
    // the device it was connected with.
    test::FakeDevice dev_;
    AntwortView view_;
    std::unique_ptr<TUdpLink> link_;
    test::TempDir dir_;
};

TEST_F(AudioAbgleichTest, NeuereUndFehlendeClipsGehenGeloeschteWerdenAngeboten) {
    // One clip per case: 1 is older on the device (2 against 3), 2 has the same version but other
    // bytes, 3 is missing on the device, 9 is marked deleted in the list.
    legeClipAn(dev_.fake, 1, 2, "old one");
    legeClipAn(dev_.fake, 2, 1, "same two");
    legeClipAn(dev_.fake, 9, 1, "gone nine");
    schreibeAudioArchiv(dir_.path(), {{1, 3, false, "Eins", "new one v3"},
                                      {2, 1, false, "Zwei", "two on the PC"},
                                      {3, 1, false, "Drei", "three"},
                                      {9, 1, true, "Neun", "nine"}});
    // No answer list is set, so this Yes holds for every question of the run.
    view_.answer = PromptAnswer::Yes;
    AudioAbgleich abgleich(*link_, dir_.path());
    EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Ok) << view_.message();

    // Version 3 replaces version 2; the clip arrives without its description.
    const auto eins = dev_.fake.format(4, 1);
    ASSERT_TRUE(eins);
    EXPECT_EQ(eins->version, 3u);
    EXPECT_EQ(text(eins->data), "new one v3");
    EXPECT_EQ(eins->name, "Eins");
    // The same version stays as the device has it.
    EXPECT_EQ(text(dev_.fake.format(4, 2)->data), "same two");
    // The clip the device lacked.
    ASSERT_TRUE(dev_.fake.format(4, 3));
    EXPECT_EQ(dev_.fake.format(4, 3)->version, 1u);
    // The deleted record is not sent; the device's copy is offered and deleted.
    EXPECT_EQ(view_.questions, std::vector<std::string>{"AudioFile Nr: 9 löschen?"});
    EXPECT_EQ(view_.buttonsAsked, std::vector<PromptButtons>{PromptButtons::YesCancelAll});
    EXPECT_FALSE(dev_.fake.format(4, 9));
    // The list files as formats 0, -1 and -2 (high word 0, 0xFFFF, 0xFFFF).
    EXPECT_EQ(text(dev_.fake.format(4, 0)->data), "P1;Erster\r\n");
    // The numbers -1 and -2 as unsigned 32-bit values: 0xFFFFFFFF is the tree file, 0xFFFFFFFE the
    // clip list.
    EXPECT_EQ(text(dev_.fake.format(4, 0xFFFFFFFF)->data), "tree");
    EXPECT_EQ(dev_.fake.format(4, 0xFFFFFFFE)->data, readFile(dir_ / "KavroReels/AudClip.dat"));
    EXPECT_TRUE(view_.saidAction("Audio-Adjust: ''Eins'' (A1)"));
    // The number is printed signed, so the clip list appears as A-2.
    EXPECT_TRUE(view_.saidAction("Audio-Adjust: ''AUX'' (A-2)"));
    // Two clips went: the request count shows the unchanged clip was not sent.
    EXPECT_EQ(dev_.fake.requests('C'), 5u);
    // The device index took the clips with the list's versions.
    const auto& index = abgleich.geraeteIndex();
    // Clip 3 was not on the device at the start, so its index entry can only come from the send.
    const auto drei = std::find_if(index.begin(), index.end(), [](const IdxEintrag& e) { return e.Nr == 3; });
    ASSERT_NE(drei, index.end());
    EXPECT_EQ(drei->Extra, 1u);
}

TEST_F(AudioAbgleichTest, LoeschfragenCancelUndAll) {
    struct Fall {
        PromptAnswer antwort;
        std::size_t fragen;
        std::size_t bleiben;  // of the three clips only the device holds
    } faelle[] = {{PromptAnswer::Cancel, 1, 3}, {PromptAnswer::All, 1, 0}, {PromptAnswer::Yes, 3, 0}};
    for (const Fall& f : faelle) {
        for (std::uint32_t n : {11u, 12u, 13u}) legeClipAn(dev_.fake, n, 1, "x");
        // The clip list then holds its header only, which still counts as an archive, so 11, 12
        // and 13 are all clips the PC does not know.
        schreibeAudioArchiv(dir_.path(), {});
        view_.questions.clear();
        view_.antworten = {f.antwort};
        AudioAbgleich abgleich(*link_, dir_.path());
        EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Ok);
        EXPECT_EQ(view_.questions.size(), f.fragen) << static_cast<int>(f.antwort);
        std::size_t bleiben = 0;
        for (std::uint32_t n : {11u, 12u, 13u}) bleiben += dev_.fake.format(4, n).has_value();
        EXPECT_EQ(bleiben, f.bleiben) << static_cast<int>(f.antwort);
        // Next round starts from the same device memory.
        for (std::uint32_t n : {11u, 12u, 13u}) {
            // Only the Cancel round leaves clips behind.
            if (dev_.fake.format(4, n)) {
                EXPECT_TRUE(DelAudio(*link_, n));
            }
        }
    }
}

TEST_F(AudioAbgleichTest, FehlgeschlagenesLoeschenWirdGefragt) {
    legeClipAn(dev_.fake, 21, 1, "x");
    schreibeAudioArchiv(dir_.path(), {});
    // Makes the next 's' request, here the deletion, fail with code 15.
    dev_.fake.failNext('s', 15);
    // The first Yes agrees to the deletion, the second to ignoring its failure; ignoring still
    // makes the result Unvollstaendig.
    view_.antworten = {PromptAnswer::Yes, PromptAnswer::Yes};
    AudioAbgleich abgleich(*link_, dir_.path());
    EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Unvollstaendig);
    EXPECT_EQ(view_.questions.back(), "Error deleting A21, ignorieren?");
    EXPECT_TRUE(dev_.fake.format(4, 21));
}

TEST_F(AudioAbgleichTest, SendefehlerFragtNachIgnorieren) {
    struct Fall {
        PromptAnswer antwort;
        AudioErgebnis ergebnis;
        bool clipDa;
        bool listenDa;  // the list files went after the clip
    } faelle[] = {{PromptAnswer::Retry, AudioErgebnis::Ok, true, true},
                  {PromptAnswer::Yes, AudioErgebnis::Unvollstaendig, false, true},
                  {PromptAnswer::Cancel, AudioErgebnis::Abgebrochen, false, false},
                  {PromptAnswer::None, AudioErgebnis::Abgebrochen, false, false}};
    // A new number in each round, since a clip that got through stays on the device and would no
    // longer count as missing. The number is also in the play-list text, which ties the list on
    // the device to its round.
    std::uint32_t nummer = 30;
    for (const Fall& f : faelle) {
        ++nummer;
        schreibeAudioArchiv(dir_.path(), {{nummer, 1, false, "Clip", "data"}}, "play " + std::to_string(nummer));
        dev_.fake.failNext('C', 15);  // the device answers "File In Use" once
        view_.questions.clear();
        view_.buttonsAsked.clear();
        view_.antworten = {f.antwort};
        // Retry sends the same clip again, and as the fault is used up, it succeeds. Yes skips the
        // clip and goes on with the list files; Cancel and None end the run before them.
        AudioAbgleich abgleich(*link_, dir_.path());
        EXPECT_EQ(abgleich.AudioArchivSenden(), f.ergebnis) << static_cast<int>(f.antwort);
        ASSERT_FALSE(view_.questions.empty());
        // Looks at the first question only: clip 31 from the Retry round is on the device but not
        // in the next list, so a question about deleting it may follow. The injected code 15 is
        // reported as 1095.
        EXPECT_EQ(view_.questions.front(), "Error Transmitting Audio-Clip!\nError: 1095 (File In Use)\nIgnore?");
        EXPECT_EQ(view_.buttonsAsked.front(), PromptButtons::YesCancelRetryAll);
        EXPECT_EQ(dev_.fake.format(4, nummer).has_value(), f.clipDa) << static_cast<int>(f.antwort);
        const auto liste = dev_.fake.format(4, 0);
        // Presence alone would not do: format 0 may still hold the play list of an earlier round.
        EXPECT_EQ(liste && text(liste->data) == "play " + std::to_string(nummer), f.listenDa)
            << static_cast<int>(f.antwort);
    }
}

TEST_F(AudioAbgleichTest, AllUeberspringtAuchSpaetereFehler) {
    schreibeAudioArchiv(dir_.path(), {{41, 1, false, "A", "a"}, {42, 1, false, "B", "b"}, {43, 1, false, "C", "c"}});
    // The next two sends fail, so clips 41 and 42 are hit and 43 goes through.
    dev_.fake.failNext('C', 15, 2);
    view_.antworten = {PromptAnswer::All};
    AudioAbgleich abgleich(*link_, dir_.path());
    EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Unvollstaendig);
    // All answers for the second failure as well: 42 is skipped without a question, while clips
    // that can be sent still are.
    EXPECT_EQ(fragen("Error Transmitting"), 1u);
    EXPECT_FALSE(dev_.fake.format(4, 41));
    EXPECT_FALSE(dev_.fake.format(4, 42));
    EXPECT_TRUE(dev_.fake.format(4, 43));
}

TEST_F(AudioAbgleichTest, FehlendeClipDateiWirdGemeldet) {
    // With no content the fixture writes no clip file, but the record still names Audio\A51.MP3.
    schreibeAudioArchiv(dir_.path(), {{51, 1, false, "ohne Datei", ""}});
    view_.antworten = {PromptAnswer::Yes};
    AudioAbgleich abgleich(*link_, dir_.path());
    EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Unvollstaendig);
    ASSERT_FALSE(view_.questions.empty());
    // The question must name the missing file; only parts are compared, as the path depends on the
    // temporary directory.
    const std::string frage = view_.questions.front();
    EXPECT_NE(frage.find("File not found: "), std::string::npos) << frage;
    EXPECT_NE(frage.find("A51.MP3"), std::string::npos) << frage;
}

TEST_F(AudioAbgleichTest, TitelMitProzentzeichenBleibtWieErIst) {
    // The title is put into the action text as a value. If the result were formatted once more,
    // its %d and %s would be read as placeholders.
    schreibeAudioArchiv(dir_.path(), {{55, 1, false, "100%d %s", "x"}});
    AudioAbgleich abgleich(*link_, dir_.path());
    EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Ok);
    EXPECT_TRUE(view_.saidAction("Audio-Adjust: ''100%d %s'' (A55)"));
}

TEST_F(AudioAbgleichTest, NummerOhneListeneintragFehlt) {
    schreibeAudioArchiv(dir_.path(), {{61, 1, false, "da", "x"}});
    AudioAbgleich abgleich(*link_, dir_.path());
    // Of the three numbers only 61 has a record. A number without one clears keinerFehlt but does
    // not end the run: 61 is sent, and the whole group raises a single question.
    const auto g = abgleich.SendAudioClip({61, 0, 62});
    EXPECT_FALSE(g.keinerFehlt);
    EXPECT_FALSE(g.laufEnde);
    EXPECT_TRUE(dev_.fake.format(4, 61));
    EXPECT_EQ(view_.questions, std::vector<std::string>{"<5880>"});
}

TEST_F(AudioAbgleichTest, NachEinemAbbruchGehtKeineGruppeMehr) {
    schreibeAudioArchiv(dir_.path(), {{63, 1, false, "x", "x"}});
    AudioAbgleich abgleich(*link_, dir_.path());
    // UserBreak is shared by the whole process, so it is set for this one call and cleared before
    // the checks; left on, it would stop the tests that follow.
    UserBreak = true;
    const auto g = abgleich.SendAudioClip({63});
    UserBreak = false;
    EXPECT_TRUE(g.laufEnde);
    EXPECT_FALSE(dev_.fake.format(4, 63));
    // The break is seen before the first send, not after it.
    EXPECT_EQ(dev_.fake.requests('C'), 0u);
}

TEST_F(AudioAbgleichTest, OhneArchivGeschiehtNichts) {
    const struct {
        const char* name;
        bool programm;
        bool liste;
    } faelle[] = {{"ohne Programm", false, true}, {"ohne Clipliste", true, false}};
    for (const auto& f : faelle) {
        // A fresh directory per case, so the file removed in one round is not missing in the next.
        test::TempDir ordner;
        schreibeAudioArchiv(ordner.path(), {{71, 1, false, "x", "x"}});
        if (!f.programm) fs::remove(ordner / "KavroReel.EXE");
        if (!f.liste) fs::remove(ordner / "KavroReels/AudClip.dat");
        view_.questions.clear();
        AudioAbgleich abgleich(*link_, ordner.path());
        EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::KeinArchiv) << f.name;
        EXPECT_EQ(view_.questions, std::vector<std::string>{"Transmit: No Audio Archive found !"}) << f.name;
    }
    // The archive is checked before the device is asked for anything, so a missing one costs no
    // request.
    EXPECT_EQ(dev_.fake.requests('+'), 0u);
    EXPECT_EQ(dev_.fake.requests('C'), 0u);
}

TEST_F(AudioAbgleichTest, ClipListeUeberspringtKopfUndGeloeschte) {
    // In the file the header is record 0, "hoch" 1, "weg" 2 and "fuenf" 3. 0x10005 has the low
    // word 5 and so collides with clip 5 wherever only 16 bits are compared.
    schreibeAudioArchiv(dir_.path(), {{0x10005, 4, false, "hoch", ""}, {7, 2, true, "weg", ""}, {5, 9, false, "fuenf", ""}});
    AudioAbgleich abgleich(*link_, dir_.path());
    std::uint8_t version = 0;
    EXPECT_FALSE(abgleich.AudioClipListe(7, version));
    EXPECT_EQ(abgleich.AudioListCount, 2);
    EXPECT_TRUE(abgleich.AudioClipListe(5, version));
    // The list lookup compares the full number: 5 yields version 9 of "fuenf", not version 4 of
    // "hoch".
    EXPECT_EQ(version, 9);
    EXPECT_FALSE(abgleich.AudioClipListe(0xFFFFFFFF, version));  // the header's number
    // The record search compares 16 bits: 5 finds the first record with low word 5.
    ASSERT_TRUE(abgleich.AudioClipSuchen(5));
    EXPECT_EQ(leseAudioClipSatz(abgleich.AudioRec).titel, "hoch");
    // Each list entry keeps its record's place in the file, counting the header and deleted
    // records: the second entry is record 3.
    EXPECT_EQ(abgleich.AudioList[1].satz, 3);
}

class AudioAbgleichMitSatzliste : public AudioAbgleichTest {
protected:
    // The user letter '@' makes the device one that takes the play list as a record file.
    AudioAbgleichMitSatzliste() : AudioAbgleichTest('@') {}
};

TEST_F(AudioAbgleichMitSatzliste, PlaylisteGehtAlsSatzdateiUndDerClipOhneBeschreibung) {
    schreibeAudioArchiv(dir_.path(), {{81, 2, false, "Titel 81", "clip 81"}}, "P81;Titel 81\r\n");
    AudioAbgleich abgleich(*link_, dir_.path());
    EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Ok) << view_.message();
    // The 531-byte header carries version and title; the data is the clip alone.
    const auto clip = dev_.fake.format(4, 81);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->version, 2u);
    EXPECT_EQ(clip->name, "Titel 81");
    EXPECT_EQ(text(clip->data), "clip 81");
    // "KavroReels/A4711" written from the text and sent as format 0 "PlayList.dat".
    const auto saetze = readFile(dir_ / "KavroReels/A4711");
    // One entry and the end record: 2 * 64 bytes.
    ASSERT_EQ(saetze.size(), 128u);
    const auto liste = dev_.fake.format(4, 0);
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->name, "PlayList.dat");
    EXPECT_EQ(liste->data, saetze);
    EXPECT_FALSE(dev_.fake.format(4, 0xFFFFFFFF));  // no tree file for these devices
}

TEST_F(AudioAbgleichMitSatzliste, OhnePlaylisteGehtKeineAlteSatzdatei) {
    schreibeAudioArchiv(dir_.path(), {});
    fs::remove(dir_ / "KavroReels/AudPlay.dat");
    // A record file left from an earlier run. Without a play-list text it cannot be written anew,
    // and sending it would give the device an outdated list; the run reports Unvollstaendig
    // instead.
    schreibeText(dir_ / "KavroReels/A4711", "stale records");
    AudioAbgleich abgleich(*link_, dir_.path());
    EXPECT_EQ(abgleich.AudioArchivSenden(), AudioErgebnis::Unvollstaendig);
    EXPECT_FALSE(dev_.fake.format(4, 0));
}

}  // namespace
}  // namespace kavro::devicelink

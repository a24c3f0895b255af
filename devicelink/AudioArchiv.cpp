/*
 * Brings the clips on a device into step with an archive folder. A run fetches the device's index,
 * loads the clip list, sends in groups the clips whose number is absent or whose version differs,
 * then the list files, and offers deletions last. These steps share the loaded list and the index,
 * which the sends update. A user break or a lost link can end a loop without an error, so the run
 * asks for both again before it reports.
 */
#include "devicelink/AudioArchiv.h"

#include "devicelink/AudioPlayListe.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/WireBytes.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>

namespace kavro::devicelink {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeinArchiv = "Transmit: No Audio Archive found !";
constexpr std::uint8_t kAudioBenutzer = 64;  // user letter '@': the play list goes as records

// Puts the text in place of the first "%s" and the number in place of the
// first "%d" of a format; what is put in is not looked at again, so a title
// holding "%d" stays as it is.
std::string einsetzen(const std::string& format, const std::optional<std::string>& s,
                      const std::optional<long long>& d) {
    // An absent value leaves its placeholder standing, and a given one is used once: "%d of %d"
    // with 7 becomes "7 of %d".
    std::string out;
    bool sFrei = s.has_value();
    bool dFrei = d.has_value();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's' && sFrei) {
                out += *s;
                sFrei = false;
                ++i;
                continue;
            }
            if (format[i + 1] == 'd' && dFrei) {
                out += std::to_string(*d);
                dFrei = false;
                ++i;
                continue;
            }
        }
        out.push_back(format[i]);
    }
    return out;
}

std::string mitZahl(const char* text, long long d) { return einsetzen(text, std::nullopt, d); }

// The entry of `name` in `dir` whatever its case; the name as it stands when
// there is none (a send then reports the missing file).
fs::path ohneFall(const fs::path& dir, const char* name) {
    if (auto p = platform::findNoCase(dir, name)) return *p;
    return dir / name;
}

}  // namespace

// Starts from a zeroed block, so the bytes no field fills go out as 0. The version and the title
// are also set in the job itself, beside the block; the title stays in code-page bytes in both.
FormatJob audioJob(const AudioClipSatz& satz, const fs::path& clipDatei) {
    FormatJob job;
    std::vector<std::uint8_t>& b = job.prefix;
    b.assign(kAudioBeschreibung, 0);
    const std::uint8_t kopf[8] = {'#', 'M', 'P', 'L', 0x41, 0x23, 0x1E, 0x1A};
    std::copy(std::begin(kopf), std::end(kopf), b.begin());
    setLe32(b, 8, 20);
    setLe32(b, 12, kAudioBeschreibung);
    setLe16(b, 16, 0);
    setLe32(b, 20, satz.nummer);
    setLe32(b, 24, satz.version);
    std::string ext = clipDatei.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // ".MP3" is stored as ".mp3", ".flac" is cut to ".fla", and a file without an extension leaves
    // four zero bytes.
    for (std::size_t i = 0; i < 4 && i < ext.size(); ++i) b[28 + i] = static_cast<std::uint8_t>(ext[i]);
    setLe32(b, 32, satz.wert);
    putZeroText(b, 36, 256, satz.titel);
    job.audioWord = satz.version;
    job.audioTitle.assign(satz.titel.begin(), satz.titel.end());
    return job;
}

AudioAbgleich::AudioAbgleich(TCoderLink& link, fs::path ordner) : link_(link), ordner_(std::move(ordner)) {}

fs::path AudioAbgleich::reels() const { return ohneFall(ordner_, "KavroReels"); }
fs::path AudioAbgleich::clipListe() const { return ohneFall(reels(), "AudClip.dat"); }

// The count doubles as the loaded mark: 65535 means not read yet, and the limit of 12,999 entries
// keeps a real count from reaching it. A file that cannot be opened leaves an empty list that
// counts as loaded, so later calls do not try again. `version` is left alone when the number is
// not found.
bool AudioAbgleich::AudioClipListe(std::uint32_t nummer, std::uint8_t& version) {
    if (AudioListCount == kAudioListNichtGeladen) {
        AudioListCount = 0;
        AudioList.clear();
        std::ifstream in(clipListe(), std::ios::binary);
        AudioClipBytes satz{};
        std::uint32_t index = 0;
        while (in.read(reinterpret_cast<char*>(satz.data()), kAudioClipSatz)) {
            if (index++ == 0) continue;  // the header record
            const AudioClipSatz r = leseAudioClipSatz(satz);
            if (r.geloescht()) continue;
            // The header test has already raised index, so index - 1 is this record's place in the
            // file: 1 for the first after the header. Deleted records count too, or the seek in
            // AudioClipSuchen would land on the wrong one.
            const AudioListEintrag e{r.nummer, r.version, index - 1};
            if (AudioList.size() < kAudioListMax) {
                AudioList.push_back(e);
            } else {
                // With the list full, each further clip replaces the last entry.
                AudioList.back() = e;
            }
        }
        AudioListCount = static_cast<std::uint16_t>(AudioList.size());
    }
    const auto it = std::find_if(AudioList.begin(), AudioList.end(),
                                 [nummer](const AudioListEintrag& e) { return e.nummer == nummer; });
    if (it == AudioList.end()) return false;
    version = it->version;
    return true;
}

// Does not load the list itself, so AudioClipListe must have run before. It seeks by the stored
// position, which holds only while the file keeps its records in place.
bool AudioAbgleich::AudioClipSuchen(std::uint32_t nummer) {
    const auto it = std::find_if(AudioList.begin(), AudioList.end(), [nummer](const AudioListEintrag& e) {
        return (e.nummer & 0xFFFF) == (nummer & 0xFFFF);
    });
    if (it == AudioList.end()) return false;
    std::ifstream in(clipListe(), std::ios::binary);
    // Record 3 starts at byte 3 * 571 = 1713; the header is record 0.
    in.seekg(static_cast<std::streamoff>(it->satz) * static_cast<std::streamoff>(kAudioClipSatz));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(AudioRec.data()), kAudioClipSatz));
}

// A known number only gets the new version. A new one is dropped without notice once the index
// holds kMaxIndexEntries.
void AudioAbgleich::nimmInIndex(std::uint32_t nummer, std::uint8_t version) {
    auto it = std::find_if(geraeteIndex_.begin(), geraeteIndex_.end(),
                           [nummer](const IdxEintrag& e) { return e.Nr == nummer; });
    if (it != geraeteIndex_.end()) {
        it->Extra = version;
    } else if (geraeteIndex_.size() < kMaxIndexEntries) {
        geraeteIndex_.push_back({nummer, version});
    }
}

// True once the clip is sent. False has two meanings, told apart by laufEnde: unset, this clip is
// skipped; set, the whole run ends. job_ must already hold this clip's description.
bool AudioAbgleich::sendeMitFragen(const fs::path& datei, std::uint32_t nummer, bool& laufEnde) {
    LinkView& view = link_.view();
    for (;;) {
        if (SendFrmtBig(link_, datei, nummer, &job_, 0, FormatTypes::Audio)) return true;
        if (link_.target() == LinkCodes::UserBreak || UserBreak) {
            laufEnde = true;
            return false;
        }
        if (alleFehlerUeberspringen_) return false;
        // The frame has no "%s" of its own: the file name goes in only where the link's message
        // holds one.
        const std::string frage =
            einsetzen("Error Transmitting Audio-Clip!\n" + view.message() + "\nIgnore?", datei.string(), std::nullopt);
        switch (view.ask(frage, PromptButtons::YesCancelRetryAll, true)) {
        case PromptAnswer::Retry: continue;
        case PromptAnswer::Yes: return false;
        // Stays in force for the later groups too; AudioArchivSenden clears it at the start of a
        // run.
        case PromptAnswer::All: alleFehlerUeberspringen_ = true; return false;
        default:
            // Cancel, or nobody to ask: the run ends here.
            laufEnde = true;
            return false;
        }
    }
}

// Numbers that are not in the list, or whose record cannot be read, are passed over. Only the last
// of them is named, in one box after the loop, so that a group with many gaps does not raise a box
// for each.
AudioAbgleich::GruppenErgebnis AudioAbgleich::SendAudioClip(const std::vector<std::uint32_t>& gruppe) {
    GruppenErgebnis out;
    if (UserBreak) {
        out.laufEnde = true;
        return out;
    }
    LinkView& view = link_.view();
    std::optional<std::uint32_t> fehlend;
    for (const std::uint32_t nummer : gruppe) {
        // 0 is the number the play list goes out under.
        if (nummer == 0) continue;
        // A lost link ends the group without setting laufEnde; the later groups stop here as well,
        // and AudioArchivSenden reports the abort at its end.
        if (!link_.LoggedIn) break;
        // Looked up anew for each number: nimmInIndex can grow the vector, which makes older
        // iterators invalid.
        const auto aufGeraet = std::find_if(geraeteIndex_.begin(), geraeteIndex_.end(),
                                            [nummer](const IdxEintrag& e) { return e.Nr == nummer; });
        std::uint8_t version = 0;
        if (!AudioClipListe(nummer, version)) {
            fehlend = nummer;
            continue;
        }
        if (aufGeraet == geraeteIndex_.end() || aufGeraet->Extra != version) {
            if (!AudioClipSuchen(nummer)) {
                fehlend = nummer;
                continue;
            }
            const AudioClipSatz satz = leseAudioClipSatz(AudioRec);
            const platform::CodePage cp = link_.settings().codePage;
            view.setAction(einsetzen(view.uiText(kTextAudioAbgleich), platform::decodeToUtf8(satz.titel, cp), nummer));
            const std::string gespeichert = platform::decodeToUtf8(satz.pfad, cp);
            const auto nativ = platform::nativePath(gespeichert, ordner_);
            const fs::path datei = nativ ? *nativ : fs::path(gespeichert);
            job_ = audioJob(satz, datei);
            bool ende = false;
            if (!sendeMitFragen(datei, nummer, ende)) {
                if (ende) {
                    out.laufEnde = true;
                    break;
                }
                out.ausgelassen = true;
            }
        }
        link_.setTarget(0);
        nimmInIndex(nummer, version);
    }
    if (fehlend) {
        view.ask(einsetzen(view.uiText(kTextRegieInkonsistent), "A", *fehlend), PromptButtons::Ok, true);
        out.keinerFehlt = false;
    }
    return out;
}

// In the three-file form a file that fails does not hold back the others, it only turns the result
// false. A loop stopped by a lost link or a user break can still return true; the caller asks for
// those itself.
bool AudioAbgleich::listenDateienSenden() {
    bool ok = true;
    const fs::path ordner = reels();
    if (link_.UserKennung == kAudioBenutzer) {
        const fs::path saetze = ordner / ("A" + std::to_string(link_.KdNr));
        // Without a fresh record file an older one must not go out in its place.
        if (!AudioListeSchreiben(ohneFall(ordner, "AudPlay.dat"), saetze)) {
            link_.view().setMessage("File not found: " + ohneFall(ordner, "AudPlay.dat").string());
            return false;
        }
        return SendFrmtBig(link_, saetze, 0, nullptr, 0, FormatTypes::Audio);
    }
    const char* dateien[3] = {"AudPlay.dat", "AudTree.dat", "AudClip.dat"};
    for (int i = 0; i < 3 && link_.LoggedIn && !UserBreak; ++i) {
        link_.view().setAction(einsetzen(link_.view().uiText(kTextAudioAbgleich), "AUX", -i));
        // Formats 0, -1 and -2: the number's high word is 0, 0xFFFF and 0xFFFF.
        const std::uint32_t nummer = static_cast<std::uint32_t>(-i);
        if (!SendFrmtBig(link_, ohneFall(ordner, dateien[i]), nummer, nullptr, 0, FormatTypes::Audio)) ok = false;
    }
    return ok;
}

// Offers the indexed numbers that the clip list does not hold; numbers added by the sends are in
// that list and so do not come up. False means that a deletion failed: an operator who declines
// leaves the result true.
bool AudioAbgleich::loeschen() {
    LinkView& view = link_.view();
    bool fragen = true;
    bool ok = true;
    // Copies: a deletion does not change the list being walked.
    const std::vector<IdxEintrag> index = geraeteIndex_;
    for (const IdxEintrag& e : index) {
        if (!link_.LoggedIn || UserBreak) break;
        std::uint8_t version = 0;
        if (e.Nr == 0 || AudioClipListe(e.Nr, version)) continue;
        if (fragen) {
            const PromptAnswer a = view.ask(mitZahl("AudioFile Nr: %d löschen?", e.Nr), PromptButtons::YesCancelAll, false);
            // All deletes this clip as well and asks about none of the following.
            if (a == PromptAnswer::All) {
                fragen = false;
            } else if (a != PromptAnswer::Yes) {
                break;  // Cancel, or nobody to ask: nothing more is deleted
            }
        }
        if (DelAudio(link_, e.Nr)) continue;
        ok = false;
        if (!fragen) continue;
        const PromptAnswer a = view.ask(mitZahl("Error deleting A%d, ignorieren?", e.Nr), PromptButtons::YesCancelAll, true);
        if (a == PromptAnswer::All) {
            fragen = false;
        } else if (a != PromptAnswer::Yes) {
            break;
        }
    }
    return ok;
}

AudioErgebnis AudioAbgleich::AudioArchivSenden() {
    const bool programm = platform::findNoCase(ordner_, "KavroReel.EXE") || platform::findNoCase(ordner_, "KavroReel");
    // A list that cannot be read must not pass for an empty archive: every
    // clip on the device would be offered for deletion.
    if (!programm || !fs::is_regular_file(clipListe()) || !std::ifstream(clipListe(), std::ios::binary)) {
        link_.view().ask(kKeinArchiv, PromptButtons::Ok, true);
        return AudioErgebnis::KeinArchiv;
    }
    AudioList.clear();
    // Makes the next AudioClipListe read the file anew, so a second run with the same object sees
    // a changed archive.
    AudioListCount = kAudioListNichtGeladen;
    alleFehlerUeberspringen_ = false;
    // Without the index nothing can be compared, so the run ends before anything is sent or
    // deleted.
    if (GetAudioIdx(link_, geraeteIndex_) < 0) return AudioErgebnis::IndexFehler;

    std::uint8_t version = 0;
    AudioClipListe(0, version);  // loads the list
    bool vollstaendig = true;
    const std::vector<AudioListEintrag> liste = AudioList;
    // 600 clips go as groups of 256, 256 and 88.
    for (std::size_t i = 0; i < liste.size(); i += kAudioGruppe) {
        std::vector<std::uint32_t> gruppe;
        for (std::size_t k = i; k < liste.size() && k < i + kAudioGruppe; ++k) gruppe.push_back(liste[k].nummer);
        const GruppenErgebnis g = SendAudioClip(gruppe);
        if (!g.keinerFehlt || g.ausgelassen) vollstaendig = false;
        if (g.laufEnde) return AudioErgebnis::Abgebrochen;
    }
    if (!listenDateienSenden()) vollstaendig = false;
    if (!loeschen()) vollstaendig = false;
    // Comes before the look at vollstaendig, which can still be true when a loop above stopped for
    // one of these.
    if (!link_.LoggedIn || UserBreak) return AudioErgebnis::Abgebrochen;
    return vollstaendig ? AudioErgebnis::Ok : AudioErgebnis::Unvollstaendig;
}

}  // namespace kavro::devicelink

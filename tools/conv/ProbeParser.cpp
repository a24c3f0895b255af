#include "tools/shared/PictureDemuxer.h"
#include "tools/conv/ProbeParser.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <utility>

#include "tools/conv/ErrorReport.h"
#include "tools/shared/FfmpegVersion.h"
#include "tools/shared/NumberHelpers.h"

namespace kavro::conv {

namespace {

struct Word {
    std::string text;
    bool firstOfLine;
    std::size_t line;
};

std::vector<Word> SplitWords(const std::string& text)
{
    std::vector<Word> words;
    std::istringstream lines(text);
    std::string line;
    std::size_t lineNo = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string w;
        bool first = true;
        while (in >> w) {
            words.push_back({w, first, lineNo});
            first = false;
        }
        ++lineNo;
    }
    return words;
}

// Reads "a:b" into two 16-bit numbers (stops at the first character after b's digits).
void ReadRatio(const std::string& text, std::uint16_t& a, std::uint16_t& b)
{
    const auto colon = text.find(':');
    a = static_cast<std::uint16_t>(tools::TruncateToCount(tools::StringToDouble(text.substr(0, colon))));
    b = colon == std::string::npos ? 0
                                   : static_cast<std::uint16_t>(tools::TruncateToCount(tools::StringToDouble(text.substr(colon + 1))));
}

double Ratio(std::uint16_t a, std::uint16_t b)
{
    return b == 0 ? 0.0 : static_cast<double>(a) / b;
}

class Scanner {
public:
    explicit Scanner(std::vector<Word> words) : words_(std::move(words)) {}
    bool AtEnd() const { return pos_ >= words_.size(); }
    const Word& Current() const { return words_[pos_]; }
    // Moves to the next word; false at the end.
    bool Next()
    {
        if (pos_ < words_.size())
            ++pos_;
        return !AtEnd();
    }
    // The word `ahead` words on, or nothing past the end.
    const Word* Peek(std::size_t ahead) const { return pos_ + ahead < words_.size() ? &words_[pos_ + ahead] : nullptr; }
    std::string Take()
    {
        if (AtEnd())
            return {};
        return words_[pos_++].text;
    }

private:
    std::vector<Word> words_;
    std::size_t pos_ = 0;
};

// The display rotation in the lines that follow a video stream line (its
// metadata and side data, up to the next stream or input): "displaymatrix:
// rotation of -90.00 degrees", as phones record it. 0 without one.
double DisplayRotation(const Scanner& s)
{
    for (std::size_t i = 0; const Word* w = s.Peek(i); ++i) {
        if (w->firstOfLine && (w->text == "Stream" || w->text == "Input" || w->text == "Output"))
            return 0.0;
        const Word* a = s.Peek(i + 1);
        const Word* b = s.Peek(i + 2);
        const Word* value = s.Peek(i + 3);
        if (w->text == "displaymatrix:" && a && a->text == "rotation" && b && b->text == "of" && value)
            return tools::StringToDouble(value->text);
    }
    return 0.0;
}

// ffmpeg hands over the frames of a clip turned by a quarter as they are
// displayed: the picture is fitted by its displayed size and aspect.
void TurnByQuarter(InputInfo& input)
{
    std::swap(input.width, input.height);
    if (input.sar > 0.0)
        input.sar = 1.0 / input.sar;
    if (input.dar > 0.0)
        input.dar = 1.0 / input.dar;
    if (const auto colon = input.aspectText.find(':'); colon != std::string::npos)
        input.aspectText = input.aspectText.substr(colon + 1) + ":" + input.aspectText.substr(0, colon);
}

void ReadVideoStream(Scanner& s, InputInfo& input, const Settings& settings, ProbeFindings& found)
{
    std::string codec = s.Take();
    if (!codec.empty() && codec.back() == ',') {
        codec.pop_back();
    } else {
        // Codec details such as the profile and the tag, up to the word that ends with ",".
        while (!s.AtEnd()) {
            const std::string detail = s.Take();
            if (!detail.empty() && detail.back() == ',')
                break;
        }
    }
    input.videoCodec = codec;
    std::string pixelFormat = s.Take();
    pixelFormat = pixelFormat.substr(0, pixelFormat.find_first_of("(,"));
    input.pixelFormat = pixelFormat;

    std::string size;
    while (!s.AtEnd()) {
        size = s.Take();
        if (size.find('x') != std::string::npos)
            break;
        size.clear();
    }
    if (!size.empty()) {
        const auto x = size.find('x');
        input.width = static_cast<std::uint16_t>(tools::TruncateToCount(tools::StringToDouble(size.substr(0, x))));
        std::string h = size.substr(x + 1);
        h = h.substr(0, h.find(','));
        input.height = static_cast<std::uint16_t>(tools::TruncateToCount(tools::StringToDouble(h)));
    }

    if (!s.AtEnd() && s.Current().text == "[SAR") {
        s.Next();
        std::uint16_t a = 0, b = 0, c = 0, d = 0;
        ReadRatio(s.Take(), a, b);
        input.sar = Ratio(a, b);
        s.Take();  // "DAR"
        const std::string dar = s.Take();
        input.aspectText = dar.substr(0, dar.find(']'));
        ReadRatio(input.aspectText, c, d);
        input.dar = Ratio(c, d);
    } else {
        input.sar = 1.0;
        input.dar = Ratio(input.width, input.height);
    }

    // The frame rate is the word before "tbr,".
    std::string previous;
    while (!s.AtEnd()) {
        const std::string w = s.Take();
        if (w == "tbr,") {
            input.frameRate = tools::StringToDouble(previous);
            found.videoFound = true;
            const long quarters = std::lround(DisplayRotation(s) / 90.0);
            if (quarters % 2 != 0)
                TurnByQuarter(input);
            return;
        }
        previous = w;
    }
    ReportError(settings, kErrUnknownFrameRate);
}

// Whether the stream line at the scanner ends in "(attached pic)": a cover
// picture that phone and download tools add to a clip, no picture of it.
bool AttachedPicture(const Scanner& s)
{
    const Word* first = s.Peek(0);
    if (!first)
        return false;
    for (std::size_t i = 0; const Word* w = s.Peek(i); ++i) {
        if (w->line != first->line)
            return false;
        if (w->text == "(attached")
            return true;
    }
    return false;
}

// The streams' part of the description, before another program's streams.
void ForgetStreams(InputInfo& input)
{
    input.width = input.height = 0;
    input.aspectText.clear();
    input.dar = input.sar = input.frameRate = 0.0;
    input.sampleRate = 0;
    input.videoCodec.clear();
    input.pixelFormat.clear();
    input.audioCodec.clear();
    input.videoStream.clear();
    input.audioStream.clear();
}

// The specifier of a stream from its label ("#0:2[0x102]:"): its identifier
// (a transport stream's PID) in brackets; empty without one.
std::string StreamSpecifier(const std::string& label)
{
    const auto open = label.find('[');
    const auto close = label.find(']', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos || close == open + 1)
        return "";
    return "0:i:" + label.substr(open + 1, close - open - 1);
}

// The specifier of a stream by its place in the file ("#0:2(und):" is
// "0:2"), which the conversion's ffmpeg numbers alike; empty without one.
std::string StreamIndexSpecifier(const std::string& label)
{
    if (!label.starts_with("#0:"))
        return "";
    std::string index;
    for (std::size_t i = 3; i < label.size() && label[i] >= '0' && label[i] <= '9'; ++i)
        index += label[i];
    return index.empty() ? "" : "0:" + index;
}

// The stream's own length in seconds from the lines after its stream line
// ("DURATION : 00:00:00.120000000", as Matroska keeps it per track); a
// negative value without one.
double StreamDuration(const Scanner& s)
{
    for (std::size_t i = 0; const Word* w = s.Peek(i); ++i) {
        if (w->firstOfLine && (w->text == "Stream" || w->text == "Input" || w->text == "Output" ||
                               w->text == "Program" || w->text == "Duration:"))
            return -1.0;
        const Word* colon = s.Peek(i + 1);
        const Word* value = s.Peek(i + 2);
        if (w->firstOfLine && w->text == "DURATION" && colon && colon->text == ":" && value) {
            double seconds = 0.0;
            std::string rest = value->text;
            for (std::size_t sep; (sep = rest.find(':')) != std::string::npos; rest.erase(0, sep + 1))
                seconds = seconds * 60 + tools::StringToDouble(rest.substr(0, sep));
            return seconds * 60 + tools::StringToDouble(rest);
        }
    }
    return -1.0;
}

// A codec of single pictures: a track of it is a still (a cover that the
// container could not mark as attached), no clip.
bool StillPictureCodec(const std::string& codec)
{
    return codec == "png" || codec == "mjpeg" || codec == "bmp" || codec == "gif" || codec == "webp" ||
           codec == "tiff" || codec == "jpeg2000" || codec == "jpegls";
}

// One video stream of the file as the probe describes it.
struct VideoCandidate {
    InputInfo described;  // the input's description with this stream's picture
    bool attached = false;
    bool still = false;   // a one-picture track: a still picture codec or a length under a second
    bool rateFound = false;
};

// The stream that stands for the input's picture: the first that is neither
// an attached picture nor a still beside a clip; else the first that is not
// attached; else the cover. None when there is no video stream.
const VideoCandidate* ChoosePicture(const std::vector<VideoCandidate>& candidates)
{
    for (const VideoCandidate& c : candidates)
        if (!c.attached && !c.still)
            return &c;
    for (const VideoCandidate& c : candidates)
        if (!c.attached)
            return &c;
    return candidates.empty() ? nullptr : &candidates.front();
}

// Takes the chosen stream's picture into the description.
void TakePicture(InputInfo& input, const InputInfo& picture)
{
    input.width = picture.width;
    input.height = picture.height;
    input.aspectText = picture.aspectText;
    input.dar = picture.dar;
    input.sar = picture.sar;
    input.frameRate = picture.frameRate;
    input.videoCodec = picture.videoCodec;
    input.pixelFormat = picture.pixelFormat;
    input.videoStream = picture.videoStream;
}

void ReadAudioStream(Scanner& s, InputInfo& input, ProbeFindings& found)
{
    std::string codec = s.Take();
    if (!codec.empty() && codec.back() == ',')
        codec.pop_back();
    input.audioCodec = codec;
    std::string previous;
    while (!s.AtEnd()) {
        const std::string w = s.Take();
        if (w == "Hz,")
            break;
        previous = w;
    }
    const double rate = std::trunc(tools::StringToDouble(previous));
    input.sampleRate = rate < 2147483647.0 ? static_cast<std::int32_t>(rate) : 0;
    found.audioFound = true;
}

}  // namespace

bool IsImageContainer(const std::string& container)
{
    return tools::IsPictureDemuxer(container);
}

std::int32_t DurationToFrames(const std::string& text, std::int32_t start)
{
    std::string rest = ":" + text;
    double d = start;
    while (!rest.empty()) {
        const double v = rest.size() > 1 ? tools::StringToDouble(rest.substr(1, 2)) : 0.0;
        if (rest.front() == ':')
            d = std::trunc(d * 60 + v);
        else
            d = std::trunc(d * 25 + v * 10 / 40);
        rest.erase(0, std::min<std::size_t>(3, rest.size()));
    }
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0)
        return 0;
    return static_cast<std::int32_t>(d);
}

ProbeFindings ParseProbeOutput(const std::string& text, InputInfo& input, const Settings& settings)
{
    Scanner s(SplitWords(text));
    if (s.AtEnd() || s.Current().text != "ffmpeg")
        ReportError(settings, kErrUnexpectedInfoFile);
    const std::size_t bannerLine = s.Current().line;
    s.Next();

    ProbeFindings found;
    bool inputSeen = false;
    // Every video stream of the file (of a transport stream: of its last
    // program); the description and the conversion take the one chosen.
    std::vector<VideoCandidate> videos;
    bool outsidePrograms = false;
    while (!s.AtEnd()) {
        const Word w = s.Current();
        s.Next();
        if (w.text == "version" && w.line == bannerLine) {
            if (!kavro::tools::FfmpegVersionAccepted(s.Take(), settings.acceptedFfmpegVersions))
                ReportError(settings, kErrFfmpegVersion);
        } else if (w.firstOfLine && w.text == "Input") {
            s.Take();  // "#0,"
            std::string container = s.Take();
            if (!container.empty())
                container.pop_back();
            input.container = container;
            inputSeen = true;
        } else if (w.firstOfLine && w.text == "Duration:") {
            std::string duration = s.Take();
            if (!duration.empty())
                duration.pop_back();
            input.durationFrames = DurationToFrames(duration, input.durationFrames);
        } else if (w.firstOfLine && w.text == "Program" && input.container == "mpegts" && !outsidePrograms) {
            // A transport stream's last program is the one KavroMux takes:
            // its streams are the ones described.
            ForgetStreams(input);
            found.audioFound = false;
            videos.clear();
        } else if (w.firstOfLine && w.text == "No" && !s.AtEnd() && s.Current().text == "Program") {
            outsidePrograms = true;  // streams of no program follow
        } else if (w.firstOfLine && w.text == "Stream" && !outsidePrograms) {
            const std::string label = s.Take();  // "#0:0[0x1e0]:"
            const std::string kind = s.Take();
            const bool ts = input.container == "mpegts";
            // A transport stream's streams are named by their PID, others by their
            // place; a picture file holds its one picture and needs no name.
            const std::string specifier = ts ? StreamSpecifier(label)
                                          : IsImageContainer(input.container) ? ""
                                                                              : StreamIndexSpecifier(label);
            if (kind == "Video:") {
                VideoCandidate c;
                c.attached = AttachedPicture(s);
                const double seconds = StreamDuration(s);
                c.described = input;
                ProbeFindings read;
                ReadVideoStream(s, c.described, settings, read);
                c.rateFound = read.videoFound;
                c.described.videoStream = specifier;
                c.still = StillPictureCodec(c.described.videoCodec) || (seconds >= 0.0 && seconds < 1.0);
                videos.push_back(c);
            } else if (kind == "Audio:" && !found.audioFound) {
                ReadAudioStream(s, input, found);
                input.audioStream = specifier;
            } else if (kind == "Unknown:") {
                std::string fourth;
                for (int i = 0; i < 4; ++i)
                    fourth = s.Take();
                // Stream type 0x24: H.265 video that the reader does not know.
                if (input.container == "mpegts" && fourth.starts_with("0x0024"))
                    input.videoCodec = "h265";
            }
        }
        // A picture file is its first stream.
        if (inputSeen && !videos.empty() && IsImageContainer(input.container))
            break;
    }
    if (const VideoCandidate* picture = ChoosePicture(videos)) {
        TakePicture(input, picture->described);
        found.videoFound = picture->rateFound;
    }
    return found;
}

}  // namespace kavro::conv

#include "exchange/BildPixel.h"

#include "common/ProcessRunner.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/JpegLesen.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <QImageReader>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace kavro::exchange {
namespace {

// "GDI+ Fehler:" before a status text, and the internal bitmap that could not
// be made, in the interface language.
constexpr int kTextBildFehler = 8977;
constexpr int kTextHilfsBitmap = 8978;

constexpr std::array<std::pair<int, const char*>, 19> kStatusTexte = {{
    {1, "Generic Error"},
    {2, "Invalid Parameter"},
    {3, "Out Of Memory or File not found"},
    {4, "Object Busy"},
    {5, "Insufficient Puffer"},
    {7, "Win32 Error"},
    {10, "File not found or Out Of Memory"},
    {11, "Value Overflow"},
    {12, "Access Denied"},
    {13, "Unknown Image format"},
    {14, "Font Family not found"},
    {15, "Font Style not found"},
    {16, "Not TrueType Font"},
    {17, "Unsupported Gdiplus Version"},
    {18, "Gdiplus not initialized"},
    {19, "Property not found"},
    {20, "Property not Supported"},
    {21, "Profile not found"},
    {0, ""},
}};

// A picture larger than this on a side is read scaled down to fit (its
// aspect kept): 8000 x 8000 pixels would take 256 MB, more than a picture
// reader takes at once, and nothing made of a picture here (a still of at
// most HD size, a thumbnail, a channel picture) needs more.
constexpr int kGroessteSeite = 4096;

QString qPfad(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

std::string kleinEndung(const fs::path& datei)
{
    std::string e = datei.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

// The ImageMagick coder for a picture extension. Naming the coder keeps
// convert from guessing one from the file's content (a ".pcx" that holds a
// drawing script stays a PCX that fails to read).
const char* imageMagickCoder(const std::string& endung)
{
    static constexpr std::array<std::pair<const char*, const char*>, 9> coder = {{
        {".jpg", "jpeg"}, {".jpeg", "jpeg"}, {".bmp", "bmp"}, {".gif", "gif"}, {".png", "png"},
        {".tif", "tiff"}, {".tiff", "tiff"}, {".tga", "tga"}, {".pcx", "pcx"},
    }};
    for (const auto& [e, c] : coder) {
        if (endung == e)
            return c;
    }
    return nullptr;
}

// A file name of its own in the work folder, so that loads on two threads
// never share one.
fs::path eigeneArbeitsDatei(const char* muster, int endungLaenge)
{
    std::string name = (platform::privateWorkDir() / muster).string();
    const int fd = ::mkstemps(name.data(), endungLaenge);
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

// The picture as a PNG made by convert (first frame only); empty when there
// is no convert, no known coder or convert fails.
fs::path UeberConvertAlsPng(const fs::path& datei)
{
    const char* coder = imageMagickCoder(kleinEndung(datei));
    if (coder == nullptr)
        return {};
    const auto programm = platform::findProgram("convert", common::Zustand().pfad.App);
    if (!programm)
        return {};
    const fs::path ziel = eigeneArbeitsDatei("BildLaden-XXXXXX.png", 4);
    if (ziel.empty())
        return {};
    std::error_code ec;
    // An absolute name cannot be read as a "coder:" prefix by convert.
    const std::string quelle = std::string(coder) + ":" + fs::absolute(datei, ec).string() + "[0]";
    int exitCode = -1;
    std::string fehler;
    std::string ausgabe;
    // A large picture keeps convert busy for a minute: a program told to end
    // does not wait for a picture it will not use.
    const std::string grenze = std::to_string(kGroessteSeite) + "x" + std::to_string(kGroessteSeite) + ">";
    const bool gestartet = common::ProzessAusfuehren(*programm, {quelle, "-resize", grenze, "png:" + ziel.string()},
                                                     platform::privateWorkDir(), exitCode, fehler, ausgabe,
                                                     &platform::endRequested());
    if (!gestartet || exitCode != 0 || fs::file_size(ziel, ec) == 0) {
        fs::remove(ziel, ec);
        return {};
    }
    return ziel;
}

// Status of a read given up on request (no picture library number: it is
// never shown, the caller reports the stop).
constexpr int kBildStatusAbgebrochen = -1;

// Reads with Qt (format from the content, as the picture library did);
// 0 or the status of the failure. A JPEG too large to take whole is decoded
// scaled and line by line, so that abgebrochen ends the read at once.
int MitQtLesen(const fs::path& datei, QImage& bild, const std::function<bool()>& abgebrochen)
{
    QImageReader leser(qPfad(datei));
    leser.setDecideFormatFromContent(true);
    const QSize groesse = leser.size();
    const bool zuGross = groesse.isValid() && (groesse.width() > kGroessteSeite || groesse.height() > kGroessteSeite);
    if (zuGross && leser.format() == "jpeg") {
        switch (JpegLesen(datei, kGroessteSeite, abgebrochen, bild)) {
        case JpegLesung::Gelesen: return 0;
        case JpegLesung::Abgebrochen: return kBildStatusAbgebrochen;
        case JpegLesung::KeinJpeg:
        case JpegLesung::Fehler: break;
        }
    }
    if (zuGross)
        leser.setScaledSize(groesse.scaled(kGroessteSeite, kGroessteSeite, Qt::KeepAspectRatio));
    bild = leser.read();
    if (!bild.isNull())
        return 0;
    switch (leser.error()) {
    case QImageReader::FileNotFoundError: return kBildStatusNichtGefunden;
    case QImageReader::UnsupportedFormatError: return kBildStatusUnbekanntesFormat;
    default: return kBildStatusAllgemein;
    }
}

// 32 bits per pixel; transparent parts end up drawn onto black, as on the
// cleared bitmap the picture library drew into.
QImage AufSchwarz(const QImage& bild)
{
    if (!bild.hasAlphaChannel())
        return bild.convertToFormat(QImage::Format_RGB32);
    QImage ziel(bild.size(), QImage::Format_RGB32);
    if (ziel.isNull())
        return ziel;
    ziel.fill(Qt::black);
    QPainter maler(&ziel);
    maler.drawImage(0, 0, bild);
    return ziel;
}

int Runden(double wert)
{
    return static_cast<int>(std::nearbyint(wert));
}

}  // namespace

std::string GDIPlusStatusText(int status, bool zeigen)
{
    if (status == 0)
        return {};
    std::string text = "Undef. GDI-Error !";
    for (const auto& [nr, t] : kStatusTexte) {
        if (nr == status) {
            text = t;
            break;
        }
    }
    if (zeigen)
        texts::MsgBox(text, "GDIPlus-Error:", texts::kMbIconError);
    return text;
}

bool BildLadenGDIPlus(const fs::path& datei, QImage& bild, std::string& fehler,
                      const std::function<bool()>& abgebrochen)
{
    QImage gelesen;
    int status = MitQtLesen(datei, gelesen, abgebrochen);
    if (status == kBildStatusAbgebrochen) {
        fehler.clear();
        return false;
    }
    // Qt may also take a format it lacks (TGA has no signature) for broken
    // data of another: convert gets every file Qt could not read.
    if (status != 0 && status != kBildStatusNichtGefunden) {
        const fs::path png = UeberConvertAlsPng(datei);
        if (!png.empty()) {
            status = MitQtLesen(png, gelesen, abgebrochen);
            std::error_code ec;
            fs::remove(png, ec);
        }
    }
    if (status != 0) {
        fehler = texts::GetTextSprache(kTextBildFehler) + " " + GDIPlusStatusText(status);
        return false;
    }
    QImage ergebnis = AufSchwarz(gelesen);
    if (ergebnis.isNull()) {
        fehler = texts::GetTextSprache(kTextHilfsBitmap);
        return false;
    }
    bild = std::move(ergebnis);
    return true;
}

std::uint32_t MittlereFarbe(const QImage& bild, int x, int y, int hoehe, int breite)
{
    const int bw = bild.width();
    const int bh = bild.height();
    if (bw <= 0 || bh <= 0)
        return 0;
    x = std::clamp(x, 0, bw - 1);
    y = std::clamp(y, 0, bh - 1);
    hoehe = std::max(hoehe, 0);
    breite = std::max(breite, 0);
    if (y + hoehe >= bh)
        hoehe = bh - y - 1;
    if (x + breite >= bw)
        breite = bw - x - 1;
    // The mean of the pixels summed: a block's brightness must not depend on
    // its size, or a thumbnail would darken when shrunk and brighten when
    // enlarged.
    std::uint64_t rot = 0;
    std::uint64_t gruen = 0;
    std::uint64_t blau = 0;
    std::uint64_t anzahl = 0;
    for (int zeile = y; zeile <= y + hoehe; ++zeile) {
        const auto* pixel = reinterpret_cast<const QRgb*>(bild.constScanLine(zeile));
        for (int spalte = x; spalte <= x + breite; ++spalte) {
            rot += static_cast<std::uint64_t>(qRed(pixel[spalte]));
            gruen += static_cast<std::uint64_t>(qGreen(pixel[spalte]));
            blau += static_cast<std::uint64_t>(qBlue(pixel[spalte]));
            ++anzahl;
        }
    }
    const double n = static_cast<double>(anzahl);
    auto kanal = [n](std::uint64_t summe) {
        return static_cast<std::uint32_t>(std::min(255, Runden(static_cast<double>(summe) / n)));
    };
    return (kanal(rot) << 16) | (kanal(gruen) << 8) | kanal(blau);
}

bool BildResample(QImage& bild, int breite, int hoehe)
{
    if (bild.isNull() || breite < 1 || hoehe < 1)
        return false;
    const QImage quelle = bild.format() == QImage::Format_RGB32 || bild.format() == QImage::Format_ARGB32
                              ? bild
                              : AufSchwarz(bild);
    QImage ziel(breite, hoehe, QImage::Format_RGB32);
    if (ziel.isNull())
        return false;
    const double schrittY = static_cast<double>(quelle.height()) / hoehe;
    const double schrittX = static_cast<double>(quelle.width()) / breite;
    const int block = static_cast<int>(schrittY);
    for (int zy = 0; zy < hoehe; ++zy) {
        const int qy = Runden(schrittY * zy);
        auto* zeile = reinterpret_cast<QRgb*>(ziel.scanLine(zy));
        for (int zx = 0; zx < breite; ++zx) {
            const int qx = Runden(schrittX * zx);
            zeile[zx] = 0xFF000000u | MittlereFarbe(quelle, qx, qy, block, block);
        }
    }
    bild = std::move(ziel);
    return true;
}

bool BildSkalieren(QImage& bild, int breite)
{
    if (bild.isNull() || breite < 1)
        return false;
    const int hoehe = static_cast<int>(bild.height() / (static_cast<double>(bild.width()) / breite));
    return BildResample(bild, breite, hoehe);
}

fs::path ThumbJpgDatei()
{
    return platform::privateWorkDir() / "Thumb.jpg";
}

bool ThumbJpgErstellen(const fs::path& datei, int hoehe)
{
    if (hoehe < 1)
        return false;
    QImage bild;
    std::string fehler;
    if (!BildLadenGDIPlus(datei, bild, fehler))
        return false;
    const int breite = static_cast<int>(static_cast<double>(bild.width()) / bild.height() * hoehe);
    if (!BildResample(bild, breite, hoehe))
        return false;
    return bild.save(qPfad(ThumbJpgDatei()), "JPG", 90);
}

}  // namespace kavro::exchange

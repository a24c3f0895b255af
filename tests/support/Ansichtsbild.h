#pragma once
// A picture a test makes of a window for a person to look at. It is written
// only when KAVRO_TEST_BILDER names a folder (an absolute path; made when
// missing), so a plain run leaves no file behind, in the build tree or
// anywhere else:
//   KAVRO_TEST_BILDER=/tmp/bilder ctest -R test_page_
#include <QImage>
#include <QPixmap>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kavro::testsupport {

inline void AnsichtsbildSpeichern(const QImage& bild, const std::string& name)
{
    const char* ordner = std::getenv("KAVRO_TEST_BILDER");
    if (!ordner || *ordner != '/')
        return;
    std::error_code ec;
    std::filesystem::create_directories(ordner, ec);
    bild.save(QString::fromStdString((std::filesystem::path(ordner) / name).string()));
}

inline void AnsichtsbildSpeichern(const QPixmap& bild, const std::string& name)
{
    AnsichtsbildSpeichern(bild.toImage(), name);
}

}  // namespace kavro::testsupport

#pragma once
// The about box of the planning program: its file version, the date and time
// of its program file, its folder, the program's notice and the web sites of
// the outside programs it uses.
#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro::common::ui {

using TextNachNummer = std::function<std::string(int)>;

// The notice: text 615, then text 1270 with the year, then texts 616 to 624
// each on a line of its own, an empty line after text 620.
QString InfoHinweisText(const TextNachNummer& text, int jahr);

class TInfo : public QDialog
{
    Q_OBJECT
public:
    // `programm`: the program file whose version, date and time are shown.
    TInfo(std::filesystem::path programm, TextNachNummer text, QWidget* parent = nullptr);

    QLabel* lblVersion = nullptr;
    QLineEdit* lblDatum = nullptr;
    QLineEdit* edtZeit = nullptr;
    QLineEdit* edtPfad = nullptr;  // filled by the main window with the program folder
    QLabel* lblText = nullptr;
    QLabel* Label7 = nullptr;      // ffmpeg
    QLabel* Label8 = nullptr;      // ImageMagick
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    void Label7Click(const QString& adresse);

    std::filesystem::path m_programm;
    TextNachNummer m_text;
};

}  // namespace kavro::common::ui

/*
 * Builds the about box and fills it in two steps. The constructor creates the widgets, captions
 * and version once; showEvent reads the program file's date at each showing and writes date, time
 * and notice from it. Texts come by number through the m_text callback, and clicked links are
 * opened by the dialog itself.
 */
#include "common/ui/Info.h"

#include "common/DateiFunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/ui/TextTag.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kavro::common::ui {
namespace {

constexpr const char* kFfmpegSeite = "https://ffmpeg.org";
constexpr const char* kImageMagickSeite = "https://imagemagick.org";

QLineEdit* nurLesen()
{
    auto* feld = new QLineEdit;
    feld->setReadOnly(true);
    return feld;
}

QLabel* verweis(const char* adresse)
{
    auto* label = new QLabel(QString("<a href=\"%1\">%1</a>").arg(adresse));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With true the label would open the link itself and linkActivated would not be emitted.
    label->setOpenExternalLinks(false);
    return label;
}

}  // namespace

QString InfoHinweisText(const TextNachNummer& text, int jahr)
{
    QStringList zeilen;
    zeilen << QString::fromStdString(text(615));
    zeilen << QString::fromStdString(text(1270)) + " " + QString::number(jahr);
    // Twelve lines result: 615, 1270 with the year, 616 to 620, an empty one, 621 to 624; join
    // adds no newline at the end.
    for (int nr = 616; nr <= 624; ++nr) {
        zeilen << QString::fromStdString(text(nr));
        if (nr == 620)
            zeilen << QString();
    }
    return zeilen.join('\n');
}

// Both arguments are moved into the members, so the body must read m_programm and m_text, not the
// parameters.
TInfo::TInfo(std::filesystem::path programm, TextNachNummer text, QWidget* parent)
    : QDialog(parent), m_programm(std::move(programm)), m_text(std::move(text))
{
    // Every caption carries its text number, so a language switch re-captions the box.
    const auto beschriftet = [this](int nr) {
        auto* l = new QLabel(QString::fromStdString(m_text(nr)));
        l->setProperty(texts::ui::kTagProperty, nr);
        return l;
    };
    setWindowTitle(QString::fromStdString(m_text(143)));
    setProperty(texts::ui::kTagProperty, 143);
    auto* titel = beschriftet(615);  // "Kavro Sendeplan"
    QFont f = titel->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titel->setFont(f);

    lblVersion = new QLabel(QString::fromStdString(DateiVersion(m_programm)));
    lblDatum = nurLesen();
    edtZeit = nurLesen();
    edtPfad = nurLesen();
    // Carries no text number: showEvent writes the whole notice, asking m_text anew.
    lblText = new QLabel;
    lblText->setWordWrap(true);
    Label7 = verweis(kFfmpegSeite);
    Label8 = verweis(kImageMagickSeite);
    // Both links can share one slot, as the signal carries the address.
    connect(Label7, &QLabel::linkActivated, this, &TInfo::Label7Click);
    connect(Label8, &QLabel::linkActivated, this, &TInfo::Label7Click);
    Button1 = new QPushButton("OK");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* form = new QFormLayout;
    form->addRow(beschriftet(8961), lblVersion);  // "Dateiversion:"
    form->addRow(beschriftet(8962), lblDatum);    // "Datum:"
    form->addRow(beschriftet(8963), edtZeit);     // "Uhrzeit:"
    form->addRow(beschriftet(1125), edtPfad);     // "Pfad:"
    // Installed on the dialog, this layout makes the parentless widgets children of the dialog, so
    // they are destroyed with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titel);
    layout->addLayout(form);
    layout->addWidget(lblText);
    layout->addWidget(beschriftet(8964));  // "Kavro-Sendeplan benutzt:"
    layout->addWidget(Label7);
    layout->addWidget(Label8);
    layout->addWidget(Button1, 0, Qt::AlignRight);
}

void TInfo::showEvent(QShowEvent* ereignis)
{
    using namespace std::chrono;
    // When the date can't be read, the fields keep what they held before.
    if (const auto zeit = DateiDatumLokal(m_programm)) {
        // floor cuts off the time of day. The year in the notice is that of the program file, not
        // the current one.
        const year_month_day ymd{floor<days>(*zeit)};
        lblDatum->setText(QString::fromStdString(FormatDateTime("dd.mm.yyyy", *zeit)));
        // Minutes are written nn, since mm is the month in the pattern above.
        edtZeit->setText(QString::fromStdString(FormatDateTime("hh:nn:ss", *zeit)));
        lblText->setText(InfoHinweisText(m_text, static_cast<int>(ymd.year())));
    }
    // The notice arrives with the showing, after the box took its size: it
    // grows to hold every line of it.
    adjustSize();
    QDialog::showEvent(ereignis);
}

void TInfo::Label7Click(const QString& adresse)
{
    QDesktopServices::openUrl(QUrl(adresse));
}

}  // namespace kavro::common::ui

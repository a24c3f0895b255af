/*
 * Collects the entries for a new device and starts its creation, either from a typed number or
 * from an export file. The file can come from the file dialog or from a drop, and both ways end in
 * ausSicherung. Both creation calls return the section of the new device or nothing; with a
 * section the plan is opened and the dialog accepted, without one the dialog stays open. Each show
 * clears the fields again.
 */
#include "planner/settings/ui/TGeraetNeu.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "planner/settings/GeraetNeu.h"

namespace kavro::planner::settings::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

template <typename W>
W* getaggt(W* w, const char* name, int nr)
{
    w->setObjectName(name);
    texts::ui::textTagSetzen(w, nr);
    return w;
}

constexpr int kTitel = 2565;           // "Neues Gerät"
constexpr int kTextSicherung = 2568;   // "Datensicherung:"
constexpr int kTextHinzufuegen = 2570; // "Gerät hinzufügen"
constexpr int kTextDurchsuchen = 2572; // "Durchsuchen"
constexpr int kTitelFehler = 2577;     // "Neues Gerät hinzufügen"

// The heading, the number's label and its error text are this dialog's own.
constexpr int kUeberschrift = 8581;
constexpr int kNrBeschriftung = 8582;
constexpr int kNrUngueltig = 8583;

// Lists the dropped URLs as file paths. A URL that is no local file becomes an empty string and is
// not left out, so the number of entries stays the number of dropped items: a local "a.zip" and a
// web link give two entries and cannot pass for a single file.
std::vector<std::string> LokaleDateien(const QMimeData* daten)
{
    std::vector<std::string> dateien;
    if (!daten || !daten->hasUrls())
        return dateien;
    for (const QUrl& url : daten->urls())
        dateien.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : std::string());
    return dateien;
}

}  // namespace

TGeraetNeu::TGeraetNeu(QWidget* parent) : QDialog(parent)
{
    setObjectName("GeraetNeu");
    setWindowTitle(text(kTitel));
    texts::ui::textTagSetzen(this, kTitel);
    setModal(true);
    // Without this Qt delivers neither the drag nor the drop events handled below.
    setAcceptDrops(true);

    auto* ueberschrift = getaggt(new QLabel(text(kUeberschrift), this), "lblUeberschrift", kUeberschrift);
    QFont fett = ueberschrift->font();
    fett.setBold(true);
    ueberschrift->setFont(fett);
    edtNr = new QLineEdit(this);
    edtNr->setObjectName("edtNr");
    btnNeu = getaggt(new QPushButton(text(kTextHinzufuegen), this), "btnNeu", kTextHinzufuegen);
    edtSicherung = new QLineEdit(this);
    edtSicherung->setObjectName("edtSicherung");
    Button2 = getaggt(new QPushButton(text(kTextDurchsuchen), this), "Button2", kTextDurchsuchen);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");

    auto* form = new QFormLayout;
    auto* nrZeile = new QHBoxLayout;
    nrZeile->addWidget(edtNr);
    nrZeile->addWidget(btnNeu);
    form->addRow(getaggt(new QLabel(text(kNrBeschriftung), this), "lblNr", kNrBeschriftung), nrZeile);
    auto* sicherungZeile = new QHBoxLayout;
    sicherungZeile->addWidget(edtSicherung);
    sicherungZeile->addWidget(Button2);
    form->addRow(getaggt(new QLabel(text(kTextSicherung), this), "lblSicherung", kTextSicherung), sicherungZeile);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ueberschrift);
    layout->addLayout(form);
    layout->addWidget(lblStatus);

    // Default for the replaceable file choice. It returns an empty string when the user cancels,
    // which Button2Click takes as nothing to do.
    DateiWaehlen = [this] {
        return QFileDialog::getOpenFileName(this, text(kTitel), QString(), QStringLiteral("*.zip"));
    };
    connect(btnNeu, &QPushButton::clicked, this, [this] { btnNeuClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TGeraetNeu::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    FormShow();
}

void TGeraetNeu::FormShow()
{
    // Centres the dialog on its parent. With the parent's centre at (500, 400) and a dialog of 300
    // x 200, whose own centre is (149, 99), the corner moves to (351, 301). Without a parent the
    // position is left alone.
    if (QWidget* haupt = parentWidget())
        move(haupt->geometry().center() - rect().center());
    edtNr->clear();
    edtSicherung->clear();
    lblStatus->clear();
}

void TGeraetNeu::Button2Click()
{
    const QString datei = DateiWaehlen ? DateiWaehlen() : QString();
    if (!datei.isEmpty())
        ausSicherung(datei);
}

void TGeraetNeu::dragEnterEvent(QDragEnterEvent* ereignis)
{
    // Accepting here is what lets the drop happen: when ZipAusDrop finds no suitable file, the
    // event stays unaccepted and dropEvent is not called.
    if (ZipAusDrop(LokaleDateien(ereignis->mimeData())))
        ereignis->acceptProposedAction();
}

void TGeraetNeu::dropEvent(QDropEvent* ereignis)
{
    QStringList dateien;
    for (const std::string& d : LokaleDateien(ereignis->mimeData()))
        dateien << QString::fromStdString(d);
    JamdropDrop(dateien);
    ereignis->acceptProposedAction();
}

// Checks the files again with ZipAusDrop and does not rely on the drag check, because it can also
// be called directly. An unsuitable list is ignored without a message.
void TGeraetNeu::JamdropDrop(const QStringList& dateien)
{
    std::vector<std::string> namen;
    for (const QString& d : dateien)
        namen.push_back(d.toStdString());
    if (const auto zip = ZipAusDrop(namen))
        ausSicherung(QString::fromStdString(zip->string()));
}

// Common end of the file dialog and the drop. The import runs on this thread and reports its
// progress through the callback, which writes to the status line. If no device results, the file
// name and the last status text stay visible.
void TGeraetNeu::ausSicherung(const QString& datei)
{
    edtSicherung->setText(datei);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto sektion = GeraetAusSicherungAnlegen(datei.toStdString(), [this](const std::string& s) {
        lblStatus->setText(QString::fromStdString(s));
        // The event loop stands still during the import, so the label would not be repainted
        // without this call.
        QCoreApplication::processEvents();
    });
    // Override cursors are stacked, so each set needs its restore; it stands before the early
    // return so that a failed import also gives the normal cursor back.
    QApplication::restoreOverrideCursor();
    if (!sektion)
        return;
    NeuesGeraetOeffnen(*sektion);
    accept();
}

void TGeraetNeu::btnNeuClick()
{
    // An entry that gives no number is answered with the dialog's own error text, and the typed
    // value stays for correction.
    const auto nr = GeraetNrAusEingabe(edtNr->text().toStdString());
    if (!nr) {
        texts::MsgBox(texts::GetTextSprache(kNrUngueltig), texts::GetTextSprache(kTitelFehler), texts::kMbIconError | texts::kMbOk);
        return;
    }
    const auto sektion = GeraetAusNummerAnlegen(*nr);
    if (!sektion)
        return;
    // The plan is opened before accept(), so the caller gets control back only after the new
    // device was opened.
    NeuesGeraetOeffnen(*sektion);
    accept();
}

}  // namespace kavro::planner::settings::ui

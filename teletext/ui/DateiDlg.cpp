/*
 * Runs one modal dialog for five tasks on page files. Each public entry point calls run with its
 * mode; run refills the list, adapts the controls and blocks until the operator is done.
 * OKBtnClick decides whether the dialog may close and leaves the checked path in gewaehlt_, which
 * callers read only after a true result; delete mode uses the list selection instead. Questions
 * and errors pass through frage, so a callback can replace the message boxes. The free functions
 * at the end tie the dialog to an open page file, where the moment of closing matters.
 */
#include "teletext/ui/DateiDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/texts/Language.h"
#include "teletext/TafelDatei.h"
#include "teletext/ZtTexte.h"
#include "teletext/ui/ZtConvert.h"

namespace kavro::teletext {

namespace {
// Must differ from QDialog::Rejected (0) and QDialog::Accepted (1), because run tells the outcomes
// of exec apart by value.
constexpr int kNeu = 6;  // modal result of the "Neu" button
}

TDateiDlg::TDateiDlg(const std::filesystem::path& seitenOrdner, QWidget* parent)
    : QDialog(parent), logik_(seitenOrdner) {
  setWindowTitle(QStringLiteral("Datei ..."));
  openBox_ = new QListWidget(this);
  openBox_->setSortingEnabled(true);
  fileEdit_ = new QLineEdit(QStringLiteral("*.ztw"), this);
  fileEdit_->setMaxLength(250);
  okBtn_ = new QPushButton(QStringLiteral("OK"), this);
  // The buttons speak the session's language, as its boxes do.
  const bool deutsch = texts::UiSprache() == 0;
  auto* cancelBtn = new QPushButton(deutsch ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"), this);
  // No member keeps this button, so the object name is the way to find it from outside.
  cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  neuBtn_ = new QPushButton(deutsch ? QStringLiteral("&Neu") : QStringLiteral("&New"), this);
  okBtn_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(okBtn_);
  buttons->addWidget(neuBtn_);
  buttons->addWidget(cancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fileEdit_);
  layout->addWidget(openBox_);
  layout->addLayout(buttons);

  connect(okBtn_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Leaves the dialog without OKBtnClick, so no file name is checked on this path.
  connect(neuBtn_, &QPushButton::clicked, this, [this] { done(kNeu); });
  connect(openBox_, &QListWidget::itemClicked, this, [this] { OpenBoxClick(); });
  connect(openBox_, &QListWidget::itemDoubleClicked, this, [this] {
    OpenBoxClick();
    // A double click confirms only where a single row can be chosen; in delete mode it must not
    // bring up the delete question.
    if (openBox_->selectionMode() == QAbstractItemView::SingleSelection) OKBtnClick();
  });
}

QString TDateiDlg::text(int nr, const QString& arg) const {
  return QString::fromStdString(ZtText(nr, arg.toStdString()));
}

// An installed callback answers in place of the box. A button string other than "okcancel" and
// "yescancel" gives a lone OK button, and a result that is neither OK nor Yes counts as Abbrechen.
TDateiDlg::Antwort TDateiDlg::frage(Art art, const QString& t, const QString& buttons) {
  if (meldung_) return meldung_(art, t, buttons);
  QMessageBox::StandardButtons b = QMessageBox::Ok;
  if (buttons == QLatin1String("okcancel")) b = QMessageBox::Ok | QMessageBox::Cancel;
  if (buttons == QLatin1String("yescancel")) b = QMessageBox::Yes | QMessageBox::Cancel;
  const auto icon = art == Art::Fehler  ? QMessageBox::Critical
                    : art == Art::Frage ? QMessageBox::Question
                                        : QMessageBox::Information;
  QMessageBox box(icon, windowTitle(), t, b, this);
  switch (box.exec()) {
    case QMessageBox::Ok: return Antwort::Ok;
    case QMessageBox::Yes: return Antwort::Ja;
    default: return Antwort::Abbrechen;
  }
}

// True means there is something to work on: the dialog was accepted or "Neu" was pressed. The text
// of the edit line is left alone, so a caller that wants a preset sets it before the call.
bool TDateiDlg::run(Modus modus, int captionText) {
  modus_ = modus;
  setWindowTitle(text(captionText));
  neuBtn_->setVisible(modus == Modus::Oeffnen);
  openBox_->setSelectionMode(modus == Modus::Loeschen ? QAbstractItemView::MultiSelection
                                                      : QAbstractItemView::SingleSelection);
  // The same dialog object can be run repeatedly; without the clear, files would be listed twice
  // and deleted ones would linger.
  openBox_->clear();
  for (const std::string& name : logik_.Dateien()) openBox_->addItem(QString::fromStdString(name));
  fileEdit_->setEnabled(modus != Modus::Loeschen);
  const int r = exec();
  // "Neu" puts the scratch path into gewaehlt_ directly; callers recognise it later by the file
  // name kScratchName.
  if (r == kNeu) {
    logik_.MerkName = "NoName";
    gewaehlt_ = logik_.SeitenOrdner() / kScratchName;
    return true;
  }
  return r == QDialog::Accepted;
}

// List entries carry no extension, so "SEITE1" becomes "SEITE1.ZTW" in the edit line. Without a
// current row the line keeps its text.
void TDateiDlg::OpenBoxClick() {
  if (auto* item = openBox_->currentItem()) fileEdit_->setText(item->text() + QStringLiteral(".ZTW"));
}

void TDateiDlg::OKBtnClick() {
  if (modus_ == Modus::Loeschen) {
    // Confirming a deletion with nothing marked ends like a cancel, without a question.
    if (openBox_->selectedItems().isEmpty()) {
      reject();
      return;
    }
    if (frage(Art::Frage, text(textnr::AusgewaehlteLoeschen), QStringLiteral("yescancel")) != Antwort::Ja) {
      reject();
      return;
    }
    accept();
    return;
  }
  // Only "save as" may name a file that does not exist yet.
  const bool mussExistieren = modus_ != Modus::Speichern;
  auto pfad = logik_.PruefeName(fileEdit_->text().toStdString(), mussExistieren);
  if (!pfad) {
    const QString t = QString::fromStdString(pfad.error().text);
    if (frage(Art::Fehler, t, QStringLiteral("okcancel")) != Antwort::Ok) reject();
    return;  // OK keeps the dialog open
  }
  gewaehlt_ = pfad.value();
  accept();
}

bool TDateiDlg::OpenFile(bool import) {
  if (!run(import ? Modus::Import : Modus::Oeffnen, import ? textnr::TafelImport : textnr::DateiOeffnen)) return false;
  // For the scratch file the "NoName" set by run has to stay; for "SEITE1.ZTW" the remembered name
  // becomes "SEITE1".
  if (gewaehlt_.filename() != kScratchName) logik_.MerkName = gewaehlt_.stem().string();
  return true;
}

bool TDateiDlg::SaveFileAs(const std::filesystem::path& aktuell, int maxLaenge) {
  // The limit is set before the text because QLineEdit cuts text to it; a limit of zero or less is
  // raised to 1 so that something can be typed.
  fileEdit_->setMaxLength(std::max(1, maxLaenge));
  const QString merk = QString::fromStdString(logik_.MerkName);
  // The placeholder name from "Neu" is not offered as a file name; the field starts empty instead.
  fileEdit_->setText(merk.compare(QLatin1String("NONAME"), Qt::CaseInsensitive) == 0 ? QString() : merk);
  if (!run(Modus::Speichern, textnr::DateiSpeichernAls)) return false;
  // The logic gets only the file name, not the folder, and calls back to ask before it overwrites.
  auto r = logik_.SaveFileAs(aktuell, gewaehlt_.filename().string(), [this](const std::string& name) {
    return frage(Art::Frage, text(textnr::ExistiertUeberschreiben, QString::fromStdString(name)),
                 QStringLiteral("yescancel")) == Antwort::Ja;
  });
  if (!r) {
    // Every failure names its cause (a target in use, a full disk: "FileCopy-Error: ..."); only a
    // "no" to the overwrite question ends silently.
    if (r.error().code != textnr::ExistiertUeberschreiben && !r.error().text.empty()) {
      frage(Art::Info, QString::fromStdString(r.error().text), QStringLiteral("ok"));
    }
    return false;
  }
  return true;
}

void TDateiDlg::DeleteFiles() {
  if (!run(Modus::Loeschen, textnr::DateienLoeschen)) return;
  // The selection is still there after exec, since closing only hides the dialog. When a file
  // fails, OK goes on with the next one and any other answer leaves the rest undeleted.
  for (QListWidgetItem* item : openBox_->selectedItems()) {
    auto r = logik_.DeleteFile(item->text().toStdString());
    if (!r && frage(Art::Fehler, QString::fromStdString(r.error().text), QStringLiteral("okcancel")) != Antwort::Ok) {
      break;
    }
  }
}

bool TDateiDlg::ReorganizeFile() {
  if (!run(Modus::Reorganisieren, textnr::DateiReorganisieren)) return false;
  // With the callback set, neither the progress window nor the messages below are used.
  if (Reorganisieren) return Reorganisieren(gewaehlt_);
  // The file job runs in the progress window; the page limit asks text 124.
  TZtConvert fenster(this);
  ZtKonvOptionen opt;
  opt.RestAbschneiden = [this](const std::string& datei, int grenze) {
    QString t = text(textnr::RestAbschneiden, QString::fromStdString(datei));
    // text takes a single argument, the file name, so the page limit is put in here.
    t.replace(QLatin1String("%d"), QString::number(grenze));
    return frage(Art::Frage, t, QStringLiteral("okcancel")) == Antwort::Ok;
  };
  opt.Hinweis = [this](const Error& e) { frage(Art::Info, QString::fromStdString(e.text), QStringLiteral("ok")); };
  auto r = fenster.Reorganize(gewaehlt_, opt);
  // An operator who cancelled needs no message, but the result is still false.
  if (!r && r.error().code != kAbgebrochen) frage(Art::Info, QString::fromStdString(r.error().text), QStringLiteral("ok"));
  return r.ok();
}

Result<void> OpenFromDialog(TTafelDatei& datei, TDateiDlg& dlg, bool nurLesen, const std::filesystem::path& vorlage,
                           const std::filesystem::path& bisher) {
  if (!dlg.OpenFile(false)) {
    // Cancel: the file that was open stays or is opened again.
    if (datei.IsOpen()) return {};
    if (bisher.empty()) return Error{kFehlerOhneTextNr, {}};
    return datei.Open(bisher, false, nurLesen);
  }
  // Closed only once a choice has been made, so that a cancel above can leave the open file
  // untouched.
  datei.Close();
  if (dlg.GewaehlteDatei().filename() == kScratchName) return datei.OpenScratch(vorlage);
  return datei.Open(dlg.GewaehlteDatei(), true, nurLesen);
}

Result<void> OpenImportSource(TTafelDatei& quelle, const TTafelDatei& editor, TDateiDlg& dlg) {
  // A cancel returns before quelle is touched.
  if (!dlg.OpenFile(true)) return Error{kFehlerOhneTextNr, {}};
  return quelle.OpenImportSource(editor, dlg.GewaehlteDatei(), true);
}

Result<void> CloseAndSaveAs(TTafelDatei& datei, TDateiDlg& dlg) {
  // Path and title are read before Close, and the path is copied, so neither depends on the state
  // of the closed object. The title becomes the suggested name.
  const std::filesystem::path pfad = datei.SeitenPfad();
  dlg.Logik().MerkName = datei.DateiTitel;
  datei.Close();
  // On an error the file stays closed and the caller has to reopen it. The text is empty because
  // SaveFileAs has already shown the cause of a failed copy.
  if (!dlg.SaveFileAs(pfad, 250)) return Error{kFehlerOhneTextNr, {}};
  return {};
}

}  // namespace kavro::teletext

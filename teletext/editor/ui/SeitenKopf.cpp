/*
 * Builds the header row and keeps it in step with the editor's current page. Zeigen copies the
 * page's data into the controls. An edit travels back when a field loses the focus: eventFilter
 * sees the event and runs NummerVerlassen or TitelVerlassen. The two lists store a choice as soon
 * as it is made, without that detour. Enter, Escape and the closing of a list end in zurSeite, the
 * signal that asks for the focus to go back to the page.
 */
#include "teletext/editor/ui/SeitenKopf.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "teletext/editor/SeitenEigenschaften.h"
#include "teletext/editor/SeitenRegeln.h"
#include "teletext/editor/SeitenText.h"
#include "teletext/editor/ui/DatumPanel.h"
#include "teletext/editor/ui/KopfListe.h"

namespace kavro::teletext::editor {

namespace {

// The buttons take no focus, so clicking one does not by itself pull the focus out of a header
// field and set off its check.
QToolButton* Knopf(QWidget* eltern, const char* name, const QString& text) {
  auto* b = new QToolButton(eltern);
  b->setObjectName(name);
  b->setText(text);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

TSeitenKopf::TSeitenKopf(TEditor& editor, QWidget* flaeche, QWidget* parent) : QWidget(parent), ed_(editor) {
  setObjectName("SeitenKopf");
  // Default way to report a refused number. The member is public and replaceable, and
  // NummerVerlassen tests it for being empty before the call.
  Fehler = [this](const QString& t) { QMessageBox::critical(this, "KavroPage", t); };
  auto* zeile = new QHBoxLayout(this);
  zeile->setContentsMargins(0, 0, 0, 0);
  nummer_ = new QLineEdit(this);
  nummer_->setObjectName("HdrPgNr");
  nummer_->setFixedWidth(80);
  titel_ = new QLineEdit(this);
  titel_->setObjectName("HdrTitle");
  titel_->setMaxLength(25);  // a blank and 24 characters
  for (QLineEdit* f : {nummer_, titel_}) {
    f->installEventFilter(this);
    FeldFarbe(f, false);
  }
  sprache_ = Knopf(this, "FontLabel", {});
  flofBtn_ = Knopf(this, "FlofBtn", "FLOF");
  datumBtn_ = Knopf(this, "PgDateBtn", {});
  abfrageBtn_ = Knopf(this, "QuerryBtn", "?");
  abfrageBtn_->setCheckable(true);
  zusatzBtn_ = Knopf(this, "PgZusBtn", "...");
  zeile->addWidget(nummer_);
  zeile->addWidget(titel_, 1);
  for (QToolButton* b : {sprache_, flofBtn_, datumBtn_, abfrageBtn_, zusatzBtn_}) zeile->addWidget(b);

  // The lists and the date panel get flaeche as parent, not this row: a child widget is clipped to
  // its parent, and the row is only as high as its fields.
  sprachBox_ = new TKopfListe(flaeche);
  sprachBox_->setObjectName("FontBox");
  for (const SprachEintrag& e : editor::SprachListe(ztSettings().Zeichensatz)) {
    // The list as parent both owns the item and appends it. The language number travels in
    // UserRole because a row number need not equal it; Zeigen and the choice handler read it back
    // from there.
    auto* item = new QListWidgetItem(QString::fromStdString(e.Text), sprachBox_);
    item->setData(Qt::UserRole, e.Sprache);
  }
  flofBox_ = new TKopfListe(flaeche);
  flofBox_->setObjectName("FlofTypBox");
  for (const char* n : kFlofLayoutNamen) flofBox_->addItem(n);
  datum_ = new TDatumPanel(ed_, flaeche);

  connect(sprache_, &QToolButton::clicked, this, &TSeitenKopf::SprachListe);
  connect(flofBtn_, &QToolButton::clicked, this, &TSeitenKopf::FlofListe);
  connect(datumBtn_, &QToolButton::clicked, this, &TSeitenKopf::DatumPanel);
  connect(zusatzBtn_, &QToolButton::clicked, this, &TSeitenKopf::zusatz);
  connect(abfrageBtn_, &QToolButton::toggled, this, &TSeitenKopf::abfrage);
  connect(sprachBox_, &TKopfListe::gewaehlt, this, [this](int zeile) {
    SpracheUebernehmen(ed_, sprachBox_->item(zeile)->data(Qt::UserRole).toInt());
  });
  // Here the row number itself is handed on as the layout number, so the entries must keep the
  // order of kFlofLayoutNamen.
  connect(flofBox_, &TKopfListe::gewaehlt, this, [this](int zeile) {
    FlofLayoutUebernehmen(ed_, zeile);
    ed_.PageChanged();
  });
  for (TKopfListe* l : {sprachBox_, flofBox_}) connect(l, &TKopfListe::versteckt, this, &TSeitenKopf::zurSeite);
  connect(datum_, &TDatumPanel::zurSeite, this, &TSeitenKopf::zurSeite);
}

// True while the fields must neither take the focus nor store anything: no file is open, or the
// current page carries the movie flag.
bool TSeitenKopf::Gesperrt() { return !ed_.DateiOffen() || (ed_.Anzeige().Tafel.Flags & flag::MovieSeite); }

void TSeitenKopf::FeldFarbe(QLineEdit* feld, bool bearbeiten) {
  feld->setBackgroundRole(bearbeiten ? QPalette::Base : QPalette::Button);
  QPalette p = feld->palette();
  // The colour comes from the application's palette, not the field's own: the field's Base is
  // overwritten here, so reading it back would give the last colour set instead of the normal one.
  p.setColor(QPalette::Base, QApplication::palette().color(bearbeiten ? QPalette::Base : QPalette::Button));
  feld->setPalette(p);
}

void TSeitenKopf::Zeigen() {
  const TafelSatz& t = ed_.Anzeige().Tafel;
  if (!nummer_->hasFocus()) nummer_->setText(" " + QString::fromStdString(RTrimStr(PageNrToStr(t.key()))));
  if (!titel_->hasFocus()) titel_->setText(" " + AusSeitenBytes(TitelText(t.Titel)));
  const bool movie = t.Flags & flag::MovieSeite;
  nummer_->setReadOnly(movie);
  titel_->setReadOnly(movie);
  // Both indexes are capped before the table is read: a character set of 5 reads row 2, and a
  // language of 12 reads column 8.
  const auto& kuerzel = SprachKuerzel[std::min<std::size_t>(ztSettings().Zeichensatz, 2)];
  const auto k = kuerzel[std::min<std::size_t>(t.Sprache, 8)];
  sprache_->setText(QString::fromUtf8(k.data(), static_cast<int>(k.size())));
  // Matches by the stored language number. If no entry fits, the row selected before stays
  // selected.
  for (int i = 0; i < sprachBox_->count(); ++i)
    if (sprachBox_->item(i)->data(Qt::UserRole).toInt() == t.Sprache) sprachBox_->setCurrentRow(i);
  flofBox_->setCurrentRow(std::min<int>(t.FlofTlg, 4));
  // The date button tells whether the page is outside its send dates today.
  // (A to-date of 0 or before the from-date is no to-date.)
  const bool aus = AusserhalbGueltigkeit(t.DatumVon, GueltigBis(t.DatumVon, t.DatumBis), Heute());
  datumBtn_->setProperty("ausserhalb", aus);
  datumBtn_->setIcon(style()->standardIcon(aus ? QStyle::SP_MessageBoxWarning : QStyle::SP_FileDialogInfoView));
}

void TSeitenKopf::Aktivieren(bool offen) {
  for (QWidget* w : {static_cast<QWidget*>(nummer_), static_cast<QWidget*>(titel_), static_cast<QWidget*>(sprache_),
                     static_cast<QWidget*>(datumBtn_), static_cast<QWidget*>(abfrageBtn_),
                     static_cast<QWidget*>(zusatzBtn_)})
    w->setEnabled(offen);
  flofBtn_->setEnabled(ztSettings().FlofAktiv);
  if (!offen) {
    // Unchecking a checked button emits toggled, which goes out as abfrage(false), so query mode
    // ends along with the file.
    abfrageBtn_->setChecked(false);
    datum_->hide();
  }
}

// A locked page counts as left without trouble, so the focus can go. On refusal the typed text
// stays for correction. On success the field is refilled from the stored key and shows the number
// in its normal form, whatever way it was typed.
bool TSeitenKopf::NummerVerlassen() {
  if (Gesperrt()) return true;
  auto r = NummerUebernehmen(ed_, nummer_->text().toStdString(), ZtText(textnr::UngueltigeNr));
  if (!r) {
    if (Fehler) Fehler(QString::fromStdString(r.error().text));
    return false;
  }
  nummer_->setText(" " + QString::fromStdString(RTrimStr(PageNrToStr(ed_.Anzeige().Tafel.key()))));
  return true;
}

void TSeitenKopf::TitelVerlassen() {
  if (Gesperrt()) return;
  const std::string neu = KopfTitel(InSeitenBytes(titel_->text()));
  // Only a title that differs is handed on, so merely passing through the field makes no edit. The
  // refill below puts the leading display blank back.
  if (neu != TitelText(ed_.Anzeige().Tafel.Titel)) TitelUebernehmen(ed_, neu);
  titel_->setText(" " + AusSeitenBytes(TitelText(ed_.Anzeige().Tafel.Titel)));
}

void TSeitenKopf::NummerFokus() {
  if (!Gesperrt()) nummer_->setFocus();
}

void TSeitenKopf::TitelFokus() {
  if (!Gesperrt()) titel_->setFocus();
}

void TSeitenKopf::SprachListe() {
  // The movie lock is asked only when the list is about to open; a list already open can still be
  // closed.
  if (!ed_.DateiOffen() || (!sprachBox_->isVisible() && ed_.MoviePageLocked())) return;
  sprachBox_->Umschalten(sprache_);
}

void TSeitenKopf::FlofListe() {
  if (!ed_.DateiOffen() || !ztSettings().FlofAktiv || (!flofBox_->isVisible() && ed_.MoviePageLocked())) return;
  flofBox_->Umschalten(flofBtn_);
}

void TSeitenKopf::DatumPanel() {
  if (!ed_.DateiOffen()) return;
  if (datum_->isVisible()) {
    emit zurSeite();  // the panel hides as it loses the focus
    return;
  }
  if (ed_.MoviePageLocked()) return;
  // Must come before the position is worked out, as width() is used for centring and for the right
  // limit.
  datum_->adjustSize();
  // mapTo needs the panel's parent to be an ancestor of the button, so this row has to sit
  // somewhere inside flaeche.
  const QPoint unter = datumBtn_->mapTo(datum_->parentWidget(), QPoint(0, datumBtn_->height()));
  const int rechts = datum_->parentWidget()->width() - datum_->width();
  // Centres the panel on the button's left edge and keeps it inside the parent. With a parent 800
  // wide and a panel of 200 the limit is 600: a button at 650 gives 550, one at 750 gives 600, one
  // at 40 gives 0. The max keeps the upper bound from falling below 0, which std::clamp does not
  // allow.
  datum_->move(std::clamp(unter.x() - datum_->width() / 2, 0, std::max(0, rechts)), unter.y());
  datum_->Oeffnen();
}

bool TSeitenKopf::eventFilter(QObject* o, QEvent* e) {
  auto* feld = qobject_cast<QLineEdit*>(o);
  if (!feld || (feld != nummer_ && feld != titel_)) return QWidget::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::FocusIn:
      if (Gesperrt()) {
        // Deferred until the event loop runs again, so the focus does not move while this very
        // focus event is still being delivered.
        QTimer::singleShot(0, this, [this] { emit zurSeite(); });
      } else {
        FeldFarbe(feld, true);
      }
      break;
    case QEvent::FocusOut: {
      // A menu opening over the field is no leaving.
      if (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason) break;
      FeldFarbe(feld, false);
      // pruefen_ stops re-entry: the error box opened by Fehler can itself move the focus and
      // bring another FocusOut while the first check is still running.
      if (pruefen_ || Gesperrt()) break;
      pruefen_ = true;
      if (feld == titel_) {
        TitelVerlassen();
      } else if (!NummerVerlassen()) {
        // The focus is taken back only after the change under way has finished. With feld as
        // context the call is dropped if the field is destroyed first.
        QTimer::singleShot(0, feld, [feld] { feld->setFocus(); });
      }
      pruefen_ = false;
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit zurSeite();  // leaving the field stores it
        return true;
      }
      if (key == Qt::Key_Escape) {
        // The stored values come back, so leaving changes nothing.
        nummer_->setText(" " + QString::fromStdString(RTrimStr(PageNrToStr(ed_.Anzeige().Tafel.key()))));
        titel_->setText(" " + AusSeitenBytes(TitelText(ed_.Anzeige().Tafel.Titel)));
        emit zurSeite();
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace kavro::teletext::editor

/*
 * Shows the pages of a teletext file as a painted list and turns keys, clicks and buttons into
 * calls on logik_. The window keeps no copy of mode, cursor or marks: it asks logik_ each time,
 * and KnoepfeSetzen carries the answer over to the widgets. ShowFile or ShowImportSource sets the
 * mode first, because buttons, layout and drawing all depend on it. Input for the list and the
 * target edit arrives through eventFilter, before those widgets see it. An import target is opened
 * by ZielBearbeiten and closed by ZielFertig, and the list stays locked in between.
 */
#include "teletext/editor/ui/ZtAuswahl.h"

#include <functional>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include "common/texts/Language.h"
#include "teletext/ZtDef.h"
#include "teletext/editor/SeitenText.h"

namespace kavro::teletext::editor {

namespace {

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

std::uint16_t Heute() {
  // A DOS date holds the year above the month above the day, so ZeilenMalen can compare two dates
  // with a plain < or >.
  const QDate d = QDate::currentDate();
  return EncodeDosDate(d.year(), d.month(), d.day());
}

// The kind icons: a page, a stack of pages (a folded group), a film strip.
void IconMalen(QPainter& p, ZeilenArt art, int x, int y, int h, QColor farbe) {
  // Two thirds of the height, e.g. 9 for h = 14. The minimum of 6 keeps the widths w - 3 and w - 2
  // used below positive.
  const int w = std::max(6, h * 2 / 3);
  p.setPen(farbe);
  p.setBrush(Qt::NoBrush);
  switch (art) {
    case ZeilenArt::Gruppe:
      p.drawRect(x + 3, y, w - 3, h - 3);
      p.drawRect(x, y + 3, w - 3, h - 3);
      break;
    case ZeilenArt::Movie:
      // With a one-pixel pen drawRect covers one pixel more than the size it is given, so h - 1
      // fills exactly h rows.
      p.drawRect(x, y, w, h - 1);
      for (int yy = y + 2; yy < y + h - 2; yy += 4) {
        p.drawPoint(x + 2, yy);
        p.drawPoint(x + w - 2, yy);
      }
      break;
    // Single pages and subpages share this icon; ZeilenMalen tells them apart by the indent.
    default:
      p.drawRect(x, y, w - 2, h - 1);
      p.drawLine(x + 2, y + h / 3, x + w - 4, y + h / 3);
      break;
  }
}

}  // namespace

// logik_ is built from the model of liste_, so liste_ has to stay declared before logik_ in the
// class.
TZtAuswahl::TZtAuswahl(QWidget* parent) : QDialog(parent), liste_(new TZtBrowser(this)), logik_(liste_->Modell()) {
  setObjectName("ZtAuswahl");
  setWindowTitle("Auswahl");
  liste_->setObjectName("AuswahlListe");
  liste_->SetItemHeight(TextHoehe() + 6);
  liste_->installEventFilter(this);
  liste_->OnPaint = [this](TZtBrowser& b, QPainter& p) { ZeilenMalen(b, p); };
  // The value of the bar is a cursor row, not the top row. The comparison ends the round trip when
  // the bar merely follows a cursor that logik_ has already moved.
  connect(liste_->ScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (v != logik_.CursorZeile()) logik_.CursorOhneLaden(v);
  });

  // Without focus a click leaves the keyboard with the list. Qt makes buttons in a dialog
  // auto-default, which would let Enter press one of them.
  auto knopf = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
  };
  druckBtn_ = knopf("PrintBtn", Text(textnr::DruckenKnopf));
  loeschBtn_ = knopf("DelBtn", Text(textnr::LoeschenKnopf));
  itvBtn_ = knopf("ItvBtn", "==> iTV");
  okBtn_ = knopf("OKBtn", "OK");
  abbrechenBtn_ = knopf("CancelBtn", Text(1001));
  hilfeBtn_ = knopf("HelpBtn", Text(1002));
  hilfeBtn_->setEnabled(false);  // no help files in this build
  connect(druckBtn_, &QPushButton::clicked, this, [this] {
    if (Drucken) Drucken();
    RefreshList();
  });
  connect(loeschBtn_, &QPushButton::clicked, this, [this] { logik_.MarkierteLoeschen(); });
  connect(itvBtn_, &QPushButton::clicked, this, [this] { logik_.MarkierteFuerItv(); });
  connect(okBtn_, &QPushButton::clicked, this, &QDialog::accept);
  connect(abbrechenBtn_, &QPushButton::clicked, this, &QDialog::reject);

  zielPanel_ = new QFrame(this);
  zielPanel_->setObjectName("ZielPanel");
  zielPanel_->setFrameShape(QFrame::Box);
  zielEdit_ = new QLineEdit(zielPanel_);
  zielEdit_->setObjectName("ZielEdit");
  zielEdit_->setMaxLength(6);
  zielEdit_->installEventFilter(this);
  auto* zielOk = new QPushButton("OK", zielPanel_);
  auto* zielAbbr = new QPushButton("X", zielPanel_);
  const int zh = TextHoehe() + 8;
  zielEdit_->setGeometry(2, 2, 70, zh);
  zielOk->setGeometry(74, 2, 30, zh);
  zielAbbr->setGeometry(106, 2, 24, zh);
  zielPanel_->resize(132, zh + 4);
  zielPanel_->hide();
  connect(zielOk, &QPushButton::clicked, this, [this] { ZielFertig(true); });
  connect(zielAbbr, &QPushButton::clicked, this, [this] { ZielFertig(false); });

  popup_ = new QMenu(this);
  // After a popup command the buttons and rows follow the new marks.
  auto befehl = [this](std::function<void()> f) {
    // f is captured by value because the returned lambda runs long after the constructor's locals
    // are gone.
    return [this, f] {
      f();
      KnoepfeSetzen();
      liste_->update();
    };
  };
  // The part after the tab is only shown in the shortcut column. The keys themselves are handled
  // in TasteBehandeln, so a changed key has to be changed in both places.
  popup_->addAction(Text(textnr::MenuMarkieren) + "\t(INS)", this, befehl([this] { logik_.Markieren(); }))->setObjectName("Mark");
  popup_->addAction(Text(textnr::MenuMarkieren + 1) + "\t(DEL)", this, befehl([this] { logik_.Entmarkieren(); }))->setObjectName("UnMark");
  popup_->addAction(Text(textnr::MenuMarkieren + 2) + "\t(Ctrl+A)", this, befehl([this] { logik_.AlleMarkieren(true); }))->setObjectName("MarkAll");
  popup_->addAction(Text(textnr::MenuMarkieren + 3) + "\t(Ctrl+Z)", this, befehl([this] { logik_.AlleMarkieren(false); }))->setObjectName("UnMarkAll");

  // logik_ reaches the user only through these callbacks. The message boxes block, so the logic
  // gets its answer as a return value; anything other than Ok or Yes, such as closing the box,
  // counts as a refusal.
  logik_.Beep = [] { QApplication::beep(); };
  logik_.Bestaetigen = [this](const std::string& t) {
    return QMessageBox::question(this, "KavroPage", QString::fromStdString(t), QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
  };
  logik_.Frage = [this](const std::string& t) {
    return QMessageBox::question(this, "KavroPage", QString::fromStdString(t), QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? Antwort::Ja
               : Antwort::Nein;
  };
  logik_.Fehler = [this](const std::string& t) { QMessageBox::critical(this, "KavroPage", QString::fromStdString(t)); };

  resize(300, 400);
  KnoepfeSetzen();
}

// The measure for the whole window: rows are this plus 6 pixels high, and the columns scale with
// it. The floor of 14 keeps rows at 20 pixels or more with tiny fonts.
int TZtAuswahl::TextHoehe() const { return std::max(14, fontMetrics().height()); }

void TZtAuswahl::ShowFile(TTafelDatei& datei) {
  setWindowTitle(QString::fromStdString(ZtText(textnr::AuswahlTitel, datei.DateiTitel)));
  // Must come before the three calls below: they read the mode, and RefreshList returns at once
  // while it is Frei.
  logik_.ShowFile(datei);
  KnoepfeSetzen();
  Anordnen();
  RefreshList();
}

void TZtAuswahl::ShowImportSource(TTafelDatei& quelle, TTafelDatei& editor) {
  setWindowTitle(QString::fromStdString(ZtText(textnr::EinfuegenAusTitel, quelle.DateiTitel)));
  logik_.ShowImportSource(quelle, editor);
  KnoepfeSetzen();
  Anordnen();
  RefreshList();
}

void TZtAuswahl::RefreshList() {
  if (logik_.Art() == AuswahlLogik::Modus::Frei) return;
  logik_.RefreshList();
  KnoepfeSetzen();
  liste_->UpdateScrollBar();
  liste_->update();
}

// Brings visibility and enabling in line with logik_. It has to be called after whatever changes
// the mode, the marks or the open target. In mode Frei both flags are false, so list and buttons
// vanish and paintEvent draws its text instead.
void TZtAuswahl::KnoepfeSetzen() {
  const bool datei = logik_.Art() == AuswahlLogik::Modus::Datei;
  const bool import = logik_.Art() == AuswahlLogik::Modus::Import;
  for (QPushButton* b : {druckBtn_, loeschBtn_, itvBtn_}) b->setVisible(datei);
  for (QPushButton* b : {okBtn_, abbrechenBtn_, hilfeBtn_}) b->setVisible(import);
  liste_->setVisible(datei || import);
  // Drucken is a plain public field, so setting it shows on the button only at the next call of
  // this method.
  druckBtn_->setEnabled(static_cast<bool>(Drucken));
  loeschBtn_->setEnabled(logik_.Markiert() > 0);
  itvBtn_->setEnabled(logik_.Markiert() > 0);
  // While a target is being entered the list is disabled, so the user cannot move the cursor away
  // from the row the entry belongs to.
  const bool offen = logik_.ZielOffen();
  okBtn_->setEnabled(!offen);
  abbrechenBtn_->setEnabled(!offen);
  liste_->setEnabled(!offen);
}

// --- Layout and window ----------------------------------------------------------------------

void TZtAuswahl::Anordnen() {
  const int w = width();
  const int h = height();
  if (logik_.Art() == AuswahlLogik::Modus::Import) {
    liste_->setGeometry(0, 0, w, std::max(1, h - 40));
    // Each button is centred in its third. At w = 300 a third is 100 and the buttons start at 5,
    // 105 and 205; at w = 240 they shrink to 76 with 2 pixels on either side.
    const int drittel = w / 3;
    const int bw = w >= 272 ? 90 : std::max(1, drittel - 4);
    int i = 0;
    for (QPushButton* b : {okBtn_, abbrechenBtn_, hilfeBtn_}) {
      b->setGeometry(i * drittel + (drittel - bw) / 2, h - 35, bw, 28);
      ++i;
    }
  } else {
    const bool breit = w >= 210;
    const int bw = breit ? 70 : 31;
    druckBtn_->setText(Text(breit ? textnr::DruckenKnopf : textnr::DruckenKurz));
    loeschBtn_->setText(Text(breit ? textnr::LoeschenKnopf : textnr::LoeschenKurz));
    itvBtn_->setText(breit ? "==> iTV" : "iTV");
    int i = 0;
    for (QPushButton* b : {druckBtn_, loeschBtn_, itvBtn_}) b->setGeometry(2 + (i++) * (bw + 2), 2, bw, 26);
    liste_->setGeometry(0, 30, w, std::max(1, h - 30));
  }
  // The cursor row stays visible; a grown list shows rows above the top.
  ZtBrowserModell& m = liste_->Modell();
  const int zeilen = logik_.Zeilen();
  int top = m.TopItem();
  // Scrolls just far enough to make the cursor the last visible row: cursor 12 with 10 rows shown
  // gives top 3.
  if (m.Cursor1Pos() > m.BottomItem()) top = m.Cursor1Pos() - m.RowsShown() + 1;
  if (top + m.RowsShown() > zeilen) top = zeilen - m.RowsShown();
  // Last step on purpose: with 8 rows and room for 10 the line above yields -2, which becomes 0
  // here, and a cursor above the top pulls the top up to itself.
  top = std::max(0, std::min(top, m.Cursor1Pos()));
  if (top != m.TopItem()) m.SetTopItem(top);
  liste_->UpdateScrollBar();
}

void TZtAuswahl::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  Anordnen();
}

void TZtAuswahl::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  // Maximising enlarges to a fixed size instead, minimising returns to the
  // size before.
  if (windowState() & Qt::WindowMaximized) {
    // Only the first enlargement stores the size. A second one would otherwise save the enlarged
    // size as the one to return to.
    if (!vergroessert_) vorher_ = normalGeometry().size();
    vergroessert_ = true;
    // Clearing the state sends another WindowStateChange, which has neither flag set and so does
    // nothing here.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    resize(logik_.Art() == AuswahlLogik::Modus::Datei ? 420 : 340, 450);
  } else if (windowState() & Qt::WindowMinimized) {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (vergroessert_ && vorher_.isValid()) resize(vorher_);
    vergroessert_ = false;
  }
}

void TZtAuswahl::closeEvent(QCloseEvent* e) {
  // An open entry is cancelled first, so that logik_ is not left with an open target when the
  // window has gone.
  if (logik_.ZielOffen()) ZielFertig(false);
  if (logik_.Art() == AuswahlLogik::Modus::Datei) emit geschlossen();
  QDialog::closeEvent(e);
}

void TZtAuswahl::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  if (logik_.Art() != AuswahlLogik::Modus::Frei) return;
  QPainter p(this);
  p.setPen(Qt::red);
  p.drawText(rect(), Qt::AlignCenter, "NoInit");
}

void TZtAuswahl::keyPressEvent(QKeyEvent* e) {
  // Esc and Enter belong to the list and the target edit, not to the dialog.
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // TasteBehandeln does not take Escape, so from the list it can arrive here. It closes the
    // import dialog only; in file mode it is swallowed, where QDialog would have closed the
    // window.
    if (logik_.Art() == AuswahlLogik::Modus::Import && !logik_.ZielOffen() && e->key() == Qt::Key_Escape) reject();
    return;
  }
  QDialog::keyPressEvent(e);
}

// --- Rows -----------------------------------------------------------------------------

void TZtAuswahl::ZeilenMalen(TZtBrowser& b, QPainter& p) {
  TTafelDatei* d = logik_.Datei();
  if (!d) return;
  const ZtBrowserModell& m = b.Modell();
  const int ih = m.ItemHeight();
  const double u = TextHoehe() / 15.0;
  const bool import = logik_.Art() == AuswahlLogik::Modus::Import;
  const int versatz = import ? 60 : 0;
  // Columns are given in units of a fifteenth of the text height. With a text height of 30, u is 2
  // and x(40) is 80; in import mode all columns move 60 units right to make room for the target
  // number, so x(40) is 200.
  auto x = [&](int einheiten) { return static_cast<int>((einheiten + versatz) * u); };
  const std::uint16_t heute = Heute();
  const int breite = b.GetBitmapCanvas().width();
  for (int r = 0; r < m.RowsShown(); ++r) {
    const int zeile = m.TopItem() + r;
    if (zeile < 0 || zeile >= logik_.Zeilen()) break;
    // Two numberings meet here: zeile counts the visible rows, while z.Eintrag is the index in the
    // file. Index and ZielText need the latter.
    const UebersichtZeile& z = logik_.Liste().Zeilen[static_cast<std::size_t>(zeile)];
    const TafelIndexSatz& e = d->Index[static_cast<std::size_t>(z.Eintrag)];
    const int y = r * ih;
    const bool markiert = e.Flags & flag::Markiert;
    p.fillRect(QRect(0, y, breite, ih), markiert ? b.SelectColor : QColor(Qt::white));
    const QColor schrift = markiert ? QColor(Qt::white) : QColor(Qt::black);
    const QRect textZeile(0, y, breite, ih);
    IconMalen(p, z.Art, x(z.Art == ZeilenArt::Untertafel ? 22 : 15), y + 3, ih - 6, schrift);
    p.setPen(schrift);
    if (!import && KanalbildAn && (e.Flags & flag::Kanalbild)) {
      p.drawRect(x(90), y + 4, static_cast<int>(12 * u), ih - 9);
    }
    if (e.Flags & flag::Html) p.drawText(textZeile.adjusted(x(110), 0, 0, 0), Qt::AlignVCenter, "*");
    p.drawText(textZeile.adjusted(x(40), 0, 0, 0), Qt::AlignVCenter, QString::fromStdString(PageNrToStr(e.key())));
    p.drawText(textZeile.adjusted(x(125), 0, 0, 0), Qt::AlignVCenter, AusSeitenBytes(TitelText(e.Titel)));
    if (import) {
      p.drawText(textZeile.adjusted(static_cast<int>(14 * u), 0, 0, 0), Qt::AlignVCenter,
                 QString::fromStdString(logik_.ZielText(z.Eintrag)));
    } else {
      const QString datum = QString::fromStdString(DosDateToStr(e.DatumVon) + " .. " + DosDateToStr(e.DatumBis));
      const QRect r2(x(295), y + 1, p.fontMetrics().horizontalAdvance(datum) + 4, ih - 2);
      // 0 and 0xFFFF count as no limit, so such a date never colours the row.
      const bool vorher = e.DatumVon != 0 && e.DatumVon != 0xFFFF && heute < e.DatumVon;
      const bool nachher = e.DatumBis != 0 && e.DatumBis != 0xFFFF && heute > e.DatumBis;
      if (vorher || nachher) {
        // Yellow means not yet valid, magenta expired. If the start lies after the end and today
        // falls between them, both hold and yellow wins.
        p.fillRect(r2, vorher ? QColor(Qt::yellow) : QColor(Qt::magenta));
        // A marked row writes in white, which would be hard to read on yellow. The next row sets
        // its own pen again.
        p.setPen(Qt::black);
      }
      p.drawText(r2, Qt::AlignVCenter, datum);
    }
  }
}

// --- Keys and mouse ---------------------------------------------------------------------

bool TZtAuswahl::eventFilter(QObject* o, QEvent* e) {
  if (o == zielEdit_ && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      ZielFertig(true);
      return true;
    }
    if (k == Qt::Key_Escape) {
      ZielFertig(false);
      return true;
    }
    return false;
  }
  if (o != liste_) return QDialog::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::KeyPress: return TasteBehandeln(static_cast<QKeyEvent*>(e));
    case QEvent::MouseButtonPress: MausBehandeln(static_cast<QMouseEvent*>(e)); return true;
    // Qt sends an ordinary press before the double click, so MausBehandeln has already passed the
    // row to logik_ and the action here applies to the cursor row.
    case QEvent::MouseButtonDblClick:
      if (logik_.Art() == AuswahlLogik::Modus::Import) ZielBearbeiten();
      else logik_.MarkeUmschalten();
      KnoepfeSetzen();
      return true;
    case QEvent::Wheel: {
      // One wheel notch is 120 units, positive when turned away from the user; the sign is flipped
      // so that this becomes a negative step through the rows.
      const int notches = static_cast<QWheelEvent*>(e)->angleDelta().y() / 120;
      logik_.Rollen(-notches);
      liste_->UpdateScrollBar();
      return true;
    }
    default: break;
  }
  return QDialog::eventFilter(o, e);
}

bool TZtAuswahl::TasteBehandeln(QKeyEvent* e) {
  using T = AuswahlLogik::Taste;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Stays empty for keys without a meaning here, including A and Z without Ctrl. The method then
  // returns false and the list receives the key itself.
  std::optional<T> t;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: t = T::Enter; break;
    case Qt::Key_Up: t = T::Hoch; break;
    case Qt::Key_Down: t = T::Runter; break;
    case Qt::Key_Left: t = T::Links; break;
    case Qt::Key_Right: t = T::Rechts; break;
    case Qt::Key_PageUp: t = T::BildHoch; break;
    case Qt::Key_PageDown: t = T::BildRunter; break;
    case Qt::Key_Home: t = T::Pos1; break;
    case Qt::Key_End: t = T::Ende; break;
    case Qt::Key_Insert: t = T::Einfg; break;
    case Qt::Key_Delete: t = T::Entf; break;
    case Qt::Key_A:
      if (ctrl) t = T::StrgA;
      break;
    case Qt::Key_Z:
      if (ctrl) t = T::StrgZ;
      break;
    default: break;
  }
  if (!t) return false;
  // Insert opens the target edit in import mode. That needs widgets, so it is handled here and not
  // in logik_.
  if (*t == T::Einfg && logik_.Art() == AuswahlLogik::Modus::Import) {
    ZielBearbeiten();
  } else {
    logik_.TasteDruecken(*t);
  }
  KnoepfeSetzen();
  return true;
}

void TZtAuswahl::MausBehandeln(QMouseEvent* e) {
  if (!liste_->hasFocus()) liste_->setFocus();
  const ZtBrowserModell& m = liste_->Modell();
  const int y = static_cast<int>(e->position().y());
  // With rows of 20 pixels and top row 10, y = 45 gives row 12. A click below the last row yields
  // a number past the end, which is passed on to Klick as it is.
  const int zeile = y < 0 ? 0 : m.TopItem() + y / m.ItemHeight();
  const bool import = logik_.Art() == AuswahlLogik::Modus::Import;
  if (e->button() == Qt::RightButton) {
    if (import) {
      // Passes the clicked row to logik_ first, because ZielBearbeiten works on the cursor row.
      logik_.Klick(zeile, false, false);
      ZielBearbeiten();
    } else {
      // popup() returns at once and the command runs later, which is why the menu actions refresh
      // the buttons and rows themselves. The click does not move the cursor.
      popup_->popup(liste_->mapToGlobal(e->position().toPoint()));
    }
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  logik_.Klick(zeile, e->modifiers() & Qt::ShiftModifier, e->modifiers() & Qt::ControlModifier);
  KnoepfeSetzen();
}

// --- Import targets ----------------------------------------------------------------------

void TZtAuswahl::ZielBearbeiten() {
  // An empty result means that no target can be entered now; nothing has been shown yet, so
  // leaving is enough.
  const auto start = logik_.ZielOeffnen();
  if (!start) return;
  const ZtBrowserModell& m = liste_->Modell();
  const int y = liste_->y() + (logik_.CursorZeile() - m.TopItem()) * m.ItemHeight();
  // Lays the panel over the cursor row but keeps it inside the window. The inner max keeps the
  // upper bound from falling below 0, which std::clamp does not allow.
  zielPanel_->move(liste_->x() + 12, std::clamp(y, 0, std::max(0, height() - zielPanel_->height())));
  zielEdit_->setText(QString::fromStdString(*start));
  zielEdit_->selectAll();
  // Disables the list, which may cost it the focus, so the edit takes the focus only at the end,
  // when its panel is visible.
  KnoepfeSetzen();
  zielPanel_->show();
  zielPanel_->raise();
  zielEdit_->setFocus();
}

void TZtAuswahl::ZielFertig(bool ok) {
  if (!logik_.ZielOffen()) return;
  if (ok) {
    // A rejected entry leaves the panel open with the text in place, so it can be corrected.
    if (!logik_.ZielEingabe(zielEdit_->text().toStdString())) {
      zielEdit_->setFocus();
      return;
    }
  } else {
    logik_.ZielAbbrechen();
    RefreshList();
  }
  zielPanel_->hide();
  // Has to come before setFocus: the list was disabled during the entry, and a disabled widget
  // takes no focus.
  KnoepfeSetzen();
  liste_->setFocus();
  liste_->update();
}

}  // namespace kavro::teletext::editor

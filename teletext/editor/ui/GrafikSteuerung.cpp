#include "teletext/editor/ui/GrafikSteuerung.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "common/texts/Language.h"
#include "teletext/editor/Editor.h"
#include "teletext/editor/ui/GrafikLeiste.h"
#include "teletext/ui/ZtEdit.h"

namespace kavro::teletext::editor {

namespace {

constexpr int kTextGrafikModus = 13;
constexpr int kTextTextModus = 14;

QString Text(int nr) { return QString::fromStdString(texts::GetLangText(nr)); }

void SetzeAn(QObject* o, bool an) {
  if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(an);
  else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(an);
}

bool IstAn(QObject* o) {
  if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
  if (auto* w = qobject_cast<QWidget*>(o)) return w->isEnabled();
  return false;
}

}  // namespace

TGrafikSteuerung::TGrafikSteuerung(QMainWindow& fenster, TEditor& editor, TZtEdit& pageBox)
    : QObject(&fenster), fenster_(fenster), editor_(editor), pageBox_(pageBox), g_(editor) {
  leiste_ = new TGrafikLeiste(&fenster);
  g_.TextZeichnen = [this](GrafZeichnung& z, Pixel p) {
    TextInZeichnung(z, p, leiste_->TextEdit()->text(), leiste_->TextFont());
  };
  connect(leiste_, &TGrafikLeiste::werkzeugGewaehlt, this, &TGrafikSteuerung::WerkzeugWaehlen);
  connect(leiste_, &TGrafikLeiste::textGeaendert, this, [this] {
    g_.TextVorschau();
    Zeigen();
  });
  connect(leiste_->TextEdit(), &QLineEdit::returnPressed, &pageBox_, [this] { pageBox_.setFocus(); });
  // Opening or closing a file goes back to text mode (with no file open the
  // tool column is off, and the commands graphics mode locked come back).
  connect(&editor_, &TEditor::dateiZustand, this, [this](bool) {
    if (leiste_->Gedrueckt() != werkzeug::Keins) {
      leiste_->Druecken(werkzeug::Keins);
      WerkzeugWaehlen(werkzeug::Keins);
    }
  });
  // The overlay goes into the page image only, never into a print or export.
  editor_.Anzeige().PostPaint = [this](QPainter& p) {
    const TTafelAnzeige& a = editor_.Anzeige();
    if (g_.Aktiv() && p.device() == static_cast<const QPaintDevice*>(&a.GetBitmap()))
      GrafikUeberlagerung(p, g_, a.CharW(), a.CharH());
  };
}

TGrafikSteuerung::~TGrafikSteuerung() {
  editor_.Anzeige().PostPaint = {};
}

void TGrafikSteuerung::WerkzeugWaehlen(int werkzeug) {
  // Any tool click first leaves the header fields (their input is checked
  // there); the steps below may move the focus on again.
  if (auto* kopf = fenster_.findChild<QWidget*>("SeitenKopf")) kopf->setFocus(Qt::OtherFocusReason);
  const bool warAktiv = g_.Aktiv();
  if (!g_.WerkzeugWaehlen(werkzeug, editor_.Sektion.OwrAfterGraf)) {
    leiste_->Druecken(werkzeug::Keins);  // a generated movie page stays in text mode
    return;
  }
  leiste_->Druecken(werkzeug);
  leiste_->TextPanelFreigeben(werkzeug == werkzeug::Text);
  leiste_->Knopf(werkzeug::Einfuegen)->setEnabled(g_.KannEinfuegen());
  QLabel* modus = fenster_.findChild<QLabel*>("ModeLabel");
  if (g_.Aktiv()) {
    if (!warAktiv) {
      if (modus) modus->setText(Text(kTextGrafikModus));
      pageBox_.setCursor(Qt::CrossCursor);
      pageBox_.setMouseTracking(true);  // the position and the text preview follow the mouse
      GrafikBefehleSperren(true);
    }
    if (editor_.Sektion.GrafKey) pageBox_.setFocus();
    if (werkzeug == werkzeug::Text) leiste_->TextEdit()->setFocus();
  } else if (warAktiv) {
    if (modus) modus->setText(Text(kTextTextModus));
    pageBox_.unsetCursor();
    pageBox_.setMouseTracking(false);
    GrafikBefehleSperren(false);
    pageBox_.setFocus();
  }
  Zeigen();
  emit editor_.kopfGeaendert();
}

void TGrafikSteuerung::GrafikBefehleSperren(bool grafik) {
  if (!grafik) {
    for (const auto& [ding, warAn] : gesperrt_)
      if (ding) SetzeAn(ding, warAn);
    gesperrt_.clear();
    emit editor_.undoGeaendert();  // undo may have become possible meanwhile
    return;
  }
  gesperrt_.clear();
  auto sperren = [&](QObject* o) {
    // A tool button follows its command: the command is switched, so the
    // button comes back with it (switched itself, it would be remembered as
    // off once its command was, and stay off).
    if (auto* b = qobject_cast<QToolButton*>(o); b && b->defaultAction()) o = b->defaultAction();
    if (!o) return;
    for (const auto& g : gesperrt_)
      if (g.first == o) return;
    gesperrt_.emplace_back(o, IstAn(o));
    SetzeAn(o, false);
  };
  // The file and edit menus and the open and movie commands are off while drawing.
  for (const char* name : {"FileMenu", "EditMenu"}) {
    if (auto* m = fenster_.findChild<QMenu*>(name)) {
      sperren(m->menuAction());
      for (QAction* a : m->actions()) sperren(a);
    }
  }
  for (const char* name : {"OpenBtn", "MovieBtn", "MovieItem"}) sperren(fenster_.findChild<QObject*>(name));
}

void TGrafikSteuerung::Zeigen() { pageBox_.Refresh(); }

void TGrafikSteuerung::PositionZeigen() {
  const Pixel p = g_.AktPixel();
  if (auto* panel = fenster_.findChild<QLabel*>("CursorPanel")) panel->setText(QString("%1/%2").arg(p.x).arg(p.y));
}

bool TGrafikSteuerung::Behandeln(QEvent* e) {
  if (!g_.Aktiv()) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: return Maus(static_cast<QMouseEvent*>(e));
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return Taste(static_cast<QKeyEvent*>(e));
    default: return false;
  }
}

bool TGrafikSteuerung::Maus(QMouseEvent* e) {
  const TTafelAnzeige& a = editor_.Anzeige();
  const QPoint maus = e->position().toPoint();
  const Pixel p = PixelAusMaus(maus.x(), maus.y(), a.CharW(), a.CharH());
  if (!editor_.DateiOffen()) return true;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) return true;
      g_.Start(p, e->button() == Qt::RightButton);
      PositionZeigen();
      Zeigen();
      return true;
    case QEvent::MouseMove:
      if (g_.Bewegen(p)) {
        PositionZeigen();
        if (g_.Laufend() != 0) Zeigen();
      }
      return true;
    case QEvent::MouseButtonRelease: Ergebnis(g_.Anwenden(), maus); return true;
    default: return false;
  }
}

bool TGrafikSteuerung::Taste(QKeyEvent* e) {
  if (!editor_.Sektion.GrafKey) return true;  // without the keyboard option only the mouse draws
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  if (e->type() == QEvent::KeyRelease) {
    if (e->key() == Qt::Key_Shift && !e->isAutoRepeat()) {
      const TTafelAnzeige& a = editor_.Anzeige();
      const Pixel k = g_.Kursor();
      Ergebnis(g_.ShiftLos(), QPoint(k.x * a.CharW() / 2, k.y * a.CharH() / 3));
    }
    return true;
  }
  using R = GrafikBedienung::Richtung;
  std::optional<R> r;
  switch (e->key()) {
    case Qt::Key_Left: r = R::Links; break;
    case Qt::Key_Right: r = R::Rechts; break;
    case Qt::Key_Up: r = R::Hoch; break;
    case Qt::Key_Down: r = R::Runter; break;
    case Qt::Key_PageUp: r = R::HochRechts; break;
    case Qt::Key_PageDown: r = R::RunterRechts; break;
    case Qt::Key_End: r = R::RunterLinks; break;
    case Qt::Key_Home: r = R::HochLinks; break;
    default: break;
  }
  if (r) {
    g_.CursorTaste(*r, shift);
    PositionZeigen();
    Zeigen();
    return true;
  }
  const auto code = TZtEdit::KeyCode(*e);
  if (code && (*code >> 8) == 0 && g_.Zeichen(static_cast<std::uint8_t>(*code))) {
    Zeigen();
    emit editor_.kopfGeaendert();
  }
  return true;
}

void TGrafikSteuerung::Ergebnis(GrafikBedienung::Ergebnis r, const QPoint& maus) {
  switch (r) {
    case GrafikBedienung::Ergebnis::Nichts: return;
    case GrafikBedienung::Ergebnis::Angewandt: break;
    case GrafikBedienung::Ergebnis::RegionMenu: {
      // The marked frame stays on the screen while the menu is open.
      const QPoint global = pageBox_.mapToGlobal(maus + QPoint(10, 0));
      RegionBefehl b = RegionBefehl::Keiner;
      if (RegionMenuAusfuehren) {
        b = RegionMenuAusfuehren(global);
      } else {
        QMenu menu(&fenster_);
        menu.setObjectName("GrafPopUp");
        QAction* kopieren = menu.addAction("&Kopieren");
        QAction* ausschneiden = menu.addAction("&Auschneiden");
        QAction* loeschen = menu.addAction(QString::fromUtf8("&L\u00f6schen"));
        QAction* gewaehlt = menu.exec(global);
        b = gewaehlt == kopieren       ? RegionBefehl::Kopieren
            : gewaehlt == ausschneiden ? RegionBefehl::Ausschneiden
            : gewaehlt == loeschen     ? RegionBefehl::Loeschen
                                       : RegionBefehl::Keiner;
      }
      g_.Region(b);
      leiste_->Knopf(werkzeug::Einfuegen)->setEnabled(g_.KannEinfuegen());
      break;
    }
  }
  // The cursor panel keeps the pixel position; the page's index entry follows.
  Zeigen();
  emit editor_.datenGeaendert();
}

}  // namespace kavro::teletext::editor

/*
 * Answers a Qt view's questions about the job list without keeping a copy: texts, state pictures
 * and thumbnails are taken from the referenced list on every call, so that list must outlive the
 * model. Qt counts rows from 0 and the list from 1; auftrag() bridges the two and tells data() and
 * flags() whether a row has a job at all. After a change to the list, neuAufbauen() or
 * zeileAktualisieren() must be called, or attached views keep showing what they read before.
 */
#include "exchange/ui/AuftragslisteModell.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>

#include "common/texts/Sprache.h"
#include "exchange/AuftragslisteBedienung.h"

namespace kavro::exchange::ui {

namespace {

using common::TObj;

// The colour of cells a job cannot use (the system's cl3DLight).
const QColor kUnbenutzt(0xE3, 0xE3, 0xE3);
constexpr int kBildGroesse = 16;

// The text number of each column's title ("Nr.", "Vorschau", "Datei", "Dauer",
// "Verzeichnis", "Block", "Status", "Pfad"); 0: the column has no title.
constexpr std::array<int, Spalte::Anzahl> kSpaltenTitel = {0, 0, 904, 942, 902, 899, 943, 901, 944, 945};

int SpaltenTitelNr(int spalte) {
  return spalte >= 0 && spalte < Spalte::Anzahl ? kSpaltenTitel[static_cast<std::size_t>(spalte)] : 0;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The pictures of the state column.
QPixmap zustandsPixmap(Zustandsbild bild) {
  QPixmap p(kBildGroesse, kBildGroesse);
  // A new pixmap starts with undefined pixels; without the fill they would show around the
  // drawing.
  p.fill(Qt::transparent);
  QPainter m(&p);
  m.setRenderHint(QPainter::Antialiasing);
  // The half-pixel offsets put the 1 px outline on whole pixels: the box runs from 2.5 to 13.5 and
  // covers pixels 2 to 13.
  const QRectF kasten(2.5, 2.5, 11, 11);
  auto haken = [&m](const QColor& farbe) {
    m.setPen(QPen(farbe, 2));
    m.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11.5), QPointF(12, 4.5)}));
  };
  switch (bild) {
    case Zustandsbild::Loeschen:
      m.setPen(QPen(QColor(200, 0, 0), 2.5));
      m.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      m.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
      break;
    case Zustandsbild::Haken:
      m.setPen(QPen(Qt::black, 1));
      m.drawRect(kasten);
      haken(Qt::black);
      break;
    case Zustandsbild::Erledigt:
      haken(QColor(0, 140, 0));
      break;
    case Zustandsbild::Leer:
      m.setPen(QPen(Qt::black, 1));
      m.drawRect(kasten);
      break;
  }
  return p;
}

}  // namespace

QPixmap ZustandsbildPixmap(Zustandsbild bild) { return zustandsPixmap(bild); }

QImage VorschauBild(const TObj& a) {
  QImage bild;
  // Bytes that are no readable JPEG also leave the image null, so callers test isNull() and need
  // not tell the two cases apart.
  if (!a.Vorschau.empty())
    bild.loadFromData(a.Vorschau.data(), static_cast<int>(a.Vorschau.size()), "JPEG");
  return bild;
}


AuftragslisteModell::AuftragslisteModell(Auftragsliste& liste, QObject* parent)
    : QAbstractTableModel(parent), liste_(liste) {}

int AuftragslisteModell::rowCount(const QModelIndex& parent) const {
  // In a flat table only the invisible root has rows. An empty list still reports one row, max(0,
  // 1) = 1, for which auftrag() finds no job.
  return parent.isValid() ? 0 : std::max(liste_.Anzahl(), 1);
}

int AuftragslisteModell::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Spalte::Anzahl;
}

const TObj* AuftragslisteModell::auftrag(const QModelIndex& index) const {
  if (!index.isValid() || !liste_.GueltigeZeile(index.row() + 1)) return nullptr;
  return &liste_.Zeile(index.row() + 1).Auftrag;
}

QVariant AuftragslisteModell::data(const QModelIndex& index, int role) const {
  const TObj* a = auftrag(index);
  if (!a) return {};
  const int spalte = index.column();
  const std::string& zelle = liste_.Zeile(index.row() + 1).Zellen[static_cast<std::size_t>(spalte)];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      if (spalte == Spalte::Objekt || spalte == Spalte::Zustand || spalte == Spalte::Vorschau) return {};
      return q(zelle);
    case Qt::DecorationRole:
      if (spalte == Spalte::Zustand) return zustandsPixmap(ZustandsbildFuer(*a));
      if (spalte == Spalte::Vorschau) {
        const QImage bild = VorschauBild(*a);
        if (!bild.isNull()) return QPixmap::fromImage(bild);
      }
      return {};
    case Qt::BackgroundRole:
      if (ZelleUnbenutzt(*a, spalte)) return kUnbenutzt;
      return {};
    case Qt::TextAlignmentRole:
      return spalte == Spalte::Nr ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignTop);
    case Qt::ToolTipRole:
      if (spalte == Spalte::Status && !zelle.empty()) return q(zelle);
      return {};
    default:
      return {};
  }
}

QVariant AuftragslisteModell::headerData(int section, Qt::Orientation orientation, int role) const {
  // The title row in the interface language; the job and state columns have none.
  if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0) {
    const int nr = SpaltenTitelNr(section);
    // An untitled column gets an empty string here instead of falling through, because the base
    // class would show the section number.
    return nr > 0 ? q(texts::GetTextSprache(nr)) : QString();
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags AuftragslisteModell::flags(const QModelIndex& index) const {
  if (!auftrag(index)) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  switch (index.column()) {
    case Spalte::Nr:
    case Spalte::Name:
    case Spalte::Zeit:
    case Spalte::Verzeichnis:
    case Spalte::Block: f |= Qt::ItemIsEditable; break;
    default: break;
  }
  return f;
}

void AuftragslisteModell::neuAufbauen() {
  // A reset lets the number of rows change but costs the views their selection and current cell;
  // zeileAktualisieren() keeps both.
  beginResetModel();
  endResetModel();
}

void AuftragslisteModell::zeileAktualisieren(int zeile) {
  if (!liste_.GueltigeZeile(zeile)) return;
  // zeile counts from 1: row 3 of the list is model row 2. No roles are named, so views refresh
  // text, picture and colour alike.
  emit dataChanged(index(zeile - 1, 0), index(zeile - 1, Spalte::Anzahl - 1));
}

}  // namespace kavro::exchange::ui

#pragma once
// The two block menus: the short one (one click sets one attribute or a
// colour pair, or copies or cuts) and the long one (several attributes and a
// colour pair at once). Both return value and mask for the block action.
#include <QDialog>

#include "teletext/editor/BlockMenuWerte.h"

class QButtonGroup;
class QCheckBox;
class QLabel;

namespace kavro::teletext::editor {

// The colour choice strip (black, blue, cyan, green, yellow, magenta, red,
// white); the lower half picks a background, the upper half a foreground.
void PaintColorGrid(QWidget& box, bool schwarzErlaubt);

class TBlockMenuForm : public QDialog {
  Q_OBJECT
 public:
  TBlockMenuForm(bool schwarzErlaubt, bool mosaikAktiv, bool untertitelAktiv, int uiSprache, QWidget* parent = nullptr);
  BlockWahl Execute();
  BlockWahl Ergebnis() const { return ergebnis_; }
  // A click into the colour table at a point of the table widget.
  void FarbKlick(QPoint p);
  QWidget* FarbTabelle() const { return tabelle_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Waehlen(BlockWahl w);
  bool schwarz_, mosaik_, untertitel_;
  int sprache_;
  QWidget* tabelle_ = nullptr;
  BlockWahl ergebnis_;
};

class TBlockMenuLang : public QDialog {
  Q_OBJECT
 public:
  TBlockMenuLang(bool schwarzErlaubt, bool mosaikAktiv, bool untertitelAktiv, int vorgabeFarben,
                 QWidget* parent = nullptr);
  BlockWahl Execute();
  LangAuswahl& Auswahl() { return auswahl_; }
  // OK: false (and the menu stays) when the pair is one colour.
  bool Uebernehmen();
  void StreifenKlick(QPoint p);
  QWidget* Streifen() const { return streifen_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void ZeigePaar();
  bool schwarz_;
  LangAuswahl auswahl_;
  QWidget* streifen_ = nullptr;
  QCheckBox* useColor_ = nullptr;
  QLabel* paar_ = nullptr;
  std::array<QButtonGroup*, 5> gruppen_{};
};

}  // namespace kavro::teletext::editor

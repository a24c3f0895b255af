#pragma once
// The manual start in the catalogue window: the start panel panStart under
// the block catalogue's header (shown and hidden by imgStart), the block
// grid's popup entry "Starten ..." (Ctrl+S) and the dialog it opens. Both
// start the block through Katalog::BlockStartenPublic.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "common/Records.h"
#include "planner/Fensterfabrik.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/BlockStartAuswahl.h"

class QAction;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QToolButton;

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;
class TBlockStarten;

class PanStart : public QWidget {
  Q_OBJECT
 public:
  explicit PanStart(QWidget* parent = nullptr);

  QRadioButton* optStartSofort = nullptr;
  QRadioButton* optStartClipEnde = nullptr;
  QRadioButton* optStartBlockEnde = nullptr;
  QCheckBox* chkWiederholen = nullptr;
  QComboBox* cmbAudio = nullptr;
  QToolButton* imgStartKnopf = nullptr;
  std::vector<AudioEintrag> AudioListe;

  void AudioListeLaden();
  void SprachTexte();
  // The chosen entry's audio number (0 when none).
  std::int32_t Audio() const;
};

// The pieces the wiring made, owned by the catalogue window.
struct BlockStartTeile {
  PanStart* panStart = nullptr;
  TBlockStarten* dialog = nullptr;
  QAction* mnuBlockStart = nullptr;
  // The start itself (BlockID, mode, repeat, shuffle, audio); the catalogue's
  // BlockStartenPublic unless a test puts its own.
  std::function<void(std::int32_t, common::TBlockStart, bool, bool, std::int32_t)> Starten;
};

// Adds the panel, the popup entry and the dialog to the catalogue window.
BlockStartTeile& BlockStartVerdrahten(TBlockHinzufuegen& fenster);

// The panel's start picture enabled with its enabled picture, or disabled
// with its disabled one.
void StartKnopfZeigen(PanStart& panel, bool frei);

// panStart's start: the first marked heading of the block grid starts.
void btnStartClick(TBlockHinzufuegen& fenster, BlockStartTeile& teile);
// The popup entry: the dialog for the heading under the last click.
void mnuBlockStartClick(TBlockHinzufuegen& fenster, BlockStartTeile& teile);
// The dialog for a block (the popup entry's and the plan grid's); nothing
// while the plan is write-protected or a restore runs.
void BlockStartDialogZeigen(BlockStartTeile& teile, std::int32_t blockID, const std::string& name,
                            std::int32_t audioNr);

// What the main window reaches through the seams: the dialog for the plan
// grid's "Starten ..." (Fensterfabrik::BlockStarten) and the start
// button's state after a start or halt (KatalogDienste::StartKnopfSetzen).
void BlockStartEintragen(TBlockHinzufuegen& fenster, BlockStartTeile& teile, KatalogDienste& katalog,
                         Fensterfabrik& fabrik);

}  // namespace kavro::planner::catalogue::ui

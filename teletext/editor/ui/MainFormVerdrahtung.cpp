// The main window's links between its windows: the overview's print
// button runs the print module, the overview list follows a generated movie
// group, the test commands hang on the right click of the header's extras
// button, and the page box has its right-click menu (never in graphics mode).
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QToolButton>

#include "teletext/editor/ui/DruckForm.h"
#include "teletext/editor/ui/GrafikSteuerung.h"
#include "teletext/editor/ui/MainForm.h"
#include "teletext/editor/ui/SeitenKopf.h"
#include "teletext/editor/ui/ZtAuswahl.h"

namespace kavro::teletext::editor {

namespace {

// Hands the page box's context-menu request to the main window.
class PopupWaechter : public QObject {
 public:
  PopupWaechter(QObject* parent, std::function<void(const QPoint&)> oeffnen)
      : QObject(parent), oeffnen_(std::move(oeffnen)) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::ContextMenu) return false;
    oeffnen_(static_cast<QContextMenuEvent*>(e)->globalPos());
    return true;
  }

 private:
  std::function<void(const QPoint&)> oeffnen_;
};

}  // namespace

void TMainForm::VerdrahtungAnlegen(QMenu* tafel) {
  // Print from the overview: the print module on the file (it prints the
  // marked pages); the entry that was current comes back afterwards.
  auswahl_->Drucken = [this] { DruckModulAusfuehren(editor_, this); };
  auswahl_->RefreshList();

  // The test commands live in the right-click menu of the extras button.
  testMenu_ = new QMenu(this);
  testMenu_->setObjectName("TestPopup");
  for (const char* name : {"CreateZtwItem", "RebuildItem", "FontTableItem", "ShowAllPagesItem"}) {
    QAction* a = Aktion(name);
    tafel->removeAction(a);
    testMenu_->addAction(a);
  }
  if (auto* zusatz = kopf_->findChild<QToolButton*>("PgZusBtn")) {
    zusatz->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(zusatz, &QWidget::customContextMenuRequested, this,
            [this, zusatz](const QPoint& p) { testMenu_->popup(zusatz->mapToGlobal(p)); });
  }

  // The page box's right-click menu: twins of the page and paste commands.
  seitenPopup_ = new QMenu(this);
  seitenPopup_->setObjectName("SeitenPopup");
  const std::pair<const char*, QString> zwillinge[] = {
      {"ReReadItem", "Tafel - &ReRead"},
      {"PgInsItem", "Tafel   &Neu"},
      {"PgEraItem", QString::fromUtf8("Tafel   &L\u00f6schen")},
      {"MovieItem", "&Movie erzeugen / anzeigen"},
      {"PasteItem", Aktion("PasteItem")->text()},
      {"PasteWItem", Aktion("PasteWItem")->text()},
  };
  for (const auto& [name, text] : zwillinge) {
    QAction* haupt = Aktion(name);
    QAction* zwilling = seitenPopup_->addAction(text, haupt, &QAction::trigger);
    zwilling->setObjectName(QString("Pop") + name);
  }
  pageBox_->installEventFilter(new PopupWaechter(this, [this](const QPoint& wo) {
    // Only with an open file, and never while drawing.
    if (!editor_.DateiOffen() || (grafik_ && grafik_->Aktiv())) return;
    for (QAction* zwilling : seitenPopup_->actions())
      if (QAction* haupt = Aktion(zwilling->objectName().mid(3))) zwilling->setEnabled(haupt->isEnabled());
    seitenPopup_->popup(wo);
  }));
}

void TMainForm::ListeNachMovie() {
  if (editor_.DateiOffen() && auswahl_->Logik().Datei() == &editor_.Anzeige()) auswahl_->RefreshList();
}

}  // namespace kavro::teletext::editor

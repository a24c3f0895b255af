/*
 * Edits a grid cell through a combo box whose choice goes into the AbgleichGrid rows, not into the
 * Qt model. The view calls createEditor, then setEditorData to preselect the row's current choice;
 * a pick emits commitData, which leads the view to setModelData. The grid is asked for anew on
 * each call, so it may still be null when the delegate is built.
 */
#include "apps/KavroSync/ui/AuswahlDelegate.h"

#include <QComboBox>

namespace kavro::kavrosync::ui {

AuswahlDelegate::AuswahlDelegate(std::function<AbgleichGrid*()> grid, std::function<std::filesystem::path()> archiv,
                                 std::function<void(int)> geaendert, QObject* parent)
    : QStyledItemDelegate(parent),
      grid_(std::move(grid)),
      archiv_(std::move(archiv)),
      geaendert_(std::move(geaendert)) {}

QWidget* AuswahlDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                       const QModelIndex& index) const {
  AbgleichGrid* grid = grid_ ? grid_() : nullptr;
  // Returning null opens no editor, which covers a table whose rows have no grid entry behind
  // them.
  if (!grid || index.row() < 0 || static_cast<std::size_t>(index.row()) >= grid->Anzahl()) return nullptr;
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("cmbAuswahl"));
  for (const std::string& text : grid->AuswahlTexte(static_cast<std::size_t>(index.row()))) {
    combo->addItem(QString::fromStdString(text));
  }
  // A choice counts when it is made, not only when the box loses the focus:
  // the row's path follows it at once.
  auto* selbst = const_cast<AuswahlDelegate*>(this);
  // activated fires only on a user's pick, so the preselection in setEditorData commits nothing.
  // commitData leaves the box open.
  QObject::connect(combo, &QComboBox::activated, selbst, [selbst, combo] { emit selbst->commitData(combo); });
  return combo;
}

void AuswahlDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  AbgleichGrid* grid = grid_ ? grid_() : nullptr;
  if (!combo || !grid) return;
  combo->setCurrentIndex(grid->AuswahlIndex(static_cast<std::size_t>(index.row())));
}

void AuswahlDelegate::setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const {
  auto* combo = qobject_cast<QComboBox*>(editor);
  AbgleichGrid* grid = grid_ ? grid_() : nullptr;
  if (!combo || !grid) return;
  // The choice is handed over as its displayed text, not as an index. The model stays untouched
  // here, so the visible cells change only if geaendert_ rewrites the row, and it is called only
  // when the grid returns true.
  if (grid->cmbAuswahlChange(static_cast<std::size_t>(index.row()), combo->currentText().toStdString(),
                             archiv_ ? archiv_() : std::filesystem::path())) {
    if (geaendert_) geaendert_(index.row());
  }
}

}  // namespace kavro::kavrosync::ui

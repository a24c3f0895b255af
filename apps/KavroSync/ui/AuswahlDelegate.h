#pragma once
// The "Aktion" cell of the master grid is edited through a combo box that
// offers the choices of the row's kind; the choice goes to the grid's rows
// (AbgleichGrid::cmbAuswahlChange), which set the row's action and path.
#include "apps/KavroSync/AbgleichAktion.h"

#include <QStyledItemDelegate>

#include <filesystem>
#include <functional>

namespace kavro::kavrosync::ui {

class AuswahlDelegate : public QStyledItemDelegate {
 public:
  // grid: the rows behind the table; archiv: the archive folder for the path
  // of "Übernehmen"; geaendert: called with the row after a choice.
  AuswahlDelegate(std::function<AbgleichGrid*()> grid, std::function<std::filesystem::path()> archiv,
                  std::function<void(int)> geaendert, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  std::function<AbgleichGrid*()> grid_;
  std::function<std::filesystem::path()> archiv_;
  std::function<void(int)> geaendert_;
};

}  // namespace kavro::kavrosync::ui

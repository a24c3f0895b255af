#pragma once
// The restore dialog "Daten wiederherstellen" (non-modal): a folder tree and
// a file list to browse to a backup, the folder's device number and backup
// time, one grid per table file of the folder (a red tab for a defective
// one) and the open plan's play script, and the button that restores the
// backup. Decisions and the restore live in
// planner/settings/DateienWiederherstellen.
#include <QDialog>
#include <QColor>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeView;

namespace kavro::common {
class DataSet;
}

namespace kavro::planner::settings::ui {

class TDateienWiederherstellen : public QDialog
{
    Q_OBJECT
public:
    explicit TDateienWiederherstellen(QWidget* parent = nullptr);
    ~TDateienWiederherstellen() override;

    void FormCreate();
    // Shows the dialog (without blocking) with the folder it points at.
    void Zeigen();
    void JamShellList1PathChanged(const QString& pfad);
    void Image2Click();  // one level up
    void Image4Click();  // back
    void Image5Click();  // forward
    void DatenAnzeigen(const QString& sPfad);
    void btnSendenClick();

    QTreeView* JamShellTree1;
    QListView* JamShellList1;
    QToolButton* Image2;
    QToolButton* Image4;
    QToolButton* Image5;
    QLineEdit* edtVerzeichnis;
    QLineEdit* edtGeraet;
    QLineEdit* edtDatum;
    QLabel* lblError;
    QPushButton* btnSenden;
    QTabWidget* PageControl1;
    QSplitter* Splitter1 = nullptr;  // folder tree | file list
    QSplitter* Splitter2 = nullptr;  // browser above the table tabs
    // Both splitters in colour 2 of the colour settings (0x00BBGGRR).
    void FarbenSetzen(std::int32_t farbe2);
    // Per tab: its colour (white, red for a defective table).
    std::vector<QColor> TabFarben;
    // Per table tab: its structure check failed.
    std::vector<bool> TabFehlerhaft;
    // After a restore: the settings dialog's teletext page shows the
    // restored editor settings (VideotextEinstellungenLaden).
    std::function<void()> VideotextEinstellungenLaden;

private:
    void pfadSetzen(const QString& pfad, bool merken);

    QFileSystemModel* m_ordner;
    QFileSystemModel* m_dateien;
    QString m_pfad;
    QStringList m_zurueck;
    QStringList m_vor;
    std::vector<std::unique_ptr<common::DataSet>> m_sets;
};

}  // namespace kavro::planner::settings::ui

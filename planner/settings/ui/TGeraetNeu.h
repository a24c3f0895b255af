#pragma once
// The new-device dialog "Neues Gerät": a device from a number, or from an
// export file chosen with "Durchsuchen" or dropped onto the dialog (exactly
// one ".zip"). The decisions live in planner/settings/GeraetNeu; this window
// takes the entries, shows the import's progress in its status line and
// closes once the device was added and its plan opened.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kavro::planner::settings::ui {

class TGeraetNeu : public QDialog
{
    Q_OBJECT
public:
    explicit TGeraetNeu(QWidget* parent = nullptr);

    void FormShow();
    void Button2Click();
    // The dropped local files; one ".zip" adds the device from it.
    void JamdropDrop(const QStringList& dateien);
    void btnNeuClick();

    // The file dialog of "Durchsuchen" (filter ".zip"); empty: cancelled. A
    // test may answer it.
    std::function<QString()> DateiWaehlen;

    QLineEdit* edtNr;
    QLineEdit* edtSicherung;
    QPushButton* Button2;
    QPushButton* btnNeu;
    QLabel* lblStatus;

protected:
    void showEvent(QShowEvent* ereignis) override;
    void dragEnterEvent(QDragEnterEvent* ereignis) override;
    void dropEvent(QDropEvent* ereignis) override;

private:
    void ausSicherung(const QString& datei);
};

}  // namespace kavro::planner::settings::ui

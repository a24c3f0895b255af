#pragma once
// The prompt "Sicherungen löschen" that the plan opening shows before it
// deletes surplus backup folders of a device. Only OK lets the deletion go
// ahead; its check box switches the prompt off for good, which the settings
// dialog's box "Löschbestätigung für Sicherungskopien" mirrors.
#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kavro::planner::settings::ui {

class TSicherungenLoeschen : public QDialog
{
    Q_OBJECT
public:
    explicit TSicherungenLoeschen(QWidget* parent = nullptr);

    // Sets the text for `anzahl` surplus folders.
    void AnzahlSetzen(std::int32_t anzahl);
    // Shows the prompt modally; true only for OK.
    bool Fragen(std::int32_t anzahl);

    void FormShow();
    void chkNachfrageClick();
    // Mirrors the prompt flag into the settings dialog's check box.
    std::function<void(bool nachfrage)> NachfrageGeaendert;

    QLabel* lblTitel;
    QCheckBox* chkNachfrage;
    QPushButton* btnOK;

protected:
    void showEvent(QShowEvent* ereignis) override;
};

}  // namespace kavro::planner::settings::ui

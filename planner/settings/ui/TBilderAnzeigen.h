#pragma once
// "Standard-Bild auswählen": the pictures of the device memory that may
// serve as a player's standard picture, with thumbnail, name, number, size
// and duration; choosing one, or sending the system's own standard picture
// to the device as a new item. Which pictures are offered and what taking
// over does live in StandardbildWahl.
//
// TGeraeteSpeicherListe is the plain text view of the device memory list.
#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace kavro::planner::settings::ui {

class TBilderAnzeigen : public QDialog
{
    Q_OBJECT
public:
    explicit TBilderAnzeigen(QWidget* parent = nullptr);

    // Set by the caller before showing.
    std::int32_t Gewaehlt = 0;  // the player's current standard picture; 0 none
    std::int32_t PlayerNr = 1;
    std::optional<common::TPlayerTyp> PlayerTyp;
    // After "Übernehmen": what the settings dialog's field shows.
    std::optional<std::string> FeldText;

    // Builds the list from the session's device memory list.
    void Laden();
    void grdBilderClick(int zeile);
    void grdBilderDblClick(int zeile);
    void btnOKClick();
    void btnLogoResetClick();

    // The identifiers of the rows, in order.
    const std::vector<std::int32_t>& Zeilen() const { return m_ids; }

    QTableWidget* grdBilder;
    QPushButton* btnOK;
    QPushButton* btnLogoReset;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void zeilenFaerben();
    std::vector<std::int32_t> m_ids;
};

class TGeraeteSpeicherListe : public QDialog
{
    Q_OBJECT
public:
    explicit TGeraeteSpeicherListe(QWidget* parent = nullptr);

    // "Sortieren": the session's device memory list by picture number.
    void Button1Click();

    QPlainTextEdit* Memo1;
    QPushButton* Button1;
};

}  // namespace kavro::planner::settings::ui

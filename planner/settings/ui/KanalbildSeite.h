#pragma once
// The settings dialog's page "Kanalbilder": per player of the device how
// still pictures are made from pictures and from teletext pages (format,
// standing time, border, wide pictures), and while the device's plan is open
// its bit rate, block start and standard picture. Every change is written at
// once; the keys and their owners come from exchange/BildSchluessel.
//
// The controls keep the object names the main window looks up
// ("panFarbeRand", "edtBreiteKanalbild", "FramesEingabe1", "btnFarbe" ...),
// so the two groups hold children of the same names.
#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/Records.h"
#include "planner/settings/Freigaben.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kavro::planner::settings::ui {

class TBilderAnzeigen;

class KanalbildSeite : public QWidget
{
    Q_OBJECT
public:
    explicit KanalbildSeite(QWidget* parent = nullptr);

    // Loads the page for a device of the dialog's list; offen: it is the
    // device whose plan is open.
    void Laden(const common::RGeraet& geraet, bool offen, const Freigaben& f);

    // The colour chooser (the dialog's); nothing when cancelled.
    std::function<std::optional<QColor>(const QColor& start)> FarbeWaehlen;
    // Shows the standard picture chooser modally (a test may answer it).
    std::function<void(TBilderAnzeigen& dialog)> ChooserZeigen;

    // --- Handlers, public for the tests.
    void cmbPlayerChange();
    // The choices' items in the current language (after a language switch).
    void TexteSetzen();
    void cmbFormatChange();
    void FramesEingabe1Change();  // picture standing time
    void FramesEingabe2edtZeitChange();  // channel-picture standing time
    void edtBreiteKanalbildChange(bool kanalbild);
    void btnFarbeClick(bool kanalbild);
    void chkBreitBilderNichtAbschneidenMouseUp();
    void edtBitrateChange();
    void chkBitrateMouseUp();
    void cmbBlockstartStandardChange();
    void btnStandardBildAendernClick();
    void btnKanalbilderClick();

    // A copy of the channel-picture border box ("panelRand" with
    // "panFarbeRand", "btnFarbe", "edtBreiteKanalbild") inside eltern, at the
    // template's place and size; its colour button and width edit write the
    // channel-picture keys as the template's do.
    QGroupBox* VorlageBauen(QWidget* eltern);

    // The chosen player's number (1-based); 0 without players.
    std::int32_t PlayerNr() const;

    QComboBox* cmbPlayer;
    QGroupBox* GrafikEinstellungen;  // still pictures from pictures
    QComboBox* cmbFormat;
    QLineEdit* FramesEingabe1;
    QFrame* panFarbeRandGrafik;
    QPushButton* btnFarbeGrafik;
    QLineEdit* edtBreiteGrafik;
    QCheckBox* chkBreitBilderNichtAbschneiden;
    QGroupBox* panelBitrate;
    QCheckBox* chkBitrate;
    QLineEdit* edtBitrate;
    QGroupBox* GroupBox12;  // standard picture
    QLineEdit* edtStandardBild;
    QPushButton* btnStandardBildAendern;
    QGroupBox* GroupBox7;  // block start
    QComboBox* cmbBlockstartStandard;
    QGroupBox* Kanalbildeinstellungen;  // still pictures from teletext pages
    QLineEdit* FramesEingabe2;
    QFrame* panFarbeRandKanalbild;
    QPushButton* btnFarbeKanalbild;
    QLineEdit* edtBreiteKanalbild;
    QPushButton* btnKanalbilder;

private:
    bool aktuellesGeraet() const;
    common::RPlayer* player();
    common::TPlayerTyp playerTyp() const;
    void farbeZeigen(QFrame* feld, std::int32_t farbe);
    void breiteAendern(QLineEdit* feld, bool kanalbild);
    void farbeAendern(QFrame* feld, bool kanalbild);
    void zeitZeigen(QLineEdit* feld, std::int32_t frames);

    common::RGeraet m_geraet;
    bool m_offen = false;
    bool m_laedt = false;
    std::vector<std::int32_t> m_player;  // numbers in the choice's order
    int m_formatEintraege = 3;
    std::vector<int> m_formatTexte;  // text numbers of the format choice's items
    std::int32_t m_grafikFarbe = 0;
    std::int32_t m_kanalbildFarbe = 0;
};

}  // namespace kavro::planner::settings::ui
